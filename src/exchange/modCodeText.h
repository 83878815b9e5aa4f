#pragma once

#include <QString>

// Text routines shared by the export window, the procedure dialog and the options sample.

// Re-indents built-in code: two leading blanks of a line are one level, written as tabWidth blanks (an odd count
// rounds to the even level). Lines end only at CR LF; a last line without one is copied as it is. Whole-line
// comments are dropped unless includeComments. User code (internalCode false) comes back unchanged, byte for byte.
QString BeautifyCode(const QString& code, bool includeComments, qint16 tabWidth, bool internalCode);

// The tab width option as the text routines and code boxes use it: a stored value outside 0 to 99 (settings are
// outside input) gives the default 2.
int UsableTabWidth(qint32 stored);

// Every occurrence of search (exact, case-sensitive) replaced; the text put in is never searched again.
// An empty search string leaves the text as it is.
QString SearchReplaceString(const QString& text, const QString& search, const QString& replacement);

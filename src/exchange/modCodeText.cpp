#include "exchange/modCodeText.h"

#include "app/CProcGuard.h"
#include "syntax/CConcat.h"

namespace
{
// Blanks (character 32 only) removed at both ends, as the language's Trim does.
QStringView TrimBlanks(QStringView s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && s[start] == u' ')
        ++start;
    while (end > start && s[end - 1] == u' ')
        --end;
    return s.mid(start, end - start);
}

qsizetype LeadingBlanks(QStringView s)
{
    qsizetype n = 0;
    while (n < s.size() && s[n] == u' ')
        ++n;
    return n;
}

// Half of the blanks, halves going to the even neighbour: 1 gives 0, 3 gives 2, 5 gives 2, 7 gives 4.
qsizetype LevelOf(qsizetype blanks)
{
    const qsizetype half = blanks / 2;
    if (blanks % 2 == 0)
        return half;
    return half % 2 == 0 ? half : half + 1;
}
} // namespace

QString BeautifyCode(const QString& code, bool includeComments, qint16 tabWidth, bool internalCode)
{
    QUARRY_PROC("modCodeText.BeautifyCode");
    if (!internalCode)
        return code;
    const qsizetype width = tabWidth > 0 ? tabWidth : 0;
    CConcat out;
    QString indent;
    qsizetype lineStart = 0;
    const qsizetype length = code.size();
    for (qsizetype i = 0; i + 1 < length; ++i) {
        if (code[i] != u'\r' || code[i + 1] != u'\n')
            continue;
        // The line with its CR LF.
        const QStringView line = QStringView(code).mid(lineStart, i + 2 - lineStart);
        const QStringView trimmed = TrimBlanks(line);
        lineStart = i + 2;
        ++i;
        if (!includeComments && trimmed.startsWith(u'\''))
            continue;
        const qsizetype blanks = LevelOf(LeadingBlanks(line)) * width;
        if (indent.size() < blanks)
            indent.fill(u' ', blanks);
        out.Append(QStringView(indent).left(blanks));
        out.Append(trimmed);
    }
    out.Append(QStringView(code).mid(lineStart));
    return out.Text();
}

int UsableTabWidth(qint32 stored)
{
    constexpr int DefaultTabWidth = 2;
    constexpr int MostBlanks = 99;
    return stored >= 0 && stored <= MostBlanks ? int(stored) : DefaultTabWidth;
}

QString SearchReplaceString(const QString& text, const QString& search, const QString& replacement)
{
    QUARRY_PROC("modCodeText.SearchReplaceString");
    if (search.isEmpty())
        return text;
    // Searching on after each replacement is a left-to-right replace of the occurrences in the original text.
    return QString(text).replace(search, replacement, Qt::CaseSensitive);
}

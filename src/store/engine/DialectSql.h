#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

struct sqlite3;

// The library engine's own SQL dialect, as the search builds it ("double-quoted" literals, Like with * and ?, #dates#),
// turned into a statement of ours in which every literal is a bound value: no search word, name or date can change
// what the statement does.
namespace DialectSql
{
// Throws CQuarryError (3075) for text it cannot read: an unclosed literal, an unreadable date.
void Translate(const QString& dialect, QString& sql, QVariantList& params);

// Registers quarry_like(pattern, value) on a connection: letter case ignored (accented letters too), * any run of
// characters, ? any one character, everything else only itself.
void RegisterFunctions(sqlite3* db);

// A statement of the program (or one Translate made) in the dialect of a PostgreSQL server: "?" marks numbered,
// [names] and "names" in the lower case the server folds unquoted names to, a bare User quoted (a reserved word
// there), and the file engine's column types in a CREATE TABLE (yes/no as integer, dates as timestamps to the
// millisecond, AUTOINCREMENT as an identity). Literals in single quotes pass unchanged.
QString ForServer(const QString& sql);

// What a library on a server needs before its tables: the letter-case-blind collation the text columns use, and
// quarry_like with the same meaning as on a file.
QStringList ServerSchemaPrelude();
// On a server, a count that moves whenever anyone commits a change to an item; ServerChangeCount reads it.
QStringList ServerChangeCounter();
QString ServerChangeCount();

// The matching itself, for tests and for callers that match in memory.
bool Like(const QString& value, const QString& pattern);
} // namespace DialectSql

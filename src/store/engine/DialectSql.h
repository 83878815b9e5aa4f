#pragma once

#include <QString>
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

// The matching itself, for tests and for callers that match in memory.
bool Like(const QString& value, const QString& pattern);
} // namespace DialectSql

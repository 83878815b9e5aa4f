#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

struct pg_conn;
struct pg_result;
struct DbConnection;

// A user library on a PostgreSQL server, reached through libpq. The program's statements are written for the file
// engine; DialectSql::ForServer turns each one into the server's dialect just before it is sent, with every value
// bound as a parameter.
namespace pgsql
{
// Error numbers of a library that cannot be reached, beside those of files.
constexpr long ServerNotReachable = 3044; // as a path that leads nowhere
constexpr long DatabaseNotFound = 3024;   // as a missing file
constexpr long LoginRefused = 3029;       // not a valid account name or password

// True for a "postgresql://" or "postgres://" connection string.
bool IsServerUrl(const QString& location);
// The connection string as it may be shown: never with a password in it.
QString Shown(const QString& url);

// Connects, or throws the error that says why not (with the server's own message). The session then shows stamps
// in UTC, and waits at most lockTimeoutMs for a lock another connection holds.
pg_conn* Connect(const QString& url, int lockTimeoutMs, bool readOnly);
// Takes this connection's share of the library (all of it when it was opened exclusive); throws "in use" (3045)
// when another connection's hold rules that out.
void TakeLibraryLock(DbConnection& conn);

// Runs one statement already in the server's dialect ($1, $2... marks); throws CQuarryError on failure. The caller
// owns the result.
pg_result* Run(DbConnection& conn, const QString& sql, const QVariantList& params, const QString& source);
// The same for a statement of the program's own dialect ("?" marks, [names]).
pg_result* RunTranslated(DbConnection& conn, const QString& sql, const QVariantList& params, const QString& source);
void Free(pg_result* result);

// A value of a result row, typed by its column's type: integers as qlonglong, yes/no as -1/0, stamps as local
// QDateTime, text as QString; Null as an invalid QVariant.
QVariant Value(pg_result* result, int row, int column);
QString ColumnName(pg_result* result, int column);
// DATETIME, INTEGER, TEXT... as the file engine names them.
QString DeclType(pg_result* result, int column);
int Rows(pg_result* result);
int Columns(pg_result* result);
int Changes(pg_result* result);

// Whether the connection is inside a transaction (or one that failed and waits for its rollback).
bool InTransaction(const DbConnection& conn);
void Disconnect(pg_conn* conn);

// The text a value is sent as.
QByteArray TextOf(const QVariant& value, bool& isNull, bool& isBinary);
} // namespace pgsql

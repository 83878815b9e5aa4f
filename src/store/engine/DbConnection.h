#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_result;

// The shared state behind one open file: a Database and every Recordset opened on it hold it, so that a
// recordset left open after its database closed fails cleanly instead of touching freed memory.
struct DbConnection
{
    sqlite3* db = nullptr;
    // A library on a database server instead of a file: exactly one of db and pg is set while open.
    pg_conn* pg = nullptr;
    QString path;
    bool readOnly = false;
    bool exclusive = false;
    // This connection's share of the process-wide lock on the file (see FileLock).
    bool holdsLock = false;
    quint64 lockDev = 0;
    quint64 lockIno = 0;
    int transactionDepth = 0;
    // A server session's wait for another connection's lock, kept for a new session after a lost one.
    int lockTimeoutMs = 0;
    bool functionsRegistered = false;  // the dialect's functions (quarry_like) on this connection

    void Close();
    void Require(const char* source) const;
    bool IsServer() const { return pg != nullptr; }
};

// One lock descriptor per file per process, shared by every handle on that file. Closing any descriptor of a file
// drops every POSIX lock the process holds on it, the engine's own included, so the descriptor stays open for as
// long as any handle is, and no second one is ever opened and closed beside it.
namespace FileLock
{
enum class Result
{
    Taken,
    InUse,     // another handle (here or in another process) rules the wanted mode out
    CantOpen   // the file cannot be opened at all
};
// Takes a shared or exclusive hold on the file for conn; errno tells why when CantOpen.
Result Acquire(DbConnection& conn, const QString& path, bool exclusive);
void Release(DbConnection& conn);
// Reads from the start of a held file through the shared descriptor.
QByteArray ReadHead(const DbConnection& conn, int bytes);
} // namespace FileLock

namespace dbutil
{
// Throws the error that matches the engine's result code, with the engine's own message.
[[noreturn]] void Fail(sqlite3* db, int rc, const QString& source);
long NumberFor(int rc);

// A prepared statement that finalizes itself.
class Statement
{
public:
    Statement(sqlite3* db, const QString& sql, const QString& source);
    // On whichever kind of library conn has open. On a server the statement runs, and its rows are fetched, at the
    // first Step.
    Statement(DbConnection& conn, const QString& sql, const QString& source);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(const QVariantList& params);
    void Bind(int index, const QVariant& value);
    // True while a row is there; throws on failure.
    bool Step();
    void Reset();
    int ColumnCount() const;
    QString ColumnName(int i) const;
    QString DeclType(int i) const;
    QVariant Value(int i) const;
    // Rows written by the statement, once it has run.
    int Changes() const;
    sqlite3_stmt* Raw() const { return m_stmt; }

private:
    void Prepare(const QString& sql);
    void RunOnServer() const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_source;
    // A statement on a server: its text, its values, and its rows once run.
    DbConnection* m_server = nullptr;
    QString m_sql;
    QVariantList m_params;
    mutable pg_result* m_result = nullptr;
    int m_row = -1;
};

// Dates are stored as text that sorts and compares exactly, to the millisecond.
QString DateToText(const QDateTime& dt);
QDateTime TextToDate(const QString& text);
QVariant FromColumn(const QVariant& raw, const QString& declType);
} // namespace dbutil

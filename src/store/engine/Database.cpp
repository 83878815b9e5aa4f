/*
 * Wraps one connection, either an SQLite file or a server, behind a small set of operations.
 * Statements run through Execute, and queries come back as recordsets built on the same connection
 * object. Transactions nest by counting depth on that connection and mapping inner levels to
 * savepoints. Every operation that touches the connection first passes it to Require under its own
 * name, and both Close and destruction close it.
 */
#include "store/engine/Database.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "store/engine/DbConnection.h"
#include "store/engine/DialectSql.h"
#include "store/engine/PgServer.h"
#include "store/engine/Recordset.h"

#include <sqlite3.h>

// The connection is held through a shared pointer, which each recordset created here is given.
Database::Database() : m_conn(std::make_shared<DbConnection>()) {}

Database::~Database()
{
    m_conn->Close();
}

QString Database::Name() const
{
    return m_conn->path;
}

bool Database::IsOpen() const
{
    return m_conn->db != nullptr || m_conn->pg != nullptr;
}

bool Database::IsServer() const
{
    return m_conn->IsServer();
}

bool Database::IsReadOnly() const
{
    return m_conn->readOnly;
}

bool Database::IsExclusive() const
{
    return m_conn->exclusive;
}

sqlite3* Database::Handle() const
{
    return m_conn->db;
}

void Database::Close()
{
    QUARRY_PROC("Database.Close");
    m_conn->Close();
}

void Database::Execute(const QString& sql, const QVariantList& params)
{
    QUARRY_PROC("Database.Execute");
    m_conn->Require("Database.Execute");
    dbutil::Statement st(*m_conn, sql, QStringLiteral("Database.Execute"));
    st.Bind(params);
    // Runs the statement to completion, discarding any rows, so a statement that returns results
    // still takes full effect; RecordsAffected then reports its Changes count.
    while (st.Step()) {
    }
    m_affected = st.Changes();
}

int Database::RecordsAffected() const
{
    return m_affected;
}

std::unique_ptr<Recordset> Database::OpenRecordset(const QString& source, RecordsetType type,
                                                   const QVariantList& params, bool readOnly)
{
    QUARRY_PROC("Database.OpenRecordset");
    m_conn->Require("Database.OpenRecordset");
    return std::unique_ptr<Recordset>(new Recordset(m_conn, source, type, params, readOnly));
}

std::unique_ptr<Recordset> Database::OpenDialectRecordset(const QString& dialect, RecordsetType type)
{
    QUARRY_PROC("Database.OpenDialectRecordset");
    m_conn->Require("Database.OpenDialectRecordset");
    QString sql;
    QVariantList params;
    DialectSql::Translate(dialect, sql, params);
    // The functions that translated SQL may call are registered once per file connection, before
    // its first dialect query; a server connection skips this.
    if (!m_conn->functionsRegistered && !m_conn->IsServer()) {
        DialectSql::RegisterFunctions(m_conn->db);
        m_conn->functionsRegistered = true;
    }
    return std::unique_ptr<Recordset>(new Recordset(m_conn, sql, type, params, true));
}

void Database::BeginTrans()
{
    QUARRY_PROC("Database.BeginTrans");
    m_conn->Require("Database.BeginTrans");
    if (m_conn->transactionDepth == 0) {
        // Deferred: the write lock is taken by the first write, so readers are not held up by an idle edit.
        Execute(QStringLiteral("BEGIN"));
    } else {
        // Inner levels become savepoints named by the depth before the increment: BEGIN at depth
        // 0, then SAVEPOINT nested1, nested2 and so on.
        Execute(QStringLiteral("SAVEPOINT nested%1").arg(m_conn->transactionDepth));
    }
    ++m_conn->transactionDepth;
}

void Database::CommitTrans()
{
    QUARRY_PROC("Database.CommitTrans");
    m_conn->Require("Database.CommitTrans");
    if (m_conn->transactionDepth == 0)
        throw CQuarryError(3034, QStringLiteral("Database.CommitTrans"),
                           QStringLiteral("You tried to commit or rollback without first beginning a transaction."));
    // Decrementing first makes the name match the one BeginTrans used: after two begins depth is
    // 2, the first commit leaves 1 and releases nested1, and the second leaves 0 and commits.
    --m_conn->transactionDepth;
    if (m_conn->transactionDepth == 0)
        Execute(QStringLiteral("COMMIT"));
    else
        Execute(QStringLiteral("RELEASE nested%1").arg(m_conn->transactionDepth));
}

void Database::Rollback()
{
    QUARRY_PROC("Database.Rollback");
    m_conn->Require("Database.Rollback");
    if (m_conn->transactionDepth == 0)
        throw CQuarryError(3034, QStringLiteral("Database.Rollback"),
                           QStringLiteral("You tried to commit or rollback without first beginning a transaction."));
    --m_conn->transactionDepth;
    if (m_conn->transactionDepth == 0) {
        // The outer ROLLBACK is sent only while the engine still has a transaction open; SQLite
        // reports this through its autocommit flag and may already have rolled back by itself
        // after some errors.
        if (m_conn->IsServer() ? pgsql::InTransaction(*m_conn) : !sqlite3_get_autocommit(m_conn->db))
            Execute(QStringLiteral("ROLLBACK"));
    } else {
        // Rolling back to a savepoint undoes its changes but keeps it open, so it is then
        // released, leaving the outer transaction as it was before the matching BeginTrans.
        Execute(QStringLiteral("ROLLBACK TO nested%1").arg(m_conn->transactionDepth));
        Execute(QStringLiteral("RELEASE nested%1").arg(m_conn->transactionDepth));
    }
}

bool Database::InTransaction() const
{
    return m_conn->transactionDepth > 0;
}

QStringList Database::TableNames() const
{
    QUARRY_PROC("Database.TableNames");
    m_conn->Require("Database.TableNames");
    // Both branches return only base-table names, sorted by name.
    if (m_conn->IsServer()) {
        // In lower case: the server folds the unquoted names of the schema.
        dbutil::Statement st(*m_conn,
                             QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                            "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"),
                             QStringLiteral("Database.TableNames"));
        QStringList names;
        while (st.Step())
            names << st.Value(0).toString();
        return names;
    }
    // SQLite's own internal tables are left out.
    dbutil::Statement st(m_conn->db,
                         QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                        "'sqlite_%' ORDER BY name"),
                         QStringLiteral("Database.TableNames"));
    QStringList names;
    while (st.Step())
        names << st.Value(0).toString();
    return names;
}

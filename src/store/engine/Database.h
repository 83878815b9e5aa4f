#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

struct sqlite3;
class Recordset;
struct DbConnection;

enum class RecordsetType
{
    Table = 1,    // a table cursor that seeks on the primary index
    Dynaset = 2,  // an updatable set of rows from a statement
    Snapshot = 4  // a read-only copy of the rows
};

// One open library file.
class Database
{
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString Name() const;
    bool IsOpen() const;
    bool IsReadOnly() const;
    bool IsExclusive() const;
    // A library on a database server rather than a file.
    bool IsServer() const;
    void Close();

    // Runs an action statement; params are bound to the "?" marks in order.
    void Execute(const QString& sql, const QVariantList& params = {});
    int RecordsAffected() const;

    // A table name opens a table cursor; anything else is run as a statement.
    std::unique_ptr<Recordset> OpenRecordset(const QString& source, RecordsetType type = RecordsetType::Dynaset,
                                             const QVariantList& params = {}, bool readOnly = false);

    // A statement in the library engine's own dialect (double-quoted literals, Like with * and ?, #dates#), run with
    // every literal bound as a value. Throws 3075 for text that cannot be read.
    std::unique_ptr<Recordset> OpenDialectRecordset(const QString& dialect, RecordsetType type = RecordsetType::Snapshot);

    void BeginTrans();
    void CommitTrans();
    void Rollback();
    bool InTransaction() const;

    QStringList TableNames() const;

    sqlite3* Handle() const;

private:
    friend class DbEngine;
    Database();
    std::shared_ptr<DbConnection> m_conn;
    int m_affected = 0;
};

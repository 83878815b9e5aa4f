#pragma once

#include "store/engine/Database.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

struct DbConnection;
namespace dbutil
{
class Statement;
}

// Rows from a table or a statement. Rows are read when the set opens (a table cursor reads the row it seeks to);
// no statement stays open between calls, so an idle set never holds a lock on the file.
// Editing is optimistic: Edit reads the row afresh, and Update fails with 3197 when another user changed it since.
class Recordset
{
public:
    enum EditMode
    {
        EditNone = 0,
        EditInProgress = 1,
        EditAdd = 2
    };

    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    RecordsetType Type() const { return m_type; }
    bool IsOpen() const { return m_open; }
    void Close();

    int FieldCount() const { return int(m_columns.size()); }
    QString FieldName(int i) const { return m_columns.at(i); }
    bool HasField(const QString& name) const;
    // A column of the current row; Null reads as an invalid QVariant. In an edit, the edited value.
    QVariant Field(const QString& name) const;
    QVariant Field(int i) const;

    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    // Callers only tell no rows from some rows.
    long RecordCount() const;

    // Table cursors.
    void SetIndex(const QString& name);
    QString Index() const { return m_index; }
    void Seek(const QString& comparison, const QVariant& key);
    bool NoMatch() const { return m_noMatch; }
    int SeekCount() const { return m_seekCount; }
    QVariant Bookmark() const;
    // Moves to the bookmarked row and reads it again.
    void SetBookmark(const QVariant& bookmark);

    // Editing.
    void AddNew();
    void Edit();
    void SetField(const QString& name, const QVariant& value);
    void Update();
    void CancelUpdate();
    void Delete();
    EditMode EditState() const { return m_editMode; }
    bool Updatable() const { return !m_readOnly && !m_table.isEmpty() && !m_keyColumns.isEmpty(); }

private:
    friend class Database;
    Recordset(std::shared_ptr<DbConnection> conn, const QString& source, RecordsetType type,
              const QVariantList& params, bool readOnly);

    using Row = QVector<QVariant>;
    void LoadTableInfo(const QString& table);
    void LoadServerTableInfo(const QString& table);
    QString StorageOrder() const;
    void LoadAll(const QString& sql, const QVariantList& params);
    // Rows are named by their whole primary key, however many columns it has.
    QVariantList KeyOf(const Row& row) const;
    QString KeyCondition() const;
    bool ReadRowByKey(const QVariantList& key, Row& row) const;
    int ColumnIndex(const QString& name) const;
    const Row& CurrentRow(const char* source) const;
    // After a seek: the set holds the row found, or nothing.
    void HoldSought(bool found, const Row& row);
    void RequireEdit(const char* source) const;
    void SkipDeletedForward();
    [[noreturn]] void Throw(long number, const char* source, const QString& text) const;
    // Text of the row a seek found, kept as the file holds it until its column is read.
    bool Unread(int i) const;
    QVariant ReadStored(int i) const;
    void ReadAllStored();

    std::shared_ptr<DbConnection> m_conn;
    RecordsetType m_type;
    bool m_readOnly;
    bool m_open = true;
    QString m_table;
    QStringList m_columns;
    QStringList m_declTypes;
    QHash<QString, int> m_columnIndex;
    int m_pkColumn = -1;        // the key column when the key has one column (seek, bookmarks, numbering)
    QList<int> m_keyColumns;    // every key column, in key order
    bool m_autoIncrement = false;
    QVector<Row> m_rows;
    QVector<bool> m_deleted;
    bool m_tableLoaded = false;
    int m_pos = 0;
    bool m_noMatch = false;
    int m_seekCount = 0;
    QString m_index;
    EditMode m_editMode = EditNone;
    Row m_original;
    // On a server: the version of the row an edit began from, and of the row last read by its key.
    QVariant m_originalVersion;
    mutable QVariant m_readVersion;
    Row m_buffer;
    QSet<int> m_changed;
    std::unique_ptr<dbutil::Statement> m_seekStmt;
    // A look-up reads a few columns of a row that also holds code, rich text, notes and dates: the text columns of a
    // row found by a seek are turned into values only when asked for (row 0; null where already turned).
    struct Stored;
    QVector<std::shared_ptr<Stored>> m_stored;
};

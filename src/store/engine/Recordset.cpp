/*
 * Keeps a cursor over the rows of one table or statement, in a SQLite file or on a server library,
 * with every loaded row held in memory in m_rows and a deleted flag beside each in m_deleted.
 * Moves walk a position over these rows and skip flagged ones. A Table-type cursor loads nothing
 * until MoveFirst or Seek needs rows. Seek on a file keeps one prepared statement and holds text
 * columns back as copied values until they are read or until ReadAllStored folds them in. Edits
 * follow AddNew or Edit, then SetField into m_buffer, then Update, which writes an INSERT or a
 * guarded UPDATE and reads the row back by its key columns. On a server each re-read also brings
 * the row's xmin version, which Update checks.
 */
#include "store/engine/Recordset.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "store/engine/DbConnection.h"

#include <QMap>
#include <QRegularExpression>
#include <sqlite3.h>

namespace
{
// Doubles any quote inside the name and wraps it in quotes, so my"tab becomes "my""tab"; every
// table and column name put into statement text goes through here.
QString Quoted(const QString& identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// A source that is one name (blanks around it allowed): a table's, rather than a statement.
bool IsBareName(const QString& source)
{
    const QString name = source.trimmed();
    if (name.isEmpty())
        return false;
    // Letters, digits, underscore, combining marks and connector punctuation are allowed, so
    // "Orders" is a name, but anything with a space inside, a dot or a bracket, such as
    // "dbo.Orders" or "select * from Orders", is a statement.
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != u'_' && c.category() != QChar::Mark_NonSpacing &&
            c.category() != QChar::Punctuation_Connector)
            return false;
    }
    return true;
}
} // namespace

// A column's value copied out of the statement, as the file holds it.
struct Recordset::Stored
{
    // Owns the duplicated sqlite3_value and frees it on destruction; copying is deleted so it can
    // never be freed twice, and sharing goes through shared_ptr in m_stored.
    explicit Stored(sqlite3_value* v) : value(v) {}
    ~Stored() { sqlite3_value_free(value); }
    Stored(const Stored&) = delete;
    Stored& operator=(const Stored&) = delete;
    sqlite3_value* value;
};

Recordset::Recordset(std::shared_ptr<DbConnection> conn, const QString& source, RecordsetType type,
                     const QVariantList& params, bool readOnly)
    : m_conn(std::move(conn)), m_type(type), m_readOnly(readOnly || type == RecordsetType::Snapshot)
{
    QUARRY_PROC("Recordset.Open");
    // A bare name loads the table's columns and key first; a Table-type cursor then stays
    // unloaded, while other types read the whole table at once in storage order.
    if (IsBareName(source)) {
        // A table name: a table cursor (or the whole table as a set of rows).
        LoadTableInfo(source.trimmed());
        if (m_type != RecordsetType::Table)
            LoadAll(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(Quoted(m_table), StorageOrder()), {});
        return;
    }
    // A statement cannot be a table cursor, so a Table request over a statement becomes a Dynaset.
    if (m_type == RecordsetType::Table)
        m_type = RecordsetType::Dynaset;
    LoadAll(source, params);
    // A read-only set stops here, without a table or key of its own.
    if (m_readOnly)
        return;
    // A statement over one table with its key among the columns can be edited row by row.
    static const QRegularExpression oneTable(
        QStringLiteral("^\\s*select\\b.*?\\bfrom\\s+(\\w+)(\\s+as\\s+\\w+)?\\s*(\\r?\\n|\\s)*(where\\b|order\\b|;|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The table is the single word after FROM, with at most one "AS alias", followed only by
    // WHERE, ORDER, a semicolon or the end: "select a from Orders where x = ?" gives Orders, while
    // "from Orders o" or a GROUP BY does not match.
    const auto m = oneTable.match(source);
    // A JOIN or UNION anywhere in the text rules out editing even when the pattern matched.
    const bool joined = source.contains(QLatin1String(" join "), Qt::CaseInsensitive) ||
                        source.contains(QLatin1String(" union "), Qt::CaseInsensitive);
    if (m.hasMatch() && !joined) {
        const QString table = m.captured(1);
        // LoadTableInfo overwrites the column and type lists with the table's full layout, so the
        // statement's own lists are saved here and restored below.
        const QStringList resultColumns = m_columns;
        const QStringList resultTypes = m_declTypes;
        LoadTableInfo(table);
        // Keep the statement's columns, but know the key; a set without every key column cannot be edited.
        QStringList keyNames;
        // Key names are taken while m_columns still holds the table's layout, because a key
        // column's index in the table differs from its index in the statement.
        for (int k : m_keyColumns)
            keyNames << m_columns.at(k);
        m_columns = resultColumns;
        m_declTypes = resultTypes;
        m_columnIndex.clear();
        // Indexing from the last column to the first lets the earliest of two same-named columns
        // (names compared in lower case) win, as LoadAll does.
        for (int i = m_columns.size() - 1; i >= 0; --i)
            m_columnIndex.insert(m_columns.at(i).toLower(), i);
        m_keyColumns.clear();
        for (const QString& name : keyNames)
            m_keyColumns << ColumnIndex(name);
        m_pkColumn = m_keyColumns.size() == 1 ? m_keyColumns.first() : -1;
        // If the table has no key, or any key column is absent from the statement's columns
        // (ColumnIndex gives -1), the set keeps its rows but drops the key and table that
        // bookmarks, Edit, Update and Delete rely on; for example "select name from Orders" on a
        // table keyed by id.
        if (m_keyColumns.isEmpty() || m_keyColumns.contains(-1)) {
            m_keyColumns.clear();
            m_pkColumn = -1;
            m_table.clear();
        }
    }
}

Recordset::~Recordset() = default;

// After Close, m_open is false, so CurrentRow throws 3420; the kept seek statement is released,
// but the connection stays held.
void Recordset::Close()
{
    m_open = false;
    m_rows.clear();
    m_deleted.clear();
    m_stored.clear();
    m_seekStmt.reset();
    m_editMode = EditNone;
}

// Every error leaves through CQuarryError, carrying the number, the name of the calling operation
// and the text.
void Recordset::Throw(long number, const char* source, const QString& text) const
{
    throw CQuarryError(number, QString::fromLatin1(source), text);
}

// The order rows were stored in: a file's row numbers; on a server, which has none, the key.
QString Recordset::StorageOrder() const
{
    if (!m_conn->IsServer())
        return QStringLiteral("rowid");
    QStringList keys;
    for (int k : m_keyColumns)
        keys << Quoted(m_columns.at(k));
    // Several key columns are joined in key order, e.g. "a","b"; a server table with no key falls
    // back to ctid, the row's physical place.
    return keys.isEmpty() ? QStringLiteral("ctid") : keys.join(QLatin1Char(','));
}

void Recordset::LoadServerTableInfo(const QString& table)
{
    // For each live column in column order, the catalog query gives its name, its upper-cased
    // type, whether it is an identity column, and its 1-based place in the primary key (0 when it
    // is not part of the key).
    dbutil::Statement info(*m_conn,
                           QStringLiteral("SELECT a.attname, upper(format_type(a.atttypid, a.atttypmod)), "
                                          "a.attidentity <> '', coalesce((SELECT k.ord FROM unnest(i.indkey) WITH "
                                          "ORDINALITY k(attnum, ord) WHERE k.attnum = a.attnum), 0) "
                                          "FROM pg_attribute a LEFT JOIN pg_index i ON i.indrelid = a.attrelid AND "
                                          "i.indisprimary WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 AND NOT "
                                          "a.attisdropped ORDER BY a.attnum"),
                           QStringLiteral("Recordset.Open"));
    // The name is lower-cased and quoted before to_regclass, because the server folds unquoted
    // names to lower case.
    info.Bind(1, Quoted(table.toLower()));
    // The map orders key columns by their place in the key, not in the table: PRIMARY KEY (b, a)
    // over columns a, b gives m_keyColumns [1, 0].
    QMap<int, int> keyByOrdinal;
    m_autoIncrement = false;
    while (info.Step()) {
        const int i = int(m_columns.size());
        m_columns << info.Value(0).toString();
        m_declTypes << info.Value(1).toString();
        m_columnIndex.insert(m_columns.last().toLower(), i);
        // Any identity column marks the table as auto-numbered, so AddNew fetches the next number
        // ahead of the insert.
        if (info.Value(2).toLongLong() != 0)
            m_autoIncrement = true;
        if (info.Value(3).toInt() > 0)
            keyByOrdinal.insert(info.Value(3).toInt(), i);
    }
    m_keyColumns = keyByOrdinal.values();
    m_pkColumn = m_keyColumns.size() == 1 ? m_keyColumns.first() : -1;
    // No rows means to_regclass found no such table, reported as 3078.
    if (m_columns.isEmpty())
        Throw(3078, "Recordset.Open", QStringLiteral("Cannot find the input table or query '%1'.").arg(table));
    m_table = table;
    m_index = QStringLiteral("PrimaryKey");
}

void Recordset::LoadTableInfo(const QString& table)
{
    m_conn->Require("Recordset.Open");
    // Both paths reset all column and key state first, because the constructor can call this after
    // LoadAll has already filled it.
    if (m_conn->IsServer()) {
        m_columns.clear();
        m_declTypes.clear();
        m_columnIndex.clear();
        m_pkColumn = -1;
        m_keyColumns.clear();
        LoadServerTableInfo(table);
        return;
    }
    // Table names come from the program's own statements, never from the user.
    dbutil::Statement info(m_conn->db, QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)),
                           QStringLiteral("Recordset.Open"));
    m_columns.clear();
    m_declTypes.clear();
    m_columnIndex.clear();
    m_pkColumn = -1;
    m_keyColumns.clear();
    QMap<int, int> keyByOrdinal;
    while (info.Step()) {
        const int i = int(m_columns.size());
        m_columns << info.Value(1).toString();
        m_declTypes << info.Value(2).toString().toUpper();
        m_columnIndex.insert(m_columns.last().toLower(), i);
        // table_info's sixth column is the column's 1-based place in the primary key, and 0 when
        // the column is not part of it.
        if (info.Value(5).toInt() > 0)
            keyByOrdinal.insert(info.Value(5).toInt(), i);
    }
    m_keyColumns = keyByOrdinal.values();
    m_pkColumn = m_keyColumns.size() == 1 ? m_keyColumns.first() : -1;
    if (m_columns.isEmpty())
        Throw(3078, "Recordset.Open", QStringLiteral("Cannot find the input table or query '%1'.").arg(table));
    m_table = table;
    dbutil::Statement sql(m_conn->db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
                          QStringLiteral("Recordset.Open"));
    sql.Bind(1, table);
    // A file table counts as auto-numbered only when its CREATE text says AUTOINCREMENT; a plain
    // INTEGER PRIMARY KEY does not, so AddNew leaves its key unset.
    m_autoIncrement = sql.Step() && sql.Value(0).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    m_index = QStringLiteral("PrimaryKey");
}

void Recordset::LoadAll(const QString& sql, const QVariantList& params)
{
    m_conn->Require("Recordset.Open");
    dbutil::Statement st(*m_conn, sql, QStringLiteral("Recordset.Open"));
    st.Bind(params);
    // Columns come from the statement only when none are known yet; for a bare table name,
    // LoadTableInfo has already set them together with the key.
    if (m_columns.isEmpty()) {
        for (int i = 0; i < st.ColumnCount(); ++i) {
            m_columns << st.ColumnName(i);
            m_declTypes << st.DeclType(i);
        }
        for (int i = m_columns.size() - 1; i >= 0; --i)
            m_columnIndex.insert(m_columns.at(i).toLower(), i);
    }
    m_rows.clear();
    m_stored.clear();
    const int n = st.ColumnCount();
    while (st.Step()) {
        Row row(n);
        for (int i = 0; i < n; ++i)
            row[i] = dbutil::FromColumn(st.Value(i), i < m_declTypes.size() ? m_declTypes.at(i) : QString());
        m_rows.append(std::move(row));
    }
    // Every row starts undeleted; each path that adds or drops rows changes m_rows and m_deleted
    // together, so one index fits both.
    m_deleted = QVector<bool>(m_rows.size(), false);
    m_pos = 0;
    // Marks rows as present, so Eof, MoveFirst and RecordCount stop treating a Table cursor as
    // unloaded.
    m_tableLoaded = true;
}

QVariantList Recordset::KeyOf(const Row& row) const
{
    // Values follow m_keyColumns order, matching the marks of KeyCondition; a row too short for a
    // key column gives an invalid (Null) value.
    QVariantList key;
    for (int k : m_keyColumns)
        key << row.value(k);
    return key;
}

QString Recordset::KeyCondition() const
{
    // A key of (a, b) gives "a" = ? AND "b" = ?.
    QStringList parts;
    for (int k : m_keyColumns)
        parts << Quoted(m_columns.at(k)) + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
}

bool Recordset::ReadRowByKey(const QVariantList& key, Row& row) const
{
    m_conn->Require("Recordset.Read");
    // On a server the row's version comes with it, for the check on save.
    dbutil::Statement st(*m_conn,
                         QStringLiteral("SELECT %1* FROM %2 WHERE %3")
                             .arg(m_conn->IsServer() ? QStringLiteral("xmin::text AS quarry_row_version, ") : QString(),
                                  Quoted(m_table), KeyCondition()),
                         QStringLiteral("Recordset.Read"));
    st.Bind(key);
    if (!st.Step())
        return false;
    // The version is column 0, named quarry_row_version, so the pick-by-name loop below skips it
    // unless the set has a column of that name; m_readVersion is overwritten on every server read.
    if (m_conn->IsServer())
        m_readVersion = st.Value(0);
    // The set may show fewer columns than the table has: pick them by name.
    row = Row(m_columns.size());
    // Table columns the set does not show are skipped, and set columns the table lacks, such as
    // computed ones, stay Null.
    for (int i = 0; i < st.ColumnCount(); ++i) {
        const int at = ColumnIndex(st.ColumnName(i));
        if (at >= 0)
            row[at] = dbutil::FromColumn(st.Value(i), st.DeclType(i));
    }
    return true;
}

int Recordset::ColumnIndex(const QString& name) const
{
    // Names are matched without regard to case; -1 means no such column.
    return m_columnIndex.value(name.toLower(), -1);
}

bool Recordset::HasField(const QString& name) const
{
    return ColumnIndex(name) >= 0;
}

const Recordset::Row& Recordset::CurrentRow(const char* source) const
{
    // Checks run in order: closed set, then a position off either end, then a deleted row.
    if (!m_open)
        Throw(3420, source, QStringLiteral("Object invalid or no longer set."));
    if (m_pos < 0 || m_pos >= m_rows.size())
        Throw(QuarryErr::NoCurrentRecord, source, QStringLiteral("No current record."));
    if (m_deleted.at(m_pos))
        Throw(QuarryErr::RowDeleted, source, QStringLiteral("Record is deleted."));
    return m_rows.at(m_pos);
}

QVariant Recordset::Field(const QString& name) const
{
    const int i = ColumnIndex(name);
    if (i < 0)
        Throw(QuarryErr::ItemNotFound, "Recordset.Field", QStringLiteral("Item not found in this collection: %1").arg(name));
    return Field(i);
}

QVariant Recordset::Field(int i) const
{
    // During AddNew or Edit, reads come from the edit buffer, so a value just set is seen before
    // Update; an index outside the buffer gives Null.
    if (m_editMode != EditNone)
        return m_buffer.value(i);
    const Row& row = CurrentRow("Recordset.Field");
    if (Unread(i))
        return ReadStored(i);
    return row.value(i);
}

bool Recordset::Unread(int i) const
{
    // Deferred text exists only for the single row Seek leaves at position 0; m_stored holds null
    // for each column that was read at once.
    return m_pos == 0 && i >= 0 && i < m_stored.size() && m_stored.at(i);
}

// Read as any other column is, through the statement's own conversion.
QVariant Recordset::ReadStored(int i) const
{
    sqlite3_value* v = m_stored.at(i)->value;
    const auto* p = static_cast<const char16_t*>(sqlite3_value_text16(v));
    // The byte count is halved into UTF-16 units: "abc" is 6 bytes and 3 units.
    const int bytes = sqlite3_value_bytes16(v);
    return dbutil::FromColumn(QVariant(QString::fromUtf16(p, bytes / 2)), m_declTypes.value(i));
}

void Recordset::ReadAllStored()
{
    if (m_stored.isEmpty())
        return;
    // Deferred values go into row 0, and m_stored is emptied, so later reads no longer depend on
    // the position staying at 0.
    if (!m_rows.isEmpty())
        for (int i = 0; i < m_stored.size(); ++i)
            if (m_stored.at(i))
                m_rows[0][i] = ReadStored(i);
    m_stored.clear();
}

bool Recordset::Eof() const
{
    // An unloaded Table cursor has no rows, so it reads as at the end until it is loaded.
    if (m_type == RecordsetType::Table && !m_tableLoaded)
        return m_rows.isEmpty();
    return m_pos >= m_rows.size();
}

bool Recordset::Bof() const
{
    // Also true at -1, where MovePrevious leaves the position after passing the first live row.
    return m_pos < 0 || m_rows.isEmpty();
}

void Recordset::SkipDeletedForward()
{
    // Stops on the first undeleted row, or at the end (position equal to the row count), which Eof
    // reports.
    while (m_pos < m_rows.size() && m_pos >= 0 && m_deleted.at(m_pos))
        ++m_pos;
}

void Recordset::MoveFirst()
{
    // A Table cursor loads at its first move, ordered by its single key column when it has one,
    // else in storage order; any open edit is dropped without writing.
    if (m_type == RecordsetType::Table && !m_tableLoaded)
        LoadAll(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                    .arg(Quoted(m_table), m_pkColumn >= 0 ? Quoted(m_columns.at(m_pkColumn)) : StorageOrder()),
                {});
    m_editMode = EditNone;
    m_pos = 0;
    SkipDeletedForward();
}

void Recordset::MoveNext()
{
    // From the last row the move lands on Eof; only a move from Eof itself throws.
    if (m_pos >= m_rows.size())
        Throw(QuarryErr::NoCurrentRecord, "Recordset.MoveNext", QStringLiteral("No current record."));
    m_editMode = EditNone;
    ++m_pos;
    SkipDeletedForward();
}

void Recordset::MovePrevious()
{
    m_editMode = EditNone;
    // Walks back over deleted rows; passing the first live row leaves the position below zero,
    // which Bof reports.
    --m_pos;
    while (m_pos >= 0 && m_deleted.at(m_pos))
        --m_pos;
}

void Recordset::MoveLast()
{
    // MoveFirst runs first so that an unloaded Table cursor loads; if every row is deleted, the
    // position ends at -1.
    MoveFirst();
    m_pos = int(m_rows.size()) - 1;
    while (m_pos >= 0 && m_deleted.at(m_pos))
        --m_pos;
}

long Recordset::RecordCount() const
{
    // An unloaded table is counted in storage without loading it; otherwise only undeleted rows in
    // memory are counted, so rows stored by others since the load are not.
    if (m_type == RecordsetType::Table && !m_tableLoaded) {
        m_conn->Require("Recordset.RecordCount");
        dbutil::Statement st(*m_conn, QStringLiteral("SELECT count(*) FROM %1").arg(Quoted(m_table)),
                             QStringLiteral("Recordset.RecordCount"));
        return st.Step() ? long(st.Value(0).toLongLong()) : 0;
    }
    return long(m_deleted.count(false));
}

void Recordset::SetIndex(const QString& name)
{
    // Only PrimaryKey is accepted, in any case; any other name throws 3800.
    if (name.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) != 0)
        Throw(3800, "Recordset.SetIndex", QStringLiteral("'%1' is not an index in this table.").arg(name));
    m_index = QStringLiteral("PrimaryKey");
}

void Recordset::Seek(const QString& comparison, const QVariant& key)
{
    // Needs a Table-type cursor with a single-column key, and only equality; each seek replaces
    // the whole set with at most one row, and m_noMatch tells which happened.
    if (m_type != RecordsetType::Table || m_pkColumn < 0)
        Throw(3251, "Recordset.Seek", QStringLiteral("Operation is not supported for this type of object."));
    if (comparison.trimmed() != QLatin1String("="))
        Throw(QuarryErr::InvalidArgument, "Recordset.Seek", QStringLiteral("Only \"=\" seeks are supported."));
    m_conn->Require("Recordset.Seek");
    ++m_seekCount;
    m_editMode = EditNone;
    // On a server the statement is built for each seek, and every column is read at once.
    if (m_conn->IsServer()) {
        dbutil::Statement st(*m_conn,
                             QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                 .arg(Quoted(m_table), Quoted(m_columns.at(m_pkColumn))),
                             QStringLiteral("Recordset.Seek"));
        st.Bind(1, key);
        Row row(m_columns.size());
        const bool found = st.Step();
        if (found)
            for (int i = 0; i < m_columns.size(); ++i)
                row[i] = st.Value(i);
        m_stored.clear();
        HoldSought(found, row);
        return;
    }
    // On a file the prepared statement lives in m_seekStmt across seeks until Close; Reset before
    // Bind clears the previous run.
    if (!m_seekStmt)
        m_seekStmt = std::make_unique<dbutil::Statement>(
            m_conn->db, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(Quoted(m_table), Quoted(m_columns.at(m_pkColumn))),
            QStringLiteral("Recordset.Seek"));
    m_seekStmt->Reset();
    m_seekStmt->Bind(1, key);
    Row row(m_columns.size());
    m_stored.clear();
    QVector<std::shared_ptr<Stored>> stored;
    bool found = false;
    try {
        found = m_seekStmt->Step();
        if (found) {
            sqlite3_stmt* st = m_seekStmt->Raw();
            for (int i = 0; i < m_columns.size(); ++i) {
                // Key columns are read at once: bookmarks and edits name the row by them.
                if (sqlite3_column_type(st, i) == SQLITE_TEXT && !m_keyColumns.contains(i)) {
                    // The deferred list is sized only when a text column turns up, so a row
                    // without one leaves it empty and Unread false.
                    if (stored.isEmpty())
                        stored.resize(m_columns.size());
                    // The value is duplicated because a column's value lasts only until the
                    // statement is stepped or reset, which happens just below.
                    sqlite3_value* copy = sqlite3_value_dup(sqlite3_column_value(st, i));
                    if (!copy)
                        Throw(3000 + SQLITE_NOMEM, "Recordset.Seek", QStringLiteral("Out of memory."));
                    stored[i] = std::make_shared<Stored>(copy);
                } else {
                    row[i] = dbutil::FromColumn(m_seekStmt->Value(i), m_declTypes.at(i));
                }
            }
        }
        // The statement is reset on both the normal and the throwing path, so it is never left
        // mid-row for the next seek.
        m_seekStmt->Reset();
    } catch (...) {
        m_seekStmt->Reset();
        throw;
    }
    // The deferred values and the new row are installed together, and only after the read
    // succeeded; a throw leaves m_stored empty and the old rows in place.
    m_stored = std::move(stored);
    HoldSought(found, row);
}

void Recordset::HoldSought(bool found, const Row& row)
{
    // Position 0 then holds the sought row, or is Eof when nothing matched.
    m_noMatch = !found;
    m_rows.clear();
    m_deleted.clear();
    m_tableLoaded = true;
    if (found) {
        m_rows.append(row);
        m_deleted.append(false);
    }
    m_pos = 0;
}

QVariant Recordset::Bookmark() const
{
    // A bookmark is the current row's key: the value itself for one key column, or a list for
    // several, e.g. [1, 2] for a = 1, b = 2.
    if (m_keyColumns.isEmpty())
        Throw(3159, "Recordset.Bookmark", QStringLiteral("Not a valid bookmark."));
    const QVariantList key = KeyOf(CurrentRow("Recordset.Bookmark"));
    return key.size() == 1 ? key.first() : QVariant(key);
}

void Recordset::SetBookmark(const QVariant& bookmark)
{
    if (m_keyColumns.isEmpty() || !bookmark.isValid())
        Throw(3159, "Recordset.SetBookmark", QStringLiteral("Not a valid bookmark."));
    // A one-column key wraps the bookmark; a longer key expects a list of exactly as many values.
    const QVariantList key = m_keyColumns.size() == 1 ? QVariantList{bookmark} : bookmark.toList();
    if (key.size() != m_keyColumns.size())
        Throw(3159, "Recordset.SetBookmark", QStringLiteral("Not a valid bookmark."));
    m_editMode = EditNone;
    // Deferred values are folded in first, since the move may leave position 0.
    ReadAllStored();
    Row row;
    // The row is read afresh: a held row is refreshed with it, a held row gone from storage is
    // marked deleted and reported, and a row not held is appended and made current.
    const bool found = ReadRowByKey(key, row);
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_deleted.at(i) && KeyOf(m_rows.at(i)) == key) {
            m_pos = i;
            if (!found) {
                m_deleted[i] = true;
                Throw(QuarryErr::RowDeleted, "Recordset.SetBookmark", QStringLiteral("Record is deleted."));
            }
            m_rows[i] = row;
            return;
        }
    }
    if (!found)
        Throw(QuarryErr::RowDeleted, "Recordset.SetBookmark", QStringLiteral("Record is deleted."));
    m_rows.append(row);
    m_deleted.append(false);
    m_pos = int(m_rows.size()) - 1;
}

void Recordset::RequireEdit(const char* source) const
{
    // Both the set and the connection must allow writes; either failing gives 3027.
    if (!Updatable())
        Throw(3027, source, QStringLiteral("Cannot update. Database or object is read-only."));
    if (m_conn->readOnly)
        Throw(3027, source, QStringLiteral("Cannot update. Database or object is read-only."));
}

void Recordset::AddNew()
{
    QUARRY_PROC("Recordset.AddNew");
    RequireEdit("Recordset.AddNew");
    ReadAllStored();
    // The buffer starts all Null and no field counts as changed, so only fields that are set, and
    // a prefilled key, are inserted.
    m_buffer = Row(m_columns.size());
    m_original = Row();
    m_changed.clear();
    if (m_conn->IsServer() && m_autoIncrement && m_pkColumn >= 0) {
        // The server hands the number out now, and never again, whether or not the row is saved.
        dbutil::Statement st(*m_conn, QStringLiteral("SELECT nextval(pg_get_serial_sequence(?, ?))"),
                             QStringLiteral("Recordset.AddNew"));
        // The table name is lower-cased and quoted as in LoadServerTableInfo; the column name goes
        // in as it stands.
        st.Bind(1, Quoted(m_table.toLower()));
        st.Bind(2, m_columns.at(m_pkColumn));
        st.Step();
        m_buffer[m_pkColumn] = st.Value(0);
        m_changed.insert(m_pkColumn);
    } else if (m_autoIncrement && m_pkColumn >= 0 && m_declTypes.value(m_pkColumn).contains(QLatin1String("INT"))) {
        // The new row's number is known before it is saved: the next one the file would hand out.
        dbutil::Statement st(
            m_conn->db,
            QStringLiteral("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?), 0), "
                           "coalesce((SELECT max(%1) FROM %2), 0)) + 1")
                .arg(Quoted(m_columns.at(m_pkColumn)), Quoted(m_table)),
            QStringLiteral("Recordset.AddNew"));
        // The larger of the file's last handed-out number and the table's highest key, plus one:
        // seq 10 with max(id) 12 gives 13, and an empty table with no sequence row gives 1.
        st.Bind(1, m_table);
        st.Step();
        // The prefilled key counts as changed, so Update inserts it explicitly.
        m_buffer[m_pkColumn] = st.Value(0);
        m_changed.insert(m_pkColumn);
    }
    m_editMode = EditAdd;
}

void Recordset::Edit()
{
    QUARRY_PROC("Recordset.Edit");
    RequireEdit("Recordset.Edit");
    ReadAllStored();
    const Row current = CurrentRow("Recordset.Edit");
    // Read the row afresh: the comparison on save is against what the user starts editing.
    Row fresh;
    // A row gone from storage is marked deleted at once, before the error.
    if (!ReadRowByKey(KeyOf(current), fresh)) {
        m_deleted[m_pos] = true;
        Throw(QuarryErr::RowDeleted, "Recordset.Edit", QStringLiteral("Record is deleted."));
    }
    m_rows[m_pos] = fresh;
    m_original = fresh;
    // The version read here is the one Update checks on a server.
    m_originalVersion = m_readVersion;
    m_buffer = fresh;
    m_changed.clear();
    m_editMode = EditInProgress;
}

void Recordset::SetField(const QString& name, const QVariant& value)
{
    if (m_editMode == EditNone)
        Throw(3020, "Recordset.SetField", QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    const int i = ColumnIndex(name);
    if (i < 0)
        Throw(QuarryErr::ItemNotFound, "Recordset.SetField", QStringLiteral("Item not found in this collection: %1").arg(name));
    QVariant v = value;
    // Booleans are kept as -1/0, like yes/no values elsewhere: true becomes -1.
    if (v.isValid() && v.metaType().id() == QMetaType::Bool)
        v = QVariant(static_cast<qlonglong>(v.toBool() ? -1 : 0));
    m_buffer[i] = v;
    m_changed.insert(i);
}

void Recordset::CancelUpdate()
{
    // Nothing is written; once the mode is EditNone, Field reads the held row again instead of the
    // buffer.
    m_editMode = EditNone;
    m_changed.clear();
}

void Recordset::Update()
{
    QUARRY_PROC("Recordset.Update");
    if (m_editMode == EditNone)
        Throw(3020, "Recordset.Update", QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    m_conn->Require("Recordset.Update");
    // Deferred values are folded in first, since the read-back below may replace row 0.
    ReadAllStored();
    if (m_editMode == EditAdd) {
        QStringList cols;
        QStringList marks;
        QVariantList values;
        for (int i = 0; i < m_columns.size(); ++i) {
            if (!m_changed.contains(i))
                continue;
            cols << Quoted(m_columns.at(i));
            marks << QStringLiteral("?");
            values << m_buffer.at(i);
        }
        // True when every key column was set, and also for a set with no key at all.
        bool keyGiven = true;
        for (int k : m_keyColumns)
            keyGiven = keyGiven && m_changed.contains(k);
        // With no field set, the row gets only the table's defaults.
        QString sql = cols.isEmpty()
                          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(m_table))
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(Quoted(m_table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        // A server has no last row number to ask for afterwards: the insert returns the key it gave.
        const bool returning = m_conn->IsServer() && !keyGiven && m_pkColumn >= 0;
        if (returning)
            sql += QStringLiteral(" RETURNING ") + Quoted(m_columns.at(m_pkColumn));
        dbutil::Statement st(*m_conn, sql, QStringLiteral("Recordset.Update"));
        st.Bind(values);
        QVariant returnedKey;
        try {
            // A 3022 failure on an insert whose key was filled in is turned into a row-changed
            // error; other failures pass through as they are.
            if (st.Step() && returning)
                returnedKey = st.Value(0);
        } catch (const CQuarryError& e) {
            // Another user took the number this row was given: the same as a row changed under us.
            if (e.Number() == 3022 && m_pkColumn >= 0 && m_changed.contains(m_pkColumn))
                Throw(QuarryErr::RowChanged, "Recordset.Update",
                      QStringLiteral("The record was changed by another user since you started editing it."));
            throw;
        }
        // A Table cursor does not take the new row; other sets read it back and append it, using
        // the key from the buffer, the key RETURNING gave, or the file's last inserted row number.
        if (m_type != RecordsetType::Table) {
            Row row;
            const QVariantList key =
                keyGiven    ? KeyOf(m_buffer)
                : returning ? QVariantList{returnedKey}
                            : QVariantList{static_cast<qlonglong>(sqlite3_last_insert_rowid(m_conn->db))};
            // If the read-back fails, the row is stored but not shown in the set.
            if (ReadRowByKey(key, row)) {
                m_rows.append(row);
                m_deleted.append(false);
            }
        }
        m_editMode = EditNone;
        m_changed.clear();
        return;
    }

    // Only what changed is written, and only if the row still reads as it did when the edit began.
    QStringList sets;
    QVariantList values;
    // Marks and values come from the same loop, so they stay in step.
    for (int i : m_changed) {
        sets << Quoted(m_columns.at(i)) + QStringLiteral(" = ?");
        values << m_buffer.at(i);
    }
    // An edit with nothing set ends without writing.
    if (sets.isEmpty()) {
        m_editMode = EditNone;
        return;
    }
    QStringList checks;
    // The key as it was when the edit began, so a row whose key is being changed is still found.
    checks << KeyCondition();
    values << KeyOf(m_original);
    // A server keeps a version of every row: a save over a row whose version moved on since the edit began fails.
    if (m_conn->IsServer()) {
        checks << QStringLiteral("xmin::text = ?");
        values << m_originalVersion;
    }
    // On a file, each non-key column must still hold its value from Edit; IS treats two Nulls as
    // equal, where = would not.
    for (int i = 0; i < m_columns.size() && !m_conn->IsServer(); ++i) {
        if (m_keyColumns.contains(i))
            continue;
        checks << Quoted(m_columns.at(i)) + QStringLiteral(" IS ?");
        QVariant o = m_original.at(i);
        values << o;
    }
    dbutil::Statement st(
        *m_conn, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(Quoted(m_table), sets.join(QLatin1Char(',')), checks.join(QStringLiteral(" AND "))),
        QStringLiteral("Recordset.Update"));
    st.Bind(values);
    st.Step();
    // No row changed means the guard failed: if the row still exists under its old key, another
    // user changed it and the edit stays open; otherwise the row is marked deleted and the edit
    // ends.
    if (st.Changes() == 0) {
        Row probe;
        if (ReadRowByKey(KeyOf(m_original), probe))
            Throw(QuarryErr::RowChanged, "Recordset.Update",
                  QStringLiteral("The record was changed by another user since you started editing it."));
        m_deleted[m_pos] = true;
        m_editMode = EditNone;
        Throw(QuarryErr::RowDeleted, "Recordset.Update", QStringLiteral("Record is deleted."));
    }
    // The key itself may have been edited: read the row back under the key it has now.
    Row saved = m_original;
    for (int i : m_changed)
        saved[i] = m_buffer.at(i);
    Row row;
    // If the read-back fails, the held row keeps its values from before the edit.
    if (ReadRowByKey(KeyOf(saved), row))
        m_rows[m_pos] = row;
    m_editMode = EditNone;
    m_changed.clear();
}

void Recordset::Delete()
{
    QUARRY_PROC("Recordset.Delete");
    RequireEdit("Recordset.Delete");
    ReadAllStored();
    const Row current = CurrentRow("Recordset.Delete");
    // The current row is deleted by its key; it stays in the set marked deleted, so the position
    // does not move until the next move.
    dbutil::Statement st(*m_conn, QStringLiteral("DELETE FROM %1 WHERE %2").arg(Quoted(m_table), KeyCondition()),
                         QStringLiteral("Recordset.Delete"));
    st.Bind(KeyOf(current));
    st.Step();
    m_deleted[m_pos] = true;
    m_editMode = EditNone;
}

#pragma once

#include <QList>
#include <QtGlobal>
#include <memory>
#include <vector>

class Database;

// What has changed in a library since an index of it was read. This program's own changes to items are logged row by
// row as the engine makes them, so an index can take in the few rows changed instead of reading everything again;
// changes to other tables (bookmarks) are no items and are not logged. Commits by any other connection (another
// program, another user) show only as a new data version of the file.
class CItemChangeLog
{
public:
    // The log of db's connection, watching from now on.
    static std::shared_ptr<CItemChangeLog> Watch(Database& db);
    // The engine's count of commits made by other connections to db's file, as this connection sees it. On a server
    // the count moves with every committed change to an item, whoever made it, and the log itself stays empty.
    static qint64 DataVersion(Database& db);

    // A place in the log: the rows changed after it are ChangedSince(place).
    qsizetype Position() const { return qsizetype(m_rows.size()); }
    // The ItemIDs of the items added, changed or deleted through this connection after position, each once.
    QList<qint32> ChangedSince(qsizetype position) const;

private:
    static void RowChanged(void* log, int operation, const char* database, const char* table, qint64 rowid);

    std::vector<qint32> m_rows;
};

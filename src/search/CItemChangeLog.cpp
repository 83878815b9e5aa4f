#include "search/CItemChangeLog.h"

#include "app/CProcGuard.h"
#include "store/engine/Database.h"
#include "store/engine/DialectSql.h"
#include "store/engine/Recordset.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

std::shared_ptr<CItemChangeLog> CItemChangeLog::Watch(Database& db)
{
    QUARRY_PROC("CItemChangeLog.Watch");
    // A server reports no rows to a hook: every change, this program's own too, shows in DataVersion instead.
    if (db.IsServer())
        return std::make_shared<CItemChangeLog>();
    // One log per connection, kept for the run: a connection's rows are reported to one hook only.
    static QHash<sqlite3*, std::shared_ptr<CItemChangeLog>> logs;
    sqlite3* handle = db.Handle();
    std::shared_ptr<CItemChangeLog>& log = logs[handle];
    if (!log)
        log = std::make_shared<CItemChangeLog>();
    // Set every time: a connection opened later at the same address starts without it.
    sqlite3_update_hook(
        handle,
        [](void* p, int operation, const char* database, const char* table, sqlite3_int64 rowid) {
            RowChanged(p, operation, database, table, rowid);
        },
        log.get());
    return log;
}

void CItemChangeLog::RowChanged(void* log, int, const char*, const char* table, qint64 rowid)
{
    if (table && std::strcmp(table, "tblItemDetails") == 0)
        static_cast<CItemChangeLog*>(log)->m_rows.push_back(qint32(rowid));
}

qint64 CItemChangeLog::DataVersion(Database& db)
{
    QUARRY_PROC("CItemChangeLog.DataVersion");
    if (db.IsServer()) {
        auto rs = db.OpenRecordset(DialectSql::ServerChangeCount(), RecordsetType::Snapshot, {}, true);
        return rs->Eof() ? -1 : rs->Field(0).toLongLong();
    }
    auto rs = db.OpenRecordset(QStringLiteral("PRAGMA data_version"), RecordsetType::Snapshot, {}, true);
    return rs->Eof() ? -1 : rs->Field(0).toLongLong();
}

QList<qint32> CItemChangeLog::ChangedSince(qsizetype position) const
{
    if (position < 0 || position >= qsizetype(m_rows.size()))
        return {};
    QList<qint32> rows(m_rows.begin() + position, m_rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

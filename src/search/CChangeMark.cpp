#include "search/CChangeMark.h"

#include "app/CProcGuard.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"

namespace
{
qint64 Number(Database& db, const QString& sql)
{
    auto rs = db.OpenRecordset(sql, RecordsetType::Snapshot, {}, true);
    return rs->Eof() ? -1 : rs->Field(0).toLongLong();
}
} // namespace

CChangeMark CChangeMark::Of(Database* db)
{
    QUARRY_PROC("CChangeMark.Of");
    if (!db || !db->IsOpen())
        return {};
    // data_version moves when another connection commits; total_changes counts this connection's own writes.
    return {Number(*db, QStringLiteral("PRAGMA data_version")), Number(*db, QStringLiteral("SELECT total_changes()"))};
}

#pragma once

#include <QtGlobal>

class Database;

// Tells whether a library file has changed since the mark was taken, without reading any item: the engine's count of
// commits by other connections together with this connection's own count of changed rows.
struct CChangeMark
{
    qint64 DataVersion = -1;
    qint64 TotalChanges = -1;

    static CChangeMark Of(Database* db);
    bool operator==(const CChangeMark& o) const
    {
        return DataVersion == o.DataVersion && TotalChanges == o.TotalChanges;
    }
    bool operator!=(const CChangeMark& o) const { return !(*this == o); }
};

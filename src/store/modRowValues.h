#pragma once

#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QString>

// The values of a row's columns as the flows that read whole rows use them: text with Null as "", yes/no as bool.
namespace RowValue
{
inline QString Text(const Recordset& row, const char* column)
{
    return ZLSIfNull(row.Field(QString::fromLatin1(column)));
}

inline bool Flag(const Recordset& row, const char* column)
{
    return YesNo(row.Field(QString::fromLatin1(column)));
}

inline qint32 Number(const Recordset& row, const char* column)
{
    return row.Field(QString::fromLatin1(column)).toInt();
}
} // namespace RowValue

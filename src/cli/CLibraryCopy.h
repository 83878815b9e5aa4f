#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Copies a user library between a file and a server (either way, or file to file), all or nothing: the target
// holds either what it held before or a full copy whose row counts match the source's, table by table.
namespace LibraryCopy
{
struct TableCount
{
    QString Table;
    qlonglong Rows = 0;
};

// Throws CQuarryError when the source cannot be read, the target cannot be written, or the target already holds
// rows and replace is not given (3204, as a target that already exists); nothing of the target is changed then.
QList<TableCount> Copy(const QString& from, const QString& to, bool replace);

// The tables of a user library, in the order they are copied.
const QStringList& Tables();
} // namespace LibraryCopy

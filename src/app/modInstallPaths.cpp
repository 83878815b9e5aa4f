#include "app/modInstallPaths.h"

#include "app/CProcGuard.h"

#include <QDir>
#include <QStandardPaths>

// From the program's folder to its shipped files, as the install rules lay them out.
#ifndef QUARRY_SHARED_FROM_BIN
#define QUARRY_SHARED_FROM_BIN "../share/quarry"
#endif

QString modInstallPaths::SharedDataFolder(const QString& programFolder)
{
    QUARRY_PROC("modInstallPaths.SharedDataFolder");
    if (programFolder.isEmpty())
        return QString();
    return QDir::cleanPath(QDir(programFolder).absoluteFilePath(QStringLiteral(QUARRY_SHARED_FROM_BIN))) +
           QLatin1Char('/');
}

QString modInstallPaths::UserDataFolder()
{
    QUARRY_PROC("modInstallPaths.UserDataFolder");
    // The generic location, not the one named after the running executable: tests and tools share the folder the
    // program uses.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quarry/");
}

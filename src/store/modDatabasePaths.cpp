/*
 * Finds the built-in and user libraries by reading the ICPath and UCPath folder settings under the
 * Database key of the machine settings, falling back to install-based defaults when a setting is
 * empty. The path getters join a folder with its file name, except that a server connection string
 * in the user setting is returned whole. The setters write text back to the same values unchanged.
 * The location helpers convert between what a user types, what is kept in the settings, and what
 * is shown.
 */
#include "store/modDatabasePaths.h"

#include "app/CProcGuard.h"
#include "app/CRegistry.h"
#include "app/modInstallPaths.h"
#include "store/engine/PgServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

const QString ICDBFileName = QStringLiteral("qrryic60.mdb");
const QString UCDBFileName = QStringLiteral("qrryuc50.mdb");
const QString WorkgroupFileName = QStringLiteral("qrrysys.mdw");

namespace
{
QString DatabaseKey()
{
    return QuarryRootKey() + QStringLiteral("\\Database");
}

QString ReadFolder(const QString& valueName)
{
    return CRegistry(CRegistry::LocalMachine).GetKeyValue(DatabaseKey(), valueName).toString();
}
} // namespace

QString GetICDBPath()
{
    QUARRY_PROC("modDatabasePaths.GetICDBPath");
    return GetICDBFolder() + ICDBFileName;
}

QString GetICDBFolder()
{
    QUARRY_PROC("modDatabasePaths.GetICDBFolder");
    const QString folder = ReadFolder(QStringLiteral("ICPath"));
    // An empty setting takes the default, and for a program that is not installed that default is
    // empty text, so GetICDBPath then yields the bare "qrryic60.mdb".
    return folder.isEmpty() ? DefaultICDBFolder(GetAppPath()) : folder;
}

QString GetUCDBPath()
{
    QUARRY_PROC("modDatabasePaths.GetUCDBPath");
    // A connection string names the library itself, not a folder to find the file in.
    const QString folder = GetUCDBFolder();
    return pgsql::IsServerUrl(folder) ? folder : folder + UCDBFileName;
}

QString GetUCDBFolder()
{
    QUARRY_PROC("modDatabasePaths.GetUCDBFolder");
    const QString folder = ReadFolder(QStringLiteral("UCPath"));
    return folder.isEmpty() ? DefaultUCDBFolder(GetAppPath()) : folder;
}

bool HasUCDBPathSetting()
{
    QUARRY_PROC("modDatabasePaths.HasUCDBPathSetting");
    return !ReadFolder(QStringLiteral("UCPath")).isEmpty();
}

bool IsInstalledProgram(const QString& programFolder)
{
    QUARRY_PROC("modDatabasePaths.IsInstalledProgram");
    const QString shared = modInstallPaths::SharedDataFolder(programFolder);
    // Installed needs both a known shared folder and the built-in library file actually lying in
    // it; a shared folder without that file does not count.
    return !shared.isEmpty() && QFileInfo::exists(shared + ICDBFileName);
}

QString DefaultICDBFolder(const QString& programFolder)
{
    QUARRY_PROC("modDatabasePaths.DefaultICDBFolder");
    return IsInstalledProgram(programFolder) ? modInstallPaths::SharedDataFolder(programFolder) : QString();
}

QString DefaultUCDBFolder(const QString& programFolder)
{
    QUARRY_PROC("modDatabasePaths.DefaultUCDBFolder");
    // Once installed, the user library's default does not depend on programFolder, only on the
    // user.
    return IsInstalledProgram(programFolder) ? modInstallPaths::UserDataFolder() : QString();
}

void SetICDBPath(const QString& folder)
{
    QUARRY_PROC("modDatabasePaths.SetICDBPath");
    CRegistry(CRegistry::LocalMachine)
        .SetKeyValue(DatabaseKey(), QStringLiteral("ICPath"), folder, CRegistry::KindText);
}

void SetUCDBPath(const QString& folder)
{
    QUARRY_PROC("modDatabasePaths.SetUCDBPath");
    CRegistry(CRegistry::LocalMachine)
        .SetKeyValue(DatabaseKey(), QStringLiteral("UCPath"), folder, CRegistry::KindText);
}

QString GetAppPath()
{
    // applicationDirPath gives no trailing separator, so "/usr/bin" becomes "/usr/bin/".
    return WithTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString WithTrailingSeparator(const QString& folder)
{
    // Only '/' counts as a separator here, so callers pass paths in Qt's form; UserLocationSetting
    // converts native separators before calling.
    if (folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString GetICDBPassword()
{
    const QVariant v = CRegistry(CRegistry::LocalMachine).GetKeyValue(DatabaseKey(), QStringLiteral("ICPassword"));
    // A valid setting is used as read, even when it is empty text; only an invalid value falls
    // back to the built-in one.
    return v.isValid() ? v.toString() : QStringLiteral("58KM");
}

QString UserLibraryIn(const QString& location)
{
    QUARRY_PROC("modDatabasePaths.UserLibraryIn");
    // A folder gains a separator and the file name, so "/data" gives "/data/qrryuc50.mdb"; a
    // connection string is returned unchanged.
    return pgsql::IsServerUrl(location) ? location : WithTrailingSeparator(location) + UCDBFileName;
}

QString UserLocationSetting(const QString& typed)
{
    QUARRY_PROC("modDatabasePaths.UserLocationSetting");
    const QString text = typed.trimmed();
    if (pgsql::IsServerUrl(text))
        return pgsql::Shown(text);
    // Native separators become '/' before the trailing one is added, so "C:\Data" is stored as
    // "C:/Data/".
    return WithTrailingSeparator(QDir::fromNativeSeparators(text));
}

QString UserLibraryShown(const QString& path)
{
    QUARRY_PROC("modDatabasePaths.UserLibraryShown");
    if (!pgsql::IsServerUrl(path))
        return QDir::toNativeSeparators(path);
    const QUrl url(path);
    const QUrlQuery query(url);
    QString server = url.host();
    if (server.isEmpty())
        server = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    if (server.isEmpty())
        server = QStringLiteral("localhost");
    // port() is -1 when the URL names none, so only an explicit port is shown, as in "db1:5433".
    if (url.port() > 0)
        server += QLatin1Char(':') + QString::number(url.port());
    QString database = url.path(QUrl::FullyDecoded);
    if (database.startsWith(QLatin1Char('/')))
        database.remove(0, 1);
    if (database.isEmpty())
        database = query.queryItemValue(QStringLiteral("dbname"), QUrl::FullyDecoded);
    return QStringLiteral("%1 on %2").arg(database.isEmpty() ? QStringLiteral("(default database)") : database, server);
}

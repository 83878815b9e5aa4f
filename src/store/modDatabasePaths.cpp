#include "store/modDatabasePaths.h"

#include "app/CProcGuard.h"
#include "app/CRegistry.h"

#include <QCoreApplication>
#include <QDir>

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
    return ReadFolder(QStringLiteral("ICPath")) + ICDBFileName;
}

QString GetICDBFolder()
{
    QUARRY_PROC("modDatabasePaths.GetICDBFolder");
    return ReadFolder(QStringLiteral("ICPath"));
}

QString GetUCDBPath()
{
    QUARRY_PROC("modDatabasePaths.GetUCDBPath");
    return ReadFolder(QStringLiteral("UCPath")) + UCDBFileName;
}

QString GetUCDBFolder()
{
    QUARRY_PROC("modDatabasePaths.GetUCDBFolder");
    return ReadFolder(QStringLiteral("UCPath"));
}

void SetICDBPath(const QString& folder)
{
    QUARRY_PROC("modDatabasePaths.SetICDBPath");
    CRegistry(CRegistry::LocalMachine).SetKeyValue(DatabaseKey(), QStringLiteral("ICPath"), folder, CRegistry::KindText);
}

void SetUCDBPath(const QString& folder)
{
    QUARRY_PROC("modDatabasePaths.SetUCDBPath");
    CRegistry(CRegistry::LocalMachine).SetKeyValue(DatabaseKey(), QStringLiteral("UCPath"), folder, CRegistry::KindText);
}

QString GetAppPath()
{
    return WithTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString WithTrailingSeparator(const QString& folder)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString GetICDBPassword()
{
    const QVariant v = CRegistry(CRegistry::LocalMachine).GetKeyValue(DatabaseKey(), QStringLiteral("ICPassword"));
    return v.isValid() ? v.toString() : QStringLiteral("58KM");
}

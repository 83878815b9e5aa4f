// The data provider's users and the maintenance of the library files: the list of user names and their renaming,
// exclusive opens, repair and compaction with the copies kept beside each file.
#include "store/CDataProvider.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/PgServer.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace
{
CDataProvider::CompactionProbe& Probe()
{
    static CDataProvider::CompactionProbe probe;
    return probe;
}

void Reach(const char* stage)
{
    if (Probe())
        Probe()(stage);
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What a file's contents and its folder entry need to survive a power cut.
void SyncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void SyncFolder(const QString& path)
{
    SyncFile(QFileInfo(path).absolutePath());
}

// Replaces target by source in one step: at every moment the target path names either the old file or the new one.
void ReplaceFile(const QString& source, const QString& target, const QString& procedure)
{
    SyncFile(source);
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        throw CQuarryError(QuarryErr::PathNotValid, procedure,
                           QStringLiteral("Could not put '%1' in place of '%2'; '%2' is left as it was.")
                               .arg(Native(source), Native(target)));
    SyncFolder(target);
}

// The file opens as a library and the engine finds nothing wrong in any page of it.
void CheckSound(const QString& path, const QString& connect, const QString& procedure)
{
    auto db = DbEngine::Instance().OpenDatabase(path, true, true, connect);
    const bool library = IsLibrarySchema(*db);
    QString check;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db->Handle(), "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        check = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    db->Close();
    if (!library || check != QLatin1String("ok"))
        throw CQuarryError(QuarryErr::Damaged, procedure,
                           QStringLiteral("The compacted copy '%1' did not pass the check (%2).")
                               .arg(Native(path), library ? check : QStringLiteral("not a code library")));
}

// Checks a library on a server with everyone else gone: its tables are there and every item's parent exists.
bool CheckServerLibrary(const QString& url, QString& message)
{
    try {
        auto db = DbEngine::Instance().OpenDatabase(url, true, true);
        if (!IsLibrarySchema(*db)) {
            message = QStringLiteral("'%1' holds no code library.").arg(pgsql::Shown(url));
            return false;
        }
        auto rs =
            db->OpenRecordset(QStringLiteral("SELECT count(*) FROM tblItemDetails i WHERE i.ParentID > 0 AND "
                                             "i.InternalCodeParent = 0 AND NOT EXISTS (SELECT 1 FROM tblItemDetails "
                                             "p WHERE p.ItemID = i.ParentID)"),
                              RecordsetType::Snapshot);
        const qlonglong orphans = rs->Eof() ? 0 : rs->Field(0).toLongLong();
        if (orphans > 0) {
            message = QStringLiteral("%1 item(s) in '%2' belong to an item that is gone. The server's pages are "
                                     "looked after by its administrator; Quarry changed nothing.")
                          .arg(orphans)
                          .arg(pgsql::Shown(url));
            return false;
        }
    } catch (const CQuarryError& e) {
        message = e.Description();
        return false;
    }
    return true;
}

// Lets the server reclaim the room of deleted rows and renew its figures; returns the database's size afterwards.
qint64 CompactServerLibrary(const QString& url)
{
    auto db = DbEngine::Instance().OpenDatabase(url, true, false);
    db->Execute(QStringLiteral("VACUUM ANALYZE"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT pg_database_size(current_database())"), RecordsetType::Snapshot);
    return rs->Eof() ? 0 : rs->Field(0).toLongLong();
}

QString BackupPrefix(const QString& path)
{
    return QFileInfo(path).completeBaseName() + QStringLiteral(".backup-");
}
} // namespace

void CDataProvider::SetCompactionProbe(CompactionProbe probe)
{
    Probe() = std::move(probe);
}

bool CDataProvider::Users(QStringList& names)
{
    QUARRY_PROC("CDataProvider.Users");
    names.clear();
    auto rs = m_ucdb->OpenRecordset(
        QStringLiteral("select distinct CreatedBy as UserName from tblItemDetails where CreatedBy is not null union "
                       "select distinct User as UserName from tblBookmarks where User is not null union select "
                       "distinct ModifiedBy as UserName from tblItemDetails where ModifiedBy is not null order by "
                       "UserName"),
        RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext())
        names << rs->Field(0).toString();
    return !names.isEmpty();
}

void CDataProvider::ChangeUserName(const QString& oldName, const QString& newName)
{
    QUARRY_PROC("CDataProvider.ChangeUserName");
    RequireWritable("CDataProvider.ChangeUserName");
    // One transaction: a name is never left half renamed.
    WriteWithRetry("CDataProvider.ChangeUserName", [&]() {
        m_ucdb->Execute(QStringLiteral("Update tblItemDetails Set CreatedBy = ? where CreatedBy = ?"),
                        {newName, oldName});
        m_ucdb->Execute(QStringLiteral("Update tblItemDetails Set ModifiedBy = ? where ModifiedBy = ?"),
                        {newName, oldName});
        m_ucdb->Execute(QStringLiteral("Update tblBookmarks Set User = ? where User = ?"), {newName, oldName});
    });
}

bool CDataProvider::OpenExclusive(bool internal, QString& message)
{
    QUARRY_PROC("CDataProvider.OpenExclusive");
    std::unique_ptr<Database>& slot = internal ? m_icdb : m_ucdb;
    const QString path = internal ? m_icdbPath : m_ucdbPath;
    message.clear();
    // A file that cannot be written is refused before any handle is opened: nothing is attempted on it.
    if (const QString reason = ReadOnlyReason(path); !reason.isEmpty()) {
        message = QStringLiteral("'%1' cannot be repaired or compacted: %2.").arg(Native(path), reason);
        return false;
    }
    try {
        if (slot) {
            slot->Close();
            slot.reset();
        }
        slot = DbEngine::Instance().OpenDatabase(path, true, internal,
                                                 internal ? QStringLiteral(";PWD=") + GetICDBPassword() : QString());
    } catch (const CQuarryError& e) {
        message = e.Description();
        return false;
    }
    return true;
}

bool CDataProvider::ExclusiveICDB(QString& message)
{
    QUARRY_PROC("CDataProvider.ExclusiveICDB");
    return OpenExclusive(true, message);
}

bool CDataProvider::ExclusiveUCDB(QString& message)
{
    QUARRY_PROC("CDataProvider.ExclusiveUCDB");
    return OpenExclusive(false, message);
}

QStringList CDataProvider::Backups(const QString& path)
{
    const QFileInfo info(path);
    QStringList names = info.absoluteDir().entryList({BackupPrefix(path) + QLatin1Char('*')}, QDir::Files, QDir::Name);
    // Partly written copies carry a further ending and are no backups.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString& n) { return !n.endsWith(QLatin1Char('.') + info.suffix()); }),
                names.end());
    QStringList paths;
    for (const QString& name : names)
        paths << info.absoluteDir().filePath(name);
    return paths;
}

QString CDataProvider::BackUp(const QString& path) const
{
    QUARRY_PROC("CDataProvider.BackUp");
    const QFileInfo info(path);
    const QString stamp = Now().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    QString copy = info.absoluteDir().filePath(BackupPrefix(path) + stamp + QLatin1Char('.') + info.suffix());
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = info.absoluteDir().filePath(BackupPrefix(path) + stamp + QStringLiteral("-%1.").arg(n) + info.suffix());
    const QString partial = copy + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(path, partial)) {
        QFile::remove(partial);
        throw CQuarryError(
            QuarryErr::PathNotValid, QStringLiteral("CDataProvider.BackUp"),
            QStringLiteral("Could not keep a copy of '%1' in its folder; nothing was changed.").arg(Native(path)));
    }
    ReplaceFile(partial, copy, QStringLiteral("CDataProvider.BackUp"));
    QStringList copies = Backups(path);
    while (copies.size() > BackupsKept)
        QFile::remove(copies.takeFirst());
    return copy;
}

bool CDataProvider::Repair(const QString& path, const QString& connect, QString& message)
{
    QUARRY_PROC("CDataProvider.Repair");
    message.clear();
    // A server keeps its own pages sound; what Quarry can do there is check that the library's tables are whole.
    if (pgsql::IsServerUrl(path))
        return CheckServerLibrary(path, message);
    // Another program using the file, or a file that is not there, stops the repair before a copy is made.
    try {
        DbEngine::Instance().OpenDatabase(path, true, true, connect)->Close();
    } catch (const CQuarryError& e) {
        switch (e.Number()) {
        case QuarryErr::InUse:
        case QuarryErr::FileNotFound:
        case QuarryErr::PathNotValid:
        case QuarryErr::NoPermission:
            message = e.Description();
            return false;
        default:
            break; // damage is what repair is for
        }
    }
    if (const QString reason = ReadOnlyReason(path); !reason.isEmpty()) {
        message = QStringLiteral("'%1' cannot be repaired: %2.").arg(Native(path), reason);
        return false;
    }
    QString copy;
    try {
        copy = BackUp(path);
        DbEngine::Instance().RepairDatabase(path, connect);
    } catch (const CQuarryError& e) {
        message = e.Description();
        if (!copy.isEmpty())
            message += QStringLiteral(" The file has been left as it was, and a copy of it is kept in '%1'.")
                           .arg(Native(copy));
        return false;
    }
    return true;
}

bool CDataProvider::RepairICDB(QString& message)
{
    QUARRY_PROC("CDataProvider.RepairICDB");
    return Repair(m_icdbPath, QStringLiteral(";PWD=") + GetICDBPassword(), message);
}

bool CDataProvider::RepairUCDB(QString& message)
{
    QUARRY_PROC("CDataProvider.RepairUCDB");
    return Repair(m_ucdbPath, QString(), message);
}

qint64 CDataProvider::CompactICDB()
{
    QUARRY_PROC("CDataProvider.CompactICDB");
    return CompactDatabase(m_icdbPath, QString(), GetICDBPassword());
}

qint64 CDataProvider::CompactUCDB()
{
    QUARRY_PROC("CDataProvider.CompactUCDB");
    return CompactDatabase(m_ucdbPath);
}

void CDataProvider::ReplaceFileDurably(const QString& source, const QString& target, const QString& procedure)
{
    QUARRY_PROC("CDataProvider.ReplaceFileDurably");
    ReplaceFile(source, target, procedure);
}

qint64 CDataProvider::CompactDatabase(const QString& source, const QString& destination, const QString& password)
{
    QUARRY_PROC("CDataProvider.CompactDatabase");
    const QString procedure = QStringLiteral("CDataProvider.CompactDatabase");
    const QString connect = password.isEmpty() ? QString() : QStringLiteral(";PWD=") + password;
    if (pgsql::IsServerUrl(source) && destination.isEmpty())
        return CompactServerLibrary(source);
    if (!destination.isEmpty()) {
        DbEngine::Instance().CompactDatabase(source, destination, connect);
        return QFileInfo(destination).size();
    }
    const QFileInfo info(source);
    const QString temp = info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".TMP"));
    // Nobody else may have the source open; only then is a copy left by a run that was stopped ours to remove (the
    // source was never touched before its copy was good).
    DbEngine::Instance().OpenDatabase(source, true, true, connect)->Close();
    QFile::remove(temp);
    try {
        DbEngine::Instance().CompactDatabase(source, temp, connect);
        CheckSound(temp, connect, procedure);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    Reach("written");
    ReplaceFile(temp, source, procedure);
    Reach("replaced");
    return QFileInfo(source).size();
}

#include "store/LibrarySchema.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/DialectSql.h"
#include "store/engine/PgServer.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace
{
// The tree rows come from this index alone, in the tree's order: the rows themselves, with their code and rich text,
// are not read to load the tree. The row id rides along in every index.
const char* const TreeIndexColumns =
    "(ProcType, ParentID, Declaration, Title, CategoryID, Type, InternalCode, InternalCodeParent)";
// The schema of a library on a server, counted from 1; and the lock its making and its updates are done under.
// 2: the tree's first rows come from an index of their own.
constexpr int ServerSchemaVersion = 2;
constexpr qlonglong ServerSchemaLockKey = 5152525901;
// A server keeps no row id in its indexes and does not filter the tree index as the file's engine does: the rows the
// tree reads at start (categories, classes, modules, and items under a built-in parent) get a partial index that
// holds every column the tree reads, in the tree's order.
const char* const ServerTreeTopIndex =
    "CREATE INDEX IF NOT EXISTS idxItemTreeTop ON tblItemDetails (ProcType, ParentID, Declaration, Title) "
    "INCLUDE (ItemID, CategoryID, Type, InternalCode, InternalCodeParent) "
    "WHERE Type IN (0, 3, 5) OR InternalCodeParent <> 0";

int ServerSchemaVersionOf(Database& db)
{
    auto rs = db.OpenRecordset(QStringLiteral("SELECT max(version) FROM quarry_schema"), RecordsetType::Snapshot);
    return rs->Eof() || rs->Field(0).isNull() ? 0 : rs->Field(0).toInt();
}

// Brings a server library made by an earlier version up to this one, once, under the schema lock: two programs
// starting at once do it once between them. A library of a later version is left as it is.
void UpdateServerSchema(Database& db)
{
    if (ServerSchemaVersionOf(db) >= ServerSchemaVersion)
        return;
    db.BeginTrans();
    try {
        db.Execute(QStringLiteral("SELECT pg_advisory_xact_lock(?::bigint)"), {ServerSchemaLockKey});
        const int version = ServerSchemaVersionOf(db);
        if (version < 2)
            db.Execute(QLatin1String(ServerTreeTopIndex));
        if (version < ServerSchemaVersion)
            db.Execute(QStringLiteral("UPDATE quarry_schema SET version = ?"), {ServerSchemaVersion});
        db.CommitTrans();
    } catch (...) {
        db.Rollback();
        throw;
    }
}
} // namespace

void CreateLibrarySchema(Database& db)
{
    QUARRY_PROC("LibrarySchema.CreateLibrarySchema");
    // Text that people compare and sort (titles, names) compares without regard to letter case.
    static const char* const statements[] = {
        "CREATE TABLE tblItemDetails ("
        " ItemID INTEGER PRIMARY KEY AUTOINCREMENT,"
        " Type INTEGER,"
        " ParentID INTEGER,"
        " InternalCodeParent YESNO NOT NULL DEFAULT 0,"
        " CategoryID INTEGER,"
        " InternalCategory YESNO NOT NULL DEFAULT 0,"
        " InternalCode YESNO NOT NULL DEFAULT 0,"
        " Declaration YESNO NOT NULL DEFAULT 0,"
        " ProcType INTEGER,"
        " Title TEXT COLLATE NOCASE,"
        " Description TEXT,"
        " Code TEXT,"
        " CodeRTF TEXT,"
        " Example TEXT,"
        " ExampleRtf TEXT,"
        " Notes TEXT,"
        " CreatedBy TEXT COLLATE NOCASE,"
        " ModifiedBy TEXT COLLATE NOCASE,"
        " DateCreated DATETIME,"
        " DateModified DATETIME,"
        " ReadOnly YESNO NOT NULL DEFAULT 0,"
        " AppliesTo TEXT)",
        "CREATE INDEX idxItemParent ON tblItemDetails (ParentID, Declaration)",
        "CREATE INDEX idxItemCategory ON tblItemDetails (CategoryID)",
        "CREATE INDEX idxItemType ON tblItemDetails (Type, Title)",
        "CREATE TABLE tblDependencies ("
        " ItemID INTEGER NOT NULL,"
        " DependencyID INTEGER NOT NULL,"
        " InternalDependency YESNO NOT NULL DEFAULT 0,"
        " PRIMARY KEY (ItemID, DependencyID, InternalDependency))",
        "CREATE TABLE tblOtherDependencies ("
        " DepID INTEGER PRIMARY KEY AUTOINCREMENT,"
        " ItemID INTEGER NOT NULL,"
        " Dependency TEXT COLLATE NOCASE)",
        "CREATE INDEX idxOtherDependencies ON tblOtherDependencies (ItemID)",
        "CREATE TABLE tblBookMarks ("
        " \"Key\" TEXT NOT NULL,"
        " \"User\" TEXT COLLATE NOCASE NOT NULL,"
        " Title TEXT,"
        " \"Note\" TEXT)",
        "CREATE INDEX idxBookMarks ON tblBookMarks (\"User\", \"Key\")",
        "CREATE TABLE tblReservedWords (ReservedWord TEXT COLLATE NOCASE PRIMARY KEY)",
        "CREATE TABLE tblVersion ("
        " TheKey INTEGER PRIMARY KEY,"
        " VersionOfLastAppliedUpdate TEXT,"
        " ReleaseDateOfLastAppliedUpdate DATETIME)",
    };
    if (db.IsServer())
        for (const QString& sql : DialectSql::ServerSchemaPrelude())
            db.Execute(sql);
    for (const char* sql : statements)
        db.Execute(QString::fromLatin1(sql));
    db.Execute(QStringLiteral("CREATE INDEX idxItemTree ON tblItemDetails ") + QLatin1String(TreeIndexColumns));
    if (db.IsServer()) {
        db.Execute(QLatin1String(ServerTreeTopIndex));
        // Later versions read this to know what to migrate.
        db.Execute(QStringLiteral("CREATE TABLE quarry_schema (version INTEGER NOT NULL)"));
        db.Execute(QStringLiteral("INSERT INTO quarry_schema (version) VALUES (?)"), {ServerSchemaVersion});
        for (const QString& sql : DialectSql::ServerChangeCounter())
            db.Execute(sql);
    }
}

void UpdateLibrarySchema(Database& db)
{
    QUARRY_PROC("LibrarySchema.UpdateLibrarySchema");
    if (db.IsServer()) {
        UpdateServerSchema(db);
        return;
    }
    db.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idxItemTree ON tblItemDetails ") +
               QLatin1String(TreeIndexColumns));
}

bool IsLibrarySchema(const Database& db)
{
    QUARRY_PROC("LibrarySchema.IsLibrarySchema");
    // A server folds the names to lower case.
    const QStringList tables = db.TableNames();
    return tables.contains(QStringLiteral("tblItemDetails"), Qt::CaseInsensitive) &&
           tables.contains(QStringLiteral("tblDependencies"), Qt::CaseInsensitive) &&
           tables.contains(QStringLiteral("tblOtherDependencies"), Qt::CaseInsensitive);
}

bool CreateServerLibraryIfMissing(const QString& url)
{
    QUARRY_PROC("LibrarySchema.CreateServerLibraryIfMissing");
    try {
        auto db = DbEngine::Instance().OpenDatabase(url, false, false);
        if (IsLibrarySchema(*db))
            return true;
        // Two programs starting at once on a new server library: the second waits for the first and then finds
        // its tables. All or nothing: a failure leaves no half-made schema behind.
        db->BeginTrans();
        try {
            db->Execute(QStringLiteral("SELECT pg_advisory_xact_lock(?::bigint)"), {ServerSchemaLockKey});
            if (!IsLibrarySchema(*db))
                CreateLibrarySchema(*db);
            db->CommitTrans();
        } catch (...) {
            db->Rollback();
            throw;
        }
    } catch (const CQuarryError& e) {
        CErrHandler::Instance().LogError(e);
        return false;
    }
    return true;
}

bool CreateUserLibraryIfMissing(const QString& path)
{
    QUARRY_PROC("LibrarySchema.CreateUserLibraryIfMissing");
    if (pgsql::IsServerUrl(path))
        return CreateServerLibraryIfMissing(path);
    const QFileInfo target(path);
    if (target.exists())
        return true;
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QString temp;
    {
        // A name of our own in the same folder, so that the rename below cannot cross file systems.
        QTemporaryFile reserve(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral("-XXXXXX"));
        if (!reserve.open())
            return false;
        temp = reserve.fileName();
    }
    try {
        auto db = DbEngine::Instance().CreateDatabase(temp);
        CreateLibrarySchema(*db);
        db->Close();
    } catch (const CQuarryError& e) {
        QFile::remove(temp);
        CErrHandler::Instance().LogError(e);
        return false;
    }
    // Never over a file that appeared meanwhile (the program started twice at once, say): that one is kept.
    if (!QFile::rename(temp, target.absoluteFilePath())) {
        QFile::remove(temp);
        return QFileInfo::exists(target.absoluteFilePath());
    }
    return true;
}

void CreateUserLibraryOfNewUser()
{
    QUARRY_PROC("LibrarySchema.CreateUserLibraryOfNewUser");
    if (!HasUCDBPathSetting() && IsInstalledProgram(GetAppPath()))
        CreateUserLibraryIfMissing(GetUCDBPath());
}

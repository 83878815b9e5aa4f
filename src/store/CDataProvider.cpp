#include "store/CDataProvider.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"
#include "app/modFormat.h"
#include "platform/Prompter.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include "app/CErrHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{
const QString CRLF = QStringLiteral("\r\n");
constexpr int HelpTopicLocateCode = 279;

const QString CategoriesSql = QStringLiteral(
    "SELECT tblItemDetails.ItemID, tblItemDetails.Title FROM tblItemDetails WHERE (((tblItemDetails.Type)=0)) ORDER "
    "BY tblItemDetails.Title; ");
const QString TreeColumns = QStringLiteral(
    "SELECT tblItemDetails.ItemID, tblItemDetails.Type, tblItemDetails.ParentID, tblItemDetails.Title, "
    "tblItemDetails.InternalCode, tblItemDetails.InternalCodeParent,tblItemDetails.Declaration FROM tblItemDetails ");
const QString TreeOrder =
    QStringLiteral("ORDER BY tblItemDetails.ProcType, tblItemDetails.ParentID,tblItemDetails.Declaration, "
                   "tblItemDetails.Title;");

QString ChildrenSql(const QString& ending)
{
    return QStringLiteral("SELECT *") + CRLF + QStringLiteral("From tblItemDetails") + CRLF +
           QStringLiteral("Where(((ParentID) = ?) And ((InternalCodeParent) = ?))") + ending;
}

bool IsLocationError(const CQuarryError& e)
{
    return e.Number() == QuarryErr::FileNotFound || e.Number() == QuarryErr::PathNotValid;
}

// A file that is there but cannot be used: the user may pick another folder or leave.
bool IsUnusableFile(const CQuarryError& e)
{
    switch (e.Number()) {
    case QuarryErr::NotALibrary:
    case QuarryErr::Damaged:
    case QuarryErr::WrongPassword:
    case QuarryErr::NoPermission:
    case QuarryErr::InUse:
        return true;
    default:
        return false;
    }
}

QString WithPassword()
{
    return QStringLiteral(";PWD=") + GetICDBPassword();
}
} // namespace

CDataProvider::CDataProvider()
{
    QUARRY_PROC("CDataProvider.Class_Initialize");
    OpenDatabases();
}

CDataProvider::~CDataProvider()
{
    CloseDatabases();
}

std::unique_ptr<Database> CDataProvider::OpenInternal(const QString& path, bool exclusive)
{
    QUARRY_PROC("CDataProvider.OpenInternal");
    auto db = DbEngine::Instance().OpenDatabase(path, exclusive, true, WithPassword());
    if (!IsLibrarySchema(*db))
        throw CQuarryError(QuarryErr::NotALibrary, QStringLiteral("CDataProvider.OpenDatabases"),
                           QStringLiteral("The file '%1' is not a code library.").arg(QDir::toNativeSeparators(path)));
    return db;
}

QString CDataProvider::ReadOnlyReason(const QString& path)
{
    const QFileInfo info(path);
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    struct statvfs fs{};
    if (::statvfs(folder.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return QStringLiteral("it lies on a read-only file system or share");
    // A file or folder without any write permission is read-only for everybody, as its owner meant it to be.
    struct stat st{};
    if (::stat(file.constData(), &st) == 0 && ((st.st_mode & 0222) == 0 || ::access(file.constData(), W_OK) != 0))
        return QStringLiteral("the file is read-only");
    // Saving needs a journal file beside the library.
    if (::stat(folder.constData(), &st) == 0 && ((st.st_mode & 0222) == 0 || ::access(folder.constData(), W_OK) != 0))
        return QStringLiteral("its folder cannot be written to");
    return QString();
}

std::unique_ptr<Database> CDataProvider::OpenUserAsItIs(const QString& path)
{
    QUARRY_PROC("CDataProvider.OpenUserAsItIs");
    const QString reason = ReadOnlyReason(path);
    auto db = OpenUser(path, !reason.isEmpty());
    if (reason.isEmpty()) {
        try {
            UpdateLibrarySchema(*db);
        } catch (const CQuarryError& e) {
            // Adding an index reads every row once, and writes nothing when it fails: damage met there is the file's.
            // Anything else (another user writing, a full disk) only delays the index to a later start.
            if (e.Number() == QuarryErr::Damaged)
                throw;
            CErrHandler::Instance().LogError(e);
        }
    }
    m_userReadOnlyReason = reason;
    return db;
}

std::unique_ptr<Database> CDataProvider::OpenUser(const QString& path, bool readOnly)
{
    QUARRY_PROC("CDataProvider.OpenUser");
    auto db = DbEngine::Instance().OpenDatabase(path, false, readOnly);
    if (!IsLibrarySchema(*db))
        throw CQuarryError(QuarryErr::NotALibrary, QStringLiteral("CDataProvider.OpenDatabases"),
                           QStringLiteral("The file '%1' is not a code library.").arg(QDir::toNativeSeparators(path)));
    return db;
}

void CDataProvider::OpenDatabases()
{
    QUARRY_PROC("CDataProvider.OpenDatabases");
    m_icdbPath = GetICDBPath();
    m_ucdbPath = GetUCDBPath();
    m_currentID = -1;
    m_currentInternal = false;
    m_currentKnown = false;

    DbEngine& engine = DbEngine::Instance();
    engine.SetSystemDB(GetAppPath() + WorkgroupFileName);
    engine.SetDefaultUser(QStringLiteral("Admin"));
    engine.SetDefaultPassword(QString());

    try {
        m_icdb = OpenInternal(m_icdbPath);
    } catch (const CQuarryError& e) {
        if (!IsLocationError(e) && !IsUnusableFile(e))
            throw;
        RelocateInternal(e);
    }

    try {
        m_ucdb = OpenUserAsItIs(m_ucdbPath);
    } catch (const CQuarryError& e) {
        if (!IsLocationError(e) && !IsUnusableFile(e))
            throw;
        RelocateUser(e);
    }

    m_icCurrent = m_icdb->OpenRecordset(TableItemDetailsName(), RecordsetType::Table);
    m_icCurrent->SetIndex(QStringLiteral("PrimaryKey"));
    m_ucCurrent = m_ucdb->OpenRecordset(TableItemDetailsName(), RecordsetType::Table);
    m_ucCurrent->SetIndex(QStringLiteral("PrimaryKey"));
    m_icLookup = m_icdb->OpenRecordset(TableItemDetailsName(), RecordsetType::Table);
    m_icLookup->SetIndex(QStringLiteral("PrimaryKey"));
    m_ucLookup = m_ucdb->OpenRecordset(TableItemDetailsName(), RecordsetType::Table);
    m_ucLookup->SetIndex(QStringLiteral("PrimaryKey"));
    m_icCategories = m_icdb->OpenRecordset(CategoriesSql, RecordsetType::Snapshot);
    m_icTreeItems = m_icdb->OpenRecordset(TreeColumns + QStringLiteral("WHERE tblItemDetails.categoryID = -1  ") +
                                              TreeOrder,
                                          RecordsetType::Snapshot);
    m_reservedWords = m_icdb->OpenRecordset(QStringLiteral("tblReservedWords"), RecordsetType::Table, {}, true);
    m_reservedWords->SetIndex(QStringLiteral("PrimaryKey"));
}

// Asks for the folder of a library that is missing, or that is there but cannot be used, until it opens from the
// chosen folder or the user leaves. A file that is there but unusable is logged as the error handler logs any error,
// so that support sees what was wrong with it. Returns the folder it opened from.
QString CDataProvider::Relocate(const QString& libraryName, const QString& path, const CQuarryError& why,
                                const QString& pickerTitle, const std::function<void(const QString& folder)>& open)
{
    QUARRY_PROC("CDataProvider.Relocate");
    Prompter& prompter = Prompter::Current();
    QString lookedIn = QFileInfo(path).absolutePath();
    CQuarryError last = why;
    for (;;) {
        QString text;
        if (IsLocationError(last)) {
            text = QStringLiteral("Quarry could not locate the ") + libraryName + QStringLiteral(" in: ") +
                   QDir::toNativeSeparators(WithTrailingSeparator(lookedIn));
        } else {
            CErrHandler::Instance().LogError(last);
            text = QStringLiteral("Quarry cannot use the ") + libraryName + QStringLiteral(" in: ") +
                   QDir::toNativeSeparators(WithTrailingSeparator(lookedIn)) + CRLF + last.Description();
        }
        text += CRLF + CRLF +
                QStringLiteral("Press [OK] to specify a different Code Group location, or [Cancel] to exit the program");
        if (prompter.MsgBox(text, Msg::OKCancel | Msg::HelpButton, QString(), HelpTopicLocateCode) == Msg::Cancel)
            throw CQuarryError(QuarryErr::EndProgram, QStringLiteral("CDataProvider.OpenDatabases"),
                               QStringLiteral("The user chose to leave the program."));
        const QString picked = prompter.BrowseForFolder(pickerTitle);
        const QString folder = WithTrailingSeparator(picked);
        try {
            open(folder);
            return folder;
        } catch (const CQuarryError& e) {
            // Any failure asks again, saying what went wrong this time.
            last = e;
            lookedIn = picked.isEmpty() ? lookedIn : QFileInfo(picked).absoluteFilePath();
        }
    }
}

void CDataProvider::RelocateInternal(const CQuarryError& why)
{
    QUARRY_PROC("CDataProvider.RelocateInternal");
    const QString folder =
        Relocate(QStringLiteral("Adlar Code"), m_icdbPath, why,
                 QStringLiteral("Please select the directory that contains the Quarry Adlar Code you want to use"),
                 [this](const QString& f) { m_icdb = OpenInternal(f + ICDBFileName); });
    SetICDBPath(folder);
    SetUCDBPath(folder);
    m_icdbPath = GetICDBPath();
    m_ucdbPath = GetUCDBPath();
}

void CDataProvider::RelocateUser(const CQuarryError& why)
{
    QUARRY_PROC("CDataProvider.RelocateUser");
    const QString folder =
        Relocate(QStringLiteral("User Code"), m_ucdbPath, why,
                 QStringLiteral("Please select the directory that contains the Quarry User Code you want to use"),
                 [this](const QString& f) { m_ucdb = OpenUserAsItIs(f + UCDBFileName); });
    SetUCDBPath(folder);
    m_ucdbPath = GetUCDBPath();
}

void CDataProvider::CloseDatabases()
{
    QUARRY_PROC("CDataProvider.CloseDatabases");
    m_current = nullptr;
    for (auto* rs : {&m_icCurrent, &m_ucCurrent, &m_icLookup, &m_ucLookup, &m_icCategories, &m_icTreeItems,
                     &m_reservedWords}) {
        if (*rs)
            (*rs)->Close();
        rs->reset();
    }
    if (m_icdb)
        m_icdb->Close();
    if (m_ucdb)
        m_ucdb->Close();
    m_icdb.reset();
    m_ucdb.reset();
}

bool CDataProvider::ValidateDatabaseLocation(const QString& folder)
{
    QUARRY_PROC("CDataProvider.ValidateDatabaseLocation");
    try {
        OpenInternal(WithTrailingSeparator(folder) + ICDBFileName)->Close();
        return true;
    } catch (const CQuarryError&) {
        return false;
    }
}

bool CDataProvider::ValidateUserDatabaseLocation(const QString& folder)
{
    QUARRY_PROC("CDataProvider.ValidateUserDatabaseLocation");
    try {
        OpenUser(WithTrailingSeparator(folder) + UCDBFileName)->Close();
        return true;
    } catch (const CQuarryError&) {
        return false;
    }
}

QString CDataProvider::Version() const
{
    QUARRY_PROC("CDataProvider.Version");
    auto rs = m_icdb->OpenRecordset(QStringLiteral("select * from tblVersion where TheKey = 1"),
                                    RecordsetType::Snapshot);
    if (rs->Eof())
        return CResourceFile::Instance().strVersionError();
    return ZLSIfNull(rs->Field(QStringLiteral("VersionOfLastAppliedUpdate")));
}

QString CDataProvider::ReleaseDate() const
{
    QUARRY_PROC("CDataProvider.ReleaseDate");
    auto rs = m_icdb->OpenRecordset(QStringLiteral("select * from tblVersion where TheKey = 1"),
                                    RecordsetType::Snapshot);
    if (rs->Eof()) {
        const CResourceFile& res = CResourceFile::Instance();
        Prompter::Current().MsgBox(res.strVersionError(), Msg::OKOnly, res.strLongAppName());
        return QString();
    }
    return FormatDateTimeLong(rs->Field(QStringLiteral("ReleaseDateOfLastAppliedUpdate")).toDateTime());
}

void CDataProvider::SetCurrentItemDetail(qint32 itemID, bool internal)
{
    QUARRY_PROC("CDataProvider.SetCurrentItemDetail");
    if (m_currentKnown && itemID == m_currentID && internal == m_currentInternal)
        return;
    Recordset& cursor = internal ? *m_icCurrent : *m_ucCurrent;
    cursor.Seek(QStringLiteral("="), itemID);
    m_current = &cursor;
    m_currentID = itemID;
    m_currentInternal = internal;
    m_currentKnown = true;
}

Recordset* CDataProvider::CurrentItemDetails()
{
    QUARRY_PROC("CDataProvider.CurrentItemDetails");
    if (!m_current)
        return nullptr;
    try {
        // Read the row again, so that what another handle wrote is seen.
        m_current->SetBookmark(m_current->Bookmark());
    } catch (const CQuarryError&) {
        return nullptr;
    }
    return m_current;
}

int CDataProvider::CurrentSeekCount() const
{
    return (m_icCurrent ? m_icCurrent->SeekCount() : 0) + (m_ucCurrent ? m_ucCurrent->SeekCount() : 0);
}

Recordset& CDataProvider::LookupCursor(bool internal)
{
    return internal ? *m_icLookup : *m_ucLookup;
}

bool CDataProvider::ItemExists(qint32 itemID, bool internal)
{
    QUARRY_PROC("CDataProvider.ItemExists");
    Recordset& cursor = LookupCursor(internal);
    cursor.Seek(QStringLiteral("="), itemID);
    return !cursor.NoMatch();
}

Recordset* CDataProvider::TempCurrentItemDetail(qint32 itemID, bool internal)
{
    QUARRY_PROC("CDataProvider.TempCurrentItemDetail");
    Recordset& cursor = LookupCursor(internal);
    cursor.Seek(QStringLiteral("="), itemID);
    return &cursor;
}

QString CDataProvider::GetCategoryName(qint32 categoryID, bool internal)
{
    QUARRY_PROC("CDataProvider.GetCategoryName");
    Recordset& cursor = LookupCursor(internal);
    cursor.Seek(QStringLiteral("="), categoryID);
    if (cursor.NoMatch())
        return QString();
    return ZLSIfNull(cursor.Field(QStringLiteral("Title")));
}

Recordset* CDataProvider::TreeItems()
{
    return m_icTreeItems.get();
}

std::unique_ptr<Recordset> CDataProvider::UserTreeItems()
{
    QUARRY_PROC("CDataProvider.UserTreeItems");
    return m_ucdb->OpenRecordset(TreeColumns + TreeOrder + QLatin1Char(' '), RecordsetType::Snapshot, {}, true);
}

Recordset* CDataProvider::Categories()
{
    return m_icCategories.get();
}

std::unique_ptr<Recordset> CDataProvider::UserCategories()
{
    QUARRY_PROC("CDataProvider.UserCategories");
    return m_ucdb->OpenRecordset(CategoriesSql, RecordsetType::Dynaset);
}

std::unique_ptr<Recordset> CDataProvider::OpenInternalChildren(qint32 parentID, bool internalCodeParent)
{
    QUARRY_PROC("CDataProvider.OpenInternalChildren");
    return m_icdb->OpenRecordset(ChildrenSql(QStringLiteral("ORDER BY Title;")), RecordsetType::Dynaset,
                                 {parentID, DbBool(internalCodeParent)});
}

std::unique_ptr<Recordset> CDataProvider::OpenInternalClassModuleChildren(qint32 parentID, bool internalCodeParent)
{
    QUARRY_PROC("CDataProvider.OpenInternalClassModuleChildren");
    return m_icdb->OpenRecordset(ChildrenSql(QStringLiteral("ORDER BY tblItemDetails.ProcType, tblItemDetails.Title;")),
                                 RecordsetType::Dynaset, {parentID, DbBool(internalCodeParent)});
}

std::unique_ptr<Recordset> CDataProvider::OpenUserClassModuleChildren(qint32 parentID, bool internalCodeParent)
{
    QUARRY_PROC("CDataProvider.OpenUserClassModuleChildren");
    return m_ucdb->OpenRecordset(
        ChildrenSql(QStringLiteral("ORDER BY tblItemDetails.Declaration, tblItemDetails.Title;")),
        RecordsetType::Dynaset, {parentID, DbBool(internalCodeParent)});
}

std::unique_ptr<Recordset> CDataProvider::OpenUserCategoryChildren(qint32 categoryID, bool internalCategory)
{
    QUARRY_PROC("CDataProvider.OpenUserCategoryChildren");
    return m_ucdb->OpenRecordset(QStringLiteral("SELECT *") + CRLF + QStringLiteral("From tblItemDetails") + CRLF +
                                     QStringLiteral("Where(((CategoryID) = ?) And ((InternalCategory) = ?));"),
                                 RecordsetType::Dynaset, {categoryID, DbBool(internalCategory)});
}

bool CDataProvider::HasDeclaration(qint32 parentID, bool internal)
{
    QUARRY_PROC("CDataProvider.HasDeclaration");
    const QString sql = QStringLiteral("Select * ") + CRLF + QStringLiteral("From tblItemDetails") + CRLF +
                        QStringLiteral("Where parentID = ? And Declaration = -1");
    Database& first = internal ? *m_icdb : *m_ucdb;
    Database& second = internal ? *m_ucdb : *m_icdb;
    if (!first.OpenRecordset(sql, RecordsetType::Snapshot, {parentID})->Eof())
        return true;
    return !second.OpenRecordset(sql, RecordsetType::Snapshot, {parentID})->Eof();
}

QStringList CDataProvider::ReservedWords()
{
    QUARRY_PROC("CDataProvider.ReservedWords");
    QStringList words;
    auto rs = m_icdb->OpenRecordset(QStringLiteral("SELECT ReservedWord FROM tblReservedWords ORDER BY ReservedWord"),
                                    RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext())
        words << rs->Field(0).toString();
    return words;
}

bool CDataProvider::IsReservedWord(QString& word)
{
    m_reservedWords->Seek(QStringLiteral("="), word);
    if (m_reservedWords->NoMatch())
        return false;
    word = m_reservedWords->Field(0).toString();
    return true;
}

std::unique_ptr<Recordset> CDataProvider::DeclarationLookup(Database& db, qint32 itemID, qint32 parentID)
{
    QUARRY_PROC("CDataProvider.DeclarationLookup");
    return db.OpenRecordset(
        QStringLiteral("Select ? as ItemID, tblItemDetails.ItemID As DependencyID, tblItemDetails.InternalCode as "
                       "InternalDependency, tblItemDetails.Title, tblItemDetails.Description, "
                       "tblItemDetails.Type,tblItemDetails.CategoryID, tblItemDetails.InternalCategory, "
                       "tblItemDetails.ParentID, tblItemDetails.InternalCodeParent") +
            CRLF + QStringLiteral("From tblItemDetails") + CRLF +
            QStringLiteral("Where parentID = ? And Declaration = -1"),
        RecordsetType::Snapshot, {itemID, parentID});
}

std::unique_ptr<Recordset> CDataProvider::Dependencies(qint32 itemID, bool internal, qint32 type, qint32 parentID,
                                                       bool internalCodeParent)
{
    QUARRY_PROC("CDataProvider.Dependencies");
    if (type != ItemType::Procedure)
        return nullptr;
    if (internal) {
        auto rs = m_icdb->OpenRecordset(
            QStringLiteral("SELECT tblDependencies.ItemID, tblDependencies.DependencyID, -1 as "
                           "InternalDependency,tblItemDetails.Title, tblItemDetails.Description, "
                           "tblItemDetails.CategoryID, tblItemDetails.InternalCategory, tblItemDetails.ParentID, "
                           "tblItemDetails.InternalCodeParent ") +
                CRLF +
                QStringLiteral("FROM tblDependencies INNER JOIN tblItemDetails ON tblDependencies.dependencyID = "
                               "tblItemDetails.ItemID") +
                CRLF + QStringLiteral("WHERE tblDependencies.ItemID = ? AND tblItemDetails.Type = 4;"),
            RecordsetType::Snapshot, {itemID});
        if (!rs->Eof())
            return rs;
        return DeclarationLookup(*m_ucdb, itemID, parentID);
    }
    if (internalCodeParent) {
        auto rs = DeclarationLookup(*m_icdb, itemID, parentID);
        if (!rs->Eof())
            return rs;
        return DeclarationLookup(*m_ucdb, itemID, parentID);
    }
    return m_ucdb->OpenRecordset(
        QStringLiteral("SELECT tblItemDetails.ItemID, dclItemDetails.ItemID AS DependencyID, "
                       "dclItemDetails.InternalCode AS InternalDependency, dclItemDetails.Title, "
                       "dclItemDetails.Description, dclItemDetails.Type, tblItemDetails.CategoryID, "
                       "tblItemDetails.InternalCategory, tblItemDetails.ParentID, tblItemDetails.InternalCodeParent "
                       "FROM tblItemDetails INNER JOIN tblItemDetails AS dclItemDetails ON tblItemDetails.ParentID = "
                       "dclItemDetails.ParentID WHERE (((tblItemDetails.ItemID)=?) AND "
                       "((dclItemDetails.Declaration)=-1) AND ((tblItemDetails.Type)=4)); "),
        RecordsetType::Snapshot, {itemID});
}

bool CDataProvider::HasDependencies(qint32 itemID, bool internal, qint32 type, qint32 parentID,
                                    bool internalCodeParent)
{
    QUARRY_PROC("CDataProvider.HasDependencies");
    auto rs = Dependencies(itemID, internal, type, parentID, internalCodeParent);
    return rs && !rs->Eof();
}

std::unique_ptr<Recordset> CDataProvider::OtherDependencies(qint32 itemID)
{
    QUARRY_PROC("CDataProvider.OtherDependencies");
    return m_icdb->OpenRecordset(
        QStringLiteral("SELECT tblOtherDependencies.depid, tblOtherDependencies.Dependency") + CRLF +
            QStringLiteral("FROM tblOtherDependencies INNER JOIN tblItemDetails ON tblOtherDependencies.ItemID = "
                           "tblItemDetails.ItemID") +
            CRLF + QStringLiteral("WHERE tblItemDetails.ItemID = ?;"),
        RecordsetType::Snapshot, {itemID});
}

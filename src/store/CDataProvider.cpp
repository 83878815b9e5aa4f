/*
 * Opens the built-in library and the user library when constructed, keeps long-lived table cursors
 * and snapshots on both, and answers the program's reads and writes against them. When a library
 * is missing or unusable and the provider was built to ask, Relocate prompts for another folder
 * until one opens; otherwise the error is rethrown with the library's full path. Reads go through
 * the current cursor chosen by SetCurrentItemDetail, a shared lookup cursor per library, or
 * recordsets opened fresh for each call. Writes go only to the user library and first pass
 * RequireWritable, which uses the read-only reason fixed when that library was opened. Item writes
 * run as repeatable attempts inside WriteWithRetry's transaction, and updates compare a row stamp
 * to catch saves made by others.
 */
#include "store/CDataProvider.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"
#include "app/modFormat.h"
#include "platform/Prompter.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/PgServer.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"
#include "syntax/CRTFSyntax.h"

#include "app/CErrHandler.h"

#include <QDir>
#include <QSet>
#include <QRandomGenerator>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{
// Line break used both between the parts of SQL text and between paragraphs of messages shown to
// the user.
const QString CRLF = QStringLiteral("\r\n");
// Help topic passed with the locate prompt in Relocate.
constexpr int HelpTopicLocateCode = 279;

// Rows of Type 0, the type CategoryExists also looks for, sorted by title; the same text serves
// both libraries.
const QString CategoriesSql = QStringLiteral(
    "SELECT tblItemDetails.ItemID, tblItemDetails.Title FROM tblItemDetails WHERE (((tblItemDetails.Type)=0)) ORDER "
    "BY tblItemDetails.Title; ");
// The columns a tree row needs; it ends with a space so that callers can append a WHERE clause and
// then TreeOrder directly.
const QString TreeColumns = QStringLiteral(
    "SELECT tblItemDetails.ItemID, tblItemDetails.Type, tblItemDetails.ParentID, tblItemDetails.Title, "
    "tblItemDetails.InternalCode, tblItemDetails.InternalCodeParent,tblItemDetails.Declaration FROM tblItemDetails ");
// ProcType comes first, then parent, then Declaration, then Title; UserTreeChildren uses the same
// order without ParentID, because all its rows share one parent.
const QString TreeOrder =
    QStringLiteral("ORDER BY tblItemDetails.ProcType, tblItemDetails.ParentID,tblItemDetails.Declaration, "
                   "tblItemDetails.Title;");

// Both parameters are bound in order, ParentID first and then the InternalCodeParent flag; ending
// supplies the ORDER BY and the closing semicolon.
QString ChildrenSql(const QString& ending)
{
    return QStringLiteral("SELECT *") + CRLF + QStringLiteral("From tblItemDetails") + CRLF +
           QStringLiteral("Where(((ParentID) = ?) And ((InternalCodeParent) = ?))") + ending;
}

// These two errors make Relocate say the library could not be located, and make Unusable name the
// missing file or folder instead of the engine's description.
bool IsLocationError(const CQuarryError& e)
{
    return e.Number() == QuarryErr::FileNotFound || e.Number() == QuarryErr::PathNotValid;
}

// A file that is there but cannot be used: the user may pick another folder or leave.
bool IsUnusableFile(const CQuarryError& e)
{
    // Any other error number is not offered a new folder and propagates out of OpenDatabases
    // unchanged.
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

// Connection suffix for the built-in library only; OpenUser passes no password.
QString WithPassword()
{
    return QStringLiteral(";PWD=") + GetICDBPassword();
}
} // namespace

// Both libraries are opened here. With WhenUnusable::Fail, a missing or unusable library throws at
// once; otherwise the user is asked, and leaving throws EndProgram out of the constructor.
CDataProvider::CDataProvider(WhenUnusable whenUnusable) : m_whenUnusable(whenUnusable)
{
    QUARRY_PROC("CDataProvider.Class_Initialize");
    OpenDatabases();
}

// Recordsets are closed before the databases they were opened on; see CloseDatabases.
CDataProvider::~CDataProvider()
{
    CloseDatabases();
}

// The error for a file that is not a library carries the source OpenDatabases, whichever caller
// opened it.
std::unique_ptr<Database> CDataProvider::OpenInternal(const QString& path, bool exclusive)
{
    QUARRY_PROC("CDataProvider.OpenInternal");
    auto db = DbEngine::Instance().OpenDatabase(path, exclusive, true, WithPassword());
    // Nothing writes the built-in library while it is open (every open holds a shared lock on it, and a repair needs
    // it alone), so its read lock is taken once and kept: each statement would otherwise lock and unlock the file
    // and look for a journal again. Other programs still read it beside this one.
    db->Execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    // Runs after the lock is taken. A file that opens but lacks the library tables is refused as
    // NotALibrary, which IsUnusableFile counts as unusable, so the user may pick another folder.
    if (!IsLibrarySchema(*db))
        throw CQuarryError(QuarryErr::NotALibrary, QStringLiteral("CDataProvider.OpenDatabases"),
                           QStringLiteral("The file '%1' is not a code library.").arg(QDir::toNativeSeparators(path)));
    return db;
}

// Returns the first reason found, checking in this order: a read-only file system, the file, then
// its folder. An empty result means writable as far as the file system says. When the file cannot
// be stat'ed (for example, it is missing), the file check is skipped and the folder check still
// applies.
QString CDataProvider::ReadOnlyReason(const QString& path)
{
    // A server says itself what may be written there (asked once the library is open).
    if (pgsql::IsServerUrl(path))
        return QString();
    // Absolute paths, so that a relative path is resolved against the current directory before the
    // system calls see it.
    const QFileInfo info(path);
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    struct statvfs fs{};
    // If statvfs itself fails, this check gives no reason and the later checks decide.
    if (::statvfs(folder.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return QStringLiteral("it lies on a read-only file system or share");
    // A file or folder without any write permission is read-only for everybody, as its owner meant it to be.
    struct stat st{};
    // A mask of 0222 tests the write bit for owner, group and others. For example, mode 0444 gives
    // 0444 & 0222 = 0, so the file is read-only. access(W_OK) also catches a file this process
    // alone may not write.
    if (::stat(file.constData(), &st) == 0 && ((st.st_mode & 0222) == 0 || ::access(file.constData(), W_OK) != 0))
        return QStringLiteral("the file is read-only");
    // Saving needs a journal file beside the library.
    if (::stat(folder.constData(), &st) == 0 && ((st.st_mode & 0222) == 0 || ::access(folder.constData(), W_OK) != 0))
        return QStringLiteral("its folder cannot be written to");
    // Nothing found, so the library is opened for writing and its schema may be updated.
    return QString();
}

namespace
{
// Why this session may not write to a library on a server, or nothing when it may.
QString ServerReadOnlyReason(Database& db)
{
    // Three columns: the login name; whether the session cannot write at all (a standby, or
    // read-only transactions); and whether the login may insert, update and delete in the item
    // table. The name is lower case because the server folds unquoted names to lower case.
    auto rs = db.OpenRecordset(
        QStringLiteral("SELECT current_user, pg_is_in_recovery() OR current_setting('transaction_read_only') = 'on', "
                       "has_table_privilege('tblitemdetails', 'INSERT') AND has_table_privilege('tblitemdetails', "
                       "'UPDATE') AND has_table_privilege('tblitemdetails', 'DELETE')"),
        RecordsetType::Snapshot);
    // A query that returns no row gives no reason, so the library is treated as writable.
    if (rs->Eof())
        return QString();
    // A server that only reads is reported before missing privileges, since privileges do not
    // matter there.
    if (rs->Field(1).toBool())
        return QStringLiteral("the server only reads (a standby or a read-only server)");
    if (!rs->Field(2).toBool())
        return QStringLiteral("the server lets the login '%1' only read it").arg(rs->Field(0).toString());
    return QString();
}
} // namespace

// Opens the user library read-only when the file system already forbids writing. A server library
// is opened writable first, asked, and reopened read-only if it refuses writes. The schema is
// updated only on a writable library. The reason is stored for RequireWritable only after
// everything succeeded; if anything throws, the previous reason stays.
std::unique_ptr<Database> CDataProvider::OpenUserAsItIs(const QString& path)
{
    QUARRY_PROC("CDataProvider.OpenUserAsItIs");
    QString reason = ReadOnlyReason(path);
    // A non-empty reason means the library is opened read-only.
    auto db = OpenUser(path, !reason.isEmpty());
    if (reason.isEmpty() && db->IsServer()) {
        // What may be written there is the server's to say: asked once, at open.
        reason = ServerReadOnlyReason(*db);
        if (!reason.isEmpty())
            db = OpenUser(path, true);
    }
    if (reason.isEmpty()) {
        try {
            // Never run on a read-only library, so schema changes are attempted only where writing
            // is allowed.
            UpdateLibrarySchema(*db);
        } catch (const CQuarryError& e) {
            // Adding an index reads every row once, and writes nothing when it fails: damage met there is the file's.
            // Anything else (another user writing, a full disk) only delays the index to a later start.
            if (e.Number() == QuarryErr::Damaged)
                throw;
            CErrHandler::Instance().LogError(e);
        }
    }
    // An empty reason makes UserReadOnly false, and all writes are allowed.
    m_userReadOnlyReason = reason;
    return db;
}

// Opens without exclusive use and without a password, and checks the tables as OpenInternal does.
// It performs no read-only checks and no schema update, which OpenUserAsItIs adds.
std::unique_ptr<Database> CDataProvider::OpenUser(const QString& path, bool readOnly)
{
    QUARRY_PROC("CDataProvider.OpenUser");
    auto db = DbEngine::Instance().OpenDatabase(path, false, readOnly);
    if (!IsLibrarySchema(*db))
        throw CQuarryError(QuarryErr::NotALibrary, QStringLiteral("CDataProvider.OpenDatabases"),
                           QStringLiteral("The file '%1' is not a code library.").arg(QDir::toNativeSeparators(path)));
    return db;
}

// The order matters. Paths are reread from the settings and the current-item cache is reset.
// Engine defaults are set before any open, then the built-in library is opened before the user
// one. RelocateInternal also moves the user path to the chosen folder, so the user open that
// follows looks there. Cursors are opened last, on whichever handles ended up in m_icdb and
// m_ucdb.
void CDataProvider::OpenDatabases()
{
    QUARRY_PROC("CDataProvider.OpenDatabases");
    m_icdbPath = GetICDBPath();
    m_ucdbPath = GetUCDBPath();
    // Forgetting the current item makes the next SetCurrentItemDetail seek again, instead of
    // returning early on a stale key.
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
        // Only location and unusable-file errors are handled; every other error leaves the
        // constructor unchanged.
        if (!IsLocationError(e) && !IsUnusableFile(e))
            throw;
        // Without asking: the error is rethrown with the full path and a plain reason, keeping its
        // number.
        if (m_whenUnusable == WhenUnusable::Fail)
            throw Unusable(QStringLiteral("Adlar Code"), m_icdbPath, e);
        // Returns only once m_icdb has been opened from a chosen folder; it throws EndProgram if
        // the user leaves.
        RelocateInternal(e);
    }

    try {
        m_ucdb = OpenUserAsItIs(m_ucdbPath);
    } catch (const CQuarryError& e) {
        if (!IsLocationError(e) && !IsUnusableFile(e))
            throw;
        if (m_whenUnusable == WhenUnusable::Fail)
            throw Unusable(QStringLiteral("User Code"), m_ucdbPath, e);
        // Sets m_ucdb through the same prompting loop; only the user library's path is changed.
        RelocateUser(e);
    }

    // Each library gets two cursors on its item table. The Current cursor holds the item chosen by
    // SetCurrentItemDetail and is used by UpdateCurrent and DeleteCurrentItem. The Lookup cursor
    // serves passing seeks and new rows, so that these never move the current row.
    m_icCurrent = m_icdb->OpenRecordset(TableItemDetailsName(), RecordsetType::Table);
    m_icCurrent->SetIndex(QStringLiteral("PrimaryKey"));
    m_ucCurrent = m_ucdb->OpenRecordset(TableItemDetailsName(), RecordsetType::Table);
    m_ucCurrent->SetIndex(QStringLiteral("PrimaryKey"));
    m_icLookup = m_icdb->OpenRecordset(TableItemDetailsName(), RecordsetType::Table);
    m_icLookup->SetIndex(QStringLiteral("PrimaryKey"));
    m_ucLookup = m_ucdb->OpenRecordset(TableItemDetailsName(), RecordsetType::Table);
    m_ucLookup->SetIndex(QStringLiteral("PrimaryKey"));
    // Built-in categories and tree rows are opened once and handed out by Categories and
    // TreeItems; the user counterparts are opened fresh on each call.
    m_icCategories = m_icdb->OpenRecordset(CategoriesSql, RecordsetType::Snapshot);
    // Only rows whose categoryID is -1 are in the built-in tree snapshot.
    m_icTreeItems = m_icdb->OpenRecordset(TreeColumns + QStringLiteral("WHERE tblItemDetails.categoryID = -1  ") +
                                              TreeOrder,
                                          RecordsetType::Snapshot);
    // Kept open and indexed for the seeks in IsReservedWord.
    m_reservedWords = m_icdb->OpenRecordset(QStringLiteral("tblReservedWords"), RecordsetType::Table, {}, true);
    m_reservedWords->SetIndex(QStringLiteral("PrimaryKey"));
}

// The failure to open a library, said with the file's full path, for a caller that will not ask where it is.
CQuarryError CDataProvider::Unusable(const QString& libraryName, const QString& path, const CQuarryError& why)
{
    // A library on a server is no file: its error already says what went wrong there.
    const bool onServer = pgsql::IsServerUrl(path);
    // A server is shown through pgsql::Shown; a file is shown by its absolute path in native
    // separators.
    const QString shown = onServer ? pgsql::Shown(path) : QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QString reason;
    // For a file path such as /a/b/lib.db, an existing /a/b gives "the file is missing", and a
    // missing /a/b gives "its folder is missing". A server, or any other error, keeps the error's
    // own description.
    if (!onServer && IsLocationError(why))
        reason = QFileInfo(path).absoluteDir().exists() ? QStringLiteral("the file is missing")
                                                        : QStringLiteral("its folder is missing");
    else
        reason = why.Description();
    // The number and source are kept, so that callers can still test which error it was.
    return CQuarryError(why.Number(), why.Source(),
                        QStringLiteral("Quarry cannot open the ") + libraryName + QStringLiteral(" '") + shown +
                            QStringLiteral("': ") + reason);
}

// Asks for the folder of a library that is missing, or that is there but cannot be used, until it opens from the
// chosen folder or the user leaves. A file that is there but unusable is logged as the error handler logs any error,
// so that support sees what was wrong with it. Returns the folder it opened from.
QString CDataProvider::Relocate(const QString& libraryName, const QString& path, const CQuarryError& why,
                                const QString& pickerTitle, const std::function<void(const QString& folder)>& open)
{
    // The loop ends in only two ways: open succeeds and the folder is returned, or Cancel throws
    // EndProgram.
    QUARRY_PROC("CDataProvider.Relocate");
    Prompter& prompter = Prompter::Current();
    // A library on a server is named by its connection string (shown without a password), not by a folder.
    QString lookedIn = pgsql::IsServerUrl(path) ? pgsql::Shown(path) : QFileInfo(path).absolutePath();
    // Holds the error of the latest attempt; the first prompt shows the error that led here.
    CQuarryError last = why;
    for (;;) {
        QString text;
        // A folder is shown with a trailing separator in native form; a server is shown as its
        // connection text.
        const QString where =
            pgsql::IsServerUrl(lookedIn) ? lookedIn : QDir::toNativeSeparators(WithTrailingSeparator(lookedIn));
        // A location error is only described. Any other error is logged on every round and its
        // description is added to the prompt.
        if (IsLocationError(last)) {
            text = QStringLiteral("Quarry could not locate the ") + libraryName + QStringLiteral(" in: ") + where;
        } else {
            CErrHandler::Instance().LogError(last);
            text = QStringLiteral("Quarry cannot use the ") + libraryName + QStringLiteral(" in: ") + where + CRLF +
                   last.Description();
        }
        text += CRLF + CRLF +
                QStringLiteral("Press [OK] to specify a different Code Group location, or [Cancel] to exit the "
                               "program");
        // Cancel leaves the program; the Help button opens HelpTopicLocateCode.
        if (prompter.MsgBox(text, Msg::OKCancel | Msg::HelpButton, QString(), HelpTopicLocateCode) == Msg::Cancel)
            throw CQuarryError(QuarryErr::EndProgram, QStringLiteral("CDataProvider.OpenDatabases"),
                               QStringLiteral("The user chose to leave the program."));
        // A user library may also be on a server; the built-in one is always a file.
        const QString picked = libraryName == QLatin1String("User Code") ? prompter.BrowseForLibraryLocation(pickerTitle)
                                                                          : prompter.BrowseForFolder(pickerTitle);
        // A server pick becomes the user location setting built from it; a folder pick gets a
        // trailing separator, which RelocateInternal appends the file name to.
        const QString folder = pgsql::IsServerUrl(picked) ? UserLocationSetting(picked) : WithTrailingSeparator(picked);
        try {
            // The open callback stores the opened library in the member itself; Relocate returns
            // only the folder.
            open(folder);
            return folder;
        } catch (const CQuarryError& e) {
            // Any failure asks again, saying what went wrong this time.
            last = e;
            // An empty pick keeps the previous place in the next prompt; otherwise the prompt
            // names the picked server or folder.
            lookedIn = picked.isEmpty()             ? lookedIn
                       : pgsql::IsServerUrl(picked) ? pgsql::Shown(picked)
                                                    : QFileInfo(picked).absoluteFilePath();
        }
    }
}

// The built-in and user paths are both set to the chosen folder, then read back from the settings,
// so the members hold whatever form those settings functions build.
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

// Only the user path moves. The library is looked for through UserLibraryIn, so a folder or a
// server location is accepted.
void CDataProvider::RelocateUser(const CQuarryError& why)
{
    QUARRY_PROC("CDataProvider.RelocateUser");
    const QString folder =
        Relocate(QStringLiteral("User Code"), m_ucdbPath, why,
                 QStringLiteral("Please select the directory that contains the Quarry User Code you want to use"),
                 [this](const QString& f) { m_ucdb = OpenUserAsItIs(UserLibraryIn(f)); });
    SetUCDBPath(folder);
    m_ucdbPath = GetUCDBPath();
}

// m_current is cleared first because it points at m_icCurrent or m_ucCurrent. Each cursor is
// closed before its database. Null members are skipped, so a partly opened provider closes
// cleanly.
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

// Opens the built-in library through OpenInternal, including its lock and table check, and closes
// it again at once. Any CQuarryError gives false; other exceptions are not caught.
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

// Only opens and checks the tables. A read-only location therefore still passes, and no schema
// update is run.
bool CDataProvider::ValidateUserDatabaseLocation(const QString& folder)
{
    QUARRY_PROC("CDataProvider.ValidateUserDatabaseLocation");
    try {
        OpenUser(UserLibraryIn(folder))->Close();
        return true;
    } catch (const CQuarryError&) {
        return false;
    }
}

// Reads the single version row with TheKey 1. A missing row gives the resource file's version
// error text; a null column gives an empty string through ZLSIfNull.
QString CDataProvider::Version() const
{
    QUARRY_PROC("CDataProvider.Version");
    auto rs = m_icdb->OpenRecordset(QStringLiteral("select * from tblVersion where TheKey = 1"),
                                    RecordsetType::Snapshot);
    if (rs->Eof())
        return CResourceFile::Instance().strVersionError();
    return ZLSIfNull(rs->Field(QStringLiteral("VersionOfLastAppliedUpdate")));
}

// Unlike Version, a missing row shows a message box to the user and returns an empty string.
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

// Seeks only when the key differs from the cached one; CurrentSeekCount lets callers see this.
// Whether the seek found a row is not checked here: m_current points at the cursor either way.
void CDataProvider::SetCurrentItemDetail(qint32 itemID, bool internal)
{
    QUARRY_PROC("CDataProvider.SetCurrentItemDetail");
    if (m_currentKnown && itemID == m_currentID && internal == m_currentInternal)
        return;
    // The chosen library decides which of the two Current cursors holds the row, and so which
    // cursor UpdateCurrent may use.
    Recordset& cursor = internal ? *m_icCurrent : *m_ucCurrent;
    cursor.Seek(QStringLiteral("="), itemID);
    m_current = &cursor;
    m_currentID = itemID;
    m_currentInternal = internal;
    m_currentKnown = true;
}

// Returns null when no item was chosen, and also when rereading the row fails, for example after
// the row was deleted elsewhere. The returned cursor is owned by the provider.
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

// Total number of seeks on both Current cursors; a closed cursor counts as zero.
int CDataProvider::CurrentSeekCount() const
{
    return (m_icCurrent ? m_icCurrent->SeekCount() : 0) + (m_ucCurrent ? m_ucCurrent->SeekCount() : 0);
}

// Each library has one shared cursor. Every lookup, and every Add, moves it, so a row returned by
// TempCurrentItemDetail is only valid until the next such call.
Recordset& CDataProvider::LookupCursor(bool internal)
{
    return internal ? *m_icLookup : *m_ucLookup;
}

// Seeks on the lookup cursor, not on the current one.
bool CDataProvider::ItemExists(qint32 itemID, bool internal)
{
    QUARRY_PROC("CDataProvider.ItemExists");
    Recordset& cursor = LookupCursor(internal);
    cursor.Seek(QStringLiteral("="), itemID);
    return !cursor.NoMatch();
}

// The caller must check NoMatch on the returned cursor; it is the shared lookup cursor, not a
// copy.
Recordset* CDataProvider::TempCurrentItemDetail(qint32 itemID, bool internal)
{
    QUARRY_PROC("CDataProvider.TempCurrentItemDetail");
    Recordset& cursor = LookupCursor(internal);
    cursor.Seek(QStringLiteral("="), itemID);
    return &cursor;
}

// Looks up any row by that ID, whatever its type, and returns its Title; no match gives an empty
// string.
QString CDataProvider::GetCategoryName(qint32 categoryID, bool internal)
{
    QUARRY_PROC("CDataProvider.GetCategoryName");
    Recordset& cursor = LookupCursor(internal);
    cursor.Seek(QStringLiteral("="), categoryID);
    if (cursor.NoMatch())
        return QString();
    return ZLSIfNull(cursor.Field(QStringLiteral("Title")));
}

// Shared snapshot owned by the provider; all callers share its position.
Recordset* CDataProvider::TreeItems()
{
    return m_icTreeItems.get();
}

// Every user row in tree order, with no filter; the caller owns the recordset.
std::unique_ptr<Recordset> CDataProvider::UserTreeItems()
{
    QUARRY_PROC("CDataProvider.UserTreeItems");
    return m_ucdb->OpenRecordset(TreeColumns + TreeOrder + QLatin1Char(' '), RecordsetType::Snapshot, {}, true);
}

// Fetches categories and types 3 and 5 (the types ClassOrModuleExists looks for), plus any row
// whose parent lies in the built-in library. Other user rows are fetched per parent through
// UserTreeChildren.
std::unique_ptr<Recordset> CDataProvider::UserTreeTop()
{
    QUARRY_PROC("CDataProvider.UserTreeTop");
    // Read from the tree index alone, which holds every column named here.
    return m_ucdb->OpenRecordset(TreeColumns + QStringLiteral("WHERE Type IN (0, 3, 5) OR InternalCodeParent <> 0 ") +
                                     TreeOrder,
                                 RecordsetType::Snapshot, {}, true);
}

// Only children whose parent is in the user library (InternalCodeParent = 0). Children of built-in
// parents already came with UserTreeTop.
std::unique_ptr<Recordset> CDataProvider::UserTreeChildren(qint32 parentID)
{
    QUARRY_PROC("CDataProvider.UserTreeChildren");
    return m_ucdb->OpenRecordset(TreeColumns + QStringLiteral("WHERE ParentID = ? AND InternalCodeParent = 0 ") +
                                     QStringLiteral("ORDER BY tblItemDetails.ProcType, tblItemDetails.Declaration, "
                                                    "tblItemDetails.Title;"),
                                 RecordsetType::Snapshot, {parentID}, true);
}

// Shared snapshot of built-in categories, owned by the provider.
Recordset* CDataProvider::Categories()
{
    return m_icCategories.get();
}

// A dynaset opened fresh on each call and owned by the caller.
std::unique_ptr<Recordset> CDataProvider::UserCategories()
{
    QUARRY_PROC("CDataProvider.UserCategories");
    return m_ucdb->OpenRecordset(CategoriesSql, RecordsetType::Dynaset);
}

// Rows of one parent from the built-in library, sorted by title, with every column.
std::unique_ptr<Recordset> CDataProvider::OpenInternalChildren(qint32 parentID, bool internalCodeParent)
{
    QUARRY_PROC("CDataProvider.OpenInternalChildren");
    return m_icdb->OpenRecordset(ChildrenSql(QStringLiteral("ORDER BY Title;")), RecordsetType::Dynaset,
                                 {parentID, DbBool(internalCodeParent)});
}

// Same rows as OpenInternalChildren, grouped by ProcType before title.
std::unique_ptr<Recordset> CDataProvider::OpenInternalClassModuleChildren(qint32 parentID, bool internalCodeParent)
{
    QUARRY_PROC("CDataProvider.OpenInternalClassModuleChildren");
    return m_icdb->OpenRecordset(ChildrenSql(QStringLiteral("ORDER BY tblItemDetails.ProcType, tblItemDetails.Title;")),
                                 RecordsetType::Dynaset, {parentID, DbBool(internalCodeParent)});
}

// Only the tree columns, read as a snapshot. ofClassModule picks the ProcType grouping that
// OpenInternalClassModuleChildren uses.
std::unique_ptr<Recordset> CDataProvider::OpenInternalTreeChildren(qint32 parentID, bool internalCodeParent,
                                                                   bool ofClassModule)
{
    QUARRY_PROC("CDataProvider.OpenInternalTreeChildren");
    const QString order = ofClassModule ? QStringLiteral("ORDER BY tblItemDetails.ProcType, tblItemDetails.Title;")
                                        : QStringLiteral("ORDER BY Title;");
    return m_icdb->OpenRecordset(TreeColumns +
                                     QStringLiteral("Where(((ParentID) = ?) And ((InternalCodeParent) = ?))") + order,
                                 RecordsetType::Snapshot, {parentID, DbBool(internalCodeParent)});
}

// Ordered by Declaration first, so rows marked -1 (as HasDeclaration tests) come ahead of rows
// holding 0.
std::unique_ptr<Recordset> CDataProvider::OpenUserClassModuleChildren(qint32 parentID, bool internalCodeParent)
{
    QUARRY_PROC("CDataProvider.OpenUserClassModuleChildren");
    return m_ucdb->OpenRecordset(
        ChildrenSql(QStringLiteral("ORDER BY tblItemDetails.Declaration, tblItemDetails.Title;")),
        RecordsetType::Dynaset, {parentID, DbBool(internalCodeParent)});
}

// Every user row filed under the category, whatever its parent. A category row gets its own ID as
// CategoryID in AddCategory, so it is usually among its own children.
std::unique_ptr<Recordset> CDataProvider::OpenUserCategoryChildren(qint32 categoryID, bool internalCategory)
{
    QUARRY_PROC("CDataProvider.OpenUserCategoryChildren");
    return m_ucdb->OpenRecordset(QStringLiteral("SELECT *") + CRLF + QStringLiteral("From tblItemDetails") + CRLF +
                                     QStringLiteral("Where(((CategoryID) = ?) And ((InternalCategory) = ?));"),
                                 RecordsetType::Dynaset, {categoryID, DbBool(internalCategory)});
}

// Searches the item's own library first and the other one only when nothing was found. It is true
// when either library has a row marked -1 under parentID.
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

// Every reserved word, sorted; Colour builds the highlighter from this list.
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

// word is in and out: on a match it is replaced by the spelling stored in the table; on no match
// it is left as given.
bool CDataProvider::IsReservedWord(QString& word)
{
    m_reservedWords->Seek(QStringLiteral("="), word);
    if (m_reservedWords->NoMatch())
        return false;
    word = m_reservedWords->Field(0).toString();
    return true;
}

// Declaration rows under parentID, shaped like dependency rows: the bound itemID is echoed as the
// ItemID column, and each declaration is its DependencyID.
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

// Returns null for any type other than Procedure. Otherwise exactly one recordset is returned,
// possibly empty, and the caller owns it.
std::unique_ptr<Recordset> CDataProvider::Dependencies(qint32 itemID, bool internal, qint32 type, qint32 parentID,
                                                       bool internalCodeParent)
{
    QUARRY_PROC("CDataProvider.Dependencies");
    if (type != ItemType::Procedure)
        return nullptr;
    // Built-in item: first its listed dependencies of Type 4, then, when there are none,
    // declarations under parentID in the user library.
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
        // The listed dependencies win, and the declaration fallback is not consulted.
        if (!rs->Eof())
            return rs;
        return DeclarationLookup(*m_ucdb, itemID, parentID);
    }
    // User item whose parent is built-in: the declarations are looked for in the built-in library,
    // then in the user one.
    if (internalCodeParent) {
        auto rs = DeclarationLookup(*m_icdb, itemID, parentID);
        if (!rs->Eof())
            return rs;
        return DeclarationLookup(*m_ucdb, itemID, parentID);
    }
    // User item under a user parent: a self-join that finds the declaration siblings sharing the
    // item's parent. It returns rows only when the item itself has Type 4.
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

// A null recordset (a non-procedure type) counts as having no dependencies.
bool CDataProvider::HasDependencies(qint32 itemID, bool internal, qint32 type, qint32 parentID,
                                    bool internalCodeParent)
{
    QUARRY_PROC("CDataProvider.HasDependencies");
    auto rs = Dependencies(itemID, internal, type, parentID, internalCodeParent);
    return rs && !rs->Eof();
}

// Read from the built-in library only.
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

// --- Writing

namespace
{
// Only these two errors are retried by WriteWithRetry; every other error ends the write on its
// first failure.
bool IsConflict(const CQuarryError& e)
{
    return e.Number() == QuarryErr::RowChanged || e.Number() == QuarryErr::RowLocked;
}

// Message of the StampChanged error thrown by UpdateCurrent.
const QString StampChangedText = QStringLiteral("The item was changed by another user since it was checked.");
} // namespace

// m_clock, when set, replaces the system clock for every stamp written, which makes stamps
// repeatable.
QDateTime CDataProvider::Now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// Uses the reason fixed at open. For example, a read-only file gives "The User Code in '<path>'
// cannot be changed: the file is read-only."
void CDataProvider::RequireWritable(const char* source) const
{
    if (UserReadOnly())
        throw CQuarryError(QuarryErr::ReadOnly, QString::fromLatin1(source),
                           QStringLiteral("The User Code in '%1' cannot be changed: %2.")
                               .arg(QDir::toNativeSeparators(m_ucdbPath), m_userReadOnlyReason));
}

// The highlighter is built on first use from the reserved words read at that moment, and then kept
// for the provider's life.
QString CDataProvider::Colour(const QString& text)
{
    if (!m_syntax)
        m_syntax = std::make_unique<CRTFSyntax>(ReservedWords());
    return m_syntax->GenerateBody(text);
}

// The column name is a Latin-1 literal; the value passes through NullIfZLS before it is stored.
void CDataProvider::SetTextColumn(Recordset& rs, const char* column, const QString& value)
{
    rs.SetField(QString::fromLatin1(column), NullIfZLS(value));
}

// A text and its coloured copy, written together so that they always match.
void CDataProvider::SetColouredColumns(Recordset& rs, const char* column, const char* rtfColumn, const QString& value)
{
    SetTextColumn(rs, column, value);
    // Text that is only white space gets an empty coloured copy. For example, "  " keeps "  " in
    // the text column, but no RTF is generated for it.
    SetTextColumn(rs, rtfColumn, value.trimmed().isEmpty() ? QString() : Colour(value));
}

// The columns every new item below a category gets from its details.
void CDataProvider::SetNewItemColumns(Recordset& rs, const CItemDetails& d, const QString& userName)
{
    // InternalCode is always false, because new rows go to the user library. ParentID is converted
    // with toInt, so text that is not a number becomes 0.
    SetTextColumn(rs, "Title", d.Title);
    SetTextColumn(rs, "Description", d.Description);
    rs.SetField(QStringLiteral("CategoryID"), d.CategoryID);
    rs.SetField(QStringLiteral("InternalCategory"), d.InternalCategory);
    rs.SetField(QStringLiteral("Type"), d.Type);
    rs.SetField(QStringLiteral("ParentID"), d.ParentID.toInt());
    rs.SetField(QStringLiteral("InternalCode"), false);
    rs.SetField(QStringLiteral("InternalCodeParent"), d.InternalCodeParent);
    SetTextColumn(rs, "CreatedBy", userName);
    rs.SetField(QStringLiteral("DateCreated"), Now());
    rs.SetField(QStringLiteral("ReadOnly"), d.ReadOnly);
}

// The writable check runs once, before any attempt. Each attempt runs in its own transaction, so
// the attempt must be safe to repeat, and the callers reset what they collect. A CQuarryError
// rolls the transaction back if it is still open. The engine is idled only after a commit.
void CDataProvider::WriteWithRetry(const char* source, const std::function<void()>& attempt)
{
    QUARRY_PROC("CDataProvider.WriteWithRetry");
    RequireWritable(source);
    // n starts at 1, so a conflict on attempt number WriteAttempts is rethrown, and at most
    // WriteAttempts transactions are tried.
    for (int n = 1;; ++n) {
        m_ucdb->BeginTrans();
        try {
            attempt();
            m_ucdb->CommitTrans();
            break;
        } catch (const CQuarryError& e) {
            if (m_ucdb->InTransaction())
                m_ucdb->Rollback();
            // Every attempt used up on conflicts is a failure: nothing was saved, so nothing is returned.
            if (!IsConflict(e) || n >= WriteAttempts)
                throw;
        }
        // A fresh random wait each time, so that two users who met once do not meet again.
        const int wait = m_random ? m_random(501) : int(QRandomGenerator::global()->bounded(501));
        // m_retryWait, when set, replaces the real sleep.
        if (m_retryWait)
            m_retryWait(wait);
        else
            QThread::msleep(static_cast<unsigned long>(wait));
    }
    DbEngine::Instance().Idle();
}

// The new ID is read right after AddNew, before Update. It is reassigned on each attempt, so the
// value returned is the committed one.
qint32 CDataProvider::AddCategory(const CItemDetails& d, const QString& userName)
{
    QUARRY_PROC("CDataProvider.AddCategory");
    qint32 id = 0;
    WriteWithRetry("CDataProvider.AddCategory", [&]() {
        Recordset& rs = *m_ucLookup;
        rs.AddNew();
        id = rs.Field(QStringLiteral("ItemID")).toInt();
        SetTextColumn(rs, "Title", d.Title);
        SetTextColumn(rs, "Description", d.Description);
        // A category is filed under itself, and ParentID -1 marks the top, where
        // VerifyAddEditPermission stops.
        rs.SetField(QStringLiteral("CategoryID"), id);
        rs.SetField(QStringLiteral("InternalCategory"), false);
        rs.SetField(QStringLiteral("Type"), ItemType::Category);
        SetTextColumn(rs, "Notes", d.Notes);
        rs.SetField(QStringLiteral("ParentID"), -1);
        rs.SetField(QStringLiteral("InternalCode"), false);
        rs.SetField(QStringLiteral("InternalCodeParent"), false);
        SetTextColumn(rs, "CreatedBy", userName);
        rs.SetField(QStringLiteral("DateCreated"), Now());
        rs.SetField(QStringLiteral("ReadOnly"), d.ReadOnly);
        rs.Update();
    });
    return id;
}

// The new row goes in through the user lookup cursor, which moves that cursor; the Example columns
// are written only when withExample is set.
qint32 CDataProvider::AddClassModule(const CItemDetails& d, bool withExample, const QString& userName)
{
    QUARRY_PROC("CDataProvider.AddClassModule");
    qint32 id = 0;
    WriteWithRetry("CDataProvider.AddClassModule", [&]() {
        Recordset& rs = *m_ucLookup;
        rs.AddNew();
        id = rs.Field(QStringLiteral("ItemID")).toInt();
        SetNewItemColumns(rs, d, userName);
        if (withExample)
            SetColouredColumns(rs, "Example", "ExampleRtf", d.Example);
        SetTextColumn(rs, "Notes", d.Notes);
        rs.Update();
    });
    return id;
}

// The class or module and all its children go in one transaction, so either all are saved or none.
// childIDs receives the children's IDs in list order, and only after the commit; on failure it is
// left untouched.
qint32 CDataProvider::AddClassModuleWithChildren(const CItemDetails& classModule, const QList<CItemDetails>& children,
                                                 const QString& userName, QList<qint32>* childIDs)
{
    QUARRY_PROC("CDataProvider.AddClassModuleWithChildren");
    qint32 id = 0;
    QList<qint32> ids;
    WriteWithRetry("CDataProvider.AddClassModuleWithChildren", [&]() {
        // Cleared on every attempt, so IDs from a rolled-back attempt are not returned.
        ids.clear();
        // Looked for again inside the write: another user may have filed one of that name since it was checked, and
        // two of one name must not both go in. Of two writers at once one waits, then finds the other's.
        if (ClassOrModuleExists(classModule.Title, classModule.ParentID.toInt(), classModule.InternalCodeParent))
            throw CQuarryError(QuarryErr::DuplicateKey, QStringLiteral("CDataProvider.AddClassModuleWithChildren"),
                               CResourceFile::Instance().msgClassModuleAlreadyExists());
        Recordset& rs = *m_ucLookup;
        rs.AddNew();
        id = rs.Field(QStringLiteral("ItemID")).toInt();
        SetNewItemColumns(rs, classModule, userName);
        SetTextColumn(rs, "Notes", classModule.Notes);
        rs.Update();
        CItemDetails child;
        for (const CItemDetails& d : children) {
            // Each source detail is assigned onto one reused object, then its parent fields are
            // overridden; the caller's list is not changed.
            d.AssignTo(child);
            child.ParentID = QString::number(id);
            child.InternalCodeParent = false;
            rs.AddNew();
            ids << rs.Field(QStringLiteral("ItemID")).toInt();
            SetNewItemColumns(rs, child, userName);
            SetColouredColumns(rs, "Code", "CodeRTF", child.Code);
            SetTextColumn(rs, "Notes", child.Notes);
            rs.SetField(QStringLiteral("Declaration"), child.Declaration);
            rs.Update();
        }
    });
    if (childIDs)
        *childIDs = ids;
    return id;
}

// The flags choose which optional columns are written; columns whose flag is off are not set here.
qint32 CDataProvider::AddProcedureMember(const CItemDetails& d, bool withCode, bool withNotes, bool withExample,
                                         const QString& userName)
{
    QUARRY_PROC("CDataProvider.AddProcedureMember");
    qint32 id = 0;
    WriteWithRetry("CDataProvider.AddProcedureMember", [&]() {
        Recordset& rs = *m_ucLookup;
        rs.AddNew();
        id = rs.Field(QStringLiteral("ItemID")).toInt();
        SetNewItemColumns(rs, d, userName);
        if (withCode)
            SetColouredColumns(rs, "Code", "CodeRTF", d.Code);
        if (withNotes)
            SetTextColumn(rs, "Notes", d.Notes);
        if (withExample)
            SetColouredColumns(rs, "Example", "ExampleRtf", d.Example);
        rs.SetField(QStringLiteral("Declaration"), d.Declaration);
        rs.Update();
    });
    return id;
}

// A row never modified has no valid DateModified, so its stamp is DateCreated.
QDateTime CDataProvider::StampOf(const Recordset& row)
{
    const QDateTime modified = row.Field(QStringLiteral("DateModified")).toDateTime();
    return modified.isValid() ? modified : row.Field(QStringLiteral("DateCreated")).toDateTime();
}

// The user belonging to the same stamp that StampOf returns: ModifiedBy after a modification,
// otherwise CreatedBy.
QString CDataProvider::StampUserOf(const Recordset& row)
{
    const QDateTime modified = row.Field(QStringLiteral("DateModified")).toDateTime();
    return ZLSIfNull(row.Field(modified.isValid() ? QStringLiteral("ModifiedBy") : QStringLiteral("CreatedBy")));
}

// Only an item chosen from the user library may be updated. The row is looked for again inside
// each attempt, so a row deleted meanwhile gives RowDeleted. An invalid expectedStamp skips the
// comparison. StampChanged and RowDeleted are not conflicts, so neither is retried.
void CDataProvider::UpdateCurrent(const char* source, const QDateTime& expectedStamp,
                                  const std::function<void(Recordset&, const QDateTime&)>& setColumns)
{
    QUARRY_PROC("CDataProvider.UpdateCurrent");
    if (!m_current || m_currentInternal)
        throw CQuarryError(QuarryErr::NoCurrentRecord, QString::fromLatin1(source),
                           QStringLiteral("There is no current user item to update."));
    // The ID is taken before the write, so every retry updates the same row.
    const qint32 id = m_currentID;
    WriteWithRetry(source, [&]() {
        Recordset& rs = *m_ucCurrent;
        rs.Seek(QStringLiteral("="), id);
        if (rs.NoMatch())
            throw CQuarryError(QuarryErr::RowDeleted, QString::fromLatin1(source),
                               QStringLiteral("Record is deleted."));
        // Edit reads the row inside this transaction, which no other user can commit into before this one ends:
        // the stamp compared here is the one the save replaces.
        rs.Edit();
        if (expectedStamp.isValid() && StampOf(rs) != expectedStamp) {
            // The edit is released before throwing, leaving the row untouched.
            rs.CancelUpdate();
            throw CQuarryError(QuarryErr::StampChanged, QString::fromLatin1(source), StampChangedText);
        }
        // A save always moves the stamp on, even within the clock's millisecond, so that no save can hide
        // behind another's stamp.
        const QDateTime old = StampOf(rs);
        QDateTime now = Now();
        // For example, an old stamp of 10:00:00.000 with Now giving 10:00:00.000 is written as
        // 10:00:00.001; a clock behind the old stamp is moved the same way.
        if (old.isValid() && now <= old)
            now = old.addMSecs(1);
        setColumns(rs, now);
        rs.Update();
    });
}

// Writes a category back at the top (ParentID -1) of the user library, whatever the row held
// before.
void CDataProvider::UpdateCategory(const CItemDetails& d, const QString& userName, const QDateTime& expectedStamp)
{
    QUARRY_PROC("CDataProvider.UpdateCategory");
    UpdateCurrent("CDataProvider.UpdateCategory", expectedStamp, [&](Recordset& rs, const QDateTime& now) {
        SetTextColumn(rs, "Title", d.Title);
        SetTextColumn(rs, "Description", d.Description);
        SetTextColumn(rs, "Notes", d.Notes);
        rs.SetField(QStringLiteral("ParentID"), -1);
        rs.SetField(QStringLiteral("InternalCode"), false);
        rs.SetField(QStringLiteral("InternalCodeParent"), false);
        SetTextColumn(rs, "ModifiedBy", userName);
        rs.SetField(QStringLiteral("DateModified"), now);
        rs.SetField(QStringLiteral("ReadOnly"), d.ReadOnly);
    });
}

// Type and parent are left as they are; only text, ReadOnly and the optional example change.
void CDataProvider::UpdateClassModule(const CItemDetails& d, bool withExample, const QString& userName,
                                      const QDateTime& expectedStamp)
{
    QUARRY_PROC("CDataProvider.UpdateClassModule");
    UpdateCurrent("CDataProvider.UpdateClassModule", expectedStamp, [&](Recordset& rs, const QDateTime& now) {
        SetTextColumn(rs, "Title", d.Title);
        SetTextColumn(rs, "Description", d.Description);
        SetTextColumn(rs, "Notes", d.Notes);
        rs.SetField(QStringLiteral("ReadOnly"), d.ReadOnly);
        if (withExample)
            SetColouredColumns(rs, "Example", "ExampleRtf", d.Example);
        SetTextColumn(rs, "ModifiedBy", userName);
        rs.SetField(QStringLiteral("DateModified"), now);
    });
}

// Type may change here, but the parent may not; code, notes and example are written only when
// their flag is set.
void CDataProvider::UpdateProcedureMember(const CItemDetails& d, bool withCode, bool withNotes, bool withExample,
                                          const QString& userName, const QDateTime& expectedStamp)
{
    QUARRY_PROC("CDataProvider.UpdateProcedureMember");
    UpdateCurrent("CDataProvider.UpdateProcedureMember", expectedStamp, [&](Recordset& rs, const QDateTime& now) {
        SetTextColumn(rs, "Title", d.Title);
        SetTextColumn(rs, "Description", d.Description);
        rs.SetField(QStringLiteral("Declaration"), d.Declaration);
        rs.SetField(QStringLiteral("ReadOnly"), d.ReadOnly);
        rs.SetField(QStringLiteral("Type"), d.Type);
        if (withCode)
            SetColouredColumns(rs, "Code", "CodeRTF", d.Code);
        if (withNotes)
            SetTextColumn(rs, "Notes", d.Notes);
        if (withExample)
            SetColouredColumns(rs, "Example", "ExampleRtf", d.Example);
        SetTextColumn(rs, "ModifiedBy", userName);
        rs.SetField(QStringLiteral("DateModified"), now);
    });
}

// Runs inside the caller's transaction. Bookmarks go first, then the dependency rows where the
// item is the source or a user-library target, then its other dependencies, and last the row
// itself.
void CDataProvider::DeleteUserRow(qint32 itemID)
{
    QUARRY_PROC("CDataProvider.DeleteUserRow");
    RemoveBookMarks(itemID);
    // Rows that name a deleted item would show as missing dependencies later.
    m_ucdb->Execute(QStringLiteral("DELETE FROM tblDependencies WHERE ItemID = ? OR (DependencyID = ? AND "
                                   "InternalDependency = 0)"),
                    {itemID, itemID});
    m_ucdb->Execute(QStringLiteral("DELETE FROM tblOtherDependencies WHERE ItemID = ?"), {itemID});
    m_ucdb->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE ItemID = ?"), {itemID});
}

// Does nothing when no user item is current, or when its row is already gone. Other types collect
// nothing and delete nothing.
void CDataProvider::DeleteCurrentItem()
{
    QUARRY_PROC("CDataProvider.DeleteCurrentItem");
    if (!m_current || m_currentInternal)
        return;
    const qint32 id = m_currentID;
    // One transaction: a category goes with everything filed under it, or nothing goes.
    WriteWithRetry("CDataProvider.DeleteCurrentItem", [&]() {
        Recordset& rs = *m_ucCurrent;
        rs.Seek(QStringLiteral("="), id);
        if (rs.NoMatch())
            return;
        const int type = rs.Field(QStringLiteral("Type")).toInt();
        // The row's InternalCode is used as the filter for its children's InternalCategory or
        // InternalCodeParent.
        const bool internal = YesNo(rs.Field(QStringLiteral("InternalCode")));
        QList<qint32> doomed;
        // A category takes every row filed under it through CategoryID; a class or module takes
        // its direct children; a procedure, member or property takes only itself.
        if (type == ItemType::Category) {
            auto children = OpenUserCategoryChildren(id, internal);
            for (; !children->Eof(); children->MoveNext())
                doomed << children->Field(QStringLiteral("ItemID")).toInt();
            // The category's own row usually came with its children (see
            // OpenUserCategoryChildren); this check keeps it from being deleted twice, and still
            // deletes it when it did not.
            if (!doomed.contains(id))
                doomed << id;
        } else if (type == ItemType::Class || type == ItemType::Module) {
            auto children = OpenUserClassModuleChildren(id, internal);
            for (; !children->Eof(); children->MoveNext())
                doomed << children->Field(QStringLiteral("ItemID")).toInt();
            doomed << id;
        } else if (type == ItemType::Procedure || type == ItemType::Member || type == ItemType::Property) {
            doomed << id;
        }
        for (qint32 item : doomed)
            DeleteUserRow(item);
    });
}

// The same SQL and parameters run on both libraries, the built-in one first; the first hit ends
// the search.
bool CDataProvider::ExistsInBoth(const QString& sql, const QVariantList& params)
{
    QUARRY_PROC("CDataProvider.ExistsInBoth");
    if (!m_icdb->OpenRecordset(sql, RecordsetType::Snapshot, params)->Eof())
        return true;
    return !m_ucdb->OpenRecordset(sql, RecordsetType::Snapshot, params)->Eof();
}

// Any row of Type 0 with that title, in either library and under any parent.
bool CDataProvider::CategoryExists(const QString& title)
{
    QUARRY_PROC("CDataProvider.CategoryExists");
    return ExistsInBoth(QStringLiteral("SELECT tblItemDetails.*, tblItemDetails.Title, tblItemDetails.Type FROM "
                                       "tblItemDetails WHERE (((tblItemDetails.Title)=?) AND "
                                       "((tblItemDetails.Type)=0)); "),
                        {title});
}

// Looks only under the same parent, with the flag naming that parent's library; the check is
// repeated inside AddClassModuleWithChildren.
bool CDataProvider::ClassOrModuleExists(const QString& title, qint32 parentID, bool internalCodeParent)
{
    QUARRY_PROC("CDataProvider.ClassOrModuleExists");
    return ExistsInBoth(
        QStringLiteral("SELECT tblItemDetails.*, tblItemDetails.Title, tblItemDetails.Type, tblItemDetails.Type FROM "
                       "tblItemDetails WHERE (((tblItemDetails.Title)=?) AND (((tblItemDetails.Type)=3) or "
                       "((tblItemDetails.Type)=5)) AND ((tblItemDetails.ParentID)=?) AND "
                       "((tblItemDetails.InternalCodeParent)=?)); "),
        {title, parentID, DbBool(internalCodeParent)});
}

// Types 4, 6 and 7 under the same parent, in either library.
bool CDataProvider::MemberOrProcedureExists(const QString& title, qint32 parentID, bool internalCodeParent)
{
    QUARRY_PROC("CDataProvider.MemberOrProcedureExists");
    return ExistsInBoth(
        QStringLiteral("SELECT tblItemDetails.*, tblItemDetails.Title, tblItemDetails.Type, tblItemDetails.Type FROM "
                       "tblItemDetails WHERE (((tblItemDetails.Title)=?) AND (((tblItemDetails.Type)=4) or "
                       "((tblItemDetails.Type)=6) or ((tblItemDetails.Type)=7)) AND ((tblItemDetails.ParentID)=?) "
                       "AND ((tblItemDetails.InternalCodeParent)=?)); "),
        {title, parentID, DbBool(internalCodeParent)});
}

// --- Bookmarks

std::unique_ptr<Recordset> CDataProvider::UserBookMarks(const QString& user)
{
    // Every bookmark of one user, as a dynaset owned by the caller.
    QUARRY_PROC("CDataProvider.UserBookMarks");
    return m_ucdb->OpenRecordset(
        QStringLiteral("SELECT tblBookMarks.* FROM tblBookMarks WHERE (((tblBookMarks.User)=?)); "),
        RecordsetType::Dynaset, {user});
}

// Not run through WriteWithRetry, so there is no transaction and no retry; any error reaches the
// caller. The parameters follow the column list: key, user, title, note.
void CDataProvider::AddUserBookMark(const QString& user, const QString& key, const QString& title,
                                    const QString& note)
{
    QUARRY_PROC("CDataProvider.AddUserBookMark");
    RequireWritable("CDataProvider.AddUserBookMark");
    m_ucdb->Execute(
        QStringLiteral("INSERT INTO tblBookMarks ( [Key], User, Title, [Note] ) Values (? , ? , ? , ? ); "),
        {key, user, title, note});
}

// The parameters follow the statement: new title and note first, then the key and user that pick
// the row.
void CDataProvider::UpdateUserBookMark(const QString& user, const QString& key, const QString& title,
                                       const QString& note)
{
    QUARRY_PROC("CDataProvider.UpdateUserBookMark");
    RequireWritable("CDataProvider.UpdateUserBookMark");
    m_ucdb->Execute(QStringLiteral("UPDATE tblBookMarks SET Title = ?, [Note] = ? WHERE (((tblBookMarks.Key)=?) AND "
                                   "((tblBookMarks.User)=?)); "),
                    {title, note, key, user});
}

// Deletes only that user's bookmark with the key; other users' bookmarks with the same key stay.
void CDataProvider::DeleteUserBookMark(const QString& user, const QString& key)
{
    QUARRY_PROC("CDataProvider.DeleteUserBookMark");
    RequireWritable("CDataProvider.DeleteUserBookMark");
    m_ucdb->Execute(
        QStringLiteral("DELETE FROM tblBookMarks WHERE (((tblBookMarks.User)=?) and tblBookmarks.Key = ?); "),
        {user, key});
}

// Removes the bookmarks of every user for the item. Inside DeleteUserRow it shares the caller's
// transaction.
void CDataProvider::RemoveBookMarks(qint32 itemID)
{
    QUARRY_PROC("CDataProvider.RemoveBookMarks");
    RequireWritable("CDataProvider.RemoveBookMarks");
    // One letter, then "U" and the number, letter case ignored: U12 never matches U120.
    m_ucdb->Execute(QStringLiteral("DELETE FROM tblBookMarks WHERE lower(substr([Key], 2)) = ?"),
                    {QStringLiteral("u") + QString::number(itemID)});
}

// --- Permissions

bool CDataProvider::VerifyAddEditPermission(qint32 itemID, bool internal, const QString& userName)
{
    // Returns false when any row on the walk is missing, is read-only and not the user's own, or
    // has been seen before. For example, user procedure 40 under user class 12 under built-in
    // category 3: rows 40 and 12 are checked, row 3 is not, and its ParentID -1 gives true. The
    // walk moves the shared lookup cursor.
    QUARRY_PROC("CDataProvider.VerifyAddEditPermission");
    // Walks up to the top-level category; a loop in the parents (a damaged library) stops the walk.
    QSet<QString> seen;
    for (;;) {
        // The key includes the library, so the same number in the two libraries counts as two
        // different rows.
        if (seen.contains(MakeKey(itemID, internal)))
            return false;
        seen.insert(MakeKey(itemID, internal));
        Recordset* row = TempCurrentItemDetail(itemID, internal);
        if (row->NoMatch())
            return false;
        // Built-in rows are not checked for an owner or for ReadOnly; only user rows can refuse.
        if (!internal) {
            const QString createdBy = ZLSIfNull(row->Field(QStringLiteral("CreatedBy")));
            // The owner is compared without regard to letter case.
            const bool mine = createdBy.compare(userName, Qt::CaseInsensitive) == 0;
            if (!mine && YesNo(row->Field(QStringLiteral("ReadOnly"))))
                return false;
        }
        const qint32 parent = row->Field(QStringLiteral("ParentID")).toInt();
        if (parent == -1)
            return true;
        const bool parentInternal = YesNo(row->Field(QStringLiteral("InternalCodeParent")));
        itemID = parent;
        internal = parentInternal;
    }
}

// The children are checked only when the item and its parents allow editing.
bool CDataProvider::VerifyDeletePermission(qint32 itemID, bool internal, const QString& userName)
{
    QUARRY_PROC("CDataProvider.VerifyDeletePermission");
    return VerifyAddEditPermission(itemID, internal, userName) && VerifyCanEditChildren(itemID, internal, userName);
}

// A missing row, or a type without children, gives true. Only user rows filed under the item are
// looked at, through the same queries DeleteCurrentItem uses. A built-in child is skipped, and any
// read-only child created by someone else refuses.
bool CDataProvider::VerifyCanEditChildren(qint32 itemID, bool internal, const QString& userName)
{
    QUARRY_PROC("CDataProvider.VerifyCanEditChildren");
    Recordset* row = TempCurrentItemDetail(itemID, internal);
    if (row->NoMatch())
        return true;
    // The type is read before the child query runs, while the lookup cursor still holds this row.
    const int type = row->Field(QStringLiteral("Type")).toInt();
    std::unique_ptr<Recordset> children;
    if (type == ItemType::Category)
        children = OpenUserCategoryChildren(itemID, internal);
    else if (type == ItemType::Class || type == ItemType::Module)
        children = OpenUserClassModuleChildren(itemID, internal);
    else
        return true;
    for (; !children->Eof(); children->MoveNext()) {
        if (YesNo(children->Field(QStringLiteral("InternalCode"))))
            continue;
        const QString createdBy = ZLSIfNull(children->Field(QStringLiteral("CreatedBy")));
        // A read-only child blocks only users other than the one who created it; the names are
        // compared without regard to letter case.
        if (YesNo(children->Field(QStringLiteral("ReadOnly"))) && createdBy.compare(userName, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

/*
 * Builds small real library files for tests and points the program's settings at them. SetUp first
 * moves the settings into a sandbox folder. It then copies a built-in library and a user library
 * from templates that are built once per test program, and points the settings at the copies. For
 * the server backend it also creates an empty database for the test, puts the schema in it and
 * points the user library there. TearDown drops that database, then removes the folder and the
 * sandbox in turn.
 */
#include "LibraryFixture.h"

#include "app/CRegistry.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"
#include "syntax/CRTFSyntax.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QUrl>

// Saves both the old value and whether it was set at all, because an empty value and an unset
// variable differ and the destructor must restore the right one.
SettingsSandbox::SettingsSandbox() : m_old(qgetenv("QUARRY_SETTINGS_DIR")), m_had(qEnvironmentVariableIsSet("QUARRY_SETTINGS_DIR"))
{
    qputenv("QUARRY_SETTINGS_DIR", m_dir.path().toLocal8Bit());
}

SettingsSandbox::~SettingsSandbox()
{
    // Puts back the exact state the constructor found, unsetting the variable if it was absent
    // before.
    if (m_had)
        qputenv("QUARRY_SETTINGS_DIR", m_old);
    else
        qunsetenv("QUARRY_SETTINGS_DIR");
}

void LibraryFixture::SetUp()
{
    // The sandbox comes first, so that nothing below reads or writes the real settings folder.
    m_settings = std::make_unique<SettingsSandbox>();
    m_dir = std::make_unique<QTemporaryDir>();
    DbEngine::Instance().SetBusyTimeoutMs(0);
    DbEngine::Instance().SetDurableWrites(false);
    // Keying a file is slow by design: the two files are built once per test program and copied for each test.
    static QTemporaryDir templates;
    // The static flag and folder last for the whole test program, so the templates are built once,
    // before the first test's copy.
    static bool built = false;
    if (!built) {
        BuildInternalLibrary(templates.path() + QLatin1Char('/') + ICDBFileName);
        BuildUserLibrary(templates.path() + QLatin1Char('/') + UCDBFileName);
        built = true;
    }
    QFile::copy(templates.path() + QLatin1Char('/') + ICDBFileName, ICPath());
    QFile::copy(templates.path() + QLatin1Char('/') + UCDBFileName, Folder() + UCDBFileName);
    // Each test then gets owner read and write on its copies, whatever mode the copy carried over
    // from the template.
    QFile::setPermissions(ICPath(), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(Folder() + UCDBFileName, QFile::ReadOwner | QFile::WriteOwner);
    // Both libraries live in the per-test folder; a server test points the user library elsewhere
    // further down.
    PointSettingsAt(Folder(), Folder());
    if (m_backend != StoreBackend::Server)
        return;
    const QString server = qEnvironmentVariable("QUARRY_TEST_PG");
    // GTEST_SKIP returns from SetUp, so no database is created and m_serverDatabase stays empty,
    // which TearDown relies on.
    if (server.isEmpty())
        GTEST_SKIP() << "QUARRY_TEST_PG is not set: no test server (scripts/test.sh starts one)";
    // A database of its own for each test, so that tests never see each other's rows or numbers.
    static int made = 0;
    // The process id keeps parallel test programs apart and the counter keeps tests within one
    // apart: e.g. pid 4121 on its third server test gives "quarry_t4121_3".
    m_serverDatabase =
        QStringLiteral("quarry_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    {
        // The admin connection is scoped, so it is released before the new database is used.
        auto admin = DbEngine::Instance().OpenDatabase(server, false, false);
        admin->Execute(QStringLiteral("CREATE DATABASE %1").arg(m_serverDatabase));
    }
    QUrl url(server);
    // Only the path changes, so the host, port and credentials from QUARRY_TEST_PG are kept and
    // just the database name differs.
    url.setPath(QLatin1Char('/') + m_serverDatabase);
    m_serverUrl = url.toString();
    // Made as the program makes it on first use.
    ASSERT_TRUE(CreateUserLibraryIfMissing(m_serverUrl));
    SetUCDBPath(m_serverUrl);
}

void LibraryFixture::TearDown()
{
    // Only a test that created a database drops one; clearing the name afterwards stops a second
    // TearDown from dropping it again.
    if (!m_serverDatabase.isEmpty()) {
        auto admin = DbEngine::Instance().OpenDatabase(qEnvironmentVariable("QUARRY_TEST_PG"), false, false);
        // WITH (FORCE) makes the server end any connections that are still open to the database,
        // which would otherwise block the drop.
        admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
        m_serverDatabase.clear();
    }
    m_dir.reset();
    m_settings.reset();
}

std::string BackendName(const ::testing::TestParamInfo<StoreBackend>& info)
{
    // The name becomes the parameter suffix of each instantiated test, e.g. "File" or "Server".
    return info.param == StoreBackend::Server ? "Server" : "File";
}

QString LibraryFixture::ICPath() const
{
    return Folder() + ICDBFileName;
}

QString LibraryFixture::UCPath() const
{
    // On the server backend the user library is the connection URL made in SetUp, not a file.
    if (m_backend == StoreBackend::Server)
        return m_serverUrl;
    return Folder() + UCDBFileName;
}

void LibraryFixture::PointSettingsAt(const QString& icFolder, const QString& ucFolder)
{
    SetICDBPath(icFolder);
    SetUCDBPath(ucFolder);
}

qint32 LibraryFixture::AddRow(Database& db, int type, const QString& title, qint32 parentID, bool internalParent,
                              qint32 categoryID, bool internalCategory, bool internalCode, bool declaration,
                              int procType, const QString& code)
{
    // Rows carry their coloured body as the program stores it.
    static CRTFSyntax syntax(QStringList({QStringLiteral("Dim"), QStringLiteral("End"), QStringLiteral("Function"),
                                          QStringLiteral("Public"), QStringLiteral("String"), QStringLiteral("Sub")}));
    // Empty code is stored as NULL in both Code and CodeRTF. DateCreated is fixed, so rows come
    // out the same on every run.
    db.Execute(QStringLiteral("INSERT INTO tblItemDetails (Type, Title, ParentID, InternalCodeParent, CategoryID, "
                              "InternalCategory, InternalCode, Declaration, ProcType, Code, CodeRTF, DateCreated) "
                              "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
               {type, title, parentID, DbBool(internalParent), categoryID, DbBool(internalCategory),
                DbBool(internalCode), DbBool(declaration), procType, NullIfZLS(code),
                code.isEmpty() ? QVariant() : QVariant(syntax.GenerateBody(code)),
                QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6))});
    // The new row's id is read back as the largest ItemID in the table.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT max(ItemID) AS id FROM tblItemDetails"), RecordsetType::Snapshot);
    return qint32(rs->Field(0).toLongLong());
}

qint32 LibraryFixture::IdOf(Database& db, const QString& title)
{
    auto rs = db.OpenRecordset(QStringLiteral("SELECT ItemID FROM tblItemDetails WHERE Title = ?"),
                               RecordsetType::Snapshot, {title});
    // Returns -1 when no row has the title. If several rows share it, the first row the query
    // yields wins.
    return rs->Eof() ? -1 : qint32(rs->Field(0).toLongLong());
}

void LibraryFixture::BuildInternalLibrary(const QString& path)
{
    // The built-in library is keyed with the password through the connection string; the user
    // library below is not.
    auto db = DbEngine::Instance().CreateDatabase(path, QStringLiteral(";PWD=") + GetICDBPassword());
    CreateLibrarySchema(*db);
    // Built-in categories carry -1 as their category: they are the rows the tree starts from.
    const qint32 strings = AddRow(*db, ItemType::Category, QStringLiteral("Strings"), -1, false, -1, false, true, false, 0);
    const qint32 files = AddRow(*db, ItemType::Category, QStringLiteral("Files"), -1, false, -1, false, true, false, 0);
    // The second category exists only as a row in the tree; its id is not needed.
    Q_UNUSED(files);
    const qint32 mod = AddRow(*db, ItemType::Module, QStringLiteral("modStrings"), strings, true, strings, true, true);
    AddRow(*db, ItemType::Procedure, QStringLiteral("(Declarations)"), mod, true, strings, true, true, true, 0,
           QStringLiteral("Option Explicit"));
    const qint32 trim = AddRow(*db, ItemType::Procedure, QStringLiteral("TrimNulls"), mod, true, strings, true, true,
                               false, 1, QStringLiteral("Public Function TrimNulls(s As String) As String\r\nEnd Function"));
    const qint32 count = AddRow(*db, ItemType::Procedure, QStringLiteral("CountChars"), mod, true, strings, true, true,
                                false, 1, QStringLiteral("Public Function CountChars() As Long\r\nEnd Function"));
    const qint32 cls = AddRow(*db, ItemType::Class, QStringLiteral("CBuilder"), strings, true, strings, true, true);
    AddRow(*db, ItemType::Member, QStringLiteral("Append"), cls, true, strings, true, true, false, 2);
    AddRow(*db, ItemType::Property, QStringLiteral("Length"), cls, true, strings, true, true, false, 1);
    // TrimNulls is recorded as depending on CountChars.
    db->Execute(QStringLiteral("INSERT INTO tblDependencies (ItemID, DependencyID, InternalDependency) VALUES (?,?,-1)"),
                {trim, count});
    db->Execute(QStringLiteral("INSERT INTO tblOtherDependencies (ItemID, Dependency) VALUES (?, ?)"),
                {trim, QStringLiteral("Microsoft Scripting Runtime")});
    for (const char* w : {"Dim", "Debug", "End", "Function", "Public", "String"})
        db->Execute(QStringLiteral("INSERT INTO tblReservedWords (ReservedWord) VALUES (?)"), {QString::fromLatin1(w)});
    db->Execute(QStringLiteral("INSERT INTO tblVersion VALUES (1, '6.0.1', ?)"),
                {QDateTime(QDate(2026, 12, 1), QTime(14, 5, 9))});
    // Closed so that SetUp can copy the finished file.
    db->Close();
}

void LibraryFixture::BuildUserLibrary(const QString& path)
{
    auto db = DbEngine::Instance().CreateDatabase(path);
    CreateLibrarySchema(*db);
    db->Close();
}

QByteArray LibraryFixture::SpoilAPageOfItems(const QString& path)
{
    int root = 0;
    {
        // The connection is scoped so that it is released before the raw file is rewritten below.
        auto db = DbEngine::Instance().OpenDatabase(path, false, true);
        root = db->OpenRecordset(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'tblItemDetails'"),
                                 RecordsetType::Snapshot)
                   ->Field(0)
                   .toInt();
    }
    QFile file(path);
    // A root of 0 (the table was not found) or 1 is refused, as is a file that will not open.
    if (root < 2 || !file.open(QIODevice::ReadWrite))
        return QByteArray();
    QByteArray bytes = file.readAll();
    const auto byte = [&](qsizetype at) { return int(static_cast<unsigned char>(bytes.at(at))); };
    // The page size is read big-endian from bytes 16 and 17 of the file header.
    const int pageSize = (byte(16) << 8) | byte(17);
    // The root of a table of many pages is an interior page (type 5) listing its children; take the middle one.
    const qsizetype rootAt = qsizetype(root - 1) * pageSize;
    if (byte(rootAt) != 5)
        return QByteArray();
    const int cells = (byte(rootAt + 3) << 8) | byte(rootAt + 4);
    // The cell pointer array starts 12 bytes into an interior page. With 5 cells this picks index
    // 2, the middle one, at rootAt + 16.
    const qsizetype pointer = rootAt + 12 + 2 * (cells / 2);
    const qsizetype cell = rootAt + ((byte(pointer) << 8) | byte(pointer + 1));
    // The first four bytes of an interior cell hold its child page number, big-endian; that whole
    // page is zeroed.
    const int leaf = (byte(cell) << 24) | (byte(cell + 1) << 16) | (byte(cell + 2) << 8) | byte(cell + 3);
    bytes.replace(qsizetype(leaf - 1) * pageSize, pageSize, QByteArray(pageSize, '\0'));
    file.seek(0);
    file.write(bytes);
    return bytes;
}

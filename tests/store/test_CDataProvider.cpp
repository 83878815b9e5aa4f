#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/CErrHandler.h"
#include "app/CQuarryError.h"
#include "app/CRegistry.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <QUrlQuery>
#include <sqlite3.h>

namespace
{
QStringList Titles(Recordset& rs)
{
    QStringList titles;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        titles << ZLSIfNull(rs.Field(QStringLiteral("Title")));
    return titles;
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

bool HasIndex(Database& db, const QString& name)
{
    return !db.OpenRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name = ?"),
                             RecordsetType::Snapshot, {name})
                ->Eof();
}

// Takes the tree index away, as in files made before it existed.
void DropTreeIndex(const QString& path)
{
    DbEngine::Instance().OpenDatabase(path, false, false)->Execute(QStringLiteral("DROP INDEX IF EXISTS idxItemTree"));
}

// The text of the last statement the connection ran.
int RememberStatement(unsigned, void* context, void* statement, void*)
{
    *static_cast<QString*>(context) = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
}

int PagesReadSoFar(Database& db)
{
    int pages = 0;
    int unused = 0;
    sqlite3_db_status(db.Handle(), SQLITE_DBSTATUS_CACHE_MISS, &pages, &unused, 0);
    return pages;
}
} // namespace

class DataProviderTest : public LibraryFixture
{
protected:
    ScriptedPrompter prompter;
};

// What the store reads alike from a user library in a file and on a server.
class DataProviderOnBothTest : public BackendFixture
{
protected:
    ScriptedPrompter prompter;
};
QUARRY_ON_BOTH_BACKENDS(DataProviderOnBothTest);

TEST_P(DataProviderOnBothTest, OpensBothLibrariesWithoutAskingAnything)
{
    CDataProvider dp;
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(dp.InternalDatabaseName(), ICPath());
    EXPECT_EQ(dp.UserDatabaseName(), UCPath());
    EXPECT_TRUE(dp.InternalDatabase()->IsReadOnly());
    EXPECT_FALSE(dp.UserDatabase()->IsReadOnly());
    EXPECT_EQ(dp.Version(), QStringLiteral("6.0.1"));
    EXPECT_EQ(dp.ReleaseDate(), QStringLiteral("12/01/2026 2:05:09 PM"));
    EXPECT_EQ(DbEngine::Instance().SystemDB(), GetAppPath() + QStringLiteral("qrrysys.mdw"));
    dp.CloseDatabases();
    EXPECT_EQ(dp.InternalDatabase(), nullptr);
    dp.CloseDatabases();  // closing twice is harmless
}

// The program keeps its read lock on the built-in library for as long as it has the library open; another program
// still opens and reads it beside this one, and this one goes on reading.
TEST_F(DataProviderTest, TheBuiltInLibraryIsReadByAnotherProgramBesideThisOne)
{
    CDataProvider dp;
    ASSERT_FALSE(dp.Version().isEmpty());
    QProcess reader;
    reader.start(QStringLiteral(QUARRY_PEER), {QStringLiteral("hold"), ICPath(), GetICDBPassword()});
    ASSERT_TRUE(reader.waitForStarted(10000));
    QByteArray said;
    while (!said.contains("held") && reader.waitForReadyRead(10000))
        said += reader.readAllStandardOutput();
    EXPECT_TRUE(said.contains("held")) << reader.readAllStandardError().toStdString();
    EXPECT_EQ(dp.GetCategoryName(IdOf(*dp.InternalDatabase(), QStringLiteral("Strings")), true),
              QStringLiteral("Strings"));
    reader.write("\n");
    reader.closeWriteChannel();
    EXPECT_TRUE(reader.waitForFinished(10000));
    EXPECT_EQ(reader.exitCode(), 0);
}

TEST_F(DataProviderTest, MissingVersionRowIsReported)
{
    CDataProvider dp;
    dp.CloseDatabases();
    {
        auto db = DbEngine::Instance().OpenDatabase(ICPath(), false, false, QStringLiteral(";PWD=") + GetICDBPassword());
        db->Execute(QStringLiteral("DELETE FROM tblVersion"));
    }
    dp.OpenDatabases();
    EXPECT_EQ(dp.Version(), QStringLiteral("Error reading database version information"));
    EXPECT_EQ(dp.ReleaseDate(), QString());
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text, QStringLiteral("Error reading database version information"));
    EXPECT_EQ(prompter.messages.first().title, QStringLiteral("Quarry"));
}

TEST_F(DataProviderTest, BothFolderSettingsAbsentMeansTheCurrentFolder)
{
    CRegistry(CRegistry::LocalMachine).DeleteKey(QuarryRootKey() + QStringLiteral("\\Database"));
    const QString old = QDir::currentPath();
    QDir::setCurrent(Folder());
    {
        CDataProvider dp;
        EXPECT_EQ(dp.InternalDatabaseName(), QStringLiteral("qrryic60.mdb"));
        EXPECT_EQ(dp.UserDatabaseName(), QStringLiteral("qrryuc50.mdb"));
        EXPECT_TRUE(prompter.messages.isEmpty());
    }
    QDir::setCurrent(old);
}

TEST_F(DataProviderTest, MovedBuiltInLibraryIsFoundAndBothFoldersFollowIt)
{
    QTemporaryDir moved;
    const QString to = moved.path() + QLatin1Char('/');
    ASSERT_TRUE(QFile::rename(ICPath(), to + ICDBFileName));
    ASSERT_TRUE(QFile::rename(UCPath(), to + UCDBFileName));
    // First pick is cancelled (a bare separator), then a folder without the file, then the right one.
    prompter.folders << QString() << Folder() << moved.path();
    CDataProvider dp;
    ASSERT_EQ(prompter.messages.size(), 3);
    const auto& first = prompter.messages.first();
    EXPECT_EQ(first.text, QStringLiteral("Quarry could not locate the Adlar Code in: ") + Folder() +
                              QStringLiteral("\r\n\r\nPress [OK] to specify a different Code Group location, or "
                                             "[Cancel] to exit the program"));
    EXPECT_EQ(first.style & 0x7, Msg::OKCancel);
    EXPECT_TRUE(first.style & Msg::HelpButton);
    EXPECT_EQ(first.helpTopic, 279);
    EXPECT_EQ(prompter.pickerTitles.first(),
              QStringLiteral("Please select the directory that contains the Quarry Adlar Code you want to use"));
    EXPECT_EQ(GetICDBFolder(), to);
    EXPECT_EQ(GetUCDBFolder(), to);
    EXPECT_EQ(dp.UserDatabaseName(), to + UCDBFileName);
}

TEST_F(DataProviderTest, MissingUserLibraryChangesOnlyItsOwnFolder)
{
    QTemporaryDir moved;
    ASSERT_TRUE(QFile::rename(UCPath(), moved.path() + QLatin1Char('/') + UCDBFileName));
    prompter.folders << moved.path();
    CDataProvider dp;
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.first().text.startsWith(QStringLiteral("Quarry could not locate the User Code in: ") +
                                                          Folder()));
    EXPECT_EQ(prompter.pickerTitles.first(),
              QStringLiteral("Please select the directory that contains the Quarry User Code you want to use"));
    EXPECT_EQ(GetICDBFolder(), Folder());
    EXPECT_EQ(GetUCDBFolder(), moved.path() + QLatin1Char('/'));
}

TEST_F(DataProviderTest, CancelInTheRelocationLoopEndsTheProgram)
{
    QFile::remove(ICPath());
    prompter.answers << Msg::Cancel;
    try {
        CDataProvider dp;
        FAIL() << "Cancel must end the program";
    } catch (const CQuarryError& e) {
        EXPECT_EQ(e.Number(), QuarryErr::EndProgram);
    }
    EXPECT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(GetICDBFolder(), Folder());  // nothing stored
}

// A library file that is there but cannot be used is named with its full path and what is wrong with it; the error
// is logged, and the user may pick another folder or leave.
TEST_F(DataProviderTest, UnusableLibraryIsNamedLoggedAndAnotherFolderMayBeChosen)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& ic, const QString& uc)> spoil;
        bool builtIn;
        long expected;
        const char* reason;
    } cases[] = {
        {"wrong password",
         [](const QString&, const QString&) {
             CRegistry(CRegistry::LocalMachine)
                 .SetKeyValue(QuarryRootKey() + QStringLiteral("\\Database"), QStringLiteral("ICPassword"),
                              QStringLiteral("not it"), CRegistry::KindText);
         },
         true, QuarryErr::WrongPassword, "password"},
        {"user file is not a library",
         [](const QString&, const QString& uc) {
             QFile f(uc);
             f.open(QIODevice::WriteOnly);
             f.write("hello");
         },
         false, QuarryErr::NotALibrary, "not a code library"},
        {"plain database without library tables",
         [](const QString&, const QString& uc) {
             QFile::remove(uc);
             DbEngine::Instance().CreateDatabase(uc)->Execute(QStringLiteral("CREATE TABLE other (x)"));
         },
         false, QuarryErr::NotALibrary, "not a code library"},
        {"damaged user file",
         [](const QString&, const QString& uc) {
             QFile f(uc);
             f.open(QIODevice::ReadWrite);
             QByteArray bytes = f.readAll();
             bytes.replace(100, 300, QByteArray(300, '\xA5'));
             f.seek(0);
             f.write(bytes);
         },
         false, QuarryErr::Damaged, "damaged"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        prompter.messages.clear();
        const QString log = Folder() + QStringLiteral("error.log");
        CErrHandler::Instance().Reset();
        CErrHandler::Instance().SetDestination(log);
        c.spoil(ICPath(), UCPath());
        prompter.answers << Msg::Cancel;
        try {
            CDataProvider dp;
            ADD_FAILURE() << c.name << ": opened";
        } catch (const CQuarryError& e) {
            EXPECT_EQ(e.Number(), QuarryErr::EndProgram) << c.name;
        }
        ASSERT_EQ(prompter.messages.size(), 1) << c.name;
        const QString text = prompter.messages.first().text;
        const QString file = c.builtIn ? ICPath() : UCPath();
        EXPECT_TRUE(text.contains(file)) << c.name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.reason))) << c.name << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(GetICDBPassword())) << c.name;
        EXPECT_EQ(CErrHandler::Instance().ErrNumber(), c.expected) << c.name;
        QFile written(log);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.name << ": no error log";
        EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains(QString::number(c.expected))) << c.name;
    }

    // Choosing a folder with a good library goes on from there.
    QTemporaryDir good;
    TearDown();
    SetUp();
    QFile::copy(UCPath(), good.path() + QLatin1Char('/') + UCDBFileName);
    {
        QFile spoilt(UCPath());
        ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        spoilt.write("not a library");
    }
    prompter.messages.clear();
    prompter.folders << good.path();
    CDataProvider dp;
    EXPECT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(dp.UserDatabaseName(), good.path() + QLatin1Char('/') + UCDBFileName);
    EXPECT_EQ(GetUCDBFolder(), good.path() + QLatin1Char('/'));
    EXPECT_EQ(GetICDBFolder(), Folder());
}

// A user library that cannot be written opens read-only, and says why.
TEST_F(DataProviderTest, UserLibraryThatCannotBeWrittenOpensReadOnly)
{
    struct Case
    {
        const char* name;
        bool fileReadOnly;
        bool folderReadOnly;
        const char* reason;
    } cases[] = {
        {"read-only file", true, false, "the file is read-only"},
        {"read-only folder", false, true, "its folder cannot be written to"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        const auto keep = QFile::permissions(Folder());
        if (c.fileReadOnly)
            QFile::setPermissions(UCPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (c.folderReadOnly)
            QFile::setPermissions(Folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        {
            CDataProvider dp;
            EXPECT_TRUE(prompter.messages.isEmpty()) << c.name;
            EXPECT_TRUE(dp.UserReadOnly()) << c.name;
            EXPECT_EQ(dp.UserReadOnlyReason(), QLatin1String(c.reason));
            EXPECT_TRUE(dp.UserDatabase()->IsReadOnly()) << c.name;
            try {
                dp.UserDatabase()->Execute(QStringLiteral("DELETE FROM tblItemDetails"));
                ADD_FAILURE() << c.name << ": a write went through";
            } catch (const CQuarryError& e) {
                EXPECT_EQ(e.Number(), QuarryErr::ReadOnly) << c.name;
            }
        }
        QFile::setPermissions(Folder(), keep);
        QFile::setPermissions(UCPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    TearDown();
    SetUp();
    CDataProvider dp;
    EXPECT_FALSE(dp.UserReadOnly());
    EXPECT_TRUE(dp.UserReadOnlyReason().isEmpty());
}

TEST_F(DataProviderTest, ValidateLocationsLookForTheirOwnFile)
{
    QTemporaryDir onlyIC;
    QFile::copy(ICPath(), onlyIC.path() + QLatin1Char('/') + ICDBFileName);
    EXPECT_TRUE(CDataProvider::ValidateDatabaseLocation(Folder()));
    EXPECT_TRUE(CDataProvider::ValidateUserDatabaseLocation(Folder()));
    EXPECT_TRUE(CDataProvider::ValidateDatabaseLocation(onlyIC.path()));
    EXPECT_FALSE(CDataProvider::ValidateUserDatabaseLocation(onlyIC.path()));
    EXPECT_FALSE(CDataProvider::ValidateDatabaseLocation(onlyIC.path() + QStringLiteral("/none")));
}

TEST_P(DataProviderOnBothTest, CurrentItemSeeksOnceAndSeesOtherHandlesWrites)
{
    CDataProvider dp;
    const qint32 id = LibraryFixture::AddRow(*dp.UserDatabase(), ItemType::Category, QStringLiteral("Mine"), -1, false,
                                             0, false, false);
    dp.SetCurrentItemDetail(id, false);
    dp.SetCurrentItemDetail(id, false);
    EXPECT_EQ(dp.CurrentSeekCount(), 1);
    Recordset* rs = dp.CurrentItemDetails();
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->Field(QStringLiteral("Title")).toString(), QStringLiteral("Mine"));

    // Another connection (another user) renames it; the current item shows the change without a new seek.
    {
        auto other = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        other->Execute(QStringLiteral("UPDATE tblItemDetails SET Title = 'Renamed' WHERE ItemID = ?"), {id});
    }
    rs = dp.CurrentItemDetails();
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->Field(QStringLiteral("Title")).toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(dp.CurrentSeekCount(), 1);

    // The same number in the other library is another item.
    dp.SetCurrentItemDetail(id, true);
    EXPECT_EQ(dp.CurrentSeekCount(), 2);
    EXPECT_EQ(dp.CurrentItemDetails()->Field(QStringLiteral("Title")).toString(), QStringLiteral("Strings"));

    // Gone from the library: a null handle, no error.
    dp.SetCurrentItemDetail(id, false);
    dp.UserDatabase()->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE ItemID = ?"), {id});
    EXPECT_EQ(dp.CurrentItemDetails(), nullptr);
    dp.SetCurrentItemDetail(9999, true);
    EXPECT_EQ(dp.CurrentItemDetails(), nullptr);
    EXPECT_EQ(dp.CurrentItemID(), 9999);
}

TEST_P(DataProviderOnBothTest, LookupsLeaveTheCurrentItemAlone)
{
    CDataProvider dp;
    dp.SetCurrentItemDetail(3, true);
    EXPECT_TRUE(dp.ItemExists(1, true));
    EXPECT_FALSE(dp.ItemExists(1, false));
    Recordset* tmp = dp.TempCurrentItemDetail(2, true);
    ASSERT_FALSE(tmp->NoMatch());
    EXPECT_EQ(tmp->Field(QStringLiteral("Title")).toString(), QStringLiteral("Files"));
    EXPECT_TRUE(dp.TempCurrentItemDetail(777, true)->NoMatch());
    EXPECT_EQ(dp.GetCategoryName(1, true), QStringLiteral("Strings"));
    EXPECT_EQ(dp.GetCategoryName(777, true), QString());
    EXPECT_EQ(dp.CurrentItemDetails()->Field(QStringLiteral("Title")).toString(), QStringLiteral("modStrings"));
}

TEST_P(DataProviderOnBothTest, TreeAndChildrenQueriesKeepTheirOrder)
{
    CDataProvider dp;
    Database& ic = *dp.InternalDatabase();
    const qint32 mod = IdOf(ic, QStringLiteral("modStrings"));
    const qint32 cls = IdOf(ic, QStringLiteral("CBuilder"));
    const qint32 strings = IdOf(ic, QStringLiteral("Strings"));

    Recordset* tree = dp.TreeItems();
    EXPECT_EQ(Titles(*tree), QStringList({QStringLiteral("Files"), QStringLiteral("Strings")}));
    EXPECT_EQ(dp.TreeItems(), tree) << "the same object on every call";
    EXPECT_EQ(Titles(*dp.Categories()), QStringList({QStringLiteral("Files"), QStringLiteral("Strings")}));

    auto children = dp.OpenInternalChildren(mod, true);
    EXPECT_EQ(Titles(*children),
              QStringList({QStringLiteral("(Declarations)"), QStringLiteral("CountChars"), QStringLiteral("TrimNulls")}));
    auto catChildren = dp.OpenInternalChildren(strings, true);
    EXPECT_EQ(Titles(*catChildren), QStringList({QStringLiteral("CBuilder"), QStringLiteral("modStrings")}));
    // The same parent number with the other flag names another item.
    EXPECT_TRUE(dp.OpenInternalChildren(mod, false)->Eof());
    auto members = dp.OpenInternalClassModuleChildren(cls, true);
    EXPECT_EQ(Titles(*members), QStringList({QStringLiteral("Length"), QStringLiteral("Append")}));

    // User rows: a category, a module in it, and two procedures under a built-in module.
    Database& uc = *dp.UserDatabase();
    const qint32 cat = AddRow(uc, ItemType::Category, QStringLiteral("zeta"), -1, false, 0, false, false, false, 0);
    uc.Execute(QStringLiteral("UPDATE tblItemDetails SET CategoryID = ItemID WHERE ItemID = ?"), {cat});
    const qint32 umod = AddRow(uc, ItemType::Module, QStringLiteral("modMine"), cat, false, cat, false, false);
    AddRow(uc, ItemType::Procedure, QStringLiteral("b_proc"), umod, false, cat, false, false);
    AddRow(uc, ItemType::Procedure, QStringLiteral("(Declarations)"), umod, false, cat, false, false, true, 0);
    AddRow(uc, ItemType::Procedure, QStringLiteral("A_proc"), umod, false, cat, false, false);
    AddRow(uc, ItemType::Procedure, QStringLiteral("UnderBuiltIn"), mod, true, strings, true, false);

    auto userRows = dp.UserTreeItems();
    EXPECT_EQ(userRows->RecordCount(), 6);
    // Procedure type first, then parent, declarations before the rest, then title.
    EXPECT_EQ(Titles(*userRows),
              QStringList({QStringLiteral("zeta"), QStringLiteral("(Declarations)"), QStringLiteral("modMine"),
                           QStringLiteral("A_proc"), QStringLiteral("b_proc"), QStringLiteral("UnderBuiltIn")}));
    EXPECT_FALSE(userRows->Updatable());
    // Declarations (-1) sort first among user class/module children; titles compare without regard to case.
    EXPECT_EQ(Titles(*dp.OpenUserClassModuleChildren(umod, false)),
              QStringList({QStringLiteral("(Declarations)"), QStringLiteral("A_proc"), QStringLiteral("b_proc")}));
    EXPECT_EQ(Titles(*dp.OpenUserClassModuleChildren(mod, true)), QStringList({QStringLiteral("UnderBuiltIn")}));
    EXPECT_EQ(dp.OpenUserCategoryChildren(cat, false)->RecordCount(), 5);
    EXPECT_EQ(Titles(*dp.UserCategories()), QStringList({QStringLiteral("zeta")}));

    // Children sets of the user library are editable; deleting while walking leaves the walk intact.
    auto doomed = dp.OpenUserCategoryChildren(cat, false);
    int deleted = 0;
    for (doomed->MoveFirst(); !doomed->Eof(); doomed->MoveNext()) {
        doomed->Delete();
        ++deleted;
    }
    EXPECT_EQ(deleted, 5);
    EXPECT_EQ(dp.UserTreeItems()->RecordCount(), 1);
}

// The tree rows come from an index that holds every column the tree query reads, in its order: loading the tree
// reads neither the code nor its rich text. A user library made before the index existed gets it when it is opened
// for writing.
TEST_F(DataProviderTest, TreeRowsAreReadFromAnIndexThatHoldsThem)
{
    DropTreeIndex(UCPath());
    {
        auto uc = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        uc->BeginTrans();
        const qint32 cat =
            AddRow(*uc, ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
        for (int m = 0; m < 10; ++m) {
            const qint32 mod =
                AddRow(*uc, ItemType::Module, QStringLiteral("mod%1").arg(m), cat, false, cat, false, false);
            for (int p = 0; p < 30; ++p)
                AddRow(*uc, ItemType::Procedure, QStringLiteral("Proc%1").arg(p), mod, false, cat, false, false, false,
                       1,
                       QStringLiteral("Public Sub Proc%1()\r\n    Dim s As String\r\nEnd Sub\r\n").arg(p).repeated(15));
        }
        uc->CommitTrans();
        ASSERT_FALSE(HasIndex(*uc, QStringLiteral("idxItemTree")));
    }

    CDataProvider dp;
    Database& uc = *dp.UserDatabase();
    EXPECT_TRUE(HasIndex(uc, QStringLiteral("idxItemTree")));
    QString statement;
    sqlite3_trace_v2(uc.Handle(), SQLITE_TRACE_STMT, &RememberStatement, &statement);
    const int before = PagesReadSoFar(uc);
    auto rows = dp.UserTreeItems();
    const int read = PagesReadSoFar(uc) - before;
    sqlite3_trace_v2(uc.Handle(), 0, nullptr, nullptr);
    EXPECT_EQ(rows->RecordCount(), 311);
    const int pages = uc.OpenRecordset(QStringLiteral("PRAGMA page_count"), RecordsetType::Snapshot)->Field(0).toInt();
    EXPECT_LT(read, pages / 10) << read << " of " << pages << " pages read";

    ASSERT_TRUE(statement.contains(QLatin1String("ORDER BY"))) << statement.toStdString();
    QStringList plan;
    for (auto rs = uc.OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, RecordsetType::Snapshot);
         !rs->Eof(); rs->MoveNext())
        plan << rs->Field(QStringLiteral("detail")).toString();
    EXPECT_TRUE(plan.join(QLatin1Char('\n')).contains(QLatin1String("USING COVERING INDEX idxItemTree")))
        << plan.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(plan.join(QLatin1Char('\n')).contains(QLatin1String("TEMP B-TREE")))
        << "the index gives the rows in the tree's order";
}

// Only a user library that may be written gets the tree index: a read-only one, and the built-in library, are opened
// as they are.
TEST_F(DataProviderTest, LibrariesThatMayNotBeWrittenAreLeftAsTheyAre)
{
    DropTreeIndex(UCPath());
    const QByteArray user = ReadFile(UCPath());
    const QByteArray builtIn = ReadFile(ICPath());
    QFile::setPermissions(UCPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    {
        CDataProvider dp;
        EXPECT_TRUE(dp.UserReadOnly());
        EXPECT_FALSE(HasIndex(*dp.UserDatabase(), QStringLiteral("idxItemTree")));
        EXPECT_EQ(dp.UserTreeItems()->RecordCount(), 0);
    }
    QFile::setPermissions(UCPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadFile(UCPath()), user);
    EXPECT_EQ(ReadFile(ICPath()), builtIn);
}

// A user library of an earlier build gets the tree index at its first open, which reads every row: damage met there
// is reported as damage found at the open is, and nothing is written to the file.
TEST_F(DataProviderTest, DamageMetWhileAddingTheTreeIndexIsReportedAndNothingWritten)
{
    DropTreeIndex(UCPath());
    {
        auto uc = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        uc->BeginTrans();
        for (int i = 0; i < 300; ++i)
            AddRow(*uc, ItemType::Category, QStringLiteral("Category %1").arg(i), -1, false, 0, false, false, false, 0,
                   QString(500, QLatin1Char('n')));
        uc->CommitTrans();
    }
    const QByteArray bytes = SpoilAPageOfItems(UCPath());
    ASSERT_FALSE(bytes.isEmpty());
    CErrHandler::Instance().Reset();
    CErrHandler::Instance().SetDestination(Folder() + QStringLiteral("error.log"));
    prompter.answers << Msg::Cancel;
    try {
        CDataProvider dp;
        ADD_FAILURE() << "opened";
    } catch (const CQuarryError& e) {
        EXPECT_EQ(e.Number(), QuarryErr::EndProgram);
    }
    ASSERT_EQ(prompter.messages.size(), 1);
    const QString text = prompter.messages.first().text;
    EXPECT_TRUE(text.contains(UCPath()) && text.contains(QLatin1String("damaged"))) << text.toStdString();
    EXPECT_EQ(CErrHandler::Instance().ErrNumber(), QuarryErr::Damaged);
    EXPECT_EQ(ReadFile(UCPath()), bytes);
}

// Another user writing when the index would be added: the library opens all the same, and gets the index later.
TEST_F(DataProviderTest, UserLibraryBusyAtItsFirstOpenGetsTheIndexLater)
{
    DropTreeIndex(UCPath());
    CErrHandler::Instance().Reset();
    CErrHandler::Instance().SetDestination(Folder() + QStringLiteral("error.log"));
    auto other = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    other->BeginTrans();
    other->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, Type, ParentID, CategoryID) VALUES ('theirs', 0, "
                                  "-1, -1)"));
    {
        CDataProvider dp;
        EXPECT_TRUE(prompter.messages.isEmpty());
        EXPECT_FALSE(dp.UserReadOnly());
        EXPECT_FALSE(HasIndex(*dp.UserDatabase(), QStringLiteral("idxItemTree")));
        EXPECT_EQ(CErrHandler::Instance().ErrNumber(), QuarryErr::RowLocked) << "the delay is logged";
    }
    other->CommitTrans();
    other->Close();
    CDataProvider dp;
    EXPECT_TRUE(HasIndex(*dp.UserDatabase(), QStringLiteral("idxItemTree")));
    EXPECT_EQ(Titles(*dp.UserTreeItems()), QStringList({QStringLiteral("theirs")}));
}

// A look-up reads each column as the row holds it, whatever was read before and whichever columns are asked for.
TEST_P(DataProviderOnBothTest, LookupsReadEveryColumnAsTheRowHoldsIt)
{
    CDataProvider dp;
    Database& uc = *dp.UserDatabase();
    const QDateTime created(QDate(2025, 7, 8), QTime(9, 10, 11, 12));
    uc.Execute(
        QStringLiteral("INSERT INTO tblItemDetails (Type, ParentID, CategoryID, Title, Description, Code, "
                       "CodeRTF, Notes, CreatedBy, DateCreated, ReadOnly) VALUES (4, 7, 8, ?, ?, ?, ?, ?, ?, ?, -1)"),
        {QStringLiteral("Größe"), QStringLiteral("Ελληνικά ✓"), QStringLiteral("Sub A()\r\nEnd Sub"),
         QStringLiteral("{\\rtf1 Sub A()}"), QString(), QStringLiteral("ann"), created});
    const qint32 id = IdOf(uc, QStringLiteral("Größe"));
    const qint32 other = AddRow(uc, ItemType::Category, QStringLiteral("Other"), -1, false, 0, false, false);

    auto expected = uc.OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails WHERE ItemID = ?"),
                                     RecordsetType::Snapshot, {id});
    ASSERT_FALSE(expected->Eof());
    for (int round = 0; round < 2; ++round) {
        // Between rounds the cursor moves to another row and back, with a column read there.
        Recordset* row = dp.TempCurrentItemDetail(id, false);
        ASSERT_FALSE(row->NoMatch());
        ASSERT_EQ(row->FieldCount(), expected->FieldCount());
        for (int i = expected->FieldCount() - 1; i >= 0; --i) {
            const QVariant want = expected->Field(i);
            const QVariant got = row->Field(expected->FieldName(i));
            EXPECT_EQ(got.isValid(), want.isValid()) << expected->FieldName(i).toStdString();
            EXPECT_EQ(got.metaType(), want.metaType()) << expected->FieldName(i).toStdString();
            EXPECT_EQ(got, want) << expected->FieldName(i).toStdString();
            EXPECT_EQ(row->Field(i), want) << "read twice: " << expected->FieldName(i).toStdString();
        }
        EXPECT_EQ(row->Field(QStringLiteral("DateCreated")).toDateTime(), created);
        EXPECT_EQ(dp.TempCurrentItemDetail(other, false)->Field(QStringLiteral("Title")).toString(),
                  QStringLiteral("Other"));
        EXPECT_EQ(dp.GetCategoryName(other, false), QStringLiteral("Other"));
    }

    // The current item is found the same way and is edited from what the file holds.
    dp.SetCurrentItemDetail(id, false);
    Recordset* current = dp.CurrentItemDetails();
    ASSERT_NE(current, nullptr);
    current->Edit();
    EXPECT_EQ(current->Field(QStringLiteral("Description")).toString(), QStringLiteral("Ελληνικά ✓"));
    current->SetField(QStringLiteral("Notes"), QStringLiteral("noted"));
    current->Update();
    EXPECT_EQ(current->Field(QStringLiteral("Notes")).toString(), QStringLiteral("noted"));
    EXPECT_EQ(current->Field(QStringLiteral("Title")).toString(), QStringLiteral("Größe"));
    EXPECT_EQ(current->Field(QStringLiteral("DateCreated")).toDateTime(), created);
}

TEST_P(DataProviderOnBothTest, HasDeclarationLooksInTheOtherLibraryToo)
{
    CDataProvider dp;
    const qint32 mod = IdOf(*dp.InternalDatabase(), QStringLiteral("modStrings"));
    const qint32 cls = IdOf(*dp.InternalDatabase(), QStringLiteral("CBuilder"));
    EXPECT_TRUE(dp.HasDeclaration(mod, true));
    EXPECT_FALSE(dp.HasDeclaration(cls, true));
    // A user module numbered like the built-in one, without declarations, answers with the built-in one's.
    EXPECT_TRUE(dp.HasDeclaration(mod, false));
    AddRow(*dp.UserDatabase(), ItemType::Member, QStringLiteral("(Declarations)"), cls, true, 1, true, false, true, 0);
    EXPECT_TRUE(dp.HasDeclaration(cls, true));
}

TEST_F(DataProviderTest, ReservedWordsComeBackInTheirStoredSpelling)
{
    CDataProvider dp;
    struct Case
    {
        QString word;
        bool found;
        QString after;
    } cases[] = {
        {QStringLiteral("dim"), true, QStringLiteral("Dim")},
        {QStringLiteral("DEBUG"), true, QStringLiteral("Debug")},
        {QStringLiteral("Dim"), true, QStringLiteral("Dim")},
        {QStringLiteral("dimension"), false, QStringLiteral("dimension")},
        {QStringLiteral(""), false, QStringLiteral("")},
    };
    for (Case c : cases) {
        QString word = c.word;
        EXPECT_EQ(dp.IsReservedWord(word), c.found) << c.word.toStdString();
        EXPECT_EQ(word, c.after);
    }
    EXPECT_EQ(dp.ReservedWords(), QStringList({QStringLiteral("Debug"), QStringLiteral("Dim"), QStringLiteral("End"),
                                               QStringLiteral("Function"), QStringLiteral("Public"),
                                               QStringLiteral("String")}));
}

TEST_P(DataProviderOnBothTest, DependenciesByKindOfProcedure)
{
    CDataProvider dp;
    Database& ic = *dp.InternalDatabase();
    Database& uc = *dp.UserDatabase();
    const qint32 mod = IdOf(ic, QStringLiteral("modStrings"));
    const qint32 cls = IdOf(ic, QStringLiteral("CBuilder"));
    const qint32 trim = IdOf(ic, QStringLiteral("TrimNulls"));
    const qint32 count = IdOf(ic, QStringLiteral("CountChars"));
    const qint32 icDecl = IdOf(ic, QStringLiteral("(Declarations)"));

    // Only procedures have dependencies.
    for (int type : {ItemType::Category, ItemType::Module, ItemType::Class, ItemType::Member, ItemType::Property}) {
        EXPECT_EQ(dp.Dependencies(trim, true, type, mod, true), nullptr) << type;
        EXPECT_FALSE(dp.HasDependencies(trim, true, type, mod, true)) << type;
    }
    // A built-in procedure with recorded dependencies lists them.
    auto deps = dp.Dependencies(trim, true, ItemType::Procedure, mod, true);
    ASSERT_FALSE(deps->Eof());
    EXPECT_EQ(deps->Field(QStringLiteral("DependencyID")).toInt(), count);
    EXPECT_EQ(deps->Field(QStringLiteral("InternalDependency")).toInt(), -1);
    EXPECT_EQ(deps->Field(QStringLiteral("Title")).toString(), QStringLiteral("CountChars"));
    // Without recorded ones it looks for a user declarations section under its parent; there is none.
    EXPECT_TRUE(dp.Dependencies(count, true, ItemType::Procedure, mod, true)->Eof());
    EXPECT_FALSE(dp.HasDependencies(count, true, ItemType::Procedure, mod, true));

    // A user procedure under a built-in module depends on the built-in declarations.
    auto under = dp.Dependencies(500, false, ItemType::Procedure, mod, true);
    ASSERT_FALSE(under->Eof());
    EXPECT_EQ(under->Field(QStringLiteral("ItemID")).toInt(), 500);
    EXPECT_EQ(under->Field(QStringLiteral("DependencyID")).toInt(), icDecl);
    EXPECT_EQ(under->Field(QStringLiteral("InternalDependency")).toInt(), -1);
    // Under a built-in class without declarations it falls back to the user library.
    const qint32 userDecl =
        AddRow(uc, ItemType::Member, QStringLiteral("(Declarations)"), cls, true, 1, true, false, true, 0);
    auto fallback = dp.Dependencies(501, false, ItemType::Procedure, cls, true);
    ASSERT_FALSE(fallback->Eof());
    EXPECT_EQ(fallback->Field(QStringLiteral("DependencyID")).toInt(), userDecl);
    EXPECT_EQ(fallback->Field(QStringLiteral("InternalDependency")).toInt(), 0);

    // A user procedure in a user module: its module's declarations, if any.
    const qint32 umod = AddRow(uc, ItemType::Module, QStringLiteral("modMine"), 1, true, 1, true, false);
    const qint32 proc = AddRow(uc, ItemType::Procedure, QStringLiteral("Mine"), umod, false, 1, true, false);
    EXPECT_TRUE(dp.Dependencies(proc, false, ItemType::Procedure, umod, false)->Eof());
    const qint32 decl =
        AddRow(uc, ItemType::Procedure, QStringLiteral("(Declarations)"), umod, false, 1, true, false, true, 0);
    auto own = dp.Dependencies(proc, false, ItemType::Procedure, umod, false);
    ASSERT_FALSE(own->Eof());
    EXPECT_EQ(own->Field(QStringLiteral("DependencyID")).toInt(), decl);

    // Other dependencies come from the built-in library only, by number.
    auto other = dp.OtherDependencies(trim);
    ASSERT_FALSE(other->Eof());
    EXPECT_EQ(other->Field(QStringLiteral("Dependency")).toString(), QStringLiteral("Microsoft Scripting Runtime"));
    EXPECT_TRUE(dp.OtherDependencies(count)->Eof());
}

// A user library on a server is chosen by its connection string wherever a folder may be given.
class ServerLocationTest : public DataProviderTest
{
protected:
    void SetUp() override
    {
        m_backend = StoreBackend::Server;
        DataProviderTest::SetUp();
    }
};

TEST_F(ServerLocationTest, TheRelocationLoopTakesAConnectionStringAndKeepsNoPassword)
{
    QTemporaryDir empty;
    SetUCDBPath(empty.path() + QLatin1Char('/'));
    prompter.folders << m_serverUrl + QStringLiteral("&password=secret");
    CDataProvider dp;
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(dp.UserDatabase()->IsServer());
    EXPECT_EQ(dp.UserDatabaseName(), GetUCDBPath());
    EXPECT_TRUE(GetUCDBPath().startsWith(QStringLiteral("postgresql://"))) << GetUCDBPath().toStdString();
    EXPECT_FALSE(GetUCDBPath().contains(QStringLiteral("secret"))) << "a password is never stored";
    EXPECT_EQ(GetICDBFolder(), Folder()) << "the built-in library stays where it was";
}

// A user library on a server that this login may only read, or a server that only reads (a standby), opens
// read-only and says why, as a read-only file does.
TEST_F(ServerLocationTest, ALibraryTheServerLetsUsOnlyReadOpensReadOnly)
{
    const QString reader = QStringLiteral("quarry_reader_%1").arg(QCoreApplication::applicationPid());
    struct Case
    {
        const char* name;
        QStringList setUp;
        QString user;
        QString reason;
    } cases[] = {
        {"a login that may only read",
         {QStringLiteral("CREATE ROLE %1 LOGIN").arg(reader),
          QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(reader),
          QStringLiteral("GRANT SELECT ON ALL SEQUENCES IN SCHEMA public TO %1").arg(reader)},
         reader,
         QStringLiteral("the server lets the login '%1' only read it").arg(reader)},
        {"a server that only reads",
         {QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(m_serverDatabase)},
         QString(),
         QStringLiteral("the server only reads (a standby or a read-only server)")},
    };
    for (const Case& c : cases) {
        {
            auto admin = DbEngine::Instance().OpenDatabase(m_serverUrl, false, false);
            for (const QString& sql : c.setUp)
                admin->Execute(sql);
        }
        QUrl url(m_serverUrl);
        if (!c.user.isEmpty()) {
            QUrlQuery query(url);
            query.removeAllQueryItems(QStringLiteral("user"));
            query.addQueryItem(QStringLiteral("user"), c.user);
            url.setQuery(query);
        }
        SetUCDBPath(url.toString());
        {
            CDataProvider dp;
            EXPECT_TRUE(prompter.messages.isEmpty()) << c.name;
            EXPECT_TRUE(dp.UserReadOnly()) << c.name;
            EXPECT_EQ(dp.UserReadOnlyReason().toStdString(), c.reason.toStdString());
            try {
                dp.UserDatabase()->Execute(QStringLiteral("DELETE FROM tblItemDetails"));
                ADD_FAILURE() << c.name << ": a write went through";
            } catch (const CQuarryError& e) {
                EXPECT_EQ(e.Number(), QuarryErr::ReadOnly) << c.name << ": " << e.Description().toStdString();
            }
        }
    }
    auto admin = DbEngine::Instance().OpenDatabase(m_serverUrl, false, false);
    admin->Execute(QStringLiteral("SET default_transaction_read_only = off"));
    admin->Execute(QStringLiteral("DROP OWNED BY %1").arg(reader));
    admin->Execute(QStringLiteral("DROP ROLE %1").arg(reader));
}

TEST_F(ServerLocationTest, ALocationIsValidOnlyWhenTheServerHoldsTheDatabase)
{
    EXPECT_TRUE(CDataProvider::ValidateUserDatabaseLocation(m_serverUrl));
    QUrl missing(m_serverUrl);
    missing.setPath(QStringLiteral("/quarry_no_such_database"));
    EXPECT_FALSE(CDataProvider::ValidateUserDatabaseLocation(missing.toString()));
    EXPECT_TRUE(CDataProvider::ValidateUserDatabaseLocation(Folder())) << "a folder still works";
}

TEST(UserLocation, SettingsAndDisplayNeverCarryAPassword)
{
    struct Case
    {
        const char* typed;
        const char* setting;
        const char* shown;
    } cases[] = {
        {"  /srv/code  ", "/srv/code/", "/srv/code/qrryuc50.mdb"},
        {"postgresql://ann:secret@db.example:5433/team?sslmode=require",
         "postgresql://ann@db.example:5433/team?sslmode=require", "team on db.example:5433"},
        {"postgresql:///team?host=/run/pg&password=secret&user=ann", "postgresql:///team?host=/run/pg&user=ann",
         "team on /run/pg"},
        {"postgres://db.example", "postgres://db.example", "(default database) on db.example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString setting = UserLocationSetting(QString::fromLatin1(c.typed));
        EXPECT_EQ(setting, QString::fromLatin1(c.setting));
        EXPECT_EQ(UserLibraryShown(UserLibraryIn(setting)), QString::fromLatin1(c.shown));
        EXPECT_FALSE(UserLibraryShown(QString::fromLatin1(c.typed)).contains(QStringLiteral("secret")));
    }
}

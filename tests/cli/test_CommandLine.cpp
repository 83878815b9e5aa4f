/*
 * Runs the real program as a child process and checks what each command (list, show, export,
 * search, check, help) writes and the exit status it returns. The tests also cover what the
 * dynamic loader reports it loaded, where the program looks for its window part, and whether
 * option values are written back. The fixture opens both library files directly, reads the keys of
 * some built-in items, adds user items whose text is full of quotes, percent signs, dashes and
 * letters beyond ASCII, and closes both files before any run. The statuses these cases expect are
 * 0 for success, 1 for nothing found or a problem reported, 2 for a usage error with nothing on
 * standard output, and 3 when a library cannot be opened.
 */
#include "CliProcess.h"
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "app/CRegistry.h"
#include "browse/frmQuarry.h"
#include "browse/ucQuarry.h"
#include "cli/CCommandLine.h"
#include "platform/ui/CModalRunner.h"
#include "search/frmSearch.h"
#include "search/ucQueryResults.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{
// Line ending of every export run below, since each is given --crlf; output without it uses a bare
// line feed.
const QString CRLF = QStringLiteral("\r\n");

// The first column of every output line: the keys of a listing or of search results.
QStringList FirstColumn(const QString& out)
{
    // Blank lines are skipped, and section() returns the whole line when it has no tab, so a line
    // of shown code such as "Sub Odd()" comes back whole.
    QStringList keys;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        keys << line.section(QLatin1Char('\t'), 0, 0);
    return keys;
}

// A title holding a double quote, percent, star, semicolon, double dash and non-ASCII letters,
// each of which means something to a shell, to SQL or to a pattern.
const QString OddTitle = QStringLiteral("Odd \"q\" 50% *;-- Größe");
// A tab, a backslash, CR LF, a control character, quotes and Cyrillic; JSON must keep them
// exactly, while a text search line turns the tab into one blank and CR LF into two.
const QString OddDescription = QStringLiteral("a\tb\\c\r\nd\x01 \"e\" / Щ");
} // namespace

// Both libraries of the fixture, with user items beside the built-in ones: a user category with a module and a class,
// and user modules under the built-in category, one of them named as a built-in one.
class CommandLineTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        // The options cache is dropped so that the user name written below is what gets read.
        COptions::Reset();
        LibraryFixture::SetUp();
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                                QStringLiteral("Ann"), CRegistry::KindText);
        // The built-in library is opened with the password from GetICDBPassword, only to read the
        // ids of four of its items, and is closed before any run of the program.
        auto ic = DbEngine::Instance().OpenDatabase(ICPath(), false, true, QStringLiteral(";PWD=") + GetICDBPassword());
        strings = IdOf(*ic, QStringLiteral("Strings"));
        // Keys built with true for ids read from the built-in database; the test compares them
        // with the first column the program prints.
        trim = MakeKey(IdOf(*ic, QStringLiteral("TrimNulls")), true);
        countChars = MakeKey(IdOf(*ic, QStringLiteral("CountChars")), true);
        append = MakeKey(IdOf(*ic, QStringLiteral("Append")), true);
        ic->Close();

        // The user library is opened writable and without a password to receive the fixture's own
        // items.
        auto uc = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        Database& db = *uc;
        mineCategory = AddRow(db, ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
        const qint32 modMine =
            AddRow(db, ItemType::Module, QStringLiteral("modMine"), mineCategory, false, mineCategory, false, false);
        modMineKey = MakeKey(modMine, false);
        // The module's declarations keep their three-space indent; the export cases expect it
        // unchanged.
        declarations = MakeKey(AddRow(db, ItemType::Procedure, QStringLiteral("(Declarations)"), modMine, false,
                                      mineCategory, false, false, true, 0, QStringLiteral("   Private x\r\n")),
                               false);
        // Code indented by three and by one space, with a comment line, used to show that user
        // code is exported exactly as stored.
        mine = MakeKey(AddRow(db, ItemType::Procedure, QStringLiteral("Mine"), modMine, false, mineCategory, false,
                              false, false, 1, QStringLiteral("Sub Mine()\r\n   ' odd\r\n x\r\nEnd Sub")),
                       false);
        // Values are bound as parameters, so the quote, semicolon and double dash reach the row as
        // text; --notes, --details and --created-by later expect them back unchanged, with CR LF
        // turned into a line feed.
        db.Execute(
            QStringLiteral("UPDATE tblItemDetails SET Notes = ?, Description = ?, CreatedBy = ? WHERE ItemID = ?"),
            {QStringLiteral("50% done; it's \"quoted\" -- Größe\r\nsecond line"), QStringLiteral("Mine's own * helper"),
             QStringLiteral("O'Brien; --"), GetIndex(mine)});
        const qint32 cls =
            AddRow(db, ItemType::Class, QStringLiteral("CMine"), mineCategory, false, mineCategory, false, false);
        cmine = MakeKey(cls, false);
        // The class carries an example, which a member's --example later expects to find as its
        // own.
        db.Execute(QStringLiteral("UPDATE tblItemDetails SET Example = ? WHERE ItemID = ?"),
                   {QStringLiteral("Dim c As New CMine\r\nc.Go"), cls});
        go = MakeKey(AddRow(db, ItemType::Member, QStringLiteral("Go"), cls, false, mineCategory, false, false, false,
                            2, QStringLiteral("Public Sub Go()\r\nEnd Sub")),
                     false);
        // A user module placed under the built-in Strings category, so its path reads
        // "Strings/modOdd (User)/...".
        const qint32 odd = AddRow(db, ItemType::Module, QStringLiteral("modOdd"), strings, true, strings, true, false);
        oddProc = MakeKey(AddRow(db, ItemType::Procedure, OddTitle, odd, false, strings, true, false, false, 1,
                                 QStringLiteral("Sub Odd()\r\n' Größe 100%\r\nEnd Sub")),
                          false);
        db.Execute(QStringLiteral("UPDATE tblItemDetails SET Description = ? WHERE ItemID = ?"),
                   {OddDescription, GetIndex(oddProc)});
        // The title starts with "--", so only an argument after "--" can search for it.
        dashProc = MakeKey(AddRow(db, ItemType::Procedure, QStringLiteral("--code path"), odd, false, strings, true,
                                  false, false, 1, QStringLiteral("Sub DashDash()\r\nEnd Sub")),
                           false);
        // A user module with the same name as the built-in modStrings, so the path
        // "Strings/modStrings" names two items and a " (User)" mark is needed to pick one.
        userModStrings = MakeKey(
            AddRow(db, ItemType::Module, QStringLiteral("modStrings"), strings, true, strings, true, false), false);
        uc->Close();
    }
    void TearDown() override
    {
        // Clears any modal script, then drops the window and provider before the options and the
        // fixture's files.
        CModalRunner::SetScript({});
        window.reset();
        provider.reset();
        COptions::Reset();
        LibraryFixture::TearDown();
    }

    // These stay -1 and empty until SetUp fills them; each key is a string as the program prints
    // it.
    qint32 strings = -1, mineCategory = -1;
    QString trim, countChars, append, modMineKey, declarations, mine, cmine, go, oddProc, dashProc, userModStrings;
    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<frmQuarry> window;
};

TEST(ProgramSplit, TheProgramNeedsNothingOfTheWidgets)
{
    // "readelf -d" lists the shared libraries the program needs; without the tool the test is
    // skipped rather than failed.
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(QUARRY_EXE)});
    if (!readelf.waitForFinished() || readelf.exitCode() != 0)
        GTEST_SKIP() << "readelf is not there";
    const QString dynamic = QString::fromUtf8(readelf.readAllStandardOutput());
    ASSERT_TRUE(dynamic.contains(QStringLiteral("libQt6Core"))) << dynamic.toStdString();
    // The program itself must need Qt Core but neither Widgets nor PrintSupport; only a
    // later-loaded part may bring those in.
    EXPECT_FALSE(dynamic.contains(QStringLiteral("Widgets"))) << dynamic.toStdString();
    EXPECT_FALSE(dynamic.contains(QStringLiteral("PrintSupport"))) << dynamic.toStdString();
}

// The dynamic loader names every file it loads, at start and later (plugins, modules): a command loads no widgets,
// the window does.
TEST_F(CommandLineTest, ACommandLoadsNoWidgetsAndTheWindowDoes)
{
    QProcessEnvironment env = NoDisplay();
    // With LD_DEBUG=files the GNU dynamic loader traces every file it loads on standard error,
    // which is why the checks below read err.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const Ran list = Quarry({QStringLiteral("list")}, env);
    ASSERT_EQ(list.status, 0) << Describe(list);
    // Confirms that the trace is there at all, so the negative checks after it mean something.
    ASSERT_TRUE(list.err.contains(QStringLiteral("libQt6Core.so"))) << "the loader's trace is missing";
    EXPECT_FALSE(list.err.contains(QStringLiteral("libQt6Widgets"))) << list.err.toStdString();

    // The offscreen platform lets the window come up without a display, and the exit variable
    // makes it quit once shown, writing a line that starts with "shown ".
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUARRY_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    const Ran shown = Quarry({}, env);
    EXPECT_EQ(shown.status, 0) << Describe(shown);
    EXPECT_TRUE(shown.out.startsWith(QStringLiteral("shown "))) << Describe(shown);
    EXPECT_TRUE(shown.err.contains(QStringLiteral("libquarry_window.so")));
    EXPECT_TRUE(shown.err.contains(QStringLiteral("libQt6Widgets")));
    // Printing's library waits for the first print or print set-up.
    EXPECT_FALSE(shown.err.contains(QStringLiteral("libQt6PrintSupport"))) << shown.err.toStdString();
    // The window reads no picture file on its way up: Qt would try every image format plugin on the first one.
    EXPECT_FALSE(shown.err.contains(QStringLiteral("imageformats/"))) << shown.err.toStdString();
    // The PostgreSQL client (and the TLS, Kerberos and LDAP libraries under it) waits for a library on a server.
    EXPECT_FALSE(list.err.contains(QStringLiteral("libpq"))) << list.err.toStdString();
    // The client library must not be loaded for the listing or for the shown window.
    EXPECT_FALSE(shown.err.contains(QStringLiteral("libpq"))) << shown.err.toStdString();
}

// The client library is loaded when a library on a server is opened; when it cannot be, the message says which
// library is missing rather than that the server cannot be reached.
TEST_F(CommandLineTest, AServerLibraryWithoutTheClientLibrarySaysWhichIsMissing)
{
    // The user library points at a server on a socket folder that does not exist, while the
    // variable below points the client library at a missing file; the expected status is 3, and
    // the message names the library path rather than the server.
    SetUCDBPath(QStringLiteral("postgresql://quarry@/library?host=/nonexistent"));
    QProcessEnvironment env = NoDisplay();
    env.insert(QStringLiteral("QUARRY_LIBPQ"), QStringLiteral("/nonexistent/libpq.so.5"));
    const Ran check = Quarry({QStringLiteral("check")}, env);
    EXPECT_EQ(check.status, 3) << Describe(check);
    EXPECT_TRUE(check.err.contains(QStringLiteral("PostgreSQL client library (/nonexistent/libpq.so.5)")))
        << Describe(check);
}

TEST_F(CommandLineTest, EachCommandSaysWhatItFoundWithItsExitStatus)
{
    // One command's expected result.
    struct Case
    {
        const char* name;
        QStringList args;
        int status;
        QString out;    // expected standard output, exactly; unchecked when null
        QString errHas; // a part of standard error; standard error must be empty when null
    };
    // Stored CR LF comes out as a bare line feed unless --crlf is given.
    const QString trimCode = QStringLiteral("Public Function TrimNulls(s As String) As String\nEnd Function\n");
    // Depth is shown as two blanks per level below the listed branch: modMine at its root gets
    // none and its procedures get two; the user's items carry " (User)".
    const Case cases[] = {
        {"a branch of the tree",
         {QStringLiteral("list"), QStringLiteral("Mine/modMine")},
         0,
         modMineKey + QStringLiteral("\tModule\tmodMine (User)\n") + declarations +
             QStringLiteral("\tDeclarations\t  (Declarations) (User)\n") + mine +
             QStringLiteral("\tProcedure\t  Mine (User)\n"),
         QString()},
        {"no such branch",
         {QStringLiteral("list"), QStringLiteral("Nowhere")},
         1,
         QString(),
         QStringLiteral("no branch at 'Nowhere'")},
        {"list takes one branch",
         {QStringLiteral("list"), QStringLiteral("a"), QStringLiteral("b")},
         2,
         QString(),
         QStringLiteral("usage: quarry list")},
        {"show by key", {QStringLiteral("show"), trim}, 0, trimCode, QString()},
        {"show by path",
         {QStringLiteral("show"), QStringLiteral("Strings/modStrings/TrimNulls")},
         0,
         trimCode,
         QString()},
        {"letter case is forgiven in a path",
         {QStringLiteral("show"), QStringLiteral("strings/MODSTRINGS/trimnulls")},
         0,
         trimCode,
         QString()},
        {"a class shows its members",
         {QStringLiteral("show"), cmine},
         0,
         QStringLiteral("Public Sub Go()\nEnd Sub\n\n"),
         QString()},
        {"notes",
         {QStringLiteral("show"), mine, QStringLiteral("--notes")},
         0,
         QStringLiteral("50% done; it's \"quoted\" -- Größe\nsecond line\n"),
         QString()},
        {"a member's example is its class's",
         {QStringLiteral("show"), go, QStringLiteral("--example")},
         0,
         QStringLiteral("Dim c As New CMine\nc.Go\n"),
         QString()},
        {"CR LF kept when asked",
         {QStringLiteral("show"), go, QStringLiteral("--crlf")},
         0,
         QStringLiteral("Public Sub Go()\r\nEnd Sub\r\n"),
         QString()},
        {"no such key",
         {QStringLiteral("show"), QStringLiteral("U999")},
         1,
         QString(),
         QStringLiteral("no item has the key U999")},
        {"no such path",
         {QStringLiteral("show"), QStringLiteral("Strings/modStrings/Nope")},
         1,
         QString(),
         QStringLiteral("no item at 'Strings/modStrings/Nope'")},
        {"a path naming two items",
         {QStringLiteral("show"), QStringLiteral("Strings/modStrings")},
         2,
         QString(),
         userModStrings + QStringLiteral("\tStrings/modStrings (User)")},
        {"the user's mark picks one",
         {QStringLiteral("list"), QStringLiteral("Strings/modStrings (User)")},
         0,
         userModStrings + QStringLiteral("\tModule\tmodStrings (User)\n"),
         QString()},
        {"show needs an item", {QStringLiteral("show")}, 2, QString(), QStringLiteral("usage: quarry show")},
        {"one part at a time",
         {QStringLiteral("show"), mine, QStringLiteral("--notes"), QStringLiteral("--example")},
         2,
         QString(),
         QStringLiteral("one at a time")},
        {"an unknown option",
         {QStringLiteral("show"), mine, QStringLiteral("--colour")},
         2,
         QString(),
         QStringLiteral("unknown option --colour")},
        {"a flag takes no value",
         {QStringLiteral("show"), mine, QStringLiteral("--notes=yes")},
         2,
         QString(),
         QStringLiteral("--notes takes no value")},
        {"a bad library",
         {QStringLiteral("list"), QStringLiteral("--library"), QStringLiteral("all")},
         2,
         QString(),
         QStringLiteral("--library takes built-in, user or both")},
        {"search",
         {QStringLiteral("search"), QStringLiteral("trim")},
         0,
         trim + QStringLiteral("\tStrings\tmodStrings.TrimNulls\t\n"),
         QString()},
        {"nothing found",
         {QStringLiteral("search"), QStringLiteral("zzz")},
         1,
         QString(),
         QStringLiteral("nothing found")},
        {"blank search text",
         {QStringLiteral("search"), QStringLiteral("  ")},
         2,
         QString(),
         QStringLiteral("the search text is empty")},
        {"a missing option value",
         {QStringLiteral("search"), QStringLiteral("x"), QStringLiteral("--category")},
         2,
         QString(),
         QStringLiteral("--category needs a value NAME")},
        {"no such category",
         {QStringLiteral("search"), QStringLiteral("x"), QStringLiteral("--category=Nope")},
         2,
         QString(),
         QStringLiteral("no category is named 'Nope'")},
        {"a bad day",
         {QStringLiteral("search"), QStringLiteral("x"), QStringLiteral("--created-since"), QStringLiteral("1/2/2026")},
         2,
         QString(),
         QStringLiteral("YYYY-MM-DD")},
        {"a tab width out of range",
         {QStringLiteral("export"), trim, QStringLiteral("--tab-width"), QStringLiteral("100")},
         2,
         QString(),
         QStringLiteral("--tab-width takes a number from 0 to 99")},
        {"a tab width that is no number",
         {QStringLiteral("export"), trim, QStringLiteral("--tab-width=x")},
         2,
         QString(),
         QStringLiteral("not 'x'")},
        {"a category has no code",
         {QStringLiteral("export"), QStringLiteral("Mine")},
         1,
         QString(),
         QStringLiteral("a category has no code to export")},
        {"check", {QStringLiteral("check")}, 0, QString(), QString()},
        {"check takes no arguments",
         {QStringLiteral("check"), QStringLiteral("x")},
         2,
         QString(),
         QStringLiteral("too many arguments")},
    };
    // Every case runs as its own process with the default environment, so one failing case does
    // not affect the next.
    for (const Case& c : cases) {
        const Ran r = Quarry(c.args);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << Describe(r);
        if (!c.out.isNull()) {
            EXPECT_EQ(r.out, c.out) << c.name;
        }
        if (c.errHas.isNull()) {
            EXPECT_EQ(r.err, QString()) << c.name;
        } else {
            EXPECT_TRUE(r.err.contains(c.errHas)) << c.name << "\n" << Describe(r);
        }
        // Usage and open failures (2, 3) must leave standard output empty; statuses 0 and 1 may
        // print.
        if (c.status != 0 && c.status != 1) {
            EXPECT_EQ(r.out, QString()) << c.name << ": a failure prints nothing on standard output";
        }
    }
}

TEST_F(CommandLineTest, TheWholeTreeListsBothLibrariesWithKeysAndMarks)
{
    const Ran all = Quarry({QStringLiteral("list")});
    ASSERT_EQ(all.status, 0) << Describe(all);
    const QStringList lines = all.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Built-in children first, the user's after them, each under its parent.
    const QString strings = MakeKey(this->strings, true);
    const qsizetype at = lines.indexOf(strings + QStringLiteral("\tCategory\tStrings"));
    ASSERT_GE(at, 0) << all.out.toStdString();
    // In the whole tree, depth counts from the root, so modOdd's procedure under Strings gets four
    // blanks.
    EXPECT_TRUE(lines.contains(oddProc + QStringLiteral("\tProcedure\t    ") + OddTitle + QStringLiteral(" (User)")));
    EXPECT_TRUE(lines.contains(append + QStringLiteral("\tMember\t    Append")));
    EXPECT_TRUE(lines.contains(MakeKey(mineCategory, false) + QStringLiteral("\tCategory\tMine (User)")));
    // Built-in children come before user ones under the same parent.
    EXPECT_LT(lines.indexOf(trim + QStringLiteral("\tProcedure\t    TrimNulls")),
              lines.indexOf(userModStrings + QStringLiteral("\tModule\t  modStrings (User)")));
    // removeDuplicates returns how many it removed, so 0 means every key appears once.
    EXPECT_EQ(FirstColumn(all.out).removeDuplicates(), 0) << "every item once";

    // Each library alone.
    const Ran builtIn = Quarry({QStringLiteral("list"), QStringLiteral("--library"), QStringLiteral("built-in")});
    EXPECT_FALSE(builtIn.out.contains(QStringLiteral("(User)")));
    EXPECT_TRUE(builtIn.out.contains(trim));
    const Ran user = Quarry({QStringLiteral("list"), QStringLiteral("--library=user")});
    EXPECT_FALSE(user.out.contains(trim));
    // A user item under a built-in module brings its parents along.
    EXPECT_TRUE(user.out.contains(strings + QStringLiteral("\tCategory\tStrings\n"))) << user.out.toStdString();
    EXPECT_TRUE(user.out.contains(oddProc));
}

TEST_F(CommandLineTest, JsonDocumentsCarryKeysTitlesTypesLibraryCategoryParentAndDescription)
{
    const Ran list = Quarry({QStringLiteral("list"), QStringLiteral("Mine"), QStringLiteral("--json")});
    ASSERT_EQ(list.status, 0) << Describe(list);
    const QJsonArray items = QJsonDocument::fromJson(list.out.toUtf8()).array();
    QJsonObject mineItem;
    for (const QJsonValue& v : items) {
        // The item is looked up by key, so the order of the array does not matter.
        if (v.toObject().value(QStringLiteral("key")).toString() == mine)
            mineItem = v.toObject();
    }
    EXPECT_EQ(mineItem.value(QStringLiteral("title")).toString(), QStringLiteral("Mine"));
    EXPECT_EQ(mineItem.value(QStringLiteral("type")).toString(), QStringLiteral("Procedure"));
    EXPECT_EQ(mineItem.value(QStringLiteral("library")).toString(), QStringLiteral("user"));
    EXPECT_EQ(mineItem.value(QStringLiteral("category")).toString(), QStringLiteral("Mine"));
    EXPECT_EQ(mineItem.value(QStringLiteral("parent")).toString(), QStringLiteral("modMine"));
    EXPECT_EQ(mineItem.value(QStringLiteral("description")).toString(), QStringLiteral("Mine's own * helper"));

    // Quotes, backslashes and control characters survive the trip through JSON exactly.
    const Ran odd = Quarry({QStringLiteral("list"), QStringLiteral("Strings/modOdd"), QStringLiteral("--json")});
    const QJsonArray oddItems = QJsonDocument::fromJson(odd.out.toUtf8()).array();
    // Three items: modOdd itself and its two procedures.
    ASSERT_EQ(oddItems.size(), 3) << odd.out.toStdString();
    QJsonObject oddItem;
    for (const QJsonValue& v : oddItems) {
        if (v.toObject().value(QStringLiteral("key")).toString() == oddProc)
            oddItem = v.toObject();
    }
    EXPECT_EQ(oddItem.value(QStringLiteral("title")).toString(), OddTitle);
    EXPECT_EQ(oddItem.value(QStringLiteral("description")).toString(), OddDescription);
    // Each user item in the path carries its own " (User)" mark, and the title stays raw,
    // slash-free as it is.
    EXPECT_EQ(oddItem.value(QStringLiteral("path")).toString(),
              QStringLiteral("Strings/modOdd (User)/") + OddTitle + QStringLiteral(" (User)"));
    const Ran oddShown =
        Quarry({QStringLiteral("show"), oddProc, QStringLiteral("--details"), QStringLiteral("--json")});
    EXPECT_EQ(QJsonDocument::fromJson(oddShown.out.toUtf8()).object().value(QStringLiteral("description")).toString(),
              OddDescription);
    // In text, one line per item whatever the description holds.
    const Ran oddFound = Quarry({QStringLiteral("search"), QStringLiteral("--description"), QStringLiteral("Щ")});
    // A text search line holds key, category, parent.title and description; the description's tab
    // becomes one blank and its CR LF two, so the item still fills one line.
    EXPECT_EQ(oddFound.out, oddProc + QStringLiteral("\tStrings\tmodOdd.") + OddTitle +
                                QStringLiteral("\ta b\\c  d\x01 \"e\" / Щ\n"));

    const Ran show = Quarry({QStringLiteral("show"), trim, QStringLiteral("--details"), QStringLiteral("--json")});
    const QJsonObject details = QJsonDocument::fromJson(show.out.toUtf8()).object();
    EXPECT_EQ(details.value(QStringLiteral("library")).toString(), QStringLiteral("built-in"));
    EXPECT_EQ(details.value(QStringLiteral("parent")).toString(), QStringLiteral("modStrings"));
    // TrimNulls is expected to depend on exactly one item, CountChars, and also to list one
    // dependency that is not an item.
    const QJsonArray deps = details.value(QStringLiteral("dependencies")).toArray();
    ASSERT_EQ(deps.size(), 1) << show.out.toStdString();
    EXPECT_EQ(deps.at(0).toObject().value(QStringLiteral("key")).toString(), countChars);
    EXPECT_EQ(details.value(QStringLiteral("otherDependencies")).toArray().at(0).toString(),
              QStringLiteral("Microsoft Scripting Runtime"));

    const Ran search = Quarry({QStringLiteral("search"), QStringLiteral("mine"), QStringLiteral("--json")});
    const QJsonArray results =
        QJsonDocument::fromJson(search.out.toUtf8()).object().value(QStringLiteral("results")).toArray();
    QStringList keys;
    for (const QJsonValue& v : results)
        keys << v.toObject().value(QStringLiteral("key")).toString();
    // The expected order is the category, module, procedure and class that match "mine".
    EXPECT_EQ(keys, QStringList({MakeKey(mineCategory, false), modMineKey, mine, cmine})) << search.out.toStdString();

    const Ran check = Quarry({QStringLiteral("check"), QStringLiteral("--json")});
    const QJsonObject report = QJsonDocument::fromJson(check.out.toUtf8()).object();
    EXPECT_TRUE(report.value(QStringLiteral("ok")).toBool()) << check.out.toStdString();
    const QJsonArray libraries = report.value(QStringLiteral("libraries")).toArray();
    ASSERT_EQ(libraries.size(), 2);
    // The second library is the user's, and its ten items are exactly those SetUp added: Mine,
    // modMine, (Declarations), Mine, CMine, Go, modOdd, its two procedures and modStrings.
    EXPECT_EQ(libraries.at(1).toObject().value(QStringLiteral("items")).toInt(), 10);
    EXPECT_EQ(libraries.at(1).toObject().value(QStringLiteral("path")).toString(), UCPath());
}

TEST_F(CommandLineTest, DetailsListTheDependencies)
{
    const Ran r = Quarry({QStringLiteral("show"), trim, QStringLiteral("--details")});
    ASSERT_EQ(r.status, 0) << Describe(r);
    // Labels are padded to a fixed width, so the key follows "Depends on:" after three blanks.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Depends on:   ") + countChars + QStringLiteral(" CountChars\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Needs:        Microsoft Scripting Runtime\n")));
    const Ran user = Quarry({QStringLiteral("show"), mine, QStringLiteral("--details")});
    // The creator text with a quote, semicolon and double dash is printed as stored.
    EXPECT_TRUE(user.out.contains(QStringLiteral("Created by:   O'Brien; --\n"))) << user.out.toStdString();
    EXPECT_TRUE(user.out.contains(QStringLiteral("Depends on:   ") + declarations)) << user.out.toStdString();
}

// The export text: the dependencies' code first when asked, built-in code re-indented by the tab width, user code
// as it was stored.
TEST_F(CommandLineTest, ExportSendsTheExportText)
{
    struct Case
    {
        const char* name;
        QStringList args;
        QString out;
    };
    const QString countCode = QStringLiteral("Public Function CountChars() As Long\r\nEnd Function");
    const QString trimCode = QStringLiteral("Public Function TrimNulls(s As String) As String\r\nEnd Function");
    // Every case runs with --crlf added, so each expected text uses CR LF throughout.
    const Case cases[] = {
        {"alone", {trim}, trimCode + CRLF},
        {"with what it needs", {trim, QStringLiteral("--with-dependencies")}, countCode + CRLF + trimCode + CRLF},
        {"user code with its declarations, never re-indented",
         {mine, QStringLiteral("--with-dependencies"), QStringLiteral("--tab-width"), QStringLiteral("8"),
          QStringLiteral("--no-comments")},
         QStringLiteral("   Private x\r\n") + CRLF + QStringLiteral("Sub Mine()\r\n   ' odd\r\n x\r\nEnd Sub") + CRLF},
        {"a class: its members' code",
         {cmine, QStringLiteral("--with-dependencies")},
         QStringLiteral("Public Sub Go()\r\nEnd Sub\r\n\r\n")},
    };
    for (const Case& c : cases) {
        const Ran r = Quarry(QStringList{QStringLiteral("export")} + c.args + QStringList{QStringLiteral("--crlf")});
        EXPECT_EQ(r.status, 0) << c.name << "\n" << Describe(r);
        EXPECT_EQ(r.out, c.out) << c.name;
    }
    // Built-in code is re-indented: two blanks are one level of the tab width.
    {
        // The built-in library is reopened writable to give TrimNulls code indented by two blanks,
        // with a comment line.
        auto ic =
            DbEngine::Instance().OpenDatabase(ICPath(), false, false, QStringLiteral(";PWD=") + GetICDBPassword());
        ic->Execute(QStringLiteral("UPDATE tblItemDetails SET Code = ? WHERE ItemID = ?"),
                    {QStringLiteral("Sub T()\r\n  x = 1\r\n  ' note\r\nEnd Sub"), GetIndex(trim)});
        ic->Close();
    }
    const Ran wide = Quarry({QStringLiteral("export"), trim, QStringLiteral("--tab-width"), QStringLiteral("5"),
                             QStringLiteral("--no-comments")});
    // With tab width 5, each two-blank level becomes five blanks; --no-comments drops the "' note"
    // line; without --crlf the lines end in a line feed.
    EXPECT_EQ(wide.out, QStringLiteral("Sub T()\n     x = 1\nEnd Sub\n"));
}

TEST_F(CommandLineTest, ALibraryThatCannotBeOpenedIsNamedAndNothingIsAsked)
{
    // Each case spoils a fresh pair of files and says what the message must hold; the folder is new every time.
    struct Case
    {
        const char* name;
        std::function<QString()> spoil;
    };
    // The expected messages start with these prefixes, one for each library.
    const QString userCode = QStringLiteral("Quarry cannot open the User Code '");
    const QString adlarCode = QStringLiteral("Quarry cannot open the Adlar Code '");
    const Case cases[] = {
        {"the user library's folder is missing",
         [&] {
             // A user library path inside a folder that does not exist.
             SetUCDBPath(Folder() + QStringLiteral("gone/"));
             return userCode + Folder() + QStringLiteral("gone/") + UCDBFileName +
                    QStringLiteral("': its folder is missing");
         }},
        {"the user library is missing",
         [&] {
             QFile::remove(UCPath());
             return userCode + UCPath() + QStringLiteral("': the file is missing");
         }},
        {"the built-in library is missing",
         [&] {
             QFile::remove(ICPath());
             return adlarCode + ICPath() + QStringLiteral("': the file is missing");
         }},
        {"the user library is no library",
         [&] {
             QFile f(UCPath());
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             // 8192 bytes of 'x' replace the user library, so the file exists but is no library.
             f.write(QByteArray(8192, 'x'));
             return userCode + UCPath() + QStringLiteral("': The file '") + UCPath() +
                    QStringLiteral("' is not a code library");
         }},
        {"the built-in library's password is wrong",
         [&] {
             // A wrong built-in password is written into the machine-wide settings.
             CRegistry(CRegistry::LocalMachine)
                 .SetKeyValue(QStringLiteral("SOFTWARE\\Adlar\\Quarry\\6.0\\Database"), QStringLiteral("ICPassword"),
                              QStringLiteral("wrong"), CRegistry::KindText);
             return adlarCode + ICPath() + QStringLiteral("': The password for '") + ICPath() +
                    QStringLiteral("' is not valid.");
         }},
    };
    for (const Case& c : cases) {
        // The fixture is rebuilt before each case, so every case spoils fresh files and settings.
        TearDown();
        SetUp();
        const QString says = c.spoil();
        // The paths are recorded before the runs, to show afterwards that no command changed them.
        const QStringList settings{GetICDBPath(), GetUCDBPath()};
        for (const char* command : {"list", "check"}) {
            const Ran r = Quarry({QString::fromLatin1(command)});
            EXPECT_EQ(r.status, 3) << c.name << "\n" << Describe(r);
            EXPECT_TRUE(r.err.contains(says)) << c.name << "\n" << Describe(r);
            EXPECT_TRUE(r.out.isEmpty()) << c.name;
            // No message-box text such as "[OK]" reaches standard error, since a command asks
            // nothing.
            EXPECT_FALSE(r.err.contains(QStringLiteral("[OK]"))) << c.name;
        }
        // Nothing was asked, and the settings still name the folders they named.
        EXPECT_EQ(QStringList({GetICDBPath(), GetUCDBPath()}), settings) << c.name;
    }
}

TEST_F(CommandLineTest, CheckReportsItemsWithoutParentsAndDamage)
{
    {
        auto uc = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        // Deleting the class leaves its member Go under a parent that no longer exists.
        uc->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE ItemID = ?"), {GetIndex(cmine)});
        uc->Close();
    }
    const Ran orphan = Quarry({QStringLiteral("check")});
    // A reported problem gives status 1, with a line naming the orphan and its missing parent.
    EXPECT_EQ(orphan.status, 1) << Describe(orphan);
    EXPECT_TRUE(orphan.out.contains(QStringLiteral("problem: ") + go +
                                    QStringLiteral(" 'Go' lies under a missing parent ") + cmine))
        << orphan.out.toStdString();

    // Enough rows for the table to span many pages, then one of them zeroed.
    {
        auto uc = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        uc->BeginTrans();
        // 400 fillers of 200 characters each, added in one transaction, spread the table over many
        // pages so that one page can be spoiled without touching the rest.
        for (int i = 0; i < 400; ++i)
            AddRow(*uc, ItemType::Procedure, QStringLiteral("Filler%1").arg(i), GetIndex(modMineKey), false,
                   mineCategory, false, false, false, 1, QString(200, QLatin1Char('x')));
        uc->CommitTrans();
        uc->Close();
    }
    ASSERT_FALSE(SpoilAPageOfItems(UCPath()).isEmpty());
    const Ran damaged = Quarry({QStringLiteral("check")});
    EXPECT_NE(damaged.status, 0) << Describe(damaged);
    // Either check reports the damage, or the library can no longer be opened at all (status 3).
    EXPECT_TRUE(damaged.out.contains(QStringLiteral("integrity: damaged")) || damaged.status == 3) << Describe(damaged);
}

TEST_F(CommandLineTest, HelpDescribesEveryCommandAndOption)
{
    const Ran program = Quarry({QStringLiteral("--help")});
    EXPECT_EQ(program.status, 0);
    // Every listed command must appear in the program's help, answer its own --help with status 0,
    // and name each of its options.
    for (const CCommandLine::Command& c : CCommandLine::Commands()) {
        EXPECT_TRUE(program.out.contains(QStringLiteral("  ") + c.Name)) << c.Name.toStdString();
        const Ran help = Quarry({c.Name, QStringLiteral("--help")});
        EXPECT_EQ(help.status, 0) << c.Name.toStdString();
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: quarry ") + c.Name)) << help.out.toStdString();
        for (const CCommandLine::Option& o : c.Options)
            EXPECT_TRUE(help.out.contains(QStringLiteral("--") + o.Name))
                << c.Name.toStdString() << " " << o.Name.toStdString();
    }
    // After "--" the word is an argument, not a request for help.
    const Ran searched = Quarry({QStringLiteral("search"), QStringLiteral("--"), QStringLiteral("--help")});
    // After "--", the word "--help" is search text; nothing matches it, so the status is 1.
    EXPECT_EQ(searched.status, 1) << Describe(searched);
}

// Text that means something to a shell, to SQL or to a pattern reaches the program as it was typed and is matched
// as that text.
TEST_F(CommandLineTest, HostileTextInEveryArgumentIsTakenExactly)
{
    struct Case
    {
        const char* name;
        QStringList args;
        int status;
        // The first column of each output line; for show and export, which print code without
        // tabs, these are whole lines.
        QStringList keys; // the first column of standard output
    };
    const Case cases[] = {
        {"a path of quotes, %, *, ; and -- and letters beyond ASCII",
         {QStringLiteral("list"), QStringLiteral("Strings/modOdd/") + OddTitle},
         0,
         {oddProc}},
        {"the same, as a key's path to show",
         {QStringLiteral("show"), QStringLiteral("Strings/modOdd/") + OddTitle},
         0,
         {QStringLiteral("Sub Odd()"), QStringLiteral("' Größe 100%"), QStringLiteral("End Sub")}},
        {"and to export",
         {QStringLiteral("export"), QStringLiteral("--with-dependencies"), QStringLiteral("--"),
          QStringLiteral("Strings/modOdd/") + OddTitle},
         0,
         {QStringLiteral("Sub Odd()"), QStringLiteral("' Größe 100%"), QStringLiteral("End Sub")}},
        {"a path that is SQL",
         {QStringLiteral("show"), QStringLiteral("Strings'; DROP TABLE tblItemDetails; --")},
         1,
         {}},
        {"an argument after -- that looks like an option",
         {QStringLiteral("search"), QStringLiteral("--"), QStringLiteral("--code")},
         0,
         {dashProc}},
        {"a quoted phrase with a quote and a per cent",
         {QStringLiteral("search"), QStringLiteral("\"q\" 50%")},
         0,
         {oddProc}},
        {"a star is no wildcard to the user", {QStringLiteral("search"), QStringLiteral("*;--")}, 0, {oddProc}},
        {"a lone per cent", {QStringLiteral("search"), QStringLiteral("%")}, 0, {oddProc}},
        {"letters beyond ASCII in the code",
         {QStringLiteral("search"), QStringLiteral("--code"), QStringLiteral("größe")},
         0,
         {oddProc}},
        {"a creator with a quote, ; and --",
         {QStringLiteral("search"), QStringLiteral("mine"), QStringLiteral("--created-by"),
          QStringLiteral("O'Brien; --")},
         0,
         {mine}},
        {"a category with a quote",
         {QStringLiteral("search"), QStringLiteral("x"), QStringLiteral("--category"), QStringLiteral("Mine'; --")},
         2,
         {}},
    };
    for (const Case& c : cases) {
        const Ran r = Quarry(c.args);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << Describe(r);
        EXPECT_EQ(FirstColumn(r.out), c.keys) << c.name << "\n" << Describe(r);
    }
    // The libraries are as they were.
    const Ran check = Quarry({QStringLiteral("check")});
    EXPECT_EQ(check.status, 0) << Describe(check);
}

// The command line only reads the options. Destroying the cache must not put back what it read over a change that
// another program (the window) saved meanwhile; the window's own cache does put its values back.
TEST(OptionsWriteBack, AReadingRunLeavesAChangeMadeMeanwhile)
{
    SettingsSandbox sandbox;
    const QString key = QuarryRootKey() + QStringLiteral("\\Options");
    const CRegistry registry;
    // The same steps run once without and once with write-back.
    for (const bool writeBack : {false, true}) {
        COptions::Reset();
        COptions::SetWriteBack(writeBack);
        registry.SetKeyValue(key, QStringLiteral("TabWidth"), 3, CRegistry::KindNumber);
        // Reading TabWidth fills the cache with 3.
        ASSERT_EQ(COptions::Instance().TabWidth(), 3);
        // Another program changes the value to 7 while the cache still holds 3.
        registry.SetKeyValue(key, QStringLiteral("TabWidth"), 7, CRegistry::KindNumber);
        COptions::Reset();
        // Dropping the cache writes 3 back over 7 only when write-back is on; a reading run leaves
        // 7.
        EXPECT_EQ(registry.GetKeyValue(key, QStringLiteral("TabWidth")).toInt(), writeBack ? 3 : 7) << writeBack;
    }
    // Write-back is left on for the tests that follow.
    COptions::SetWriteBack(true);
}

// Where the program looks for its window part: beside itself (a build), else in ../lib/quarry/ (an install). Without
// it the window cannot start, and the message names both places; commands still work.
TEST_F(CommandLineTest, TheWindowPartIsFoundBesideTheProgramOrWhereAnInstallPutsIt)
{
    const QString built = QFileInfo(QStringLiteral(QUARRY_EXE)).absolutePath() + QLatin1Char('/');
    const QTemporaryDir install;
    const QString bin = install.path() + QStringLiteral("/bin/");
    ASSERT_TRUE(QDir().mkpath(bin));
    // Only the program is copied into a fresh bin folder, not the window part beside it in the
    // build.
    ASSERT_TRUE(QFile::copy(built + QStringLiteral("quarry"), bin + QStringLiteral("quarry")));
    // The copy is made executable by its owner.
    QFile::setPermissions(bin + QStringLiteral("quarry"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = NoDisplay();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUARRY_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    // Starts the copied program; unlike Finish, it reports exitCode even after a crash or hang.
    const auto start = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(bin + QStringLiteral("quarry"), args);
        p.waitForFinished(120000);
        return Ran{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                   QString::fromUtf8(p.readAllStandardError())};
    };
    // Both places are named: beside the program first, then the install's folder, under bin/'s parent.
    const Ran missing = start({});
    // Without the window part, starting with no command fails with status 1.
    EXPECT_EQ(missing.status, 1) << Describe(missing);
    QStringList places;
    for (const QString& line : missing.err.split(QLatin1Char('\n'))) {
        if (line.endsWith(QStringLiteral("libquarry_window.so: not there")))
            places << line.trimmed().chopped(int(QStringLiteral(": not there").size()));
    }
    ASSERT_EQ(places.size(), 2) << Describe(missing);
    EXPECT_EQ(places.at(0), bin + QStringLiteral("libquarry_window.so"));
    // The second place is spelled relative to bin/, as bin/../lib...
    EXPECT_TRUE(places.at(1).startsWith(bin + QStringLiteral("../lib"))) << places.at(1).toStdString();
    // A command still works without the window part.
    const Ran command = start({QStringLiteral("show"), trim});
    EXPECT_EQ(command.status, 0) << Describe(command);

    const QString lib = QFileInfo(places.at(1)).absolutePath();
    ASSERT_TRUE(QDir().mkpath(lib));
    // The window part is copied to the second place, after which the window starts and shows.
    ASSERT_TRUE(QFile::copy(built + QStringLiteral("libquarry_window.so"), places.at(1)));
    const Ran installed = start({});
    EXPECT_EQ(installed.status, 0) << Describe(installed);
    EXPECT_TRUE(installed.out.startsWith(QStringLiteral("shown "))) << Describe(installed);
}

// An installed program (bin/ beside share/quarry/ holding the built-in library), run by a user without settings: the
// command makes the user's empty library in their data folder, as the window does, and asks nothing.
TEST_F(CommandLineTest, ANewUserOfAnInstalledProgramGetsAnEmptyUserLibrary)
{
    const QTemporaryDir root;
    const QString bin = root.path() + QStringLiteral("/prefix/bin/");
    const QString shared = root.path() + QStringLiteral("/prefix/share/quarry/");
    // An install layout: prefix/bin for the program and prefix/share/quarry for the built-in
    // library.
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(shared));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUARRY_EXE), bin + QStringLiteral("quarry")));
    QFile::setPermissions(bin + QStringLiteral("quarry"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QFile::copy(ICPath(), shared + ICDBFileName));

    QProcessEnvironment env = NoDisplay();
    // An empty settings folder and a private data folder stand for a user who has never run the
    // program.
    env.insert(QStringLiteral("QUARRY_SETTINGS_DIR"), root.path() + QStringLiteral("/settings"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.path() + QStringLiteral("/data"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(bin + QStringLiteral("quarry"), {QStringLiteral("check")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();
    // The user library is expected to be created under the data folder's Quarry directory.
    const QString made = root.path() + QStringLiteral("/data/Quarry/") + UCDBFileName;
    EXPECT_TRUE(QFileInfo::exists(made));
    // The check report lists the new user library with 0 items, and finds the built-in library in
    // share/quarry.
    EXPECT_TRUE(out.contains(QStringLiteral("User library: ") + made + QStringLiteral("\n  0 items")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Built-in library: ") + shared + ICDBFileName)) << out.toStdString();
}

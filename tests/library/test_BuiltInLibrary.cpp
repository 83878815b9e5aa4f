/*
 * Checks the code library the build generates beside the program: a plain SQLite client cannot
 * read it, its tree of items, dependencies, reserved words and version rows are complete and
 * consistent, and the program opens it without asking anything. The BuiltInLibrary fixture opens
 * the file for reading in SetUp, and most tests query it through Count or their own recordsets.
 * Some tests also build a CDataProvider inside a SettingsSandbox whose two library paths both name
 * the build folder. Others compare the stored items with the library's source files, read by the
 * program's own scanner and parser.
 */
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/CQuarryError.h"
#include "exchange/CAdlarParser.h"
#include "exchange/modVBIdentifiers.h"
#include "exchange/modVBSource.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

// The library files the build generated, next to the program.
class BuiltInLibrary : public ::testing::Test
{
protected:
    // Each test gets its own connection. The folder keeps its trailing slash so that ICDBFileName
    // can be appended here and the bare folder handed to SetICDBPath and SetUCDBPath later. The
    // engine is given a connect string with the password, which the plain client in
    // PlainClientCannotReadIt never gets.
    void SetUp() override
    {
        folder = QStringLiteral(QUARRY_BINARY_DIR) + QLatin1Char('/');
        db = DbEngine::Instance().OpenDatabase(folder + ICDBFileName, false, true, QStringLiteral(";PWD=58KM"));
    }
    // Returns column 0 of the first row, so the query must put a number there, e.g. SELECT
    // count(*). Each entry of params binds to one ? in order. The recordset is a temporary that is
    // dropped at the end of the statement.
    long Count(const QString& sql, const QVariantList& params = {})
    {
        return long(db->OpenRecordset(sql, RecordsetType::Snapshot, params)->Field(0).toLongLong());
    }
    QString folder;
    std::unique_ptr<Database> db;
};

// SQLite opens a file lazily and reads nothing at open, so the open is expected to succeed; only
// the first real read of a table is expected to fail.
TEST_F(BuiltInLibrary, PlainClientCannotReadIt)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(folder + ICDBFileName).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    EXPECT_NE(sqlite3_exec(raw, "SELECT count(*) FROM tblItemDetails", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed whatever the exec returned, so the handle does not outlive the test.
    sqlite3_close(raw);
}

TEST_F(BuiltInLibrary, HoldsAUsefulTreeOfCode)
{
    // These are lower bounds, not exact counts, so adding code to the library never breaks this
    // test.
    EXPECT_GE(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Type = 0 AND CategoryID = -1")), 20);
    EXPECT_GE(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Type IN (3, 5)")), 60);
    EXPECT_GE(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Type IN (4, 6, 7) AND Declaration = 0")),
              600);
    // Every module and class hangs under a category of this library and has children.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails m WHERE m.Type IN (3, 5) AND NOT EXISTS "
                                   "(SELECT 1 FROM tblItemDetails c WHERE c.ItemID = m.ParentID AND c.Type = 0)")),
              0);
    // A module or class with no row pointing at it as parent is an empty container and is counted
    // as a failure.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails m WHERE m.Type IN (3, 5) AND NOT EXISTS "
                                   "(SELECT 1 FROM tblItemDetails c WHERE c.ParentID = m.ItemID)")),
              0);
    // Children of a class are members or properties, of a module procedures; at most one declarations section each.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT count(*) FROM tblItemDetails c JOIN tblItemDetails p ON c.ParentID = "
                             "p.ItemID WHERE (p.Type = 5 AND c.Type NOT IN (6, 7)) OR (p.Type = 3 AND c.Type <> 4)")),
        0);
    // Declaration holds -1 for true and 0 for false, as the other queries here assume. A parent
    // with two -1 children would have two declarations sections.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM (SELECT ParentID FROM tblItemDetails WHERE Declaration = -1 "
                                   "GROUP BY ParentID HAVING count(*) > 1)")),
              0);
    // Every item is marked built-in and every code item has code.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE InternalCode <> -1")), 0);
    // Only Types 4, 6 and 7 must have code; category, module and class rows may leave Code null.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Type IN (4, 6, 7) AND Code IS NULL")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Title IS NULL OR Description IS NULL")),
              0);
}

// ItemID 23 is the fixed item this test and ProgramOpensTheGeneratedFilesWithoutAsking both rely
// on.
TEST_F(BuiltInLibrary, FirstItemShownIsAProcedureWithExampleAndNotes)
{
    auto rs =
        db->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails WHERE ItemID = 23"), RecordsetType::Snapshot);
    // Stops here so the field reads below never run on a missing row.
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field(QStringLiteral("Type")).toInt(), ItemType::Procedure);
    EXPECT_FALSE(ZLSIfNull(rs->Field(QStringLiteral("Code"))).isEmpty());
    EXPECT_FALSE(ZLSIfNull(rs->Field(QStringLiteral("Example"))).isEmpty());
    EXPECT_FALSE(ZLSIfNull(rs->Field(QStringLiteral("Notes"))).isEmpty());
}

TEST_F(BuiltInLibrary, DependenciesPointAtProceduresOfTheLibrary)
{
    EXPECT_GE(Count(QStringLiteral("SELECT count(*) FROM tblDependencies")), 10);
    // The LEFT JOIN leaves i.ItemID null for a dependency id with no item, and i.Type <> 4 catches
    // one that points at anything but Type 4. Declarations sections are Type 4 too, so they pass.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblDependencies d LEFT JOIN tblItemDetails i ON "
                                   "d.DependencyID = i.ItemID WHERE i.ItemID IS NULL OR i.Type <> 4")),
              0);
    // An item listing itself would make the expected lists in
    // DependenciesAreWhatTheCodeNeedsAndNothingElse wrong.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblDependencies WHERE ItemID = DependencyID")), 0);
}

TEST_F(BuiltInLibrary, ReservedWordsAndVersionAreThere)
{
    EXPECT_GE(Count(QStringLiteral("SELECT count(*) FROM tblReservedWords")), 200);
    // Seek works on an index, which needs a Table recordset rather than a Snapshot.
    auto words = db->OpenRecordset(QStringLiteral("tblReservedWords"), RecordsetType::Table);
    // Mixed spellings such as "END" and "byval" must all be found, so the lookup ignores case.
    for (const char* w : {"dim", "END", "Debug", "preserve", "byval"}) {
        words->Seek(QStringLiteral("="), QString::fromLatin1(w));
        EXPECT_FALSE(words->NoMatch()) << w;
    }
    words->Seek(QStringLiteral("="), QStringLiteral("dim"));
    // After a successful Seek the current row is the stored word, and its spelling is "Dim"
    // whatever case was sought.
    EXPECT_EQ(words->Field(0).toString(), QStringLiteral("Dim"));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblVersion WHERE TheKey = 1")), 1);
}

TEST_F(BuiltInLibrary, ProgramOpensTheGeneratedFilesWithoutAsking)
{
    // Settings written here stay inside the sandbox and leave the real configuration untouched.
    SettingsSandbox settings;
    SetICDBPath(folder);
    SetUCDBPath(folder);
    ScriptedPrompter prompter;
    CDataProvider dp;
    // The data provider opened both libraries in its constructor, so an empty prompter.messages
    // means it opened them without a question or message.
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_FALSE(dp.Version().isEmpty());
    dp.SetCurrentItemDetail(23, true);
    ASSERT_NE(dp.CurrentItemDetails(), nullptr);
    EXPECT_FALSE(dp.TreeItems()->Eof());
}

namespace
{
// What export with dependencies hands over for a built-in procedure: the declarations sections among its listed
// dependencies, then the other listed items, each after an empty line, then the procedure itself.
QString AssembleWithDependencies(CDataProvider& dp, Database& db, qint32 itemID, qint32 parentID, const QString& code)
{
    // The two lists keep declarations sections ahead of procedures whatever order Dependencies
    // returns them in.
    QStringList declarations;
    QStringList procedures;
    auto deps = dp.Dependencies(itemID, true, ItemType::Procedure, parentID, true);
    for (; deps && !deps->Eof(); deps->MoveNext()) {
        auto item = db.OpenRecordset(QStringLiteral("SELECT Declaration, Code FROM tblItemDetails WHERE ItemID = ?"),
                                     RecordsetType::Snapshot, {deps->Field(QStringLiteral("DependencyID"))});
        // A dependency id with no matching item is skipped rather than failing the assembly.
        if (item->Eof())
            continue;
        (item->Field(QStringLiteral("Declaration")).toBool() ? declarations : procedures)
            << ZLSIfNull(item->Field(QStringLiteral("Code")));
    }
    const QString before = (declarations + procedures).join(QStringLiteral("\r\n\r\n"));
    // Example: declarations D1 and D2, a procedure P and code C give "D1\r\n\r\nD2\r\n\r\nP\r\nC".
    // With no dependencies, code comes back unchanged.
    return before.isEmpty() ? code : before + QStringLiteral("\r\n") + code;
}

// The names an assembled text declares (once per declaration) and the names its pieces use.
struct AssembledNames
{
    // A list rather than a set, so a name declared by two pieces shows up twice and the caller can
    // report it.
    QStringList declared;
    QSet<QString> used;
};

AssembledNames NamesOf(const QString& text, const QSet<QString>& moduleNames)
{
    AssembledNames names;
    // The pasted text reads like a module of its own: declarations first, then procedures.
    const VBSourceFile file = SplitVBSource(text);
    const VBNameScan decl = ScanVBDeclarations(file.Declarations);
    for (const VBDeclaredName& d : decl.Declared)
        names.declared << d.Name;
    names.used.unite(QSet<QString>(decl.Uses.cbegin(), decl.Uses.cend()));
    for (const VBProcedure& p : file.Procedures) {
        const VBNameScan scan = ScanVBProcedure(p.Code);
        for (const VBDeclaredName& d : scan.Declared)
            names.declared << d.Name;
        names.used.unite(QSet<QString>(scan.Uses.cbegin(), scan.Uses.cend()));
        // A qualified use such as module.Name counts as using Name only when the qualifier is one
        // of the library's module titles; other qualifiers are ignored.
        for (const auto& q : scan.Qualified)
            if (moduleNames.contains(q.first))
                names.used.insert(q.second);
    }
    return names;
}
} // namespace

TEST_F(BuiltInLibrary, EveryProcedureExportedWithItsDependenciesDeclaresTheLibraryNamesItUses)
{
    // Every name that some module of the library declares or defines.
    QSet<QString> libraryNames;
    // Titles are lowercased before they are stored, and NamesOf matches qualifiers against this
    // set.
    QSet<QString> moduleNames;
    for (auto m = db->OpenRecordset(QStringLiteral("SELECT Title FROM tblItemDetails WHERE Type = 3"),
                                    RecordsetType::Snapshot);
         !m->Eof(); m->MoveNext())
        moduleNames.insert(m->Field(0).toString().toLower());
    // Only the children of modules are gathered, both declarations sections and procedures. Names
    // that only classes declare are not library names here.
    auto modules = db->OpenRecordset(
        QStringLiteral("SELECT c.Code, c.Declaration FROM tblItemDetails c JOIN tblItemDetails m ON c.ParentID = "
                       "m.ItemID WHERE m.Type = 3 AND c.Type = 4"),
        RecordsetType::Snapshot);
    for (; !modules->Eof(); modules->MoveNext()) {
        const QString code = ZLSIfNull(modules->Field(QStringLiteral("Code")));
        const VBNameScan scan =
            modules->Field(QStringLiteral("Declaration")).toBool() ? ScanVBDeclarations(code) : ScanVBProcedure(code);
        for (const VBDeclaredName& d : scan.Declared)
            libraryNames.insert(d.Name);
    }
    // Guards against a scan that finds nothing, which would let every procedure below pass
    // trivially.
    ASSERT_GT(libraryNames.size(), 100);

    SettingsSandbox settings;
    SetICDBPath(folder);
    SetUCDBPath(folder);
    ScriptedPrompter prompter;
    CDataProvider dp;
    // Ordering by ItemID keeps the fault list in the same order from run to run.
    auto procs = db->OpenRecordset(
        QStringLiteral("SELECT p.ItemID, p.ParentID, p.Title, p.Code, m.Title AS ModuleTitle FROM tblItemDetails p "
                       "JOIN tblItemDetails m ON p.ParentID = m.ItemID WHERE p.Type = 4 AND p.Declaration = 0 "
                       "ORDER BY p.ItemID"),
        RecordsetType::Snapshot);
    QStringList faults;
    int checked = 0;
    for (; !procs->Eof(); procs->MoveNext(), ++checked) {
        const QString who = procs->Field(QStringLiteral("ModuleTitle")).toString() + QLatin1Char('.') +
                            procs->Field(QStringLiteral("Title")).toString();
        const QString text = AssembleWithDependencies(dp, *db, procs->Field(QStringLiteral("ItemID")).toInt(),
                                                      procs->Field(QStringLiteral("ParentID")).toInt(),
                                                      ZLSIfNull(procs->Field(QStringLiteral("Code"))));
        const AssembledNames names = NamesOf(text, moduleNames);
        const QSet<QString> declared(names.declared.cbegin(), names.declared.cend());
        // Only names some module declares can be missing; names the library never declares are not
        // checked.
        QStringList missing;
        for (const QString& u : names.used)
            if (libraryNames.contains(u) && !declared.contains(u))
                missing << u;
        // Two pieces declaring one name would not compile either.
        QStringList twice;
        // The loop runs over the set, so a name declared three times is reported once.
        for (const QString& d : declared)
            if (names.declared.count(d) > 1)
                twice << d;
        missing.sort();
        twice.sort();
        if (!missing.isEmpty())
            faults << who + QStringLiteral(" lacks ") + missing.join(QStringLiteral(", "));
        if (!twice.isEmpty())
            faults << who + QStringLiteral(" declares twice ") + twice.join(QStringLiteral(", "));
    }
    // Ensures the loop really ran over the library and did not pass on an empty result.
    EXPECT_GE(checked, 100);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BuiltInLibrary, DependenciesAreWhatTheCodeNeedsAndNothingElse)
{
    // Item -> everything it needs, through other items too; never itself.
    const QMap<QString, QStringList> expected = {
        {QStringLiteral("modStrings.TrimNulls"), {}},
        {QStringLiteral("modStrings.WordCount"),
         {QStringLiteral("modStrings.CollapseSpaces"), QStringLiteral("modStrings.CountOccurrences")}},
        {QStringLiteral("modIni.ReadIniLong"),
         {QStringLiteral("modIni.(Declarations)"), QStringLiteral("modIni.ReadIni")}},
        // calls itself for the sub keys
        {QStringLiteral("modRegistry.RegRemoveKey"),
         {QStringLiteral("modRegistry.(Declarations)"), QStringLiteral("modRegistry.RegEnumSubKeys")}},
        // the callback is named by AddressOf; the variables it shares live in the declarations
        {QStringLiteral("modWindows.FindWindowPartial"),
         {QStringLiteral("modWindows.(Declarations)"), QStringLiteral("modWindows.EnumWindowsProc"),
          QStringLiteral("modWindows.GetWindowCaption")}},
        {QStringLiteral("modSystemInfo.SystemUptime"),
         {QStringLiteral("modSystemInfo.(Declarations)"), QStringLiteral("modConvert.(Declarations)"),
          QStringLiteral("modConvert.LongToUnsigned"), QStringLiteral("modDates.FormatElapsed")}},
        {QStringLiteral("modErrors.ShowError"),
         {QStringLiteral("modErrors.(Declarations)"), QStringLiteral("modErrors.FormatError"),
          QStringLiteral("modErrors.LogError"), QStringLiteral("modErrors.AppendToLog"),
          QStringLiteral("modErrors.LogFileName"), QStringLiteral("modFiles.WriteTextFile"),
          QStringLiteral("modPaths.AddBackslash")}},
        // a member lists what it needs from modules; its own class goes with it anyway
        {QStringLiteral("CIniFile.GetLong"),
         {QStringLiteral("modIni.(Declarations)"), QStringLiteral("modIni.ReadIni"),
          QStringLiteral("modIni.ReadIniLong")}},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // x links an item i to a dependency d; p is i's parent and m is d's parent, giving both
        // sides as "Parent.Title". i.Declaration = 0 keeps a key from matching a declarations
        // section.
        auto rs = db->OpenRecordset(
            QStringLiteral(
                "SELECT m.Title || '.' || d.Title FROM tblDependencies x "
                "JOIN tblItemDetails i ON x.ItemID = i.ItemID JOIN tblItemDetails p ON i.ParentID = p.ItemID "
                "JOIN tblItemDetails d ON x.DependencyID = d.ItemID "
                "JOIN tblItemDetails m ON d.ParentID = m.ItemID "
                "WHERE p.Title || '.' || i.Title = ? AND i.Declaration = 0"),
            RecordsetType::Snapshot, {it.key()});
        QStringList got;
        for (; !rs->Eof(); rs->MoveNext())
            got << rs->Field(0).toString();
        QStringList want = it.value();
        // Both lists are sorted and joined, so the stored order does not matter and a mismatch
        // prints both lists in full.
        got.sort();
        want.sort();
        EXPECT_EQ(got.join(QStringLiteral(", ")).toStdString(), want.join(QStringLiteral(", ")).toStdString())
            << it.key().toStdString();
    }
}

TEST_F(BuiltInLibrary, NoTwoItemsShareTheirCode)
{
    // Line ends are the only difference allowed to hide a copy.
    QMap<QString, QString> owner;
    QStringList copies;
    auto rs = db->OpenRecordset(
        QStringLiteral(
            "SELECT i.Title, p.Title AS ParentTitle, i.Code FROM tblItemDetails i LEFT JOIN tblItemDetails p "
            "ON i.ParentID = p.ItemID WHERE i.Code IS NOT NULL ORDER BY i.ItemID"),
        RecordsetType::Snapshot);
    int checked = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++checked) {
        QString code = rs->Field(QStringLiteral("Code")).toString();
        // CRLF must be replaced before lone CR: "a\r\nb", "a\rb" and "a\nb" all become "a\nb",
        // while the reverse order would turn "a\r\nb" into "a\n\nb".
        code.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // The LEFT JOIN leaves ParentTitle null for an item without a parent row, and such items
        // are still compared.
        const QString who = ZLSIfNull(rs->Field(QStringLiteral("ParentTitle"))) + QLatin1Char('.') +
                            rs->Field(QStringLiteral("Title")).toString();
        // The first item with a given code owns it; each later one is reported as repeating that
        // owner.
        const auto it = owner.constFind(code);
        if (it != owner.constEnd())
            copies << who + QStringLiteral(" repeats ") + *it;
        else
            owner.insert(code, who);
    }
    EXPECT_GE(checked, 100);
    EXPECT_TRUE(copies.isEmpty()) << copies.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BuiltInLibrary, NamesFollowTheConventionOfTheReadme)
{
    // Modules mod*, classes C*, procedures, members and properties PascalCase; a class's own event handlers are
    // named by the language.
    const QRegularExpression moduleName(QStringLiteral("^mod[A-Z][A-Za-z0-9]*$"));
    const QRegularExpression className(QStringLiteral("^C[A-Z][A-Za-z0-9]*$"));
    // "Class_Initialize" fails this pattern because of its underscore, so the class event names
    // are allowed below, and only under a class parent.
    const QRegularExpression procName(QStringLiteral("^[A-Z][A-Za-z0-9]*$"));
    const QSet<QString> classEvents{QStringLiteral("Class_Initialize"), QStringLiteral("Class_Terminate")};
    QStringList wrong;
    auto rs = db->OpenRecordset(
        QStringLiteral("SELECT i.Type, i.Title, p.Type AS ParentType FROM tblItemDetails i LEFT JOIN tblItemDetails p "
                       "ON i.ParentID = p.ItemID WHERE i.Declaration = 0 AND i.Type IN (3, 4, 5, 6, 7)"),
        RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        const int type = rs->Field(QStringLiteral("Type")).toInt();
        const QString title = rs->Field(QStringLiteral("Title")).toString();
        bool ok = false;
        if (type == ItemType::Module)
            ok = moduleName.match(title).hasMatch();
        else if (type == ItemType::Class)
            ok = className.match(title).hasMatch();
        else
            ok = procName.match(title).hasMatch() ||
                 (rs->Field(QStringLiteral("ParentType")).toInt() == ItemType::Class && classEvents.contains(title));
        if (!ok)
            wrong << QString::number(type) + QLatin1Char(' ') + title;
    }

    // Category folders are numbered lower_case names, and every module or class file is named after what it holds.
    const QRegularExpression folderName(QStringLiteral("^\\d\\d_[a-z]+(_[a-z]+)*$"));
    const QDir library(QStringLiteral(QUARRY_SOURCE_DIR "/data/library"));
    const QStringList folders = library.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_GE(folders.size(), 9);
    for (const QString& f : folders) {
        if (!folderName.match(f).hasMatch())
            wrong << QStringLiteral("folder ") + f;
        const QDir dir(library.filePath(f));
        for (const QString& file : dir.entryList({QStringLiteral("*.bas"), QStringLiteral("*.cls")}, QDir::Files)) {
            QFile in(dir.filePath(file));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
            const VBSourceFile src = SplitVBSource(QString::fromLatin1(in.readAll()));
            // The comparison is case-sensitive, so a module named modIni must sit in exactly
            // "modIni.bas".
            if (src.Name + (src.IsClass ? QStringLiteral(".cls") : QStringLiteral(".bas")) != file)
                wrong << f + QLatin1Char('/') + file + QStringLiteral(" holds ") + src.Name;
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// Our own parser reads every source file of the library as the import command would, and finds exactly the
// procedures, members and properties the generator made of that file (a property's Get, Let and Set are one item).
TEST_F(BuiltInLibrary, EachModuleAndClassHoldsExactlyTheMembersOurParserFindsInItsSource)
{
    // Recurses into the category folders and takes every .bas and .cls file.
    QDirIterator it(QStringLiteral(QUARRY_SOURCE_DIR "/data/library"),
                    {QStringLiteral("*.bas"), QStringLiteral("*.cls")}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        ++files;
        CAdlarParser parser;
        parser.SetCodeFile(path);
        QStringList parsed;
        for (const CParseMember& member : parser.CodeModule().Members) {
            // Case-insensitive removal of duplicates, so the Get, Let and Set of one property give
            // a single name, as they do in the store.
            if (!parsed.contains(member.Name, Qt::CaseInsensitive))
                parsed << member.Name;
        }
        const QString name = QFileInfo(path).completeBaseName();
        // ASSERT ends the whole test at the first source file without exactly one module or class
        // of its name; the later files are not checked.
        ASSERT_EQ(
            Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Type IN (3, 5) AND Title = ?"), {name}), 1);
        auto children = db->OpenRecordset(
            QStringLiteral("SELECT c.Title FROM tblItemDetails c JOIN tblItemDetails m ON c.ParentID = m.ItemID "
                           "WHERE m.Type IN (3, 5) AND m.Title = ? AND c.Declaration = 0"),
            RecordsetType::Snapshot, {name});
        QStringList made;
        for (; !children->Eof(); children->MoveNext())
            made << children->Field(0).toString();
        // Both lists are sorted ignoring case so that they line up, but the comparison below is
        // case-sensitive.
        parsed.sort(Qt::CaseInsensitive);
        made.sort(Qt::CaseInsensitive);
        EXPECT_EQ(parsed, made);
    }
    // Matches the lower bound on modules and classes in HoldsAUsefulTreeOfCode, so a library
    // folder that is missing or moved fails here.
    EXPECT_GE(files, 60);
}

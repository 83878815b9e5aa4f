/*
 * Checks how code is prepared for export: the indent rewriting in BeautifyCode, the width clamp in
 * UsableTabWidth and the plain replacement in SearchReplaceString, then CExportCode end to end.
 * The fixture writes a small module and class into the built-in library and a module into the user
 * library. Each CExportCode is set up through Export. Its dependency lists can be read right after
 * that, before any build, while DeclarationsText, CodeText and FullText reflect only the options
 * set before the latest BuildFullCode.
 */
#include "LibraryFixture.h"

#include "app/COptions.h"
#include "exchange/CExportCode.h"
#include "exchange/modCodeText.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

namespace
{
// The only line end the exporter splits on or writes; a lone CR or LF counts as ordinary text.
const QString CRLF = QStringLiteral("\r\n");

// One BeautifyCode call: the input, whether comments are kept, the tab width, whether the code is
// built-in, and the exact output expected.
struct BeautifyCase
{
    const char* name;
    QString code;
    bool comments;
    qint16 width;
    bool internal;
    QString expected;
};
} // namespace

// Only leading blanks are counted, only for built-in code, and lines are split on CR LF alone, so
// the piece after the last CR LF is copied unchanged. The expected levels follow n/2 with halves
// rounded to even: 1 blank gives level 0, 3 give 2, 5 give 2 and 7 give 4. The level is then
// multiplied by the width, so 3 blanks at width 3 become 6 spaces.
TEST(BeautifyCode, ReadsTwoBlanksAsOneLevelAndWritesTheTabWidth)
{
    const BeautifyCase cases[] = {
        {"user code is never touched", QStringLiteral("  a\r\n   ' c\r\n\tb \r\n x"), false, 8, false,
         QStringLiteral("  a\r\n   ' c\r\n\tb \r\n x")},
        {"three lines, the last without a line end", QStringLiteral("Sub A()\r\n  x = 1\r\n   End Sub"), true, 4, true,
         QStringLiteral("Sub A()\r\n    x = 1\r\n   End Sub")},
        {"three blanks are level 2", QStringLiteral("   x\r\n"), true, 3, true, QStringLiteral("      x\r\n")},
        {"one blank is level 0", QStringLiteral(" x\r\n"), true, 3, true, QStringLiteral("x\r\n")},
        {"no blank", QStringLiteral("x\r\n"), true, 3, true, QStringLiteral("x\r\n")},
        {"five blanks are level 2", QStringLiteral("     x\r\n"), true, 1, true, QStringLiteral("  x\r\n")},
        {"six blanks are level 3", QStringLiteral("      x\r\n"), true, 1, true, QStringLiteral("   x\r\n")},
        {"seven blanks are level 4", QStringLiteral("       x\r\n"), true, 1, true, QStringLiteral("    x\r\n")},
        {"tab width 0 takes the indent away", QStringLiteral("    x\r\n"), true, 0, true, QStringLiteral("x\r\n")},
        {"a whole-line comment is dropped without comments", QStringLiteral("  ' note\r\nx = 1 ' kept\r\n"), false, 4,
         true, QStringLiteral("x = 1 ' kept\r\n")},
        {"and kept with them", QStringLiteral("  ' note\r\n"), true, 4, true, QStringLiteral("    ' note\r\n")},
        {"a lone LF is ordinary text", QStringLiteral("  a\n  b\r\n"), true, 4, true, QStringLiteral("    a\n  b\r\n")},
        {"a lone CR is ordinary text", QStringLiteral("  a\r  b\r\n"), true, 4, true, QStringLiteral("    a\r  b\r\n")},
        {"a tab stops the count", QStringLiteral("\t  x\r\n"), true, 4, true, QStringLiteral("\t  x\r\n")},
        {"blanks before the line end stay", QStringLiteral("  x  \r\n"), true, 4, true, QStringLiteral("    x  \r\n")},
        {"the last piece is copied even as a comment", QStringLiteral("x\r\n  ' tail"), false, 4, true,
         QStringLiteral("x\r\n  ' tail")},
        {"letters beyond ASCII", QStringLiteral("  é = \"ß Щ\"\r\n"), true, 4, true,
         QStringLiteral("    é = \"ß Щ\"\r\n")},
        {"empty lines", QStringLiteral("\r\n\r\n"), true, 4, true, QStringLiteral("\r\n\r\n")},
        {"empty code", QString(), true, 4, true, QString()},
    };
    // The case name goes into the failure message so a failing row can be told apart.
    for (const BeautifyCase& c : cases)
        EXPECT_EQ(BeautifyCode(c.code, c.comments, c.width, c.internal), c.expected) << c.name;
}

// Stored widths from 0 to 99 are used as they are; anything below 0 or from 100 up, very large
// values included, falls back to 2.
TEST(UsableTabWidth, AStoredValueOutOfRangeGivesTheDefault)
{
    const std::pair<qint32, int> cases[] = {{0, 0}, {2, 2}, {8, 8}, {99, 99}, {100, 2}, {-1, 2}, {1 << 30, 2}};
    for (const auto& [stored, usable] : cases)
        EXPECT_EQ(UsableTabWidth(stored), usable) << stored;
}

// Matching is case-sensitive, runs left to right without overlap and resumes after each inserted
// replacement: in aaaa, aa by a matches at 0 and 2 and gives aa, not a. An empty search returns
// the text unchanged.
TEST(SearchReplaceString, ReplacesEveryOccurrenceAndNeverSearchesWhatItPutIn)
{
    struct Case
    {
        const char* name;
        QString text, search, replacement, expected;
    } cases[] = {
        {"aa by a in aaaa", QStringLiteral("aaaa"), QStringLiteral("aa"), QStringLiteral("a"), QStringLiteral("aa")},
        {"empty search", QStringLiteral("Foo"), QString(), QStringLiteral("X"), QStringLiteral("Foo")},
        {"inside words and comments", QStringLiteral("Sub Foo() ' Foo\r\nFooBar"), QStringLiteral("Foo"),
         QStringLiteral("Bar"), QStringLiteral("Sub Bar() ' Bar\r\nBarBar")},
        {"letter case counts", QStringLiteral("foo Foo"), QStringLiteral("Foo"), QStringLiteral("X"),
         QStringLiteral("foo X")},
        {"a replacement holding the search", QStringLiteral("a-a"), QStringLiteral("a"), QStringLiteral("aa"),
         QStringLiteral("aa-aa")},
        {"by nothing", QStringLiteral("x_USR y_USR"), QStringLiteral("_USR"), QString(), QStringLiteral("x y")},
        {"beyond ASCII", QStringLiteral("Größe é Größe"), QStringLiteral("Größe"), QStringLiteral("Размер"),
         QStringLiteral("Размер é Размер")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchReplaceString(c.text, c.search, c.replacement), c.expected) << c.name;
}

// The export window's text, over a small built-in library with a procedure whose dependencies are listed as a
// procedure and two declarations sections, and user items beside it.
class ExportCodeTest : public LibraryFixture
{
protected:
    // In the built-in library: a module with a procedure and a declarations section, a class with
    // a declarations section, and User depending on all three. In the user library: a category, a
    // module, its declarations and Mine.
    void SetUp() override
    {
        // Options are global, so clearing them before and after keeps a tab width or comment
        // choice from leaking between tests.
        COptions::Reset();
        LibraryFixture::SetUp();
        {
            // The built-in library is opened directly, with its password, so rows can be added
            // beside the shipped ones.
            auto ic =
                DbEngine::Instance().OpenDatabase(ICPath(), false, false, QStringLiteral(";PWD=") + GetICDBPassword());
            const qint32 strings = IdOf(*ic, QStringLiteral("Strings"));
            const qint32 mod =
                AddRow(*ic, ItemType::Module, QStringLiteral("modShaped"), strings, true, strings, true, true);
            // Listed by the store in the order of the items: the procedure first.
            helper = AddRow(*ic, ItemType::Procedure, QStringLiteral("Helper"), mod, true, strings, true, true, false,
                            1, QStringLiteral("Sub Helper()\r\n  Beep\r\nEnd Sub"));
            declOne = AddRow(*ic, ItemType::Procedure, QStringLiteral("(Declarations)"), mod, true, strings, true, true,
                             true, 0, QStringLiteral("  Dim a\r\n"));
            const qint32 cls =
                AddRow(*ic, ItemType::Class, QStringLiteral("CShaped"), strings, true, strings, true, true);
            // Its second line is a whole-line comment, which the export drops when comments are
            // off.
            declTwo = AddRow(*ic, ItemType::Procedure, QStringLiteral("(Declarations)"), cls, true, strings, true, true,
                             true, 0, QStringLiteral("Dim b\r\n  ' about b\r\n"));
            user = AddRow(*ic, ItemType::Procedure, QStringLiteral("User"), mod, true, strings, true, true, false, 1,
                          QStringLiteral("Sub User()\r\n    Helper\r\nEnd Sub"));
            // The dependencies are recorded on User only, in the order helper, declOne, declTwo,
            // each flagged as internal.
            for (qint32 dep : {helper, declOne, declTwo})
                ic->Execute(QStringLiteral("INSERT INTO tblDependencies (ItemID, DependencyID, InternalDependency) "
                                           "VALUES (?,?,-1)"),
                            {user, dep});
            ic->Close();
        }
        // Created only after the built-in library handle is closed; its UserDatabase receives the
        // user rows.
        provider = std::make_unique<CDataProvider>();
        Database& uc = *provider->UserDatabase();
        const qint32 cat = AddRow(uc, ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
        const qint32 mod = AddRow(uc, ItemType::Module, QStringLiteral("modMine"), cat, false, cat, false, false);
        // Three leading blanks, which must come out of a user export exactly as written.
        AddRow(uc, ItemType::Procedure, QStringLiteral("(Declarations)"), mod, false, cat, false, false, true, 0,
               QStringLiteral("   Private x\r\n"));
        // Odd indents and a comment line, to show that user code is never rewritten.
        mine = AddRow(uc, ItemType::Procedure, QStringLiteral("Mine"), mod, false, cat, false, false, false, 1,
                      QStringLiteral("Sub Mine()\r\n   ' odd\r\n x\r\nEnd Sub"));
    }
    void TearDown() override
    {
        // The provider is released before the fixture's own teardown runs.
        provider.reset();
        COptions::Reset();
        LibraryFixture::TearDown();
    }
    // The caller's order: library, key, title, code, type.
    std::unique_ptr<CExportCode> Export(const QString& key, const QString& code, int type)
    {
        auto e = std::make_unique<CExportCode>(*provider);
        // Whether the code is built-in is derived from the key by IsInternal.
        e->SetInternalCode(IsInternal(key));
        e->SetKey(key);
        e->SetTitle(QStringLiteral("T"));
        e->SetCode(code);
        e->SetItemType(type);
        return e;
    }
    // Key of a shipped built-in item, found by its title.
    QString BuiltIn(const QString& title) { return MakeKey(IdOf(*provider->InternalDatabase(), title), true); }

    std::unique_ptr<CDataProvider> provider;
    // IDs of the rows added in SetUp, used to build the keys the tests expect.
    qint32 declOne = 0, declTwo = 0, helper = 0, user = 0, mine = 0;
};

// Dependencies are listed in recorded order, but the build puts declarations sections first and
// procedures after, each joined by two CR LFs. At width 4 without comments, two blanks become
// four, the comment under Dim b is dropped and User's four-blank line becomes eight spaces.
// FullText puts one CR LF between the two parts.
TEST_F(ExportCodeTest, DeclarationsComeFirstThenProceduresEachInListOrder)
{
    auto e = Export(MakeKey(user, true), QStringLiteral("Sub User()\r\n    Helper\r\nEnd Sub"), ItemType::Procedure);
    EXPECT_EQ(e->DependencyKeys(),
              QStringList({MakeKey(helper, true), MakeKey(declOne, true), MakeKey(declTwo, true)}));
    EXPECT_EQ(e->DependencyTitles(), QStringList({QStringLiteral("Helper"), QStringLiteral("(Declarations)"),
                                                  QStringLiteral("(Declarations)")}));
    e->SetTabWidth(4);
    e->SetIncludeComments(false);
    e->BuildFullCode();
    EXPECT_EQ(e->DeclarationsText(), QStringLiteral("    Dim a\r\n") + CRLF + CRLF + QStringLiteral("Dim b\r\n") +
                                         CRLF + CRLF + QStringLiteral("Sub Helper()\r\n    Beep\r\nEnd Sub"));
    EXPECT_EQ(e->CodeText(), QStringLiteral("Sub User()\r\n        Helper\r\nEnd Sub"));
    EXPECT_EQ(e->FullText(), e->DeclarationsText() + CRLF + e->CodeText());

    // The options take effect at the next build.
    e->SetIncludeDependencies(false);
    // With dependencies off, FullText is the code alone, with no leading line end.
    e->BuildFullCode();
    EXPECT_TRUE(e->DeclarationsText().isEmpty());
    EXPECT_EQ(e->DependencyKeys().size(), 3) << "the list is still shown";
    EXPECT_EQ(e->FullText(), QStringLiteral("Sub User()\r\n        Helper\r\nEnd Sub"));
}

// Without dependencies FullText is exactly the code; no separator goes in front of it.
TEST_F(ExportCodeTest, AProcedureWithoutDependenciesSendsItsCodeAlone)
{
    // CountChars has no recorded dependencies and its module no user declarations section.
    auto e = Export(BuiltIn(QStringLiteral("CountChars")), QStringLiteral("Function CountChars()\r\nEnd Function"),
                    ItemType::Procedure);
    EXPECT_TRUE(e->DependencyKeys().isEmpty());
    // Dependencies are included unless switched off.
    ASSERT_TRUE(e->IncludeDependencies());
    e->BuildFullCode();
    EXPECT_TRUE(e->DeclarationsText().isEmpty());
    EXPECT_EQ(e->FullText(), QStringLiteral("Function CountChars()\r\nEnd Function"));
}

// User code ignores both the tab width and the comments option, yet its declarations section still
// goes in front, separated by one CR LF.
TEST_F(ExportCodeTest, UserCodeLeavesByteForByteWithItsDeclarations)
{
    const QString code = QStringLiteral("Sub Mine()\r\n   ' odd\r\n x\r\nEnd Sub");
    for (int width : {0, 3, 8}) {
        auto e = Export(MakeKey(mine, false), code, ItemType::Procedure);
        ASSERT_EQ(e->DependencyTitles(), QStringList({QStringLiteral("(Declarations)")}));
        // For user code the options are disabled.
        EXPECT_FALSE(e->OptionsEnabled());
        e->SetTabWidth(width);
        e->SetIncludeComments(false);
        e->BuildFullCode();
        EXPECT_EQ(e->FullText(), QStringLiteral("   Private x\r\n") + CRLF + code) << width;
    }
}

// Other dependencies come from the built-in item's own record, and a user item with the same ID
// gets none, so the lookup depends on which library the key names.
TEST_F(ExportCodeTest, OtherDependenciesAreOnlyTheBuiltInItemsOwn)
{
    const QString trim = BuiltIn(QStringLiteral("TrimNulls"));
    auto e = Export(trim, QString(), ItemType::Procedure);
    EXPECT_EQ(e->OtherDependencies(), QStringList({QStringLiteral("Microsoft Scripting Runtime")}));
    EXPECT_EQ(e->DependencyTitles(), QStringList({QStringLiteral("CountChars")}));

    // A user procedure with the same number is another item: the built-in list is not its list.
    provider->UserDatabase()->Execute(
        QStringLiteral("INSERT INTO tblItemDetails (ItemID, Type, Title, ParentID, "
                       "InternalCodeParent, InternalCode) VALUES (?, 4, 'Twin', -1, 0, 0)"),
        {GetIndex(trim)});
    // This key differs from trim only in its library flag.
    EXPECT_TRUE(Export(MakeKey(GetIndex(trim), false), QString(), ItemType::Procedure)->OtherDependencies().isEmpty());

    // A declarations section has neither list.
    auto decl = Export(MakeKey(declOne, true), QStringLiteral("  Dim a\r\n"), ItemType::Procedure);
    // declOne is itself a dependency of User, yet as the exported item it lists nothing.
    EXPECT_TRUE(decl->DependencyKeys().isEmpty());
    EXPECT_TRUE(decl->OtherDependencies().isEmpty());
}

// Only a procedure enables the dependency box; a class asks for file type 2 and every other type
// for 1. The same built-in item is used each time, so the type alone decides.
TEST_F(ExportCodeTest, TheItemTypeDecidesTheDependencyBoxAndTheFileType)
{
    struct Row
    {
        int type;
        bool boxEnabled;
        int fileType;
    } rows[] = {{ItemType::Module, false, 1},
                {ItemType::Procedure, true, 1},
                {ItemType::Class, false, 2},
                {ItemType::Member, false, 1},
                {ItemType::Property, false, 1}};
    for (const Row& r : rows) {
        auto e = Export(BuiltIn(QStringLiteral("CountChars")), QString(), r.type);
        EXPECT_EQ(e->DependenciesBoxEnabled(), r.boxEnabled) << r.type;
        EXPECT_EQ(e->FileTypeChoice(), r.fileType) << r.type;
    }
    auto e = Export(BuiltIn(QStringLiteral("CountChars")), QString(), ItemType::Procedure);
    e->SetTitle(QStringLiteral("CountChars"));
    // The caption is Export followed by the title last set.
    EXPECT_EQ(e->Caption(), QStringLiteral("Export CountChars"));
    // Built-in code enables the options, unlike user code.
    EXPECT_TRUE(e->OptionsEnabled());
}

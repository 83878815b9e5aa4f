/*
 * Checks the string table that CResourceFile serves: which ids it holds, that its list matches the
 * table file read straight from ResourcePath, the error raised for ids it lacks, and exact texts
 * read both by id and through named accessors. It also checks swapping in another table and back,
 * and the static Unescape and Parse helpers with what they refuse. All fixture tests read the one
 * Instance, so a test that loads another table must reload the built-in one before it ends. Tests
 * outside the fixture clear the error handler themselves, because each thrown call leaves a
 * procedure name on its stack.
 */
#include "app/CErrHandler.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Ids inside 101..392 that have no entry; the range test builds its expected list from these, and
// the absent-id test expects each of them to raise.
const QList<int> kAbsentIds = {106, 107, 108, 109, 223, 257};

// Reads the table file without going through Instance, so the comparison test has a second copy to
// check the loaded list against; a file that cannot be opened throws std::runtime_error, which
// ends the test as a failure.
QMap<int, CResourceFile::Entry> ReadTableFile()
{
    QFile file(QString::fromLatin1(CResourceFile::ResourcePath));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open the string table resource");
    return CResourceFile::Parse(file.readAll());
}

// A thrown accessor leaves its procedure name on the handler's stack, as every failing procedure does;
// each test starts and ends with an empty stack so that it neither sees nor leaves that trace.
class CResourceFileTest : public ::testing::Test
{
protected:
    void SetUp() override { CErrHandler::Instance().Reset(); }
    void TearDown() override { CErrHandler::Instance().Reset(); }
    // A reference to the shared singleton, not a copy, so anything one test loads into it is still
    // there for the next test unless that test puts it back.
    const CResourceFile& rf = CResourceFile::Instance();
};
} // namespace

TEST_F(CResourceFileTest, IdsAreTheRangeWithoutTheAbsentOnes)
{
    QList<int> expected;
    for (int id = 101; id <= 392; ++id) {
        if (!kAbsentIds.contains(id))
            expected.append(id);
    }
    // Comparing QLists also checks order, so Ids() must come out in ascending order, not just hold
    // the right members.
    EXPECT_EQ(rf.Ids(), expected);
    // Pins the count apart from kAbsentIds: 392 - 101 + 1 = 292 ids, less the six absent ones, is
    // 286, so an edit to the absent list alone makes this line fail.
    EXPECT_EQ(rf.Ids().size(), 286);
}

TEST_F(CResourceFileTest, ListAndFileHoldTheSameEntries)
{
    const QMap<int, CResourceFile::Entry> file = ReadTableFile();
    // The check runs both ways: each listed id must be in the file with the same key and text, and
    // then every id in the file must be listed.
    for (int id : rf.Ids()) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(file.contains(id)) << "the list has id " << id << " but the file does not";
        // Converted to std::string so that a mismatch prints both values in the failure message.
        EXPECT_EQ(file.value(id).keyName.toStdString(), rf.KeyName(id).toStdString());
        // Rules out an entry that is present but blank, which the equality check below would let
        // through if both sides were empty.
        EXPECT_FALSE(rf.Text(id).isEmpty());
        EXPECT_EQ(rf.Text(id).toStdString(), file.value(id).text.toStdString());
    }
    const QList<int> ids = rf.Ids();
    const QSet<int> listed(ids.begin(), ids.end());
    for (int id : file.keys())
        EXPECT_TRUE(listed.contains(id)) << "the file has id " << id << " but the list does not";
}

TEST_F(CResourceFileTest, AbsentIdsRaiseTheAccessorError)
{
    QList<int> ids = kAbsentIds;
    // Adds ids beyond both ends of the range, zero and a negative one, to the gaps inside it; each
    // must raise rather than return an empty string.
    ids << 0 << 100 << 393 << -1;
    for (int id : ids) {
        SCOPED_TRACE(id);
        try {
            (void)rf.Text(id);
            ADD_FAILURE() << "Text(" << id << ") did not raise";
        } catch (const CQuarryError& e) {
            EXPECT_EQ(e.Number(), QuarryErr::ItemNotFound);
            EXPECT_EQ(e.Source(), QStringLiteral("CResourceFile.Text"));
            EXPECT_TRUE(e.Description().contains(QString::number(id))) << e.Description().toStdString();
        }
        // For KeyName only the throw is checked; its number and source are not pinned here.
        EXPECT_THROW((void)rf.KeyName(id), CQuarryError);
    }
}

namespace {
// One row of the accessor table: the id, the key name spelled exactly as the accessor is named,
// the text it must read, and the accessor itself.
struct TellingEntry
{
    int id;
    const char* key;
    const char* text;
    // A pointer to a const CResourceFile member that takes no arguments and returns QString; the
    // test calls it as rf.*accessor.
    QString (CResourceFile::*accessor)() const;
};

// Each row names its accessor by hand, so that an accessor wired to the wrong id shows.
#define ENTRY(id, key, text) TellingEntry{id, #key, text, &CResourceFile::key}

// The entries whose texts the program combines with values or shows as messages, exactly as they must read.
const TellingEntry kTelling[] = {
    ENTRY(101, strLongAppName, "Quarry"),
    ENTRY(127, strModifiedBy, "Modified by: "),
    ENTRY(128, strCreatedBy, "Created by: "),
    ENTRY(129, strOn, " on "),
    ENTRY(130, msgCategoryAlreadyExists, "This category already exists. Please choose a different name."),
    ENTRY(131, msgEnterName, "You must enter a name"),
    ENTRY(132, strDateTimeFormat, "mm/dd/yyyy h:mm:ss AMPM"),
    ENTRY(142, msgClassModuleAlreadyExists, "Class or module name already exists. Please choose a different name."),
    ENTRY(167, lblIDBlurb,
          "Please enter the name you want to use when storing your code. You can change this value later using Tools, "
          "Options."),
    ENTRY(
        185, lblQueryCopyBlurb,
        "This procedure is dependent on other procedures. If you just copy the procedure without its dependencies, it "
        "will not work correctly on its own. What would you like to do?"),
    ENTRY(192, msgMustEnterUserName, "You must enter a user name"),
    ENTRY(196, msgMustSpecifyTabWidth, "You must specify a tab width"),
    ENTRY(197, lblPage, "Page: "),
    ENTRY(199, msgCannotAddBookMark, "Cannot add bookmark. Too many bookmarks already added on this item."),
    ENTRY(200, msgConfirmDeleteBookmark, "Are you sure you want to delete this bookmark?"),
    ENTRY(202, lblQueryCriteria, "<none defined>"),
    ENTRY(208, msgQueryNoResults, "Query Criteria returned no results."),
    ENTRY(211, strReadOnly, "Read Only: "),
    ENTRY(215, strNoUserCode, "No User Code Exists"),
    ENTRY(216, strNoPermission,
          "You do not have permission to modify this item. Press [OK] to continue, or [Help] for more information."),
    ENTRY(217, strConfirmDeleteItem, "Are you sure you want to delete this item?"),
    ENTRY(218, strShortAppName, "Quarry"),
    ENTRY(224, msgProcedureMemberAlreadyExists,
          "Procedure or Member name already exists. Please choose a different name."),
    ENTRY(246, msgEnterCriteria, "You must enter criteria before searching"),
    ENTRY(255, strReleaseDate, "12/16/97"),
    ENTRY(258, strBrowseForFolder, "Please select database location"),
    ENTRY(340, msgClosingDatabases, "Closing Databases..."),
    ENTRY(341, msgReparingICDB, "Repairing Built-In Code Database..."),
    ENTRY(342, msgUnexpectedErrorCompactingDatabase, "Unexpected error compacting database: "),
    ENTRY(343, msgReparingUCDB, "Repairing User Code Database..."),
    ENTRY(344, msgCompactingICDB, "Compacting Built-In Code Database..."),
    ENTRY(345, msgCompactingUCDB, "Compacting User Code Database..."),
    ENTRY(346, msgDone, "Done!"),
    ENTRY(347, msgBeginRepairCompact, "Begin Repair and compact of databases?"),
    ENTRY(348, msgCantGetExclusive, "Unable to locate or obtain exclusive access to the code database: "),
    ENTRY(349, msgExclusiveRequired, "Repair and Compact requires exclusive access. "),
    ENTRY(350, msgNoProjectOpen, "You must have a project open to export items."),
    ENTRY(351, strExportFilter,
          "Module (*.bas)|*.bas|Class (*.cls)|*.cls|Text Files (*.txt)|*.txt|All Files (*.*)|*.*"),
    ENTRY(353, strTVStyle1, "Text Only"),
    ENTRY(354, strTVStyle2, "Picture and Text"),
    ENTRY(355, strTVStyle3, "Plus/Minus and Text"),
    ENTRY(356, strTVStyle4, "Plus/Minus, Picture, and Text"),
    ENTRY(357, strTVStyle5, "Tree lines And Text"),
    ENTRY(358, strTVStyle6, "Tree lines, Picture, and Text"),
    ENTRY(359, strTVStyle7, "Tree lines, Plus / Minus And Text"),
    ENTRY(360, strTVStyle8, "Tree lines, Plus/Minus, Picture, and Text"),
    ENTRY(361, strChange, "Change '"),
    ENTRY(362, strQuoteTo, "' to '"),
    ENTRY(363, strForAllProcs, "' for all procedures and bookmarks?"),
    ENTRY(364, msgCannotAppend, "You cannot append to this type of item"),
    ENTRY(365, msgMustSelectItemToAppendTo, "You must select an item to append to"),
    ENTRY(367, strVersionError, "Error reading database version information"),
    ENTRY(372, strAppErrInfo, " Application Error Information"),
    ENTRY(380, strProcStack, "Procedure Stack"),
    ENTRY(391, strDTFormat, "MM'/'dd'/'yyy"),
    ENTRY(392, msgNotALegalName, "The name you specified is not a legal name. Please choose another one."),
    // The view menu's library entries and their tool tips.
    ENTRY(273, mnuAdlarCode, "&Adlar Code"),
    ENTRY(274, mnuUserCode, "&User Code"),
    ENTRY(275, mnuBoth, "B&oth"),
    ENTRY(322, tlbAdlarCode, "View Adlar Code"),
    ENTRY(323, tlbUserCode, "View User Code"),
    ENTRY(324, tlbBothCode, "View Both Adlar And User Code"),
    // Captions that name the product.
    ENTRY(303, fraBrowserSettings, "Quarry Settings"),
    ENTRY(307, chkSaveFormPos, "Save Quarry Window size on close"),
};
#undef ENTRY
} // namespace

// Each row is checked three ways: key name by id, text by id, and text through the accessor. If an
// accessor were wired to another id, only the third check would fail, and its message names the
// key.
TEST_F(CResourceFileTest, MessagesAndCombinedTextsReadExactlyByIdAndByAccessor)
{
    for (const TellingEntry& e : kTelling) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(rf.KeyName(e.id).toStdString(), e.key);
        EXPECT_EQ(rf.Text(e.id).toStdString(), e.text);
        EXPECT_EQ((rf.*e.accessor)().toStdString(), e.text) << e.key;
    }
}

// Spot checks, some of them on accessors that kTelling does not cover.
TEST_F(CResourceFileTest, AccessorsReturnTheirTexts)
{
    EXPECT_EQ(rf.strLongAppName(), QStringLiteral("Quarry"));
    EXPECT_EQ(rf.msgMustEnterUserName(), QStringLiteral("You must enter a user name"));
    EXPECT_EQ(rf.tblForward(), QStringLiteral("Move to next item"));
    EXPECT_EQ(rf.strTVStyle8(), QStringLiteral("Tree lines, Plus/Minus, Picture, and Text"));
    EXPECT_EQ(rf.frmExport(), QStringLiteral("Export "));
}

// These texts are joined with values, so a blank at either end must survive: "Modified by: " + "B"
// + " on " + "03/09/1999" gives the expected line, and losing either blank would run the words
// together.
TEST_F(CResourceFileTest, TextsEndingInABlankKeepIt)
{
    EXPECT_EQ(rf.strCreatedBy() + QStringLiteral("user A"), QStringLiteral("Created by: user A"));
    EXPECT_EQ(rf.strModifiedBy() + QStringLiteral("B") + rf.strOn() + QStringLiteral("03/09/1999"),
              QStringLiteral("Modified by: B on 03/09/1999"));
    EXPECT_EQ(rf.strReadOnly() + QStringLiteral("Yes"), QStringLiteral("Read Only: Yes"));
    EXPECT_EQ(rf.lblPage() + QStringLiteral("2"), QStringLiteral("Page: 2"));
    EXPECT_TRUE(rf.msgExclusiveRequired().endsWith(QStringLiteral("access. ")));
    EXPECT_TRUE(rf.msgCantGetExclusive().endsWith(QStringLiteral("database: ")));
}

// Ids 126 and 310 share the key name chkReadOnly, so key names are not unique; the two accessors
// and Text by id still keep the two texts apart.
TEST_F(CResourceFileTest, ReadOnlyKeyNameIsSharedByTwoEntries)
{
    EXPECT_EQ(rf.KeyName(126), QStringLiteral("chkReadOnly"));
    EXPECT_EQ(rf.KeyName(310), QStringLiteral("chkReadOnly"));
    EXPECT_EQ(rf.chkReadOnly(), QStringLiteral("&Read Only"));
    EXPECT_EQ(rf.chkReadOnlyOptions(), QStringLiteral("User Code is Read Only by default"));
    EXPECT_NE(rf.Text(126), rf.Text(310));
}

TEST_F(CResourceFileTest, AnotherTableReplacesTheTextsUntilTheBuiltInOneIsLoadedAgain)
{
    CResourceFile& table = CResourceFile::Instance();
    // LoadTable reads tab-separated lines of id, key and text; this table holds only two entries,
    // and the strOn check below shows that it replaces the built-in table rather than merging with
    // it.
    table.LoadTable("101\tstrLongAppName\tSteinbruch\n192\tmsgMustEnterUserName\tBitte einen Namen eingeben\n");
    EXPECT_EQ(table.strLongAppName(), QStringLiteral("Steinbruch"));
    EXPECT_EQ(table.msgMustEnterUserName(), QStringLiteral("Bitte einen Namen eingeben"));
    EXPECT_THROW((void)table.strOn(), CQuarryError) << "an entry the table lacks raises, as ever";

    // A malformed table changes nothing.
    EXPECT_THROW(table.LoadTable("101\tstrLongAppName\n"), CQuarryError);
    // The earlier two-entry table is still in use after the malformed load threw.
    EXPECT_EQ(table.strLongAppName(), QStringLiteral("Steinbruch"));

    // Restores the built-in table; without this, later tests on the shared Instance would read the
    // two-entry table.
    table.LoadBuiltInTable();
    EXPECT_EQ(table.strLongAppName(), QStringLiteral("Quarry"));
    EXPECT_EQ(table.strOn(), QStringLiteral(" on "));
}

TEST(CResourceFileParse, EscapesDecode)
{
    struct Case
    {
        const char* field;
        const char* text;
    };
    // A backslash escape is read left to right as a pair, so an escaped backslash followed by n
    // gives two characters, while an escaped backslash followed by an escaped n gives a backslash
    // and a newline. Only backslash, n and t are taken, and blanks at the end and an empty field
    // pass through unchanged.
    const Case cases[] = {
        {"plain", "plain"},
        {"a\\\\b", "a\\b"},
        {"one\\ntwo", "one\ntwo"},
        {"col\\tcol", "col\tcol"},
        {"\\\\n", "\\n"}, // an escaped backslash followed by n stays two characters
        {"\\\\\\n", "\\\n"},
        {"ends in a blank ", "ends in a blank "},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(CResourceFile::Unescape(QString::fromUtf8(c.field)), QString::fromUtf8(c.text));
    }
    // Clears the handler's stack here, since these tests run outside the fixture that would do it.
    CErrHandler::Instance().Reset();
}

TEST(CResourceFileParse, BadEscapesAreRefused)
{
    // Refused are a lone backslash at the end and any escape other than the three accepted ones,
    // such as r, x or a double quote.
    for (const char* field : {"trailing\\", "\\r", "\\x41", "a\\\"b"}) {
        SCOPED_TRACE(field);
        EXPECT_THROW((void)CResourceFile::Unescape(QString::fromUtf8(field)), CQuarryError);
    }
    CErrHandler::Instance().Reset();
}

TEST(CResourceFileParse, LinesAreReadWithTheirEscapesAndBlanks)
{
    // Three leading bytes come before the first id, one line ends in CR LF, one line is empty and
    // the last holds multi-byte UTF-8. Parse must still read the first id as 101, drop the CR but
    // keep the blank before it, skip the empty line and decode the text as UTF-8.
    const QByteArray data = "\xEF\xBB\xBF"
                            "101\tstrA\tfirst\\nsecond\n"
                            "102\tstrB\tkeeps its blank \r\n"
                            "\n"
                            "103\tstrC\tb\\\\c\\td\xC3\xA9\n";
    const QMap<int, CResourceFile::Entry> entries = CResourceFile::Parse(data);
    // The empty line yields no entry, so three lines with content give exactly three entries.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.value(101).keyName, QStringLiteral("strA"));
    EXPECT_EQ(entries.value(101).text, QStringLiteral("first\nsecond"));
    EXPECT_EQ(entries.value(102).text, QStringLiteral("keeps its blank "));
    EXPECT_EQ(entries.value(103).text, QString::fromUtf8("b\\c\td\xC3\xA9"));
    CErrHandler::Instance().Reset();
}

TEST(CResourceFileParse, MalformedLinesAreRefusedWithTheirLineNumber)
{
    // A repeated id is refused even when the two key names differ, and a bad escape inside the
    // text is reported as an error of its line like the other faults.
    const char* cases[] = {
        "101\tstrA\n",                      // no text field
        "101\tstrA\ttext\textra\n",         // a raw tab inside the text
        "x101\tstrA\ttext\n",               // id not a number
        "101\tstr A\ttext\n",               // key name not an identifier
        "101\tstrA\tone\n101\tstrB\ttwo\n", // repeated id
        "101\tstrA\tbad \\q escape\n",
    };
    for (const char* data : cases) {
        SCOPED_TRACE(data);
        try {
            (void)CResourceFile::Parse(QByteArray(data));
            ADD_FAILURE() << "accepted";
        } catch (const CQuarryError& e) {
            // Only the prefix is checked; the line number that follows it is not compared.
            EXPECT_TRUE(e.Description().startsWith(QStringLiteral("String table line ")))
                << e.Description().toStdString();
        }
    }
    CErrHandler::Instance().Reset();
}

/*
 * Checks the search logic without its windows: the query history (order, entries equal but for
 * letter case, the cap of 21, saving to settings subkeys, prefix completion), the choice of
 * bookmark letters, and the two indexes. SearchIndexTest fills a user library with awkward texts
 * and opens its own connection to it. For each search it compares the items found through
 * CSearchIndex with those found by a whole-library query, and the two must be identical. Other
 * tests check when CSearchIndex and CTitleIndex report themselves stale, that DialectSql::Like
 * agrees with the database's own Like, and the order in which CTitleIndex::Find ranks titles.
 */
#include "LibraryFixture.h"

#include "app/CRegistry.h"
#include "search/CQueryHistory.h"
#include "search/CSearchIndex.h"
#include "search/CSearchRun.h"
#include "search/CTitleIndex.h"
#include "search/modBookMarkKeys.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/DialectSql.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

namespace
{
// Gives stem followed by 0 up to n-1; for example, Numbered(3, "query") gives query0, query1 and
// query2. An n of zero or less gives an empty list.
QStringList Numbered(int n, const QString& stem)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << stem + QString::number(i);
    return list;
}

// What the settings hold under the history key, in the order of the subkeys' numbers.
QStringList StoredHistory()
{
    // A fresh instance loads from the settings, so what comes back is what Save wrote, not what
    // another instance holds in memory.
    CQueryHistory h;
    h.Load();
    return h.Entries();
}
} // namespace

// Each test of this fixture runs while its SettingsSandbox member exists, from before the test
// body until after it.
class HistoryTest : public ::testing::Test
{
protected:
    SettingsSandbox settings;
};

TEST_F(HistoryTest, SearchesGoToTheTopOnceAndAtMost21AreKept)
{
    struct Case
    {
        const char* name;
        QStringList before;
        QString searched;
        QStringList after;
    } cases[] = {
        {"new text on top", {"beta", "gamma"}, "alpha", {"alpha", "beta", "gamma"}},
        {"same text moves up", {"beta", "alpha", "gamma"}, "alpha", {"alpha", "beta", "gamma"}},
        {"other letter case replaces it", {"beta", "Alpha"}, "ALPHA", {"ALPHA", "beta"}},
        {"already on top", {"alpha", "beta"}, "alpha", {"alpha", "beta"}},
        {"first search", {}, "alpha", {"alpha"}},
        {"blanks make a different text", {"alpha"}, "alpha ", {"alpha ", "alpha"}},
    };
    // Each case starts from its own CQueryHistory, set by SetEntries and never saved, so the cases
    // neither see each other's entries nor write to the settings. The cases show that an entry
    // equal but for letter case is replaced by the new spelling, while trailing blanks make a
    // separate entry.
    for (const Case& c : cases) {
        CQueryHistory h;
        h.SetEntries(c.before);
        h.Add(c.searched);
        EXPECT_EQ(h.Entries(), c.after) << c.name;
    }

    // 25 entries and one more search: 21 are written back, the newest first, and read back in that order.
    CQueryHistory h;
    // After the Add there are 26 entries in memory: latest, then query0 to query24.
    h.SetEntries(Numbered(25, QStringLiteral("query")));
    h.Add(QStringLiteral("latest"));
    // Save keeps MaxKept entries, which the checks below pin at 21: latest plus query0 to query19.
    // query20 to query24 are not written.
    h.Save();
    const QStringList stored = StoredHistory();
    ASSERT_EQ(stored.size(), CQueryHistory::MaxKept);
    EXPECT_EQ(stored.first(), QStringLiteral("latest"));
    EXPECT_EQ(stored.mid(1), Numbered(20, QStringLiteral("query")));
    // One subkey is written for each kept entry.
    EXPECT_EQ(CRegistry().EnumerateSubKeys(CQueryHistory::RegistryKey()).size(), 21);

    // A shorter list replaces every old subkey.
    h.SetEntries({QStringLiteral("only")});
    // Saving one entry after 21 leaves only subkey 0, so no subkey of the longer list survives the
    // shorter save.
    h.Save();
    EXPECT_EQ(StoredHistory(), QStringList({QStringLiteral("only")}));
    EXPECT_EQ(CRegistry().EnumerateSubKeys(CQueryHistory::RegistryKey()), QStringList({QStringLiteral("0")}));
}

// FindPrefix returns the index of the first entry that starts with the text when letter case is
// ignored, or -1. Traced: "f" hits "Format date" at 0. "FI" fails there and hits "file open" at 1.
// "file c" reaches "FILE close" at 2. "format DATE" equals entry 0 as a whole. "file openx" is
// longer than any matching entry and gives -1.
TEST_F(HistoryTest, TypedTextCompletesFromTheFirstEntryWithThatBeginning)
{
    CQueryHistory h;
    h.SetEntries({QStringLiteral("Format date"), QStringLiteral("file open"), QStringLiteral("FILE close")});
    struct Case
    {
        const char* prefix;
        int found;
    } cases[] = {{"f", 0}, {"FI", 1}, {"file c", 2}, {"format DATE", 0}, {"x", -1}, {"file openx", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(h.FindPrefix(QString::fromUtf8(c.prefix)), c.found) << c.prefix;
}

// A bookmark key is one of 52 letters followed by the item key. NewKey gives the first letter, in
// Letters() order, not yet used with exactly this item key. It gives an empty string once all 52
// are taken. The cases show that a to z come first, then A to Z. Keys of other items, even ones
// sharing characters such as aU70 or aU, do not take a letter.
TEST(BookMarkKeys, LettersAreGivenInOrderAndReusedAfterADelete)
{
    const QString item = QStringLiteral("U7");
    // Every possible key of U7 in letter order, so mid(0, n) stands for the first n letters
    // already used.
    const QStringList all52 = [&] {
        QStringList keys;
        for (const QChar c : BookMarkKeys::Letters())
            keys << c + item;
        return keys;
    }();
    struct Case
    {
        const char* name;
        QStringList used;
        QString expected;
    } cases[] = {
        {"first bookmark", {}, "aU7"},
        {"second bookmark", {"aU7"}, "bU7"},
        {"a again after deleting a", {"bU7"}, "aU7"},
        {"upper case after z", all52.mid(0, 26), "AU7"},
        {"letter case counts", {"AU7"}, "aU7"},
        {"other items do not count", {"aU70", "aI7", "aU", "bU1"}, "aU7"},
        {"the 53rd is refused", all52, ""},
        {"52nd is the last letter", all52.mid(0, 51), "ZU7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BookMarkKeys::NewKey(c.used, item), c.expected) << c.name;
    EXPECT_EQ(BookMarkKeys::Letters().size(), 52);
    // ItemKeyOf drops the leading letter: ZI120 gives I120.
    EXPECT_EQ(BookMarkKeys::ItemKeyOf(QStringLiteral("ZI120")), QStringLiteral("I120"));
}

// A user library with texts that test the matching: letter case, accents, folded letters, wildcard characters,
// underscores, quotes, line ends.
class SearchIndexTest : public LibraryFixture
{
protected:
    // Builds the library once per test through a second connection, db. The category is added
    // first, while category is still -1. Every later item takes the category as both its parent
    // and its category.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        category = Add(ItemType::Category, QStringLiteral("Files"), QString(), QString(), QString(), QString());
        // Code here uses CR LF line ends. LineStart, further down, puts Open and Binary on
        // different lines, while ReadFile has them on one line.
        Add(ItemType::Procedure, QStringLiteral("ReadFile"), QStringLiteral("Open sPath For Binary As #f\r\nClose #f"),
            QStringLiteral("Handles UNICODE names"), QStringLiteral("Reads a file"), QString());
        Add(ItemType::Procedure, QStringLiteral("WriteFile"),
            QStringLiteral("Open sPath For Output As #f\r\nPrint #f, s\r\nClose #f"), QString(),
            QStringLiteral("Writes_text"), QString());
        // The sharp s against STRASSE and the accented Größe, and the Kelvin sign in KelvinTest
        // against a plain k, test folded letters. The engine test below shows that Like treats the
        // Kelvin sign as k.
        Add(ItemType::Procedure, QStringLiteral("Stra\u00dfe"), QStringLiteral("x = \"STRASSE\""),
            QStringLiteral("Gr\u00f6\u00dfe"), QStringLiteral("\u00df test"), QString());
        Add(ItemType::Procedure, QStringLiteral("KelvinTest"), QStringLiteral("t = 5\u212a"), QString(),
            QStringLiteral("temperature k"), QString());
        Add(ItemType::Procedure, QStringLiteral("count_words"), QStringLiteral("Dim count\r\ncount = count + 1"),
            QStringLiteral("count"), QStringLiteral("Counts words"), QString());
        // The wildcard characters ? and *, parentheses, double quotes, an apostrophe and a percent
        // sign appear here as plain text.
        Add(ItemType::Procedure, QStringLiteral("Mixed"), QStringLiteral("a?b a*b (paren) \"quoted\" 'apostrophe"),
            QStringLiteral("o'neil"), QStringLiteral("100% sure"), QString());
        Add(ItemType::Procedure, QStringLiteral("Empty"), QString(), QString(), QString(), QString());
        Add(ItemType::Class, QStringLiteral("\u00dcn\u00efc\u00f6d\u00e9"), QString(), QString(),
            QStringLiteral("na\u00efve caf\u00e9"), QStringLiteral("\u00dcBER \u00fcber"));
        Add(ItemType::Procedure, QStringLiteral("LineStart"), QStringLiteral("Open\r\nBinary Close"), QString(),
            QString(), QString());
        Add(ItemType::Procedure, QStringLiteral("Under_score"), QStringLiteral("my_var = other_var"), QString(),
            QStringLiteral("var"), QString());
        Add(ItemType::Module, QStringLiteral("modFiles"), QStringLiteral("' Open, read and close"),
            QStringLiteral("open ended"), QStringLiteral("Files"), QStringLiteral("ReadFile \"a.txt\""));
    }
    void TearDown() override
    {
        db.reset();
        LibraryFixture::TearDown();
    }
    // Inserts one item under category, created by ann at one fixed time, and returns its ItemID
    // looked up by title, so titles within a test must be distinct. The fixed time falls inside
    // the date range of the filtered search below.
    qint32 Add(int type, const QString& title, const QString& code, const QString& notes, const QString& description,
               const QString& example)
    {
        db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Type, Title, ParentID, CategoryID, Code, Notes, "
                                   "Description, Example, CreatedBy, DateCreated) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                    {type, title, category, category, NullIfZLS(code), NullIfZLS(notes), NullIfZLS(description),
                     NullIfZLS(example), QStringLiteral("ann"), QDateTime(QDate(2026, 3, 4), QTime(5, 6))});
        return IdOf(*db, title);
    }
    // Joins the item IDs in recordset order with commas. A null recordset gives <no result>, so a
    // failed query never equals an empty result. MoveFirst is called only when there is a row.
    static QString Ids(std::unique_ptr<Recordset> rs)
    {
        if (!rs)
            return QStringLiteral("<no result>");
        QStringList ids;
        if (!rs->Eof())
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                ids << rs->Field(QStringLiteral("ItemID")).toString();
        return ids.join(QLatin1Char(','));
    }

    std::unique_ptr<Database> db;
    // Stays -1 until SetUp's first Add returns the category's ID.
    qint32 category = -1;
};

// For each case, the IDs found with the index must equal those found without it, and Candidates
// must report narrowing exactly as the table says. The cases that are not narrowed are a lone
// negation, a lone operator or wildcard character, empty text, "open and" and "open not close".
TEST_F(SearchIndexTest, NarrowedSearchesFindExactlyWhatTheWholeLibrarySearchFinds)
{
    const QStringList all = {QStringLiteral("Title"), QStringLiteral("[Code]"), QStringLiteral("[Example]"),
                             QStringLiteral("[Notes]"), QStringLiteral("[Description]")};
    const QStringList titleCode = {QStringLiteral("Title"), QStringLiteral("[Code]")};
    const QStringList notes = {QStringLiteral("Title"), QStringLiteral("[Notes]")};
    struct Case
    {
        const char* text;
        bool wholeWords;
        QStringList fields;
        bool narrowed; // the index can leave items out
    } cases[] = {
        {"unicode", false, notes, true},
        {"Open Binary Close", true, titleCode, true},
        {"Open Binary Close", false, all, true},
        {"open or write", false, titleCode, true},
        {"not open", false, all, false},
        {"(read or write) and not binary", false, all, true},
        {"\"For Binary\"", false, titleCode, true},
        {"\"For Binary\"", true, titleCode, true},
        {"a?b", false, all, true},
        {"a*b", false, all, true},
        {"?", false, all, false},
        {"STRASSE", false, all, true},
        {"stra\u00dfe", false, all, true},
        {"gr\u00f6\u00dfe", false, all, true},
        {"\u00fcber", true, all, true},
        {"\u00dcBER", false, all, true},
        {"caf\u00e9", false, all, true},
        {"5k", false, all, true},
        {"k", true, all, true},
        {"count", true, all, true},
        {"count", false, titleCode, true},
        {"var", true, all, true},
        {"_var", false, all, true},
        {"o'neil", false, all, true},
        {"100%", false, all, true},
        {"%", false, all, false},
        {"", false, all, false},
        {"(open", false, all, true},
        {"open)", false, all, true},
        {"and", false, all, false},
        {"\"and\"", false, all, true},
        {"e", false, all, true},
        {"zzz", false, all, true},
        {"open and", false, all, false},
        {"open not close", false, all, false},
        {"readfile", true, all, true},
        {"\"a.txt\"", false, all, true},
    };
    // Built once and shared by every case.
    CSearchIndex index;
    index.Build(*db);
    int narrowed = 0;
    for (const Case& c : cases) {
        CSearchRun::Criteria criteria;
        criteria.Fields = c.fields;
        criteria.SearchText = QString::fromUtf8(c.text);
        criteria.WholeWords = c.wholeWords;
        const QString whole = Ids(CSearchRun::UserQuery(*db, criteria, nullptr));
        EXPECT_EQ(Ids(CSearchRun::UserQuery(*db, criteria, &index)), whole)
            << c.text << (c.wholeWords ? " (whole words)" : "");
        // The word list is built from the same SearchText the query uses, so Candidates works from
        // the words of that query.
        CUserQuery query;
        query.BuildWordList(criteria.SearchText);
        QVector<qint32> candidates;
        const bool fewer = index.Candidates(query.WordList(), c.fields, c.wholeWords, candidates);
        EXPECT_EQ(fewer, c.narrowed) << c.text;
        // The bool adds 0 or 1. More than 20 of the 37 cases must narrow, so most of the
        // comparisons above run over the narrowed path.
        narrowed += fewer;
    }
    EXPECT_GT(narrowed, 20);

    // The filters of the user library apply over the narrowed items too.
    CSearchRun::Criteria filtered;
    filtered.Fields = all;
    filtered.SearchText = QStringLiteral("open");
    filtered.CategoryID = category;
    filtered.Filters.filterCreatedBy = true;
    filtered.Filters.createdBy = QStringLiteral("ann");
    filtered.Filters.filterCreateDate = true;
    filtered.Filters.createdStart = QStringLiteral("3/4/2026");
    filtered.Filters.createdEnd = QStringLiteral("3/5/2026");
    EXPECT_EQ(Ids(CSearchRun::UserQuery(*db, filtered, &index)), Ids(CSearchRun::UserQuery(*db, filtered, nullptr)));
    // Keeps the equality above from passing with two empty results.
    EXPECT_NE(Ids(CSearchRun::UserQuery(*db, filtered, nullptr)), QString());
}

// The word index follows item changes made through its own connection. It goes stale only after
// another connection's change or after more than MaxChangedItems of its own changes. The title
// index goes stale after any item change, and a bookmark makes neither stale.
TEST_F(SearchIndexTest, AChangeToTheLibraryIsSeenByTheNextSearch)
{
    CSearchIndex index;
    CTitleIndex titles;
    CSearchRun::Criteria criteria;
    criteria.Fields = {QStringLiteral("Title"), QStringLiteral("[Code]")};
    criteria.SearchText = QStringLiteral("Frobnicate");
    // After this first query through the index, the index reports itself not stale.
    EXPECT_EQ(Ids(CSearchRun::UserQuery(*db, criteria, &index)), QString());
    titles.Load(nullptr, db.get());
    EXPECT_FALSE(index.Stale(db.get()));

    // A bookmark is no item: neither index is read again.
    db->Execute(QStringLiteral("INSERT INTO tblBookMarks ([Key], User, Title) VALUES ('aU1', 'ann', 'x')"));
    EXPECT_FALSE(index.Stale(db.get()));
    EXPECT_FALSE(titles.Stale(nullptr, db.get()));

    // An item written through the same connection is found without reading the library again.
    const qint32 mine = Add(ItemType::Procedure, QStringLiteral("Mine"), QStringLiteral("Frobnicate x"), QString(),
                            QString(), QString());
    EXPECT_FALSE(index.Stale(db.get()));
    EXPECT_EQ(Ids(CSearchRun::UserQuery(*db, criteria, &index)), QString::number(mine));
    // Once the code no longer holds the word, the next result through the index is empty.
    db->Execute(QStringLiteral("UPDATE tblItemDetails SET Code = 'y' WHERE ItemID = ?"), {mine});
    EXPECT_EQ(Ids(CSearchRun::UserQuery(*db, criteria, &index)), QString());
    // Unlike the word index, the title index is stale after an item change made on the same
    // connection.
    EXPECT_TRUE(titles.Stale(nullptr, db.get()));
    titles.Load(nullptr, db.get());

    // Written by another connection, as another program would: both are read again.
    {
        // Scoped so that the other connection is closed before the checks.
        auto other = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        other->Execute(QStringLiteral("UPDATE tblItemDetails SET Code = 'Frobnicate' WHERE ItemID = ?"), {mine});
    }
    EXPECT_TRUE(index.Stale(db.get()));
    EXPECT_TRUE(titles.Stale(nullptr, db.get()));
    // This query reads the library again: it finds the item by its new code, and afterwards the
    // index is no longer stale.
    EXPECT_EQ(Ids(CSearchRun::UserQuery(*db, criteria, &index)), QString::number(mine));
    EXPECT_FALSE(index.Stale(db.get()));

    // Many changes of this program's own: read again rather than carried one by one.
    db->BeginTrans();
    // The bound is inclusive, so there are MaxChangedItems + 1 inserts, one more than the limit,
    // all in one transaction.
    for (int i = 0; i <= CSearchIndex::MaxChangedItems; ++i)
        db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Type, Title) VALUES (4, ?)"),
                    {QStringLiteral("n%1").arg(i)});
    db->CommitTrans();
    EXPECT_TRUE(index.Stale(db.get()));
}

// For each pattern, the IDs that DialectSql::Like accepts over every title, in ItemID order, must
// equal those the database returns for the same pattern through OpenDialectRecordset.
TEST_F(SearchIndexTest, TheEngineMatchesPlainAndAccentedTextAlike)
{
    // Every title against every pattern, through the statement (plain ASCII text is matched where it lies) and
    // through the matching itself: the two must agree.
    const QStringList patterns = {QStringLiteral("*file*"), QStringLiteral("READ*"),         QStringLiteral("*E"),
                                  QStringLiteral("?????"),  QStringLiteral("*stra\u00dfe*"), QStringLiteral("*\u00fc*"),
                                  QStringLiteral("*K*"),    QStringLiteral("count?words"),   QStringLiteral("*"),
                                  QStringLiteral(""),       QStringLiteral("*_*"),           QStringLiteral("m*d")};
    // One snapshot is reused for every pattern, and MoveFirst rewinds it each time.
    auto titles = db->OpenRecordset(QStringLiteral("SELECT ItemID, Title FROM tblItemDetails ORDER BY ItemID"),
                                    RecordsetType::Snapshot);
    for (const QString& pattern : patterns) {
        QStringList expected;
        for (titles->MoveFirst(); !titles->Eof(); titles->MoveNext()) {
            if (DialectSql::Like(titles->Field(1).toString(), pattern))
                expected << titles->Field(0).toString();
        }
        // The pattern is placed between double quotes as it stands. None of the patterns holds a
        // double quote.
        QString dialect = QStringLiteral("SELECT ItemID FROM tblItemDetails WHERE Title Like \"") + pattern +
                          QStringLiteral("\" ORDER BY ItemID");
        EXPECT_EQ(Ids(db->OpenDialectRecordset(dialect)), expected.join(QLatin1Char(','))) << pattern.toStdString();
    }
    // The Kelvin sign matches a plain k, and letter case is ignored.
    EXPECT_TRUE(DialectSql::Like(QStringLiteral("5\u212a"), QStringLiteral("5k")));
    EXPECT_TRUE(DialectSql::Like(QStringLiteral("ReadFile"), QStringLiteral("rEADfILE")));
}

// Find ranks titles equal to the text when letter case is ignored, then titles that begin with it,
// then titles that hold it. Within a rank it keeps the order in which the items were added. Tri is
// left out for the text trim because it is shorter than the text.
TEST_F(SearchIndexTest, QuickFindListsExactTitlesThenBeginningsThenTheRest)
{
    for (const char* title : {"trim", "LTrim", "Trimmer", "StrTrim", "TRIM", "xtrimx", "Tri"})
        Add(ItemType::Procedure, QString::fromLatin1(title), QString(), QString(), QString(), QString());
    CTitleIndex index;
    index.Load(nullptr, db.get());
    struct Case
    {
        const char* typed;
        QStringList titles;
    } cases[] = {
        // Titles equal but for letter case keep the order they were added in.
        {"trim", {"trim", "TRIM", "Trimmer", "LTrim", "StrTrim", "xtrimx"}},
        {"TRI", {"Tri", "trim", "TRIM", "Trimmer", "LTrim", "StrTrim", "xtrimx"}},
        {"mm", {"Trimmer"}},
        {"stra\u00dfe", {"Stra\u00dfe"}},
        {"\u00fcn\u00efc", {"\u00dcn\u00efc\u00f6d\u00e9"}},
        {"zzz", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const CTitleIndex::Match& m : index.Find(QString::fromUtf8(c.typed), 50))
            got << m.Title;
        EXPECT_EQ(got.join(QLatin1Char('|')).toStdString(), c.titles.join(QLatin1Char('|')).toStdString()) << c.typed;
    }
    // A limit of 3 cuts the list after trim, TRIM and Trimmer, so the third match is the first
    // prefix match.
    const QList<CTitleIndex::Match> first = index.Find(QStringLiteral("trim"), 3);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first.at(0).Kind, CTitleIndex::Exact);
    EXPECT_EQ(first.at(2).Kind, CTitleIndex::Prefix);
    // Internal is false for items read from db, the user library.
    EXPECT_FALSE(first.at(0).Internal);

    EXPECT_FALSE(index.Stale(nullptr, db.get()));
    Add(ItemType::Procedure, QStringLiteral("Trimmed"), QString(), QString(), QString(), QString());
    // An item added after Load makes the title index stale.
    EXPECT_TRUE(index.Stale(nullptr, db.get()));
}

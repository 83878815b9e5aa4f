/*
 * Tests how CUserQuery parses search text into words and operators, the exact SQL text it builds,
 * DialectSql::Like's wildcard matching, and searches on real libraries built with LibraryFixture.
 * The word-list and SQL checks need no database. SearchTest adds rows with AddRow, runs
 * ExecuteUser and compares the sorted titles found, and it hashes every table before and after to
 * show that searching writes nothing.
 */
#include "LibraryFixture.h"

#include "search/CUserQuery.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/DialectSql.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QCryptographicHash>

namespace
{
// The generated SQL separates its clauses with CR LF, so these fragments must match it character
// for character, line ends included.
const QString CRLF = QStringLiteral("\r\n");
const QString Select = QStringLiteral("SELECT ItemID, Title, Description, Code, Type, ParentID, InternalCodeParent, "
                                      "CategoryID, InternalCategory\r\nFROM tblItemDetails\r\n");
const QString Order =
    QStringLiteral("ORDER BY tblItemDetails.ParentID, tblItemDetails.Declaration, \r\ntblItemDetails.ProcType, "
                   "tblItemDetails.Title; ");

// Builds one search condition as the query writes it, with '*' around the word and a trailing
// blank; for example, Clause("Title", "code") gives (Title Like "*code*") followed by a space.
QString Clause(const QString& field, const QString& word)
{
    return QStringLiteral("(") + field + QStringLiteral(" Like \"*") + word + QStringLiteral("*\") ");
}
} // namespace

TEST(CUserQuery, WordListsFollowTheOperatorRules)
{
    using E = CUserQuery::Entry;
    struct Case
    {
        const char* name;
        // A phrase is written in double quotes, where a doubled quote stands for one quote and a
        // backslash stays as it is; a '(' left open is closed at the end, and a ')' with no
        // opening partner is dropped.
        QString text;
        // Each expected entry pairs its text with a kind: as the cases use them, words and phrases
        // are 1, AND and OR are 2, parentheses are 3 and NOT is 4.
        QList<E> words;
    } cases[] = {
        {"two words get AND", QStringLiteral("find this"), {{"find", 1}, {"AND", 2}, {"this", 1}}},
        {"or in any case", QStringLiteral("a Or b"), {{"a", 1}, {"OR", 2}, {"b", 1}}},
        {"not, with no AND before it", QStringLiteral("a nOt b"), {{"a", 1}, {"NOT", 4}, {"b", 1}}},
        {"and not", QStringLiteral("a and not b"), {{"a", 1}, {"AND", 2}, {"NOT", 4}, {"b", 1}}},
        {"a quoted and is a word", QStringLiteral("a \"and\""), {{"a", 1}, {"AND", 2}, {"and", 1}}},
        {"a phrase with a quote and a backslash", QStringLiteral("\"say \"\"hi\"\" a\\b\""), {{"say \"hi\" a\\b", 1}}},
        {"a phrase keeps its blanks", QStringLiteral("\"two words\" x"), {{"two words", 1}, {"AND", 2}, {"x", 1}}},
        {"unclosed parenthesis closed at the end",
         QStringLiteral("(a or b"),
         {{"(", 3}, {"a", 1}, {"OR", 2}, {"b", 1}, {")", 3}}},
        {"stray closing parenthesis dropped", QStringLiteral("a) b"), {{"a", 1}, {"AND", 2}, {"b", 1}}},
        {"no AND after a closing parenthesis", QStringLiteral("(a) b"), {{"(", 3}, {"a", 1}, {") ", 3}, {"b", 1}}},
        {"a one-letter word at the end", QStringLiteral("sort a"), {{"sort", 1}, {"AND", 2}, {"a", 1}}},
    };
    // Entries are flattened to "text/kind" and joined with '|', so a failure shows the whole list
    // at once rather than only the first entry that differs.
    for (const Case& c : cases) {
        CUserQuery q;
        q.BuildWordList(c.text);
        QStringList got;
        for (const E& e : q.WordList())
            got << e.text + QLatin1Char('/') + QString::number(e.kind);
        QStringList want;
        for (const E& e : c.words)
            want << e.text + QLatin1Char('/') + QString::number(e.kind);
        EXPECT_EQ(got.join(QLatin1Char('|')).toStdString(), want.join(QLatin1Char('|')).toStdString()) << c.name;
    }
}

TEST(CUserQuery, QueryTextsAreExactlyTheLibraryEnginesText)
{
    // A single CUserQuery serves every case, so each built text must not depend on the calls made
    // before it.
    CUserQuery q;
    const QStringList title = {QStringLiteral("Title")};
    const QStringList two = {QStringLiteral("Title"), QStringLiteral("[Code]")};
    CUserQuery::UserFilters none;
    // named turns on both the created-by and the modified-date filters; the quote in the name must
    // come out doubled, as "O""Neil", inside the condition.
    CUserQuery::UserFilters named;
    named.filterCreatedBy = true;
    named.createdBy = QStringLiteral("O\"Neil");
    named.filterModifyDate = true;
    named.modifiedStart = QStringLiteral("12/01/2026");
    named.modifiedEnd = QStringLiteral("12/31/2026");
    // With whole words on, one word becomes six alternatives: after a blank, before a blank,
    // between blanks, the whole field, and after or before a CR LF, so a word at the edge of a
    // line still counts.
    const QString wholeTitle =
        QStringLiteral("((Title Like \"* x\")  OR (Title Like \"x *\")  OR (Title Like \"* x *\")  OR (Title Like "
                       "\"x\")  OR (Title Like \"*\r\nx *\")  OR (Title Like \"* x\r\n*\") ) ");
    // In each call the fourth argument is the category, where -1 adds no category condition, and
    // the fifth is the internal-category value written beside it. UserSql's expected texts end
    // without the ORDER BY that InternalSql appends.
    struct Case
    {
        const char* name;
        QString got;
        QString expected;
    } cases[] = {
        {"one word", q.InternalSql(title, QStringLiteral("code"), false, -1, 0),
         Select + QStringLiteral("WHERE ") + Clause(QStringLiteral("Title"), QStringLiteral("code")) + Order},
        {"two fields", q.InternalSql(two, QStringLiteral("x"), false, -1, 0),
         Select + QStringLiteral("WHERE (Title Like \"*x*\" OR [Code] Like \"*x*\") ") + Order},
        {"or", q.InternalSql(title, QStringLiteral("a or b"), false, -1, 0),
         Select + QStringLiteral("WHERE ") + Clause(QStringLiteral("Title"), QStringLiteral("a")) +
             QStringLiteral("OR ") + Clause(QStringLiteral("Title"), QStringLiteral("b")) + Order},
        {"not and parentheses", q.InternalSql(title, QStringLiteral("not (a b"), false, -1, 0),
         Select + QStringLiteral("WHERE NOT (") + Clause(QStringLiteral("Title"), QStringLiteral("a")) +
             QStringLiteral("AND ") + Clause(QStringLiteral("Title"), QStringLiteral("b")) + QStringLiteral(")") +
             Order},
        {"whole words", q.InternalSql(title, QStringLiteral("x"), true, -1, 0),
         Select + QStringLiteral("WHERE ") + wholeTitle + Order},
        {"category", q.InternalSql(title, QStringLiteral("x"), false, 12, -1),
         Select + QStringLiteral("WHERE ") + Clause(QStringLiteral("Title"), QStringLiteral("x")) + CRLF +
             QStringLiteral("AND (CategoryID = 12 AND InternalCategory = -1)") + CRLF + Order},
        {"user query, category and filters", q.UserSql(title, QStringLiteral("x"), false, 12, 0, named),
         QStringLiteral("SELECT ItemID, Title, Description, Code, Type, ParentID, InternalCodeParent,CategoryID, "
                        "InternalCategory\r\nFROM tblItemDetails\r\nWHERE ") +
             Clause(QStringLiteral("Title"), QStringLiteral("x")) +
             QStringLiteral("\r\nAND (CategoryID = 12 AND InternalCategory = 0)\r\nAND (CreatedBy = \"O\"\"Neil\")"
                            "\r\nAND (DateModified Between #12/01/2026# AND #12/31/2026#)")},
        {"user query, nothing else", q.UserSql(title, QStringLiteral("x"), false, -1, 0, none),
         QStringLiteral("SELECT ItemID, Title, Description, Code, Type, ParentID, InternalCodeParent,CategoryID, "
                        "InternalCategory\r\nFROM tblItemDetails\r\nWHERE ") +
             Clause(QStringLiteral("Title"), QStringLiteral("x"))},
    };
    // Whole strings are compared, so any change in spacing, operator case or line ends in the
    // generated SQL fails here.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST(DialectSql, LikeMatchesAsTheLibraryEngineDoes)
{
    struct Case
    {
        const char* value;
        const char* pattern;
        bool match;
    } cases[] = {
        {"FileExists", "*exist*", true},
        {"FileExists", "file?xists", true},
        {"FileExists", "*x", false},
        {"100%", "*%*", true},
        {"100", "*%*", false},
        {"a_b", "*_*", true},
        {"ab", "*_*", false},
        {"[x]", "*[x]*", true},
        {"x", "*[x]*", false},
        {"#1", "#?", true},
        {"", "*", true},
        {"", "?", false},
        {"aaa", "*a*a*a*", true},
        {"aa", "*a*a*a*", false},
    };
    // As the cases show, '*' matches any run of characters including none, '?' matches exactly
    // one, and '%', '_', '[', ']' and '#' match only themselves.
    for (const Case& c : cases)
        EXPECT_EQ(DialectSql::Like(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)), c.match)
            << c.value << " like " << c.pattern;
    EXPECT_TRUE(DialectSql::Like(QStringLiteral("CAFÉ"), QStringLiteral("*café*"))) << "accented letters ignore case";
    // Either answer is accepted for ß: it may be matched as SS, or only as itself without regard
    // to case.
    EXPECT_TRUE(DialectSql::Like(QStringLiteral("Straße"), QStringLiteral("*STRASSE*")) ||
                DialectSql::Like(QStringLiteral("Straße"), QStringLiteral("*straße*")));
    EXPECT_TRUE(DialectSql::Like(QStringLiteral("Привет мир"), QStringLiteral("*ПРИВЕТ*")));
}

// Searches run on real libraries: hostile characters find exactly the items holding them, and change nothing.
class SearchTest : public LibraryFixture
{
protected:
    // Sorting makes the comparison independent of row order. A null recordset becomes the single
    // entry "<no result>", which tells a refused search apart from one that found nothing.
    QStringList Titles(std::unique_ptr<Recordset> rs)
    {
        QStringList titles;
        if (!rs)
            return {QStringLiteral("<no result>")};
        for (; !rs->Eof(); rs->MoveNext())
            titles << rs->Field(QStringLiteral("Title")).toString();
        titles.sort();
        return titles;
    }
    // Hashes every field of every table in rowid order, ending each field with a 0x1F byte, so
    // that text moving from one field into the next still changes the hash.
    QByteArray Fingerprint(Database& db)
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString& table : db.TableNames()) {
            auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table),
                                       RecordsetType::Snapshot);
            for (; !rs->Eof(); rs->MoveNext())
                for (int i = 0; i < rs->FieldCount(); ++i)
                    hash.addData(rs->Field(i).toString().toUtf8() + '\x1f');
        }
        return hash.result();
    }
};

TEST_F(SearchTest, HostileSearchTextsFindExactlyTheItemsHoldingThem)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    const QStringList hostile = {QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("%"), QStringLiteral("_"),
                                 QStringLiteral("["),  QStringLiteral("#"), QStringLiteral(")"), QStringLiteral("--"),
                                 QStringLiteral(";"),  QStringLiteral("\\")};
    // Each hostile character gets its own item whose code holds it between a and b, and one plain
    // item holds just ab; a search that took the character as a wildcard or as syntax would also
    // find the plain item or the others.
    for (int i = 0; i < hostile.size(); ++i) {
        AddRow(*db, ItemType::Procedure, QStringLiteral("item%1").arg(i), 1, false, 1, false, false, false, 1,
               QStringLiteral("x = a") + hostile.at(i) + QStringLiteral("b"));
    }
    AddRow(*db, ItemType::Procedure, QStringLiteral("plain"), 1, false, 1, false, false, false, 1,
           QStringLiteral("x = ab"));
    const QByteArray before = Fingerprint(*db);
    const QStringList fields = {QStringLiteral("Title"), QStringLiteral("[Code]")};
    CUserQuery q;
    for (int i = 0; i < hostile.size(); ++i) {
        const QString h = hostile.at(i);
        // A quote can only be searched for inside a phrase, written doubled.
        const QString alone = h == QLatin1String("\"") ? QStringLiteral("\"\"\"\"") : h;
        // Quotes and parentheses belong to the search syntax: inside a word they are searched for in a phrase.
        const QString mixed = h == QLatin1String("\"")  ? QStringLiteral("\"a\"\"b\"")
                              : h == QLatin1String(")") ? QStringLiteral("\"a)b\"")
                                                        : QStringLiteral("a") + h + QStringLiteral("b");
        const QStringList expected = {QStringLiteral("item%1").arg(i)};
        // A lone ')' is not searched for, since a stray closing parenthesis is dropped from the
        // word list and nothing would be left to find.
        if (h != QLatin1String(")")) {
            EXPECT_EQ(Titles(q.ExecuteUser(*db, fields, alone, false, -1, 0, {})), expected)
                << "alone: " << h.toStdString();
        }
        EXPECT_EQ(Titles(q.ExecuteUser(*db, fields, mixed, false, -1, 0, {})), expected)
            << "mixed: " << h.toStdString();
    }
    // A name with quotes in the created-by filter is a value, never part of the statement.
    CUserQuery::UserFilters f;
    f.filterCreatedBy = true;
    f.createdBy = QStringLiteral("x\") OR (1=1");
    // The injected text is compared as a whole name, so it matches no creator and gives an empty
    // list rather than every item.
    EXPECT_EQ(Titles(q.ExecuteUser(*db, fields, QStringLiteral("item"), false, -1, 0, f)), QStringList());
    // Unreadable dates and empty searches give no result rather than an error.
    f = {};
    f.filterCreateDate = true;
    f.createdStart = QStringLiteral("not a date");
    f.createdEnd = QStringLiteral("12/31/2026");
    EXPECT_EQ(Titles(q.ExecuteUser(*db, fields, QStringLiteral("item"), false, -1, 0, f)),
              QStringList({QStringLiteral("<no result>")}));
    EXPECT_EQ(Titles(q.ExecuteUser(*db, fields, QString(), false, -1, 0, {})),
              QStringList({QStringLiteral("<no result>")}));
    EXPECT_EQ(Fingerprint(*db), before) << "searching changes nothing";
}

TEST_F(SearchTest, WholeWordsAndDatesSelectTheRightItems)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    // Item a holds count as a whole word at the end of one line and the start of the next; item b
    // holds it only inside counter.
    const qint32 a = AddRow(*db, ItemType::Procedure, QStringLiteral("first"), 1, false, 1, false, false, false, 1,
                            QStringLiteral("Dim count\r\ncount = 1"));
    const qint32 b = AddRow(*db, ItemType::Procedure, QStringLiteral("second"), 1, false, 1, false, false, false, 1,
                            QStringLiteral("x = counter"));
    // Creation dates are written directly, one inside the range filtered on below and one outside
    // it.
    db->Execute(QStringLiteral("UPDATE tblItemDetails SET DateCreated = ? WHERE ItemID = ?"),
                {QDateTime(QDate(2026, 12, 5), QTime(10, 0)), a});
    db->Execute(QStringLiteral("UPDATE tblItemDetails SET DateCreated = ? WHERE ItemID = ?"),
                {QDateTime(QDate(2025, 1, 5), QTime(10, 0)), b});
    CUserQuery q;
    const QStringList fields = {QStringLiteral("Title"), QStringLiteral("[Code]")};
    EXPECT_EQ(Titles(q.ExecuteUser(*db, fields, QStringLiteral("count"), true, -1, 0, {})),
              QStringList({QStringLiteral("first")}))
        << "a word at the end and the start of a line; counter is another word";
    EXPECT_EQ(Titles(q.ExecuteUser(*db, fields, QStringLiteral("count"), false, -1, 0, {})),
              QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    CUserQuery::UserFilters f;
    f.filterCreateDate = true;
    f.createdStart = QStringLiteral("12/01/2026");
    f.createdEnd = QStringLiteral("12/31/2026");
    // The date filter narrows the plain match of both items down to the one created inside the
    // range.
    EXPECT_EQ(Titles(q.ExecuteUser(*db, fields, QStringLiteral("count"), false, -1, 0, f)),
              QStringList({QStringLiteral("first")}));
}

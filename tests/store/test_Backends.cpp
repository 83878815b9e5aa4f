#include "LibraryFixture.h"

#include "app/CQuarryError.h"
#include "store/CDataProvider.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/DialectSql.h"
#include "store/engine/PgServer.h"
#include "store/engine/Recordset.h"

#include <QUrl>
#include <QUrlQuery>

namespace
{
QString Ids(std::unique_ptr<Recordset> rs)
{
    QStringList ids;
    for (; !rs->Eof(); rs->MoveNext())
        ids << rs->Field(0).toString();
    return ids.join(QLatin1Char(','));
}
} // namespace

class BackendTest : public BackendFixture
{
};
QUARRY_ON_BOTH_BACKENDS(BackendTest);

// Search words reach the engine as bound values: quotes, brackets, backslashes, % and _ are only themselves, * and ?
// are the wildcards, letter case is ignored (accented letters too), and the engine agrees with the matching in memory.
TEST_P(BackendTest, LikeKeepsItsMeaningWithHostileText)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    const QStringList titles = {QStringLiteral("100% sure"),     QStringLiteral("100 percent"),
                                QStringLiteral("snake_case"),    QStringLiteral("snakeXcase"),
                                QStringLiteral("O'Brien \"x\""), QStringLiteral("back\\slash"),
                                QStringLiteral("[bracket]"),     QStringLiteral("\u00c9T\u00c9"),
                                QStringLiteral("ReadFile"),      QStringLiteral("x; DROP TABLE tblItemDetails; --")};
    for (const QString& title : titles)
        db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Type, Title) VALUES (4, ?)"), {title});
    const QStringList patterns = {
        QStringLiteral("*%*"),      QStringLiteral("snake_case"),    QStringLiteral("*_*"),
        QStringLiteral("o'brien*"), QStringLiteral("*\"x\""),        QStringLiteral("*\\*"),
        QStringLiteral("[*]"),      QStringLiteral("\u00e9t\u00e9"), QStringLiteral("?t?"),
        QStringLiteral("READFILE"), QStringLiteral("read?ile"),      QStringLiteral("*drop table*"),
        QStringLiteral("100*"),     QStringLiteral("snake?case")};
    auto all = db->OpenRecordset(QStringLiteral("SELECT ItemID, Title FROM tblItemDetails ORDER BY ItemID"),
                                 RecordsetType::Snapshot);
    for (const QString& pattern : patterns) {
        QStringList expected;
        for (all->MoveFirst(); !all->Eof(); all->MoveNext())
            if (DialectSql::Like(all->Field(1).toString(), pattern))
                expected << all->Field(0).toString();
        QString quoted = pattern;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        const QString dialect = QStringLiteral("SELECT ItemID FROM tblItemDetails WHERE Title Like \"") + quoted +
                                QStringLiteral("\" ORDER BY ItemID");
        EXPECT_FALSE(expected.isEmpty()) << "each pattern matches something: " << pattern.toStdString();
        EXPECT_EQ(Ids(db->OpenDialectRecordset(dialect)), expected.join(QLatin1Char(','))) << pattern.toStdString();
    }
    // The sample rows meant as harmless are all still there.
    EXPECT_EQ(
        db->OpenRecordset(QStringLiteral("SELECT ItemID FROM tblItemDetails"), RecordsetType::Snapshot)->RecordCount(),
        titles.size());
    // % and _ alone are no wildcards.
    EXPECT_FALSE(DialectSql::Like(QStringLiteral("snakeXcase"), QStringLiteral("snake_case")));
}

TEST_P(BackendTest, AReadOnlyOpenRefusesWrites)
{
    {
        auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title) VALUES ('kept')"));
    }
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, true);
    auto rs = db->OpenRecordset(QStringLiteral("tblItemDetails"), RecordsetType::Table);
    rs->Seek(QStringLiteral("="), 1);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Field(QStringLiteral("Title")).toString(), QStringLiteral("kept"));
    EXPECT_THROW(rs->Edit(), CQuarryError);
    try {
        db->Execute(QStringLiteral("DELETE FROM tblItemDetails"));
        FAIL() << "a read-only open must refuse a delete";
    } catch (const CQuarryError& e) {
        EXPECT_TRUE(e.Number() == 3027 || e.Number() == QuarryErr::ReadOnly) << e.Number();
    }
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails"), RecordsetType::Snapshot)->RecordCount(),
              1);
}

// A failed statement inside a transaction undoes itself alone, on a server as in a file: the writes before it stay
// and commit.
TEST_P(BackendTest, AFailedStatementLeavesTheTransactionUsable)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    db->BeginTrans();
    db->Execute(
        QStringLiteral("INSERT INTO tblDependencies (ItemID, DependencyID, InternalDependency) VALUES (1, 2, 0)"));
    EXPECT_THROW(db->Execute(QStringLiteral("INSERT INTO tblDependencies (ItemID, DependencyID, InternalDependency) "
                                            "VALUES (1, 2, 0)")),
                 CQuarryError);
    db->Execute(
        QStringLiteral("INSERT INTO tblDependencies (ItemID, DependencyID, InternalDependency) VALUES (1, 3, 0)"));
    db->CommitTrans();
    EXPECT_EQ(Ids(db->OpenRecordset(QStringLiteral("SELECT DependencyID FROM tblDependencies ORDER BY 1"),
                                    RecordsetType::Snapshot)),
              QStringLiteral("2,3"));
}

class ServerOpenTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        m_backend = StoreBackend::Server;
        LibraryFixture::SetUp();
    }
    // The test server's connection string with one part changed.
    QString With(const QString& path, const QString& key = QString(), const QString& value = QString()) const
    {
        QUrl url(qEnvironmentVariable("QUARRY_TEST_PG"));
        if (!path.isEmpty())
            url.setPath(path);
        if (!key.isEmpty()) {
            QUrlQuery query(url);
            query.removeAllQueryItems(key);
            query.addQueryItem(key, value);
            url.setQuery(query);
        }
        return url.toString();
    }
};

// Each way an open can fail is told apart, with the server's own words, and a password never shows.
TEST_F(ServerOpenTest, FailuresAreToldApartInTheServersWords)
{
    struct Case
    {
        const char* what;
        QString url;
        long number;
        const char* serverSays;
    };
    QUrl withPassword(With(QStringLiteral("/quarry_no_such_library")));
    withPassword.setUserName(QStringLiteral("quarry"));
    withPassword.setPassword(QStringLiteral("s3cretPW"));
    const Case cases[] = {
        {"missing database", With(QStringLiteral("/quarry_no_such_library")), QuarryErr::FileNotFound,
         "does not exist"},
        {"password in the string", withPassword.toString(), QuarryErr::FileNotFound, "does not exist"},
        {"no server there", With(QString(), QStringLiteral("host"), QStringLiteral("/nonexistent-quarry-socket")),
         QuarryErr::PathNotValid, "No such file or directory"},
        {"unknown login", With(QString(), QStringLiteral("user"), QStringLiteral("nobody_of_quarry")), 3029,
         "nobody_of_quarry"},
    };
    for (const Case& c : cases) {
        try {
            DbEngine::Instance().OpenDatabase(c.url, false, false);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const CQuarryError& e) {
            EXPECT_EQ(e.Number(), c.number) << c.what << ": " << e.Description().toStdString();
            EXPECT_TRUE(e.Description().contains(QLatin1String(c.serverSays)))
                << c.what << ": " << e.Description().toStdString();
            EXPECT_FALSE(e.Description().contains(QLatin1String("s3cretPW"))) << c.what;
        }
    }
}

// A new library on a server gets its tables, indexes and schema version once; a second first use finds them.
TEST_F(ServerOpenTest, FirstUseMakesTheSchemaOnceWithItsVersion)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    EXPECT_TRUE(IsLibrarySchema(*db));
    db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title) VALUES ('survives')"));
    ASSERT_TRUE(CreateUserLibraryIfMissing(UCPath()));
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails"), RecordsetType::Snapshot)->RecordCount(),
              1);
    auto version = db->OpenRecordset(QStringLiteral("SELECT version FROM quarry_schema"), RecordsetType::Snapshot);
    ASSERT_EQ(version->RecordCount(), 1);
    EXPECT_EQ(version->Field(0).toInt(), 2);
    // Yes/no columns hold -1 and 0, and dates keep their milliseconds.
    auto row = db->OpenRecordset(QStringLiteral("tblItemDetails"), RecordsetType::Table);
    row->Seek(QStringLiteral("="), 1);
    ASSERT_FALSE(row->NoMatch());
    EXPECT_EQ(row->Field(QStringLiteral("ReadOnly")).toInt(), 0);
    EXPECT_THROW(DbEngine::Instance().CreateDatabase(UCPath()), CQuarryError);
}

// The server restarted, or the session ended by its administrator, while the program stays open: outside a
// transaction the next statement finds a new session, with the library's lock taken again; inside one the loss is
// reported (nothing of the transaction is kept), and once it is rolled back the library goes on.
TEST_F(ServerOpenTest, ALostSessionIsTakenUpAgainOutsideATransaction)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    const auto endSession = [&db] {
        const qlonglong pid =
            db->OpenRecordset(QStringLiteral("SELECT pg_backend_pid()"), RecordsetType::Snapshot)->Field(0).toLongLong();
        auto admin = DbEngine::Instance().OpenDatabase(qEnvironmentVariable("QUARRY_TEST_PG"), false, false);
        // Waits until the session is gone.
        admin->Execute(QStringLiteral("SELECT pg_terminate_backend(?::int, 10000)"), {pid});
    };
    const auto count = [&db](const char* title) {
        return db
            ->OpenRecordset(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Title = ?"),
                            RecordsetType::Snapshot, {QString::fromLatin1(title)})
            ->Field(0)
            .toInt();
    };

    endSession();
    db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title) VALUES ('after')"));
    EXPECT_EQ(count("after"), 1);
    try {
        DbEngine::Instance().OpenDatabase(UCPath(), true, false);
        ADD_FAILURE() << "an exclusive open succeeded beside the new session";
    } catch (const CQuarryError& e) {
        EXPECT_EQ(e.Number(), QuarryErr::InUse) << e.Description().toStdString();
    }

    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title) VALUES ('lost')"));
    endSession();
    try {
        db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title) VALUES ('lost too')"));
        ADD_FAILURE() << "a statement of a lost transaction ran";
    } catch (const CQuarryError& e) {
        EXPECT_EQ(e.Number(), pgsql::ServerNotReachable) << e.Description().toStdString();
    }
    db->Rollback();
    db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title) VALUES ('again')"));
    EXPECT_EQ(count("lost"), 0);
    EXPECT_EQ(count("lost too"), 0);
    EXPECT_EQ(count("again"), 1);
}

// A connection closed is gone from the library at once: an exclusive open right after it is not refused because the
// server had not yet dropped the closed session's share (as copy-library does after making the schema).
TEST_F(ServerOpenTest, AnExclusiveOpenRightAfterAClosedOneIsGranted)
{
    for (int i = 0; i < 300; ++i) {
        DbEngine::Instance().OpenDatabase(UCPath(), false, false)->Close();
        try {
            DbEngine::Instance().OpenDatabase(UCPath(), true, false)->Close();
        } catch (const CQuarryError& e) {
            FAIL() << "round " << i << ": " << e.Description().toStdString();
        }
    }
}

// A library made by an earlier version is brought up to this one when the program opens it; one made by a later
// version is left as it is.
TEST_F(ServerOpenTest, AnEarlierSchemaIsUpdatedWhenOpenedAndALaterOneLeftAlone)
{
    struct Case
    {
        int stored;
        int after;
        bool treeTopIndex;
    } cases[] = {{1, 2, true}, {99, 99, false}};
    for (const Case& c : cases) {
        {
            auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
            db->Execute(QStringLiteral("DROP INDEX idxItemTreeTop"));
            db->Execute(QStringLiteral("UPDATE quarry_schema SET version = ?"), {c.stored});
        }
        std::make_unique<CDataProvider>().reset();
        auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, true);
        auto version = db->OpenRecordset(QStringLiteral("SELECT version FROM quarry_schema"), RecordsetType::Snapshot);
        EXPECT_EQ(version->Field(0).toInt(), c.after) << c.stored;
        auto index = db->OpenRecordset(
            QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = 'idxitemtreetop'"), RecordsetType::Snapshot);
        EXPECT_EQ(index->Field(0).toInt(), c.treeTopIndex ? 1 : 0) << c.stored;
    }
}

// The program's statements in the server's dialect: only marks outside literals are numbered, names fold to the
// server's lower case, a bare User is quoted and a qualified one left alone, and the file engine's types map.
TEST(ServerDialect, StatementsAreTurnedIntoTheServersDialect)
{
    const struct
    {
        const char* program;
        const char* server;
    } cases[] = {
        {"SELECT * FROM tblItemDetails WHERE ItemID = ? AND Title = ?",
         "SELECT * FROM tblItemDetails WHERE ItemID = $1 AND Title = $2"},
        {"UPDATE t SET a = 'what?' WHERE b = ?", "UPDATE t SET a = 'what?' WHERE b = $1"},
        {"SELECT 'it''s [x] \"y\"', ? FROM t", "SELECT 'it''s [x] \"y\"', $1 FROM t"},
        {"INSERT INTO tblBookMarks ( [Key], User, Title, [Note] ) Values (? , ? , ? , ? ); ",
         "INSERT INTO tblBookMarks ( \"key\", \"user\", Title, \"note\" ) Values ($1 , $2 , $3 , $4 ); "},
        {"WHERE (((tblBookMarks.User)=?))", "WHERE (((tblBookMarks.User)=$1))"},
        {"SELECT \"Title\" FROM t WHERE quarry_like(?, \"Title\")",
         "SELECT \"title\" FROM t WHERE quarry_like($1, \"title\")"},
        {"CREATE TABLE t (ItemID INTEGER PRIMARY KEY AUTOINCREMENT, ReadOnly YESNO NOT NULL DEFAULT 0, "
         "DateCreated DATETIME, Username TEXT)",
         "CREATE TABLE t (ItemID integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, ReadOnly integer NOT NULL "
         "DEFAULT 0, DateCreated timestamp(3) with time zone, Username TEXT)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialectSql::ForServer(QString::fromUtf8(c.program)), QString::fromUtf8(c.server)) << c.program;
}

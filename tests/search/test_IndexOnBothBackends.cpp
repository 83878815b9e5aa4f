#include "LibraryFixture.h"

#include "search/CItemChangeLog.h"
#include "search/CSearchIndex.h"
#include "search/CSearchRun.h"
#include "search/CTitleIndex.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"

#include <QStringList>

namespace
{
// A title index over the user library, read by one connection while it or another one changes the library.
class IndexFreshnessTest : public BackendFixture
{
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        if (IsSkipped())
            return;
        reader = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        writer = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        reader->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, Type) VALUES ('Existing', 2)"));
    }
    void TearDown() override
    {
        reader.reset();
        writer.reset();
        BackendFixture::TearDown();
    }
    std::unique_ptr<Database> reader;
    std::unique_ptr<Database> writer;
};
QUARRY_ON_BOTH_BACKENDS(IndexFreshnessTest);

TEST_P(IndexFreshnessTest, AChangedItemMakesTheIndexStaleAndABookmarkOnlyWhereItCannotBeToldApart)
{
    struct Case
    {
        const char* what;
        bool byOther;
        const char* sql;
        bool stale;
    } cases[] = {
        {"nothing", false, nullptr, false},
        {"own add", false, "INSERT INTO tblItemDetails (Title, Type) VALUES ('Added', 2)", true},
        {"other's add", true, "INSERT INTO tblItemDetails (Title, Type) VALUES ('Added', 2)", true},
        {"own rename", false, "UPDATE tblItemDetails SET Title = 'Renamed' WHERE Title = 'Existing'", true},
        {"other's rename", true, "UPDATE tblItemDetails SET Title = 'Renamed' WHERE Title = 'Existing'", true},
        {"other's delete", true, "DELETE FROM tblItemDetails WHERE Title = 'Existing'", true},
        {"own bookmark", false, "INSERT INTO tblBookMarks (\"Key\", \"User\") VALUES ('U1', 'Ann')", false},
        // A file tells another connection's commits apart from its own only as a whole; a server counts items alone.
        {"other's bookmark", true, "INSERT INTO tblBookMarks (\"Key\", \"User\") VALUES ('U2', 'Ann')",
         m_backend == StoreBackend::File},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reader->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE Title <> 'Existing'"));
        reader->Execute(QStringLiteral("UPDATE tblItemDetails SET Title = 'Existing'"));
        if (reader->OpenRecordset(QStringLiteral("SELECT ItemID FROM tblItemDetails"), RecordsetType::Snapshot)->Eof())
            reader->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, Type) VALUES ('Existing', 2)"));
        CTitleIndex index;
        index.Load(nullptr, reader.get());
        ASSERT_FALSE(index.Stale(nullptr, reader.get()));
        if (c.sql)
            (c.byOther ? writer : reader)->Execute(QString::fromLatin1(c.sql));
        EXPECT_EQ(index.Stale(nullptr, reader.get()), c.stale);
    }
}

// Another connection's change that is still open when the index is read shows once it is committed.
TEST_P(IndexFreshnessTest, AChangeCommittedAfterTheIndexWasReadMakesItStale)
{
    writer->BeginTrans();
    writer->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, Type) VALUES ('Pending', 2)"));
    CTitleIndex index;
    index.Load(nullptr, reader.get());
    QStringList titles;
    for (const CTitleIndex::Match& m : index.Find(QStringLiteral("Pending"), 5))
        titles << m.Title;
    EXPECT_TRUE(titles.isEmpty());
    writer->CommitTrans();
    EXPECT_TRUE(index.Stale(nullptr, reader.get()));
}

// A search with a word index: over a file the index is built and narrows the query; over a server the query runs
// there whole, and nothing is read to build an index (that would bring every item's text over the network, and again
// after every change any teammate saves). Both find the same items.
TEST_P(IndexFreshnessTest, TheWordIndexIsBuiltOverAFileAndLeftAloneOverAServer)
{
    reader->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, Type, Code) VALUES ('Opener', 2, ?)"),
                    {QStringLiteral("Open \"a.txt\" For Binary As #1")});
    reader->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, Type, Code) VALUES ('Writer', 2, ?)"),
                    {QStringLiteral("Print #1, x")});
    CSearchRun::Criteria criteria;
    criteria.Fields = {QStringLiteral("Title"), QStringLiteral("[Code]")};
    criteria.SearchText = QStringLiteral("binary");
    CSearchIndex index;
    auto found = CSearchRun::UserQuery(*reader, criteria, &index);
    ASSERT_NE(found, nullptr);
    QStringList titles;
    for (; !found->Eof(); found->MoveNext())
        titles << found->Field(QStringLiteral("Title")).toString();
    EXPECT_EQ(titles, QStringList{QStringLiteral("Opener")});
    EXPECT_EQ(index.IsBuilt(), m_backend == StoreBackend::File);
}
} // namespace

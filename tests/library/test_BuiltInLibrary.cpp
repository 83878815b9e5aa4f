#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/CQuarryError.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QFile>
#include <sqlite3.h>

// The library files the build generated, next to the program.
class BuiltInLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = QStringLiteral(QUARRY_BINARY_DIR) + QLatin1Char('/');
        db = DbEngine::Instance().OpenDatabase(folder + ICDBFileName, false, true, QStringLiteral(";PWD=58KM"));
    }
    long Count(const QString& sql, const QVariantList& params = {})
    {
        return long(db->OpenRecordset(sql, RecordsetType::Snapshot, params)->Field(0).toLongLong());
    }
    QString folder;
    std::unique_ptr<Database> db;
};

TEST_F(BuiltInLibrary, PlainClientCannotReadIt)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(folder + ICDBFileName).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    EXPECT_NE(sqlite3_exec(raw, "SELECT count(*) FROM tblItemDetails", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
}

TEST_F(BuiltInLibrary, HoldsAUsefulTreeOfCode)
{
    EXPECT_GE(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Type = 0 AND CategoryID = -1")), 6);
    EXPECT_GE(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Type IN (3, 5)")), 15);
    EXPECT_GE(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Type IN (4, 6, 7) AND Declaration = 0")),
              60);
    // Every module and class hangs under a category of this library and has children.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails m WHERE m.Type IN (3, 5) AND NOT EXISTS "
                                   "(SELECT 1 FROM tblItemDetails c WHERE c.ItemID = m.ParentID AND c.Type = 0)")),
              0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails m WHERE m.Type IN (3, 5) AND NOT EXISTS "
                                   "(SELECT 1 FROM tblItemDetails c WHERE c.ParentID = m.ItemID)")),
              0);
    // Children of a class are members or properties, of a module procedures; at most one declarations section each.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails c JOIN tblItemDetails p ON c.ParentID = "
                                   "p.ItemID WHERE (p.Type = 5 AND c.Type NOT IN (6, 7)) OR (p.Type = 3 AND c.Type <> 4)")),
              0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM (SELECT ParentID FROM tblItemDetails WHERE Declaration = -1 "
                                   "GROUP BY ParentID HAVING count(*) > 1)")),
              0);
    // Every item is marked built-in and every code item has code.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE InternalCode <> -1")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Type IN (4, 6, 7) AND Code IS NULL")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Title IS NULL OR Description IS NULL")),
              0);
}

TEST_F(BuiltInLibrary, FirstItemShownIsAProcedureWithExampleAndNotes)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails WHERE ItemID = 23"), RecordsetType::Snapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field(QStringLiteral("Type")).toInt(), ItemType::Procedure);
    EXPECT_FALSE(ZLSIfNull(rs->Field(QStringLiteral("Code"))).isEmpty());
    EXPECT_FALSE(ZLSIfNull(rs->Field(QStringLiteral("Example"))).isEmpty());
    EXPECT_FALSE(ZLSIfNull(rs->Field(QStringLiteral("Notes"))).isEmpty());
}

TEST_F(BuiltInLibrary, DependenciesPointAtProceduresOfTheLibrary)
{
    EXPECT_GE(Count(QStringLiteral("SELECT count(*) FROM tblDependencies")), 10);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblDependencies d LEFT JOIN tblItemDetails i ON "
                                   "d.DependencyID = i.ItemID WHERE i.ItemID IS NULL OR i.Type <> 4")),
              0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblDependencies WHERE ItemID = DependencyID")), 0);
}

TEST_F(BuiltInLibrary, ReservedWordsAndVersionAreThere)
{
    EXPECT_GE(Count(QStringLiteral("SELECT count(*) FROM tblReservedWords")), 200);
    auto words = db->OpenRecordset(QStringLiteral("tblReservedWords"), RecordsetType::Table);
    for (const char* w : {"dim", "END", "Debug", "preserve", "byval"}) {
        words->Seek(QStringLiteral("="), QString::fromLatin1(w));
        EXPECT_FALSE(words->NoMatch()) << w;
    }
    words->Seek(QStringLiteral("="), QStringLiteral("dim"));
    EXPECT_EQ(words->Field(0).toString(), QStringLiteral("Dim"));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblVersion WHERE TheKey = 1")), 1);
}

TEST_F(BuiltInLibrary, ProgramOpensTheGeneratedFilesWithoutAsking)
{
    SettingsSandbox settings;
    SetICDBPath(folder);
    SetUCDBPath(folder);
    ScriptedPrompter prompter;
    CDataProvider dp;
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_FALSE(dp.Version().isEmpty());
    dp.SetCurrentItemDetail(23, true);
    ASSERT_NE(dp.CurrentItemDetails(), nullptr);
    EXPECT_FALSE(dp.TreeItems()->Eof());
}

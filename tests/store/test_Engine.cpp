#include "LibraryFixture.h"

#include "app/CQuarryError.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace
{
long OpenError(const QString& path, const QString& connect, bool readOnly = true)
{
    try {
        DbEngine::Instance().OpenDatabase(path, false, readOnly, connect);
    } catch (const CQuarryError& e) {
        EXPECT_TRUE(e.Description().contains(QFileInfo(path).fileName()) || e.Number() == QuarryErr::PathNotValid)
            << e.Description().toStdString();
        EXPECT_FALSE(e.Description().contains(QStringLiteral("58KM"))) << "the password must never show";
        return e.Number();
    }
    return 0;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}
} // namespace

class EngineTest : public LibraryFixture
{
};

// The opening cases: right and wrong password, a plain file where a keyed one is expected, damage, absence.
TEST_F(EngineTest, OpeningCasesTellEachFailureApart)
{
    const QString pwd = QStringLiteral(";PWD=") + GetICDBPassword();
    const QString damaged = Folder() + QStringLiteral("damaged.mdb");
    QByteArray bytes = ReadFile(ICPath());
    WriteFile(damaged, bytes.left(bytes.size() - 700));  // torn off mid-page
    const QString garbage = Folder() + QStringLiteral("notes.mdb");
    WriteFile(garbage, QByteArray("These are just some notes, not a library at all.\n"));
    const QString plainCorrupt = Folder() + QStringLiteral("plaincorrupt.mdb");
    QByteArray plain = ReadFile(UCPath());
    plain.replace(100, 300, QByteArray(300, '\xA5'));
    WriteFile(plainCorrupt, plain);

    struct Case
    {
        const char* name;
        QString path;
        QString connect;
        long expected;
    } cases[] = {
        {"right password", ICPath(), pwd, 0},
        {"wrong password", ICPath(), QStringLiteral(";PWD=wrong"), QuarryErr::WrongPassword},
        {"no password for a keyed file", ICPath(), QString(), QuarryErr::NotALibrary},
        {"plain file opened with a password", UCPath(), pwd, QuarryErr::NotALibrary},
        {"plain file without password", UCPath(), QString(), 0},
        {"keyed file torn off", damaged, pwd, QuarryErr::Damaged},
        {"text file", garbage, QString(), QuarryErr::NotALibrary},
        {"plain file with damaged pages", plainCorrupt, QString(), QuarryErr::Damaged},
        {"missing file", Folder() + QStringLiteral("absent.mdb"), pwd, QuarryErr::FileNotFound},
        {"missing folder", Folder() + QStringLiteral("nowhere/absent.mdb"), pwd, QuarryErr::PathNotValid},
        {"empty path", QString(), pwd, QuarryErr::PathNotValid},
        {"a folder", Folder(), pwd, QuarryErr::PathNotValid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenError(c.path, c.connect), c.expected) << c.name;
    // Nothing was written to the files that failed to open.
    EXPECT_EQ(ReadFile(plainCorrupt), plain);
}

TEST_F(EngineTest, KeyedFileIsUnreadableWithoutThePassword)
{
    const QByteArray bytes = ReadFile(ICPath());
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("TrimNulls"));
    EXPECT_TRUE(ReadFile(UCPath()).startsWith("SQLite format 3"));
}

TEST_F(EngineTest, ReadOnlyFileRefusesWrites)
{
    auto db = DbEngine::Instance().OpenDatabase(ICPath(), false, true, QStringLiteral(";PWD=") + GetICDBPassword());
    auto rs = db->OpenRecordset(QStringLiteral("tblItemDetails"), RecordsetType::Table);
    rs->Seek(QStringLiteral("="), 1);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_THROW(rs->Edit(), CQuarryError);
    EXPECT_THROW(db->Execute(QStringLiteral("DELETE FROM tblItemDetails")), CQuarryError);
}

TEST_F(EngineTest, NewRowNumberIsReadableBeforeSaveAndIsTheOneSaved)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    auto rs = db->OpenRecordset(QStringLiteral("tblItemDetails"), RecordsetType::Table);
    for (int round = 0; round < 3; ++round) {
        rs->AddNew();
        const qint32 id = qint32(rs->Field(QStringLiteral("ItemID")).toLongLong());
        rs->SetField(QStringLiteral("Title"), QStringLiteral("Row %1").arg(round));
        rs->Update();
        rs->Seek(QStringLiteral("="), id);
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->Field(QStringLiteral("Title")).toString(), QStringLiteral("Row %1").arg(round));
    }
    // A deleted last row's number is not handed out again.
    rs->Seek(QStringLiteral("="), 3);
    rs->Delete();
    rs->AddNew();
    EXPECT_EQ(rs->Field(QStringLiteral("ItemID")).toLongLong(), 4);
    rs->CancelUpdate();
}

TEST_F(EngineTest, ValuesRoundTripWithTheirTypes)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    const QDateTime stamp(QDate(2026, 3, 4), QTime(5, 6, 7, 891));
    const QString title = QStringLiteral("Say \"hi\"; DROP TABLE tblItemDetails; --");
    db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, ReadOnly, DateCreated, Notes) VALUES (?, ?, ?, ?)"),
                {title, true, stamp, NullIfZLS(QStringLiteral("   "))});
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails WHERE Title = ?"), RecordsetType::Snapshot,
                                {title});
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field(QStringLiteral("ReadOnly")).toInt(), -1);
    EXPECT_EQ(rs->Field(QStringLiteral("DateCreated")).toDateTime(), stamp);
    EXPECT_FALSE(rs->Field(QStringLiteral("Notes")).isValid());
    EXPECT_EQ(ZLSIfNull(rs->Field(QStringLiteral("Notes"))), QString());
    EXPECT_THROW(rs->Field(QStringLiteral("NoSuchColumn")), CQuarryError);
    // Dates compare exactly to the millisecond.
    auto later = db->OpenRecordset(QStringLiteral("SELECT ItemID FROM tblItemDetails WHERE DateCreated > ?"),
                                   RecordsetType::Snapshot, {stamp.addMSecs(-1)});
    EXPECT_FALSE(later->Eof());
    auto none = db->OpenRecordset(QStringLiteral("SELECT ItemID FROM tblItemDetails WHERE DateCreated > ?"),
                                  RecordsetType::Snapshot, {stamp});
    EXPECT_TRUE(none->Eof());
}

TEST_F(EngineTest, TransactionRollbackUndoesWrites)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title) VALUES ('gone')"));
    db->Rollback();
    EXPECT_TRUE(db->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails"), RecordsetType::Snapshot)->Eof());
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title) VALUES ('kept')"));
    db->CommitTrans();
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails"), RecordsetType::Snapshot)->RecordCount(), 1);
    EXPECT_THROW(db->CommitTrans(), CQuarryError);
}

// Two connections to one user library, as two users on a network share.
class ConcurrencyTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        a = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        b = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        a->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title) VALUES ('shared')"));
    }
    std::unique_ptr<Database> a;
    std::unique_ptr<Database> b;
};

TEST_F(ConcurrencyTest, RowChangedSinceReadGives3197)
{
    auto ra = a->OpenRecordset(QStringLiteral("tblItemDetails"), RecordsetType::Table);
    auto rb = b->OpenRecordset(QStringLiteral("tblItemDetails"), RecordsetType::Table);
    ra->Seek(QStringLiteral("="), 1);
    rb->Seek(QStringLiteral("="), 1);
    ra->Edit();
    rb->Edit();
    rb->SetField(QStringLiteral("Title"), QStringLiteral("by b"));
    rb->Update();
    ra->SetField(QStringLiteral("Title"), QStringLiteral("by a"));
    try {
        ra->Update();
        FAIL() << "the second save must fail";
    } catch (const CQuarryError& e) {
        EXPECT_EQ(e.Number(), QuarryErr::RowChanged);
    }
    // A fresh edit sees b's change and saves.
    ra->Edit();
    EXPECT_EQ(ra->Field(QStringLiteral("Title")).toString(), QStringLiteral("by b"));
    ra->SetField(QStringLiteral("Title"), QStringLiteral("by a"));
    ra->Update();
    rb->SetBookmark(rb->Bookmark());
    EXPECT_EQ(rb->Field(QStringLiteral("Title")).toString(), QStringLiteral("by a"));
}

TEST_F(ConcurrencyTest, RowLockedByAnotherUserGives3260)
{
    b->BeginTrans();
    b->Execute(QStringLiteral("UPDATE tblItemDetails SET Title = 'b holds the lock' WHERE ItemID = 1"));
    auto ra = a->OpenRecordset(QStringLiteral("tblItemDetails"), RecordsetType::Table);
    ra->Seek(QStringLiteral("="), 1);
    ra->Edit();
    ra->SetField(QStringLiteral("Title"), QStringLiteral("by a"));
    try {
        ra->Update();
        FAIL() << "the save must meet the lock";
    } catch (const CQuarryError& e) {
        EXPECT_EQ(e.Number(), QuarryErr::RowLocked);
    }
    b->Rollback();
    ra->Update();
    auto rb = b->OpenRecordset(QStringLiteral("SELECT Title FROM tblItemDetails"), RecordsetType::Snapshot);
    EXPECT_EQ(rb->Field(0).toString(), QStringLiteral("by a"));
}

TEST_F(ConcurrencyTest, RowDeletedByAnotherUserIsReportedNotResurrected)
{
    auto ra = a->OpenRecordset(QStringLiteral("tblItemDetails"), RecordsetType::Table);
    ra->Seek(QStringLiteral("="), 1);
    b->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE ItemID = 1"));
    EXPECT_THROW(ra->SetBookmark(ra->Bookmark()), CQuarryError);
    EXPECT_THROW(ra->Edit(), CQuarryError);
}

TEST_F(ConcurrencyTest, ExclusiveOpenNeedsEveryoneElseGone)
{
    try {
        DbEngine::Instance().OpenDatabase(UCPath(), true, false);
        FAIL() << "exclusive open while others have the file open";
    } catch (const CQuarryError& e) {
        EXPECT_EQ(e.Number(), 3045);
    }
    a->Close();
    b->Close();
    auto only = DbEngine::Instance().OpenDatabase(UCPath(), true, false);
    EXPECT_THROW(DbEngine::Instance().OpenDatabase(UCPath(), false, false), CQuarryError);
}

TEST_F(EngineTest, CompactionKeepsRowsAndTheKey)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    for (int i = 0; i < 50; ++i)
        db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, Code) VALUES (?, ?)"),
                    {QStringLiteral("item %1").arg(i), QString(2000, QLatin1Char('x'))});
    db->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE ItemID > 10"));
    db->Close();
    const QString pwd = QStringLiteral(";PWD=") + GetICDBPassword();
    struct Case
    {
        QString source;
        QString connect;
        int rows;
    } cases[] = {{UCPath(), QString(), 10}, {ICPath(), pwd, 9}};
    for (const Case& c : cases) {
        const QString dest = c.source + QStringLiteral(".TMP");
        DbEngine::Instance().CompactDatabase(c.source, dest, c.connect);
        auto copy = DbEngine::Instance().OpenDatabase(dest, false, true, c.connect);
        EXPECT_EQ(copy->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails"), RecordsetType::Snapshot)->RecordCount(),
                  c.rows);
        EXPECT_TRUE(IsLibrarySchema(*copy));
        copy->Close();
        if (!c.connect.isEmpty()) {
            EXPECT_EQ(OpenError(dest, QStringLiteral(";PWD=wrong")), QuarryErr::WrongPassword);
        }
        // An existing destination is never overwritten.
        EXPECT_THROW(DbEngine::Instance().CompactDatabase(c.source, dest, c.connect), CQuarryError);
    }
    EXPECT_LT(QFileInfo(UCPath() + QStringLiteral(".TMP")).size(), QFileInfo(UCPath()).size());
}

TEST_F(EngineTest, RepairRebuildsADamagedPlainFile)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    for (int i = 0; i < 300; ++i)
        db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, Code) VALUES (?, ?)"),
                    {QStringLiteral("item %1").arg(i), QString(500, QLatin1Char('y'))});
    db->Close();
    QByteArray bytes = ReadFile(UCPath());
    // Spoil one page in the middle of the item table.
    const int page = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    const int at = (int(bytes.size()) / page / 2) * page;
    bytes.replace(at, page, QByteArray(page, '\x00'));
    WriteFile(UCPath(), bytes);
    EXPECT_EQ(OpenError(UCPath(), QString(), false), QuarryErr::Damaged);
    DbEngine::Instance().RepairDatabase(UCPath());
    auto repaired = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    const long rows =
        repaired->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails"), RecordsetType::Snapshot)->RecordCount();
    EXPECT_GT(rows, 200);
    EXPECT_LE(rows, 300);
    EXPECT_TRUE(IsLibrarySchema(*repaired));
}

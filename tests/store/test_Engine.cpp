/*
 * Checks the storage engine on real library files: encrypted and plain files, torn or damaged
 * ones, and files that are missing or unreadable. It also covers value and date round trips,
 * transactions, row numbering, locking between connections and processes, compaction and repair.
 * Most tests open files through the DbEngine singleton and read or write through Database and
 * Recordset. Some go to SQLCipher directly or start the peer program to act as another user. Tests
 * that tweak engine settings, the TZ variable or file permissions put them back before their
 * checks, so a failed check leaves nothing behind.
 */
#include "LibraryFixture.h"

#include "app/CQuarryError.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <atomic>
#include <ctime>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace
{
// Opens a library and returns 0 if it opens, or else the error number. On failure it also checks
// that the message names the file, unless the path itself was refused as invalid.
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

// Writes the bytes over any existing file; an empty array leaves an empty file.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT in a void helper only ends this helper, not the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns an empty array when the file cannot be opened, after the expectation records the
// failure.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}
} // namespace

// Tests that need only one backend: the file engine with its built-in keyed library and a plain
// user library.
class EngineTest : public LibraryFixture
{
};

// What a user library does alike in a file and on a server.
class BothEnginesTest : public BackendFixture
{
};
// Runs every BothEnginesTest case once per storage backend.
QUARRY_ON_BOTH_BACKENDS(BothEnginesTest);

// The opening cases: right and wrong password, a plain file where a keyed one is expected, damage, absence.
TEST_F(EngineTest, OpeningCasesTellEachFailureApart)
{
    // The connect string carries the built-in library's password in the form the engine parses.
    const QString pwd = QStringLiteral(";PWD=") + GetICDBPassword();
    const QString damaged = Folder() + QStringLiteral("damaged.mdb");
    QByteArray bytes = ReadFile(ICPath());
    WriteFile(damaged, bytes.left(bytes.size() - 700)); // torn off mid-page
    const QString garbage = Folder() + QStringLiteral("notes.mdb");
    WriteFile(garbage, QByteArray("These are just some notes, not a library at all.\n"));
    const QString plainCorrupt = Folder() + QStringLiteral("plaincorrupt.mdb");
    const QByteArray plainBytes = ReadFile(UCPath());
    QByteArray plain = plainBytes;
    // SQLite's header is the first 100 bytes, so this spoils the start of the first page but keeps
    // the format text at the front, and the file still looks like SQLite.
    plain.replace(100, 300, QByteArray(300, '\xA5'));
    WriteFile(plainCorrupt, plain);
    // Files that lost their end: mid-page, or at a page boundary (any page size up to 4096), so that only the page
    // count in the file's header tells.
    const auto halfAtPageBoundary = [](const QByteArray& b) { return b.left(b.size() / 2 / 4096 * 4096); };
    // Losing 700 bytes leaves a partial last page, which the file size alone gives away.
    const QString plainTorn = Folder() + QStringLiteral("plaintorn.mdb");
    WriteFile(plainTorn, plainBytes.left(plainBytes.size() - 700));
    // Worked example for the helper above: a 100000-byte file gives 100000 / 2 = 50000, then 50000
    // / 4096 = 12 whole blocks, so 49152 bytes are kept.
    const QString plainCut = Folder() + QStringLiteral("plaincut.mdb");
    WriteFile(plainCut, halfAtPageBoundary(plainBytes));
    const QString keyedCut = Folder() + QStringLiteral("keyedcut.mdb");
    WriteFile(keyedCut, halfAtPageBoundary(bytes));

    // Each case names itself, so a failed expectation says which opening went wrong.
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
        {"plain file torn off", plainTorn, QString(), QuarryErr::Damaged},
        {"plain file cut at a page boundary", plainCut, QString(), QuarryErr::Damaged},
        {"keyed file cut at a page boundary", keyedCut, pwd, QuarryErr::Damaged},
        {"missing file", Folder() + QStringLiteral("absent.mdb"), pwd, QuarryErr::FileNotFound},
        {"missing folder", Folder() + QStringLiteral("nowhere/absent.mdb"), pwd, QuarryErr::PathNotValid},
        {"empty path", QString(), pwd, QuarryErr::PathNotValid},
        {"a folder", Folder(), pwd, QuarryErr::PathNotValid},
    };
    // Each open is independent: a case that opens successfully is not closed here, and the next
    // case still expects its own result.
    for (const Case& c : cases)
        EXPECT_EQ(OpenError(c.path, c.connect), c.expected) << c.name;
    // Nothing was written to the files that failed to open.
    EXPECT_EQ(ReadFile(plainCorrupt), plain);
}

// A keyed file must not show the SQLite format text or the text TrimNulls in the clear. The plain
// user library must start with that text.
TEST_F(EngineTest, KeyedFileIsUnreadableWithoutThePassword)
{
    const QByteArray bytes = ReadFile(ICPath());
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("TrimNulls"));
    EXPECT_TRUE(ReadFile(UCPath()).startsWith("SQLite format 3"));
}

namespace
{
// Whether a keyed file reads with the password and this many rounds of key derivation, through SQLCipher alone.
bool ReadsWithRounds(const QString& path, const QString& password, int rounds)
{
    // The check goes past the engine, so the rounds a file was really keyed with can be seen.
    sqlite3* db = nullptr;
    // read becomes false at the first step that fails, and the steps after it are skipped by the
    // short-circuit.
    bool read = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    const QByteArray key = password.toUtf8();
    // The round count has to be set after the key and before the first read. SQLCipher derives the
    // key when the file is first read, so a wrong count shows up as a failed SELECT.
    const QByteArray setting = "PRAGMA kdf_iter = " + QByteArray::number(rounds);
    read = read && sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK &&
           sqlite3_exec(db, setting.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The handle is closed on every path, whether or not the read worked.
    sqlite3_close(db);
    return read;
}
} // namespace

// The built-in library's password ships with the program, so its key is derived in few rounds: new and compacted
// files are keyed that way. A file keyed the slow way, as earlier builds wrote it, still opens, and a wrong password
// is still reported as such.
TEST_F(EngineTest, KeyedFilesTakeFewRoundsAndOlderOnesStillOpen)
{
    const QString password = GetICDBPassword();
    const QString pwd = QStringLiteral(";PWD=") + password;
    // The shipped file reads with the engine's round count and not with 64000. So it really is
    // keyed the fast way and not just readable by any count.
    EXPECT_TRUE(ReadsWithRounds(ICPath(), password, DbEngine::KeyDerivationRounds));
    EXPECT_FALSE(ReadsWithRounds(ICPath(), password, 64000));
    const QString compacted = Folder() + QStringLiteral("compacted.mdb");
    // The compacted copy is then checked to be keyed with the engine's rounds as well.
    DbEngine::Instance().CompactDatabase(ICPath(), compacted, pwd);
    EXPECT_TRUE(ReadsWithRounds(compacted, password, DbEngine::KeyDerivationRounds));

    // Copies of the built-in library keyed as earlier builds keyed it: SQLCipher's own number of rounds, then 256.
    for (const int EarlierRounds : {64000, 256}) {
        SCOPED_TRACE(testing::Message() << EarlierRounds << " rounds");
        const QString older = Folder() + QStringLiteral("older%1.mdb").arg(EarlierRounds);
        // An empty file attaches as a new database, which the export below then fills.
        WriteFile(older, QByteArray());
        {
            sqlite3* raw = nullptr;
            // The shipped file is the source: its rows are copied into a file keyed with the older
            // round count.
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(ICPath()).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            const QByteArray key = password.toUtf8();
            sqlite3_key(raw, key.constData(), int(key.size()));
            // The main file is set to the engine's rounds so it can be read. The attached copy
            // gets the same key with EarlierRounds, and sqlcipher_export copies every table into
            // it.
            const QByteArray script = "PRAGMA kdf_iter = " + QByteArray::number(DbEngine::KeyDerivationRounds) +
                                      "; ATTACH DATABASE '" + QFile::encodeName(older) + "' AS older KEY '" + key +
                                      "'; PRAGMA older.kdf_iter = " + QByteArray::number(EarlierRounds) +
                                      "; SELECT sqlcipher_export('older'); DETACH DATABASE older;";
            EXPECT_EQ(sqlite3_exec(raw, script.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(raw);
            sqlite3_close(raw);
        }
        // These two checks prove the copy opens only with the older count. So a successful open
        // below must come from the engine falling back to it.
        ASSERT_TRUE(ReadsWithRounds(older, password, EarlierRounds));
        ASSERT_FALSE(ReadsWithRounds(older, password, DbEngine::KeyDerivationRounds));
        EXPECT_EQ(OpenError(older, pwd), 0);
        auto db = DbEngine::Instance().OpenDatabase(older, false, true, pwd);
        EXPECT_TRUE(IsLibrarySchema(*db));
        EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT Title FROM tblItemDetails WHERE ItemID = 1"),
                                    RecordsetType::Snapshot)
                      ->Field(0)
                      .toString(),
                  QStringLiteral("Strings"));
        db->Close();
        // Even with the fallback, a wrong password must still be told apart from an unreadable
        // older file.
        EXPECT_EQ(OpenError(older, QStringLiteral(";PWD=wrong")), QuarryErr::WrongPassword);
    }
}

// Start-up builds the cipher's tables on a second thread while the libraries open on the first.
TEST_F(EngineTest, KeyedFilesOpenWhileTheCipherIsPreparedOnAnotherThread)
{
    // The atomic flag lets the main thread stop the loop without a data race.
    std::atomic<bool> done{false};
    // PrepareCipher is called over and over, so every open below overlaps a preparation.
    std::thread aside([&done] {
        while (!done)
            DbEngine::PrepareCipher();
    });
    // Each round opens, seeks and reads, so the key derivation and a real page read both happen
    // while the other thread runs.
    for (int i = 0; i < 5; ++i) {
        auto db = DbEngine::Instance().OpenDatabase(ICPath(), false, true, QStringLiteral(";PWD=") + GetICDBPassword());
        auto rs = db->OpenRecordset(QStringLiteral("tblItemDetails"), RecordsetType::Table);
        rs->Seek(QStringLiteral("="), 1);
        EXPECT_FALSE(rs->NoMatch());
    }
    done = true;
    // The thread is joined before done goes out of scope, because the lambda holds a reference to
    // it.
    aside.join();
}

// Both paths to a write, a recordset edit and a direct statement, must be refused on a read-only
// open.
TEST_F(EngineTest, ReadOnlyFileRefusesWrites)
{
    auto db = DbEngine::Instance().OpenDatabase(ICPath(), false, true, QStringLiteral(";PWD=") + GetICDBPassword());
    auto rs = db->OpenRecordset(QStringLiteral("tblItemDetails"), RecordsetType::Table);
    rs->Seek(QStringLiteral("="), 1);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_THROW(rs->Edit(), CQuarryError);
    EXPECT_THROW(db->Execute(QStringLiteral("DELETE FROM tblItemDetails")), CQuarryError);
}

// The user library's table starts empty, so the three rounds save ItemID 1, 2 and 3.
TEST_P(BothEnginesTest, NewRowNumberIsReadableBeforeSaveAndIsTheOneSaved)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    auto rs = db->OpenRecordset(QStringLiteral("tblItemDetails"), RecordsetType::Table);
    for (int round = 0; round < 3; ++round) {
        rs->AddNew();
        // The number is read after AddNew and before Update. Seeking it after the save proves the
        // save kept that same number.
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
    // CancelUpdate drops the pending row, so nothing is saved with number 4.
    rs->CancelUpdate();
}

TEST_P(BothEnginesTest, ValuesRoundTripWithTheirTypes)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    const QDateTime stamp(QDate(2026, 3, 4), QTime(5, 6, 7, 891));
    // The title holds quotes and SQL. It only reads back unchanged, and the table only survives,
    // if values are bound as parameters rather than pasted into the text.
    const QString title = QStringLiteral("Say \"hi\"; DROP TABLE tblItemDetails; --");
    db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, ReadOnly, DateCreated, Notes) VALUES (?, ?, ?, ?)"),
                {title, true, stamp, NullIfZLS(QStringLiteral("   "))});
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails WHERE Title = ?"), RecordsetType::Snapshot,
                                {title});
    ASSERT_FALSE(rs->Eof());
    // A true flag reads back as -1, not 1.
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

TEST_P(BothEnginesTest, TransactionRollbackUndoesWrites)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title) VALUES ('gone')"));
    db->Rollback();
    // After the rollback the table is empty again, which also shows it was empty to start with.
    EXPECT_TRUE(db->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails"), RecordsetType::Snapshot)->Eof());
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title) VALUES ('kept')"));
    db->CommitTrans();
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails"), RecordsetType::Snapshot)->RecordCount(),
              1);
    // A second commit with no open transaction raises an error instead of being ignored.
    EXPECT_THROW(db->CommitTrans(), CQuarryError);
}

// Two connections to one user library, as two users on a network share.
class ConcurrencyTest : public BackendFixture
{
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        // When IsSkipped reports true, SetUp opens nothing, so a and b stay null.
        if (IsSkipped())
            return;
        a = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        b = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        // The table starts empty, so this shared row is ItemID 1, the row every test in this
        // fixture seeks.
        a->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title) VALUES ('shared')"));
    }
    void TearDown() override
    {
        // Both connections are released before the fixture's own TearDown, which runs after them.
        a.reset();
        b.reset();
        BackendFixture::TearDown();
    }
    std::unique_ptr<Database> a;
    std::unique_ptr<Database> b;
};
QUARRY_ON_BOTH_BACKENDS(ConcurrencyTest);

TEST_P(ConcurrencyTest, RowChangedSinceReadGives3197)
{
    auto ra = a->OpenRecordset(QStringLiteral("tblItemDetails"), RecordsetType::Table);
    auto rb = b->OpenRecordset(QStringLiteral("tblItemDetails"), RecordsetType::Table);
    ra->Seek(QStringLiteral("="), 1);
    rb->Seek(QStringLiteral("="), 1);
    // Both edits start from the same read of row 1. b saves first, so a's copy is out of date when
    // a saves.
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
    // Setting the recordset to its own bookmark reads the current row again, so rb sees the title
    // a has just saved.
    rb->SetBookmark(rb->Bookmark());
    EXPECT_EQ(rb->Field(QStringLiteral("Title")).toString(), QStringLiteral("by a"));
}

TEST_P(ConcurrencyTest, RowLockedByAnotherUserGives3260)
{
    // b's open transaction keeps its write on row 1 held until the rollback below.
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
    // The same pending edit is saved again once b has rolled back, without a fresh Edit.
    ra->Update();
    auto rb = b->OpenRecordset(QStringLiteral("SELECT Title FROM tblItemDetails"), RecordsetType::Snapshot);
    EXPECT_EQ(rb->Field(0).toString(), QStringLiteral("by a"));
}

TEST_P(ConcurrencyTest, RowDeletedByAnotherUserIsReportedNotResurrected)
{
    auto ra = a->OpenRecordset(QStringLiteral("tblItemDetails"), RecordsetType::Table);
    ra->Seek(QStringLiteral("="), 1);
    b->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE ItemID = 1"));
    // Both moving back to the deleted row and editing it must raise an error. Neither may quietly
    // re-create the row.
    EXPECT_THROW(ra->SetBookmark(ra->Bookmark()), CQuarryError);
    EXPECT_THROW(ra->Edit(), CQuarryError);
}

// An open checks that the file holds every page its header counts. Another writer's commit that grows the file while
// that check runs must not make a sound library look damaged: the page count and the size are read under one lock.
TEST_P(ConcurrencyTest, AWriterGrowingTheFileDuringAnOpenIsNotTakenForDamage)
{
    if (m_backend == StoreBackend::Server)
        GTEST_SKIP() << "a server keeps no file of pages to check";
    // The busy timeout is cut to 20 ms, so the writer in the probe gives up almost at once instead
    // of waiting out the open.
    const int wait = DbEngine::Instance().BusyTimeoutMs();
    DbEngine::Instance().SetBusyTimeoutMs(20);
    bool tried = false;
    bool blocked = false;
    // The probe runs during the open's check of the header's page count against the file size. The
    // tried flag lets the writer attempt only once, however often the probe is called.
    DbEngine::Instance().SetOpenProbe([&] {
        if (tried)
            return;
        tried = true;
        try {
            // A 200000-character value needs many new pages, so if it were saved the file would
            // grow during the check.
            b->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, Code) VALUES ('big', ?)"),
                       {QString(200000, QLatin1Char('x'))});
        } catch (const CQuarryError& e) {
            // blocked is only set when the writer's failure carries error number 3260.
            blocked = e.Number() == 3260;
        }
    });
    std::unique_ptr<Database> c;
    try {
        // A refused open is recorded as a failure but not rethrown, so the probe and the timeout
        // are still put back below.
        c = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    } catch (const CQuarryError& e) {
        ADD_FAILURE() << "a sound library was refused: " << e.Number() << " " << e.Description().toStdString();
    }
    // The probe and the timeout are restored before the expectations, so a failed check does not
    // leave them set for later tests.
    DbEngine::Instance().SetOpenProbe({});
    DbEngine::Instance().SetBusyTimeoutMs(wait);
    EXPECT_TRUE(tried);
    EXPECT_TRUE(blocked) << "the writer waits until the check is over";
    EXPECT_NE(c, nullptr);
}

TEST_P(ConcurrencyTest, ExclusiveOpenNeedsEveryoneElseGone)
{
    try {
        DbEngine::Instance().OpenDatabase(UCPath(), true, false);
        FAIL() << "exclusive open while others have the file open";
    } catch (const CQuarryError& e) {
        // While a and b are open, the exclusive open must fail with 3045.
        EXPECT_EQ(e.Number(), 3045);
    }
    a->Close();
    b->Close();
    auto only = DbEngine::Instance().OpenDatabase(UCPath(), true, false);
    // only stays open to the end of the test, so this shared open meets the exclusive hold and is
    // refused.
    EXPECT_THROW(DbEngine::Instance().OpenDatabase(UCPath(), false, false), CQuarryError);
}

TEST_F(EngineTest, CompactionKeepsRowsAndTheKey)
{
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    for (int i = 0; i < 50; ++i)
        db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, Code) VALUES (?, ?)"),
                    {QStringLiteral("item %1").arg(i), QString(2000, QLatin1Char('x'))});
    // 50 rows were added to the empty table, and deleting those above 10 leaves 10. The deleted
    // rows, each with 2000 characters, leave free space that compaction can reclaim.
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
        // The destination sits beside its source. The second compaction to the same path below
        // expects an error because the file now exists.
        const QString dest = c.source + QStringLiteral(".TMP");
        DbEngine::Instance().CompactDatabase(c.source, dest, c.connect);
        auto copy = DbEngine::Instance().OpenDatabase(dest, false, true, c.connect);
        EXPECT_EQ(
            copy->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails"), RecordsetType::Snapshot)->RecordCount(),
            c.rows);
        EXPECT_TRUE(IsLibrarySchema(*copy));
        copy->Close();
        if (!c.connect.isEmpty()) {
            // Only the keyed copy is tried with a wrong password, so this shows the copy kept the
            // key and did not become plain.
            EXPECT_EQ(OpenError(dest, QStringLiteral(";PWD=wrong")), QuarryErr::WrongPassword);
        }
        // An existing destination is never overwritten.
        EXPECT_THROW(DbEngine::Instance().CompactDatabase(c.source, dest, c.connect), CQuarryError);
    }
    // Only the user library lost rows, so its copy must come out smaller than the file it was made
    // from.
    EXPECT_LT(QFileInfo(UCPath() + QStringLiteral(".TMP")).size(), QFileInfo(UCPath()).size());
}

// Opening checks only what is cheap: damage inside the file is found by the first read that meets it, which names the
// file, and no write gets past it. Repair checks the whole file and rebuilds it.
TEST_F(EngineTest, DamageInsideTheFileIsFoundWhereItIsReadAndRepaired)
{
    // 300 rows of 500 characters each spread the table over many pages, so spoiling one page loses
    // only some rows.
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    for (int i = 0; i < 300; ++i)
        db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, Code) VALUES (?, ?)"),
                    {QStringLiteral("item %1").arg(i), QString(500, QLatin1Char('y'))});
    db->Close();
    // SpoilAPageOfItems returns the file's bytes after the spoiling. The test stops if they are
    // empty, since nothing can then be compared.
    const QByteArray bytes = SpoilAPageOfItems(UCPath());
    ASSERT_FALSE(bytes.isEmpty());
    {
        // The open itself succeeds, because it only makes cheap checks. The spoilt page is met by
        // the first full read of the table.
        auto spoilt = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        try {
            spoilt->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails"), RecordsetType::Snapshot);
            ADD_FAILURE() << "the spoilt page was read without complaint";
        } catch (const CQuarryError& e) {
            EXPECT_EQ(e.Number(), QuarryErr::Damaged);
            EXPECT_TRUE(e.Description().contains(UCPath())) << e.Description().toStdString();
        }
        // The update must be refused too, so the bytes compared below are still those of the
        // spoilt file.
        EXPECT_THROW(spoilt->Execute(QStringLiteral("UPDATE tblItemDetails SET Notes = 'changed'")), CQuarryError);
    }
    EXPECT_EQ(ReadFile(UCPath()), bytes) << "nothing may be written past the damage";

    // Repair rebuilds the file in place. The same path is then opened as if nothing had happened.
    DbEngine::Instance().RepairDatabase(UCPath());
    auto repaired = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    const long rows =
        repaired->OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails"), RecordsetType::Snapshot)->RecordCount();
    // Between 200 and 300 rows: the rows on the spoilt page are lost, and the rest of the 300
    // survive.
    EXPECT_GT(rows, 200);
    EXPECT_LT(rows, 300);
    EXPECT_TRUE(IsLibrarySchema(*repaired));
    auto check = repaired->OpenRecordset(QStringLiteral("PRAGMA integrity_check"), RecordsetType::Snapshot);
    EXPECT_EQ(check->Field(0).toString(), QStringLiteral("ok"));
}

// Every open pays for what it checks: a handful of pages is read, never the whole file, however large it is.
TEST_F(EngineTest, OpeningReadsAFewPagesNotTheWholeFile)
{
    const QString pwd = QStringLiteral(";PWD=") + GetICDBPassword();
    struct Case
    {
        const char* name;
        QString path;
        QString connect;
    } cases[] = {{"user library", UCPath(), QString()}, {"built-in library", ICPath(), pwd}};
    for (const Case& c : cases) {
        {
            // Each library grows to hundreds of pages, so an open that read the whole file would
            // show many more than four pages read.
            auto db = DbEngine::Instance().OpenDatabase(c.path, false, false, c.connect);
            db->BeginTrans();
            for (int i = 0; i < 300; ++i)
                db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, Code) VALUES (?, ?)"),
                            {QStringLiteral("item %1").arg(i), QString(3000, QLatin1Char('z'))});
            db->CommitTrans();
        }
        // Both read-only and read-write opens are measured, because they may check different
        // things.
        for (const bool readOnly : {true, false}) {
            auto db = DbEngine::Instance().OpenDatabase(c.path, false, readOnly, c.connect);
            int pagesRead = 0;
            int unused = 0;
            // The cache-miss count is taken before the page_count query, so it covers only what
            // the open itself read. The last argument 0 leaves the counter as it is.
            ASSERT_EQ(sqlite3_db_status(db->Handle(), SQLITE_DBSTATUS_CACHE_MISS, &pagesRead, &unused, 0), SQLITE_OK);
            const int pages =
                db->OpenRecordset(QStringLiteral("PRAGMA page_count"), RecordsetType::Snapshot)->Field(0).toInt();
            EXPECT_GT(pages, 250) << c.name;
            EXPECT_LE(pagesRead, 4) << c.name << (readOnly ? ", read-only" : ", read-write");
        }
    }
}

namespace
{
// Runs the peer program (another user in another process) and returns its exit code.
int RunPeer(const QStringList& args)
{
    // The peer is a separate process, so its locks and file handles are those of another user's
    // program.
    QProcess peer;
    peer.start(QStringLiteral(QUARRY_PEER), args);
    // It waits up to 30 seconds. A peer that hangs or crashes gives -1, which no expected exit
    // code matches.
    if (!peer.waitForFinished(30000))
        return -1;
    return peer.exitStatus() == QProcess::NormalExit ? peer.exitCode() : -1;
}
} // namespace

// A second handle on the same file, opened and closed while the first is writing (the options window checks a
// folder that way), must not take this process's locks with it: another process may not write in between.
TEST_F(EngineTest, ClosingASecondHandleKeepsTheFirstHandlesLocks)
{
    // mine keeps a write transaction open, so this process holds the file's write lock until the
    // commit.
    auto mine = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    mine->BeginTrans();
    mine->Execute(
        QStringLiteral("INSERT INTO tblItemDetails (Title, Type, ParentID, CategoryID) VALUES ('mine', 0, -1, -1)"));
    // The second handle is opened and closed at once, while mine still holds its write.
    DbEngine::Instance().OpenDatabase(UCPath(), false, true)->Close();

    // The test expects exit code 2 from the peer when its add is locked out.
    EXPECT_EQ(RunPeer({QStringLiteral("add"), UCPath(), QStringLiteral("theirs"), QStringLiteral("100")}), 2)
        << "the other process must be locked out while this one holds its write";
    ASSERT_NO_THROW(mine->CommitTrans());
    // Once mine has committed, the same add by the peer must succeed with exit code 0.
    EXPECT_EQ(RunPeer({QStringLiteral("add"), UCPath(), QStringLiteral("theirs"), QStringLiteral("100")}), 0);
    mine->Close();

    auto check = DbEngine::Instance().OpenDatabase(UCPath(), false, true);
    auto rs = check->OpenRecordset(QStringLiteral("SELECT Title FROM tblItemDetails WHERE Title IN ('mine', 'theirs') "
                                                  "ORDER BY Title"),
                                   RecordsetType::Snapshot);
    QStringList titles;
    for (; !rs->Eof(); rs->MoveNext())
        titles << rs->Field(0).toString();
    EXPECT_EQ(titles, QStringList({QStringLiteral("mine"), QStringLiteral("theirs")}));
    auto ok = check->OpenRecordset(QStringLiteral("PRAGMA integrity_check"), RecordsetType::Snapshot);
    EXPECT_EQ(ok->Field(0).toString(), QStringLiteral("ok"));
}

// A row of a table keyed on several columns is deleted and edited by its whole key, never with its siblings.
TEST_P(BothEnginesTest, RowsOfAManyColumnKeyAreDeletedAndEditedOneByOne)
{
    // Row 1/6 exists twice, once with InternalDependency 0 and once with -1. Only the whole key
    // tells the two rows apart.
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    for (int dep : {5, 6, 7})
        db->Execute(
            QStringLiteral("INSERT INTO tblDependencies (ItemID, DependencyID, InternalDependency) VALUES (1, ?, 0)"),
            {dep});
    db->Execute(
        QStringLiteral("INSERT INTO tblDependencies (ItemID, DependencyID, InternalDependency) VALUES (1, 6, -1)"));
    const auto remaining = [&]() {
        QStringList rows;
        auto rs = db->OpenRecordset(
            QStringLiteral("SELECT DependencyID, InternalDependency FROM tblDependencies ORDER BY 1, 2"),
            RecordsetType::Snapshot);
        for (; !rs->Eof(); rs->MoveNext())
            rows << QStringLiteral("%1/%2").arg(rs->Field(0).toInt()).arg(rs->Field(1).toInt());
        return rows;
    };

    // Worked example: starting from 5/0, 6/0, 6/-1 and 7/0, deleting the row found here must
    // remove only 6/0 and leave its sibling 6/-1.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblDependencies WHERE ItemID = 1 AND DependencyID = 6 "
                                               "AND InternalDependency = 0"));
    ASSERT_FALSE(rs->Eof());
    rs->Delete();
    EXPECT_EQ(remaining(), QStringList({"5/0", "6/-1", "7/0"}));

    // A file lists the rows in the order they were stored, a server in the key's: the row is looked for.
    auto table = db->OpenRecordset(QStringLiteral("tblDependencies"), RecordsetType::Dynaset);
    table->MoveFirst();
    // After the delete, the first row with DependencyID 6 is the one with -1. Changing it to 8
    // must leave 5/0 and 7/0 alone.
    while (!table->Eof() && table->Field(QStringLiteral("DependencyID")).toInt() != 6)
        table->MoveNext();
    ASSERT_FALSE(table->Eof());
    table->Edit();
    table->SetField(QStringLiteral("DependencyID"), 8);
    table->Update();
    EXPECT_EQ(remaining(), QStringList({"5/0", "7/0", "8/-1"}));
    table->MoveFirst();
    // In both orders 5/0 comes first: it was stored first and has the lowest key. So this delete
    // removes exactly that row.
    table->Delete();
    EXPECT_EQ(remaining(), QStringList({"7/0", "8/-1"}));
}

// Every moment is stored and read back as the same moment, whatever the local clock does at that time of year.
TEST_F(EngineTest, DatesRoundTripThroughDaylightSavingChanges)
{
    // The old TZ is kept so it can be put back. An empty value means it was not set, and it is
    // removed again below.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C runtime read the new TZ, so local-time conversions inside the engine
    // follow it.
    tzset();
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    const QList<QDateTime> moments = {
        QDateTime(QDate(2024, 3, 31), QTime(1, 59, 59, 999), Qt::UTC), // just after the spring gap
        QDateTime(QDate(2024, 3, 31), QTime(0, 30), Qt::UTC),          // 01:30 local, before it
        QDateTime(QDate(2024, 10, 27), QTime(0, 30), Qt::UTC),         // the first 02:30 of autumn
        QDateTime(QDate(2024, 10, 27), QTime(1, 30), Qt::UTC),         // the second 02:30
        QDateTime(QDate(2026, 12, 12), QTime(23, 50, 1, 7), Qt::UTC),
    };
    for (const QDateTime& m : moments)
        db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Title, DateCreated) VALUES ('stamp', ?)"), {m});
    // Stamps written as local wall-clock text (files of earlier versions, or another time zone's): one inside the
    // spring gap reads as the moment the clock shows that time at.
    db->Execute(
        QStringLiteral("INSERT INTO tblItemDetails (Title, DateCreated) VALUES ('stamp', '2024-03-31 02:30:00.000')"));
    // Rows are read in ItemID order, which is the order they were inserted: the five moments
    // first, then the wall-clock text.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT ItemID, DateCreated FROM tblItemDetails WHERE Title = 'stamp' "
                                               "ORDER BY ItemID"),
                                RecordsetType::Snapshot);
    QList<qint64> back;
    QList<int> ids;
    for (; !rs->Eof(); rs->MoveNext()) {
        ids << rs->Field(0).toInt();
        const QDateTime dt = rs->Field(1).toDateTime();
        // A date that fails to read is stored as -1, so an empty read shows up as a wrong number
        // in the checks.
        back << (dt.isValid() ? dt.toMSecsSinceEpoch() : -1);
    }
    // TZ is put back before the first ASSERT, because a failing ASSERT ends the test and would
    // skip the restore.
    qputenv("TZ", oldTz);
    if (oldTz.isEmpty())
        qunsetenv("TZ");
    tzset();
    ASSERT_EQ(back.size(), moments.size() + 1);
    for (int i = 0; i < moments.size(); ++i)
        EXPECT_EQ(back.at(i), moments.at(i).toMSecsSinceEpoch()) << "row " << i;
    // 02:30 on that day does not exist on a Berlin clock. The engine must read it as 01:30 UTC,
    // the moment a clock still on winter time shows as 02:30.
    EXPECT_EQ(back.last(), QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC).toMSecsSinceEpoch())
        << "a local time in the gap must not read back empty";
    // The autumn pair stays in order: stamps sort as the moments do.
    auto sorted = db->OpenRecordset(QStringLiteral("SELECT ItemID FROM tblItemDetails WHERE Title = 'stamp' "
                                                   "AND ItemID <= ? ORDER BY DateCreated"),
                                    RecordsetType::Snapshot, {ids.at(3)});
    QList<int> order;
    for (; !sorted->Eof(); sorted->MoveNext())
        order << sorted->Field(0).toInt();
    // Limiting to ItemID up to the fourth row keeps out the December stamp and the wall-clock row.
    // Sorted by moment, 00:30 UTC comes before 01:59:59.999 UTC, and the two autumn 02:30 stamps
    // keep their UTC order.
    EXPECT_EQ(order, QList<int>({ids.at(1), ids.at(0), ids.at(2), ids.at(3)}));
}

namespace
{
// Runs the peer as somebody else when the tests run as root (who may read and write anything), from a copy in a
// folder everybody may enter, wherever the build lies. Returns exit code, and what it printed.
int RunPeerAsAnotherUser(const QString& folder, const QStringList& args, QString* out, QString* err)
{
    // When the tests run as root, the peer is started from a copy in a folder other users may
    // enter. Its user and group are changed before it starts.
    QString program = QStringLiteral(QUARRY_PEER);
    QProcess peer;
    if (::geteuid() == 0) {
        // The directory is static, so it lives for the whole test run and the copy is made only
        // once.
        static QTemporaryDir open;
        const auto everybody = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                               QFileDevice::ReadOther | QFileDevice::ExeOther;
        QFile::setPermissions(open.path(), everybody);
        const QString copy = open.path() + QStringLiteral("/quarry_peer");
        if (!QFile::exists(copy))
            QFile::copy(program, copy);
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadOther | QFileDevice::ExeOther);
        program = copy;
        // The group is changed before the user, because after setuid the child no longer has the
        // right to call setgid. If either call fails, the child ends with code 9, which no test
        // expects.
        peer.setChildProcessModifier([]() {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(9);
        });
    }
    peer.setWorkingDirectory(QDir::tempPath());
    Q_UNUSED(folder);
    peer.start(program, args);
    if (!peer.waitForFinished(30000))
        return -1;
    *out = QString::fromUtf8(peer.readAllStandardOutput());
    *err = QString::fromUtf8(peer.readAllStandardError());
    // A timeout or a crash gives -1, as in RunPeer. In both of those cases out and err are left
    // unchanged.
    return peer.exitStatus() == QProcess::NormalExit ? peer.exitCode() : -1;
}
} // namespace

// A file this user may not read is reported as such, with its full path: never as missing. Run as another user when
// the tests run as root, who may read anything.
TEST_F(EngineTest, UnreadableLibraryIsReportedAsPermissionDenied)
{
    struct Case
    {
        const char* name;
        bool lockFolder;
    } cases[] = {{"unreadable file", false}, {"folder that may not be entered", true}};
    for (const Case& c : cases) {
        // Calling TearDown and SetUp gives each case a fresh folder and library, undoing the
        // previous case's permission changes.
        TearDown();
        SetUp();
        // Others may enter the folder first, so in the file case only the file's own permissions
        // stop the read.
        QFile::setPermissions(Folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther);
        if (c.lockFolder)
            QFile::setPermissions(Folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        else
            QFile::setPermissions(UCPath(), QFileDevice::Permissions());
        QString out, err;
        const int code = RunPeerAsAnotherUser(Folder(), {QStringLiteral("open"), UCPath()}, &out, &err);
        // The owner's rights are restored before the expectations, so a failed check still leaves
        // the folder removable by TearDown.
        QFile::setPermissions(Folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(UCPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The test expects exit code 3 from the peer when its open fails, with the error number,
        // path and reason on standard output.
        EXPECT_EQ(code, 3) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(out.startsWith(QString::number(QuarryErr::NoPermission))) << c.name << ": " << out.toStdString();
        EXPECT_TRUE(out.contains(UCPath())) << c.name << ": " << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String("permission denied"))) << c.name;
    }
}

// A save in a folder this user may not write to (the journal goes beside the file) says so; it is not "not found".
TEST_F(EngineTest, SaveInAFolderThatCannotBeWrittenIsReportedAsSuch)
{
    // Without root the owner's own write right on the folder is removed, so the journal beside the
    // file cannot be created.
    if (::geteuid() != 0) {
        QFile::setPermissions(Folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    } else {
        // As root, save as somebody else in a folder only root may write to.
        QFile::setPermissions(Folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther);
        // As root, the file is writable by everybody but the folder is writable only by root. So
        // the other user can open the file, but the journal beside it cannot be created.
        QFile::setPermissions(UCPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther);
    }
    QString out, err;
    const int code = RunPeerAsAnotherUser(Folder(), {QStringLiteral("add"), UCPath(), QStringLiteral("x")}, &out, &err);
    QFile::setPermissions(Folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The test expects exit code 1 from the peer when its add fails, with the error number, reason
    // and path on standard error.
    EXPECT_EQ(code, 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith(QString::number(QuarryErr::NoPermission))) << err.toStdString();
    EXPECT_TRUE(err.contains(QLatin1String("permission denied"))) << err.toStdString();
    EXPECT_TRUE(err.contains(UCPath())) << err.toStdString();
}

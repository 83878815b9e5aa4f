/*
 * Integration tests of CDataProvider maintenance on real library files in the fixture folder:
 * listing and renaming users, compacting, claiming a file exclusively, and repairing with dated
 * backup copies, plus a subclass that reruns some cases against a server-backed library. Each test
 * gets a fresh provider whose clock reads the fixture's `now`, so backup names follow the test's
 * own dates. The helpers build a thinned library, read its titles and integrity through a separate
 * connection, hash file bytes, list leftover temporary files, and start a peer process that holds
 * a file open until it is released. Most tests close the provider's databases before maintenance
 * so its own connections do not count as another user.
 */
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/CQuarryError.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>

// The store's users and the maintenance of the files, on real library files; the faults a compaction or repair can
// meet (another program holding the file, a kill half-way, a read-only share, a file beyond saving) included.
class MaintenanceTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        provider = std::make_unique<CDataProvider>();
        // The lambda captures this, so each call reads the current `now`; a test that moves `now`
        // forward changes the dates of later backups.
        provider->SetClock([this]() { return now; });
    }
    void TearDown() override
    {
        // The provider is destroyed first so its connections are closed before the fixture tears
        // down.
        provider.reset();
        LibraryFixture::TearDown();
    }
    // A category with many procedures, then most of them deleted, so that compaction has room to win.
    QStringList FillAndThin()
    {
        Database& uc = *provider->UserDatabase();
        const qint32 cat = AddRow(uc, ItemType::Category, QStringLiteral("Kept"), -1, false, -1, false, false);
        // Each procedure carries 2000 characters of filler, so the deleted rows free enough pages
        // for compaction to shrink the file.
        const QString filler(2000, QLatin1Char('x'));
        QStringList kept;
        for (int i = 0; i < 120; ++i) {
            const QString title = QStringLiteral("Proc%1").arg(i, 3, 10, QLatin1Char('0'));
            AddRow(uc, ItemType::Procedure, title, cat, false, cat, false, false, false, 1, filler);
            // Every tenth title is kept: Proc000, Proc010 up to Proc110, twelve in all.
            if (i % 10 == 0)
                kept << title;
        }
        // substr(Title, 5) drops the "Proc" prefix, so Proc037 gives 37, 37 % 10 = 7, and the row
        // is deleted, while Proc030 gives 0 and stays.
        uc.Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE Type = 4 AND CAST(substr(Title, 5) AS INTEGER) % "
                                  "10 <> 0"));
        // "Kept" sorts before every "Proc" title, so this list matches the ORDER BY Title order
        // that TitlesIn returns.
        return QStringList{QStringLiteral("Kept")} + kept;
    }
    static QStringList TitlesIn(const QString& path, const QString& connect = QString())
    {
        // A connection separate from the provider, so the file can be read whatever state the
        // provider is in.
        auto db = DbEngine::Instance().OpenDatabase(path, false, true, connect);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Title FROM tblItemDetails ORDER BY Title"),
                                    RecordsetType::Snapshot);
        QStringList titles;
        for (; !rs->Eof(); rs->MoveNext())
            titles << rs->Field(0).toString();
        // Damage adds a marker entry, so comparing title lists also fails on a file that reads but
        // is unsound.
        auto check = db->OpenRecordset(QStringLiteral("PRAGMA integrity_check"), RecordsetType::Snapshot);
        if (check->Field(0).toString() != QLatin1String("ok"))
            titles << QStringLiteral("<integrity: %1>").arg(check->Field(0).toString());
        return titles;
    }
    static QByteArray Digest(const QString& path)
    {
        QFile f(path);
        // A missing or unreadable file gives an empty digest.
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    QStringList Leftovers() const
    {
        // Any file whose name contains "TMP" in any case, such as a half-written compaction copy,
        // counts as a leftover.
        return QDir(Folder()).entryList(QDir::Files).filter(QStringLiteral("TMP"), Qt::CaseInsensitive);
    }
    // Another program with the file open, until the returned process gets a line or is killed.
    std::unique_ptr<QProcess> Holder(const QString& path, const QString& password = QString())
    {
        auto p = std::make_unique<QProcess>();
        QStringList args{QStringLiteral("hold"), path};
        if (!password.isEmpty())
            args << password;
        // The peer is started with "hold", the path and, for a keyed file, its password.
        p->start(QStringLiteral(QUARRY_PEER), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        QByteArray said;
        // Reads output until the peer says "held", exits, or stays silent for ten seconds; only
        // after "held" does it have the file open.
        while (!said.contains("held") && p->state() == QProcess::Running && p->waitForReadyRead(10000))
            said += p->readAllStandardOutput();
        EXPECT_TRUE(said.contains("held")) << p->readAllStandardError().toStdString();
        return p;
    }
    static void Release(QProcess& p)
    {
        // The newline and the closed input let the peer finish and let go of the file.
        p.write("\n");
        p.closeWriteChannel();
        p.waitForFinished(10000);
    }

    ScriptedPrompter prompter;
    std::unique_ptr<CDataProvider> provider;
    // Fixed start time, from which the repair backups take their dates.
    QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(9, 30, 15, 250));
};

TEST_F(MaintenanceTest, UsersListsEveryRecordedNameOnceInOrder)
{
    QStringList names{QStringLiteral("stale")};
    // The list starts non-empty to show that Users clears it and returns false when no name is
    // recorded anywhere.
    EXPECT_FALSE(provider->Users(names)) << "no stamps and no bookmarks";
    EXPECT_TRUE(names.isEmpty());

    Database& uc = *provider->UserDatabase();
    const qint32 a = AddRow(uc, ItemType::Category, QStringLiteral("A"), -1, false, -1, false, false);
    const qint32 b = AddRow(uc, ItemType::Category, QStringLiteral("B"), -1, false, -1, false, false);
    uc.Execute(QStringLiteral("UPDATE tblItemDetails SET CreatedBy = 'Zoe', ModifiedBy = 'Zoe' WHERE ItemID = ?"), {a});
    uc.Execute(QStringLiteral("UPDATE tblItemDetails SET CreatedBy = 'Carl', ModifiedBy = 'Ann' WHERE ItemID = ?"),
               {b});
    provider->AddUserBookMark(QStringLiteral("Zoe"), QStringLiteral("a") + MakeKey(a, false), QStringLiteral("A"),
                              QString());
    provider->AddUserBookMark(QStringLiteral("Bob"), QStringLiteral("a") + MakeKey(b, false), QStringLiteral("B"),
                              QString());
    // Names come from CreatedBy, ModifiedBy and bookmarks; Zoe appears three times but is listed
    // once, and the list is sorted.
    ASSERT_TRUE(provider->Users(names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Carl"),
                                  QStringLiteral("Zoe")}));
}

TEST_F(MaintenanceTest, ChangeUserNameRenamesExactlyAndMerges)
{
    Database& uc = *provider->UserDatabase();
    // Quotes inside the name check that the rename matches the whole name exactly and that the
    // quotes do not break the statements.
    const QString quoted = QStringLiteral("Ann \"the\" Coder");
    const qint32 a = AddRow(uc, ItemType::Category, QStringLiteral("A"), -1, false, -1, false, false);
    const qint32 b = AddRow(uc, ItemType::Category, QStringLiteral("B"), -1, false, -1, false, false);
    uc.Execute(QStringLiteral("UPDATE tblItemDetails SET CreatedBy = ?, ModifiedBy = 'Bob' WHERE ItemID = ?"),
               {quoted, a});
    uc.Execute(QStringLiteral("UPDATE tblItemDetails SET CreatedBy = 'Ann', ModifiedBy = ? WHERE ItemID = ?"),
               {quoted, b});
    provider->AddUserBookMark(quoted, QStringLiteral("a") + MakeKey(a, false), QStringLiteral("A"), QString());

    // Renaming onto an existing name merges the two: row b keeps CreatedBy Ann and gets ModifiedBy
    // Bob.
    provider->ChangeUserName(quoted, QStringLiteral("Bob"));
    QStringList names;
    ASSERT_TRUE(provider->Users(names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}))
        << "the quoted name is gone everywhere, plain Ann is untouched, and the rename merged into Bob";
    auto rs = uc.OpenRecordset(QStringLiteral("SELECT User FROM tblBookmarks"), RecordsetType::Snapshot);
    EXPECT_EQ(rs->Field(0).toString(), QStringLiteral("Bob"));
    auto row = uc.OpenRecordset(QStringLiteral("SELECT CreatedBy, ModifiedBy FROM tblItemDetails WHERE ItemID = ?"),
                                RecordsetType::Snapshot, {b});
    EXPECT_EQ(row->Field(0).toString(), QStringLiteral("Ann"));
    EXPECT_EQ(row->Field(1).toString(), QStringLiteral("Bob"));
}

TEST_F(MaintenanceTest, CompactionShrinksTheFileAndKeepsEveryItem)
{
    const QStringList titles = FillAndThin();
    // Closed first so no connection holds the file and the size is read from the file on disk.
    provider->CloseDatabases();
    const qint64 before = QFileInfo(UCPath()).size();
    // A copy half written by an earlier run that was stopped must not stand in the way.
    QFile stale(Folder() + QStringLiteral("qrryuc50.TMP"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(3000, 'j'));
    stale.close();

    const qint64 size = provider->CompactUCDB();
    // CompactUCDB returns the size of the new file.
    EXPECT_EQ(size, QFileInfo(UCPath()).size());
    EXPECT_LT(size, before);
    EXPECT_EQ(TitlesIn(UCPath()), titles);
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(QLatin1Char(' ')).toStdString();

    // The built-in file opens only with ";PWD=" plus its password, so reading it after compaction
    // with the same string shows it is still keyed.
    const QStringList builtIn = TitlesIn(ICPath(), QStringLiteral(";PWD=") + GetICDBPassword());
    EXPECT_EQ(provider->CompactICDB(), QFileInfo(ICPath()).size());
    EXPECT_EQ(TitlesIn(ICPath(), QStringLiteral(";PWD=") + GetICDBPassword()), builtIn) << "still keyed, all there";
    EXPECT_NO_THROW(provider->OpenDatabases());
}

TEST_F(MaintenanceTest, CompactionIntoAGivenDestinationLeavesTheSource)
{
    const QStringList titles = FillAndThin();
    provider->CloseDatabases();
    const QByteArray source = Digest(UCPath());
    const QString dest = Folder() + QStringLiteral("copy.mdb");
    // With a destination given, the copy is written there and the source stays byte for byte as it
    // was.
    const qint64 size = CDataProvider::CompactDatabase(UCPath(), dest);
    EXPECT_EQ(size, QFileInfo(dest).size());
    EXPECT_EQ(Digest(UCPath()), source);
    EXPECT_EQ(TitlesIn(dest), titles);
}

// The process is killed at each point of a compaction; whatever point it died at, the library opens with every item.
TEST_F(MaintenanceTest, AKilledCompactionLeavesALibraryWithEveryItem)
{
    const QStringList titles = FillAndThin();
    provider->CloseDatabases();
    // The peer prints "at <stage>" on reaching each point and is killed at the one named, once
    // after the copy is written and once after it replaces the file.
    for (const char* stage : {"written", "replaced"}) {
        SCOPED_TRACE(stage);
        QProcess peer;
        peer.start(QStringLiteral(QUARRY_PEER), {QStringLiteral("compact"), UCPath(), QString::fromLatin1(stage)});
        ASSERT_TRUE(peer.waitForStarted(10000));
        QByteArray said;
        while (!said.contains("at ") && peer.state() == QProcess::Running && peer.waitForReadyRead(30000))
            said += peer.readAllStandardOutput();
        ASSERT_TRUE(said.contains(QByteArray("at ") + stage)) << peer.readAllStandardError().toStdString();
        ::kill(pid_t(peer.processId()), SIGKILL);
        peer.waitForFinished(10000);

        // The library must read in full before any recovery step runs.
        EXPECT_EQ(TitlesIn(UCPath()), titles);
        // The next compaction runs over whatever the killed one left.
        EXPECT_GT(CDataProvider::CompactDatabase(UCPath()), 0);
        EXPECT_EQ(TitlesIn(UCPath()), titles);
        // The next compaction also clears any temporary file the killed run left.
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(MaintenanceTest, AnotherProgramHoldingAFileStopsMaintenanceBeforeAnythingChanges)
{
    FillAndThin();
    struct Case
    {
        const char* name;
        bool internal;
    };
    // The same checks run on the built-in file, which the peer opens with its password, and on the
    // user file.
    for (const Case& c : {Case{"built-in", true}, Case{"user", false}}) {
        SCOPED_TRACE(c.name);
        const QString path = c.internal ? ICPath() : UCPath();
        // Closed each round so that only the peer holds the file.
        provider->CloseDatabases();
        const QByteArray before = Digest(path);
        auto holder = Holder(path, c.internal ? GetICDBPassword() : QString());
        QString message;
        // The exclusive check, repair and compaction all refuse, compaction by throwing
        // CQuarryError.
        EXPECT_FALSE(c.internal ? provider->ExclusiveICDB(message) : provider->ExclusiveUCDB(message));
        EXPECT_TRUE(message.contains(QStringLiteral("in use"))) << message.toStdString();
        EXPECT_FALSE(c.internal ? provider->RepairICDB(message) : provider->RepairUCDB(message));
        EXPECT_THROW(c.internal ? provider->CompactICDB() : provider->CompactUCDB(), CQuarryError);
        Release(*holder);
        // Once released, the file is unchanged and no backup or temporary copy was made.
        EXPECT_EQ(Digest(path), before);
        EXPECT_TRUE(CDataProvider::Backups(path).isEmpty());
        EXPECT_TRUE(Leftovers().isEmpty());
        provider->CloseDatabases();
        // With the peer gone, the exclusive claim now succeeds.
        EXPECT_TRUE(c.internal ? provider->ExclusiveICDB(message) : provider->ExclusiveUCDB(message))
            << message.toStdString();
        provider->CloseDatabases();
    }
}

TEST_F(MaintenanceTest, ALibraryInAFolderThatCannotBeWrittenIsRefusedFirst)
{
    provider.reset();
    // The folder loses write permission before a new provider opens, so the provider finds the
    // user library read-only.
    QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    provider = std::make_unique<CDataProvider>();
    ASSERT_TRUE(provider->UserReadOnly());
    const QByteArray before = Digest(UCPath());
    provider->CloseDatabases();
    QString message;
    EXPECT_FALSE(provider->ExclusiveUCDB(message));
    EXPECT_TRUE(message.contains(QStringLiteral("cannot be written"))) << message.toStdString();
    // The message names the file using native separators.
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(UCPath()))) << message.toStdString();
    EXPECT_FALSE(provider->ExclusiveICDB(message)) << "the built-in file lies in the same folder";
    EXPECT_EQ(Digest(UCPath()), before);
    provider->CloseDatabases();
    QFile::setPermissions(Folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(MaintenanceTest, RepairKeepsTheLastThreeDatedCopiesBesideTheFile)
{
    provider->CloseDatabases();
    QStringList made;
    for (int run = 0; run < 5; ++run) {
        // Each run is a day later, so starting on 2026-05-04 the five runs are dated 05-05 to
        // 05-09.
        now = now.addDays(1);
        QString message;
        ASSERT_TRUE(provider->RepairUCDB(message)) << message.toStdString();
        ASSERT_TRUE(provider->RepairICDB(message)) << message.toStdString();
        // Backups lists copies oldest first, so the last entry is the one this run made.
        made << CDataProvider::Backups(UCPath()).value(CDataProvider::Backups(UCPath()).size() - 1);
    }
    const QStringList copies = CDataProvider::Backups(UCPath());
    // Of five copies only BackupsKept, three, remain: made.mid(2) holds runs three to five.
    EXPECT_EQ(copies, made.mid(2)) << "the newest three, oldest first";
    EXPECT_EQ(CDataProvider::Backups(ICPath()).size(), CDataProvider::BackupsKept);
    ASSERT_FALSE(copies.isEmpty());
    EXPECT_TRUE(QFileInfo(copies.last()).fileName().contains(QStringLiteral("20260509")))
        << copies.last().toStdString();
    // Repair leaves a sound file as it was, so the newest copy and the file are identical.
    EXPECT_EQ(Digest(copies.last()), Digest(UCPath())) << "a sound file is left as it was, like its copy";
    // A copy is a library in its own right: restoring it is renaming it.
    EXPECT_EQ(TitlesIn(copies.first()), TitlesIn(UCPath()));
}

TEST_F(MaintenanceTest, RepairMendsADamagedFileAndKeepsTheDamagedCopy)
{
    FillAndThin();
    provider->CloseDatabases();
    // The helper damages a page holding item rows and returns a non-empty result when it did so.
    const QByteArray spoiled = LibraryFixture::SpoilAPageOfItems(UCPath());
    ASSERT_FALSE(spoiled.isEmpty());
    const QByteArray before = Digest(UCPath());
    QString message;
    ASSERT_TRUE(provider->RepairUCDB(message)) << message.toStdString();
    const QStringList after = TitlesIn(UCPath());
    // After repair the integrity check passes, so no marker entry appears.
    EXPECT_FALSE(after.join(QLatin1Char(' ')).contains(QStringLiteral("<integrity"))) << after.join(' ').toStdString();
    EXPECT_FALSE(after.isEmpty()) << "the rows on sound pages are saved";
    ASSERT_EQ(CDataProvider::Backups(UCPath()).size(), 1);
    // The single backup is the damaged file, byte for byte.
    EXPECT_EQ(Digest(CDataProvider::Backups(UCPath()).first()), before);
    EXPECT_TRUE(Leftovers().isEmpty());
}

TEST_F(MaintenanceTest, AFileBeyondSavingIsLeftWithItsCopyAndSaysSo)
{
    provider->CloseDatabases();
    {
        QFile f(UCPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is overwritten with 8192 identical bytes, so nothing of a library is left in
        // it.
        f.write(QByteArray(8192, '\x5a'));
    }
    const QByteArray before = Digest(UCPath());
    QString message;
    // Repair fails, the file stays as it was, and the message names the copy it made.
    EXPECT_FALSE(provider->RepairUCDB(message));
    EXPECT_EQ(Digest(UCPath()), before);
    const QStringList copies = CDataProvider::Backups(UCPath());
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(Digest(copies.first()), before);
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(copies.first()))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("left as it was"))) << message.toStdString();
}

// The same maintenance on a user library kept on the test server: no file to copy or rebuild, so compaction asks the
// server to reclaim its room and repair checks what Quarry can check, changing nothing.
class ServerMaintenanceTest : public MaintenanceTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which builds the library and the provider against this
        // backend.
        m_backend = StoreBackend::Server;
        MaintenanceTest::SetUp();
    }
};

TEST_F(ServerMaintenanceTest, CompactionKeepsEveryItemAndNeedsEveryoneElseGone)
{
    provider->OpenDatabases();
    Database& uc = *provider->UserDatabase();
    const qint32 cat = AddRow(uc, ItemType::Category, QStringLiteral("Kept"), -1, false, -1, false, false);
    for (int i = 0; i < 20; ++i)
        AddRow(uc, ItemType::Procedure, QStringLiteral("Proc%1").arg(i, 2, 10, QLatin1Char('0')), cat, false, cat,
               false, false);
    // String comparison puts Proc10 to Proc19 after 'Proc09', so those ten rows go and Proc00 to
    // Proc09 stay.
    uc.Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE Title > 'Proc09' AND Type = 4"));
    const auto titles = [&] {
        // Titles are read through a separate connection, closed when the lambda returns.
        auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, true);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Title FROM tblItemDetails ORDER BY Title"),
                                    RecordsetType::Snapshot);
        QStringList list;
        for (; !rs->Eof(); rs->MoveNext())
            list << rs->Field(0).toString();
        return list;
    };
    const QStringList before = titles();
    ASSERT_TRUE(before.contains(QStringLiteral("Proc09")) && !before.contains(QStringLiteral("Proc10")));

    // On the server, compaction needs every other connection gone, and the provider's own
    // connection counts.
    EXPECT_THROW(provider->CompactUCDB(), CQuarryError) << "the program's own connection is still open";
    provider->CloseDatabases();
    EXPECT_GT(provider->CompactUCDB(), 0);
    EXPECT_EQ(titles(), before);
}

TEST_F(ServerMaintenanceTest, RepairChecksTheItemsAndSaysWhatItFound)
{
    QString message;
    {
        // Rows are added through a separate connection that closes at the end of this block.
        auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        const qint32 parent = AddRow(*db, ItemType::Category, QStringLiteral("Parent"), -1, false, -1, false, false);
        AddRow(*db, ItemType::Procedure, QStringLiteral("Child"), parent, false, parent, false, false);
    }
    EXPECT_FALSE(provider->RepairUCDB(message)) << "the program's own connection still holds the library";
    EXPECT_TRUE(message.contains(QStringLiteral("in use"))) << message.toStdString();
    provider->CloseDatabases();
    EXPECT_TRUE(provider->RepairUCDB(message)) << message.toStdString();
    {
        auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        // Deleting the parent leaves Child pointing at a missing parent, which the next repair
        // reports as one item without deleting it.
        db->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE Title = 'Parent'"));
    }
    EXPECT_FALSE(provider->RepairUCDB(message));
    EXPECT_TRUE(message.contains(QStringLiteral("1 item(s)"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("password"), Qt::CaseInsensitive));
    auto db = DbEngine::Instance().OpenDatabase(UCPath(), false, true);
    EXPECT_FALSE(db->OpenRecordset(QStringLiteral("SELECT ItemID FROM tblItemDetails WHERE Title = 'Child'"),
                                   RecordsetType::Snapshot)
                     ->Eof())
        << "nothing was removed";
}

/*
 * Drives the window's Repair and Compact and User Name Replace commands against real library files
 * through EditFixture, scripting replies with the fixture's prompter and recording every Progress
 * signal. Each test opens the libraries, shows an item, runs a command, then checks the questions
 * asked, the progress lines, SHA-256 digests of the files, the backup copies, and that the same
 * item comes back on show. The name-replace tests queue a script for the next frmUserNameReplace
 * with Next before calling the command, because the dialog runs modally inside it.
 */
#include "EditFixture.h"

#include "edit/frmUserNameReplace.h"
#include "store/modDatabasePaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

// Repair and Compact and User Name Replace as the user runs them from the window, over real library files.
class MaintenanceCommandsTest : public EditFixture
{
protected:
    // Builds one category and one procedure under it in the user library, then sets CreatedBy on
    // every row to Ann, so permission checks and the name-replace list start from one known owner.
    // The category is added first because the procedure uses its ID as both parent and category.
    void SetUp() override
    {
        EditFixture::SetUp();
        cat = AddRow(User(), ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
        proc = AddRow(User(), ItemType::Procedure, QStringLiteral("Mine1"), cat, false, cat, false, false, false, 1,
                      QStringLiteral("Public Sub Mine1()\r\nEnd Sub"));
        User().Execute(QStringLiteral("UPDATE tblItemDetails SET CreatedBy = 'Ann'"));
    }
    // The connection is made on each call, before RepairAndCompact, so that every step is captured
    // as "value message", for example "1 Closing Databases...". Calling Run twice in one test
    // would leave two connections and record each later line twice.
    void Run()
    {
        QObject::connect(&Central(), &ucQuarry::Progress, &Central(), [this](const QString& message, int value) {
            progress << QStringLiteral("%1 %2").arg(value).arg(message);
        });
        Central().RepairAndCompact();
    }
    // Hashes the whole file so a test can tell whether any step rewrote a library by comparing
    // digests taken before and after the command.
    static QByteArray Digest(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // Lines captured by Run, in the order they were emitted.
    QStringList progress;
    qint32 cat = 0;
    qint32 proc = 0;
};

// No answer is queued for the confirmation, yet all five steps run, so the prompter's reply with
// an empty queue lets the command go ahead. Afterwards the item on show is shown and selected
// again, the user library is open with its rows readable, and each library file has exactly one
// backup.
TEST_F(MaintenanceCommandsTest, RepairAndCompactRunsEveryStepAndShowsTheSameItemAgain)
{
    Open();
    const QString key = BuiltIn(QStringLiteral("TrimNulls"));
    Show(key);
    Run();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text, QStringLiteral("Begin Repair and compact of databases?"));
    EXPECT_EQ(prompter.messages.first().style, Msg::YesNo | Msg::Question);
    EXPECT_EQ(progress, (QStringList{QStringLiteral("1 Closing Databases..."),
                                     QStringLiteral("2 Repairing Built-In Code Database..."),
                                     QStringLiteral("3 Repairing User Code Database..."),
                                     QStringLiteral("4 Compacting Built-In Code Database..."),
                                     QStringLiteral("5 Compacting User Code Database..."), QStringLiteral("6 Done!")}));
    EXPECT_EQ(Central().KeyOnShow(), key);
    EXPECT_EQ(Tree().SelectedKey(), key);
    ASSERT_NE(provider->UserDatabase(), nullptr);
    EXPECT_TRUE(Column(proc, QStringLiteral("Title")).isValid());
    EXPECT_EQ(CDataProvider::Backups(UCPath()).size(), 1);
    EXPECT_EQ(CDataProvider::Backups(ICPath()).size(), 1);
}

// Answering No emits no progress and leaves the user file byte for byte the same, yet the
// libraries are reopened and the same procedure is current again.
TEST_F(MaintenanceCommandsTest, NoToTheQuestionStillReopensAndReselects)
{
    Open();
    const QString key = MakeKey(proc, false);
    Show(key);
    const QByteArray before = Digest(UCPath());
    prompter.answers << Msg::No;
    Run();
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(Digest(UCPath()), before);
    EXPECT_EQ(Central().KeyOnShow(), key);
    ASSERT_NE(provider->CurrentItemDetails(), nullptr) << "the files are open again";
    EXPECT_EQ(provider->CurrentItemID(), proc);
}

// A non-empty directory is created at the exact name of the backup copy, so writing that copy
// fails. The name only collides if it matches the one the command builds from the fixture's clock,
// down to milliseconds. The step counter carries on from the failed step, which is why Done is
// numbered 3. The error shows the built-in path with native separators, and the user file's
// unchanged digest shows the later steps never ran.
TEST_F(MaintenanceCommandsTest, AFailingBuiltInRepairSkipsTheRestAndStillEndsWithDone)
{
    Open();
    Show(MakeKey(proc, false));
    // The copy kept before the repair cannot be written: something else already has its name.
    const QString copy = Folder() + QStringLiteral("qrryic60.backup-") +
                         now.toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) + QStringLiteral(".mdb.part");
    ASSERT_TRUE(QDir().mkpath(copy + QStringLiteral("/inside")));
    const QByteArray user = Digest(UCPath());
    Run();
    EXPECT_EQ(progress,
              (QStringList{QStringLiteral("1 Closing Databases..."),
                           QStringLiteral("2 Repairing Built-In Code Database..."), QStringLiteral("3 Done!")}));
    ASSERT_EQ(prompter.messages.size(), 2);
    const ScriptedPrompter::Message& failure = prompter.messages.last();
    EXPECT_TRUE(failure.text.startsWith(QStringLiteral("Unexpected error compacting database: \r\n\r\n") +
                                        QDir::toNativeSeparators(ICPath()) + QStringLiteral("\r\n\r\n")))
        << failure.text.toStdString();
    EXPECT_EQ(failure.style, Msg::OKOnly | Msg::Critical);
    EXPECT_EQ(Digest(UCPath()), user) << "the later steps were skipped";
    EXPECT_EQ(Central().KeyOnShow(), MakeKey(proc, false));
}

// A peer process opens the user file and prints "held". The loop reads its output in chunks,
// waiting up to 10 seconds for each, so the lock is in place before Run. Afterwards a newline on
// its input and the closed write channel let it release the file and exit.
TEST_F(MaintenanceCommandsTest, AnotherProgramHoldingTheUserFileStopsEverything)
{
    Open();
    Show(MakeKey(proc, false));
    QProcess holder;
    holder.start(QStringLiteral(QUARRY_PEER), {QStringLiteral("hold"), UCPath()});
    ASSERT_TRUE(holder.waitForStarted(10000));
    QByteArray said;
    while (!said.contains("held") && holder.waitForReadyRead(10000))
        said += holder.readAllStandardOutput();
    ASSERT_TRUE(said.contains("held"));
    const QByteArray before = Digest(UCPath());
    Run();
    holder.write("\n");
    holder.closeWriteChannel();
    holder.waitForFinished(10000);

    // One message only: the command stops before the confirmation question, so there is no
    // progress, no backup and no change to the file, and the item stays on show with its details
    // loaded.
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.first().text.startsWith(
        QStringLiteral("Unable to locate or obtain exclusive access to the code database: ") +
        QDir::toNativeSeparators(UCPath()) +
        QStringLiteral("\r\n\r\nRepair and Compact requires exclusive access. "
                       "\r\n\r\n")))
        << prompter.messages.first().text.toStdString();
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(Digest(UCPath()), before);
    EXPECT_TRUE(CDataProvider::Backups(UCPath()).isEmpty());
    EXPECT_EQ(Central().KeyOnShow(), MakeKey(proc, false));
    EXPECT_NE(provider->CurrentItemDetails(), nullptr);
}

// The provider is destroyed before the permission change and then rebuilt, so the user file is
// opened fresh as read-only. Run refuses before closing anything, which the unchanged Database
// pointer shows. User Name Replace is then refused with a second message and never shows its
// dialog. The owner's write permission is put back at the end.
TEST_F(MaintenanceCommandsTest, AReadOnlyLibraryIsRefusedBeforeAnythingCloses)
{
    provider.reset();
    QFile::setPermissions(UCPath(), QFile::ReadOwner | QFile::ReadGroup);
    provider = std::make_unique<CDataProvider>();
    Open();
    Show(MakeKey(proc, false));
    Database* before = provider->UserDatabase();
    Run();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.first().text.startsWith(QStringLiteral("The User Code cannot be changed")));
    EXPECT_EQ(provider->UserDatabase(), before) << "nothing was closed";
    EXPECT_TRUE(progress.isEmpty());

    Central().UserNameReplace();
    EXPECT_EQ(prompter.messages.size(), 2);
    EXPECT_TRUE(shown.isEmpty()) << "the rename dialog is not offered";
    QFile::setPermissions(UCPath(), QFile::ReadOwner | QFile::WriteOwner);
}

// With every row deleted, the list of current users is empty, and Update stays disabled even after
// a new name is typed, so enabling it needs a selected entry as well as text. Returning Rejected
// closes the dialog without any change.
TEST_F(MaintenanceCommandsTest, AnEmptyLibraryLeavesReplaceDisabled)
{
    User().Execute(QStringLiteral("DELETE FROM tblItemDetails"));
    Open();
    bool enabled = true;
    int entries = -1;
    Next<frmUserNameReplace>([&](frmUserNameReplace& d) {
        entries = d.lisCurrentUsers->count();
        d.txtNewUser->setText(QStringLiteral("Zed"));
        enabled = d.cmdUpdate->isEnabled();
        return int(QDialog::Rejected);
    });
    Central().UserNameReplace();
    EXPECT_EQ(entries, 0);
    EXPECT_FALSE(enabled);
}

// Bob owns a second procedure and Ann's procedure is marked ReadOnly, yet Ann may still delete it
// because she created it. The list shows each creator once, with the first row selected, and
// Update is disabled while the name box is empty. Renaming Ann to Bob merges the two entries into
// one. The options user name stays Ann, so the read-only item now belongs to someone else and
// delete permission is lost.
TEST_F(MaintenanceCommandsTest, RenamingOntoAnExistingNameMergesAndLeavesTheOptionAlone)
{
    const qint32 other = AddRow(User(), ItemType::Procedure, QStringLiteral("Theirs"), cat, false, cat, false, false);
    User().Execute(QStringLiteral("UPDATE tblItemDetails SET CreatedBy = 'Bob' WHERE ItemID = ?"), {other});
    User().Execute(QStringLiteral("UPDATE tblItemDetails SET ReadOnly = -1 WHERE ItemID = ?"), {proc});
    Open();
    Show(MakeKey(proc, false));
    ASSERT_TRUE(Central().VerifyDeletePermission()) << "Ann's own item";
    QStringList before, after;
    bool emptyDisables = false;
    Next<frmUserNameReplace>([&](frmUserNameReplace& d) {
        for (int i = 0; i < d.lisCurrentUsers->count(); ++i)
            before << d.lisCurrentUsers->item(i)->text();
        EXPECT_EQ(d.lisCurrentUsers->currentRow(), 0) << "the first entry is selected";
        emptyDisables = !d.cmdUpdate->isEnabled();
        d.txtNewUser->setText(QStringLiteral("Bob"));
        d.cmdUpdate->click();
        for (int i = 0; i < d.lisCurrentUsers->count(); ++i)
            after << d.lisCurrentUsers->item(i)->text();
        return int(QDialog::Rejected);
    });
    Central().UserNameReplace();
    EXPECT_TRUE(emptyDisables);
    EXPECT_EQ(before, (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
    EXPECT_EQ(after, QStringList{QStringLiteral("Bob")});
    ASSERT_FALSE(prompter.messages.isEmpty());
    EXPECT_EQ(prompter.messages.first().text,
              QStringLiteral("Change 'Ann' to 'Bob' for all procedures and bookmarks?"));
    EXPECT_EQ(Column(proc, QStringLiteral("CreatedBy")).toString(), QStringLiteral("Bob"));
    EXPECT_EQ(COptions::Instance().UserName(), QStringLiteral("Ann"));
    EXPECT_FALSE(Central().VerifyDeletePermission()) << "the item is now another user's";
}

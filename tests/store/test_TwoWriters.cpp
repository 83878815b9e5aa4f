/*
 * Runs two real peer processes that write to one user library at once, then a third that checks
 * their logs against what the library ended up holding. SetUp fills the library through
 * CDataProvider with a category and three procedures under it, and keeps their ids, category
 * first, for each writer's command line. Each writer's standard output becomes a log, and Check
 * hands every log to the peer's check mode and returns its one-line summary with the exit code.
 */
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "store/CDataProvider.h"
#include "store/modItemKeys.h"

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

// Real processes sharing one user library, writing through the store as two users of a network share would.
class TwoWritersTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // A provider local to SetUp; it goes out of scope before any writer process starts.
        CDataProvider dp;
        CItemDetails d;
        d.Title = QStringLiteral("Shared");
        category = dp.AddCategory(d, QStringLiteral("setup"));
        ids << QString::number(category);
        for (const char* title : {"One", "Two", "Three"}) {
            d.Title = QString::fromLatin1(title);
            d.Type = ItemType::Procedure;
            d.ParentID = QString::number(category);
            d.CategoryID = category;
            ids << QString::number(dp.AddProcedureMember(d, true, true, true, QStringLiteral("setup")));
        }
    }
    QString Check(const QStringList& logs, int* exitCode)
    {
        QProcess check;
        check.start(QStringLiteral(QUARRY_PEER), QStringList{QStringLiteral("check")} + logs);
        // Up to a minute for the check; its exit code and its trimmed standard output are what the
        // tests assert on.
        check.waitForFinished(60000);
        *exitCode = check.exitCode();
        return QString::fromUtf8(check.readAllStandardOutput()).trimmed();
    }
    qint32 category = 0;
    QStringList ids;
    ScriptedPrompter prompter;
};

TEST_F(TwoWritersTest, ConflictingWritersLoseAndDoubleNothing)
{
    const int count = 120;
    QStringList logs;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char* name : {"p1", "p2"}) {
        auto p = std::make_unique<QProcess>();
        logs << Folder() + QLatin1String(name) + QStringLiteral(".log");
        // Standard output becomes the writer's log and standard error a separate .err file, which
        // is read back below only to explain a non-zero exit.
        p->setStandardOutputFile(logs.last());
        p->setStandardErrorFile(logs.last() + QStringLiteral(".err"));
        p->start(QStringLiteral(QUARRY_PEER),
                 QStringList{QStringLiteral("write"), QLatin1String(name), QString::number(count), QStringLiteral("3")} + ids);
        writers.push_back(std::move(p));
    }
    for (size_t i = 0; i < writers.size(); ++i) {
        ASSERT_TRUE(writers[i]->waitForFinished(120000));
        QFile err(logs.at(int(i)) + QStringLiteral(".err"));
        err.open(QIODevice::ReadOnly);
        EXPECT_EQ(writers[i]->exitCode(), 0) << err.readAll().toStdString();
    }
    int code = -1;
    const QString result = Check(logs, &code);
    EXPECT_EQ(code, 0) << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral("lost 0 doubled 0 integrity ok"))) << result.toStdString();
    // The summary is split on blanks, and fields 1 and 7 are read as the saved and failed counts;
    // with 120 writes per writer they must add up to 240.
    const QStringList f = result.split(QLatin1Char(' '));
    ASSERT_GE(f.size(), 8);
    EXPECT_EQ(f.at(1).toInt() + f.at(7).toInt(), 2 * count) << "every write is either saved or reported failed";
}

TEST_F(TwoWritersTest, AWriterKilledMidWriteLeavesASoundFileWithEveryCommittedItem)
{
    QProcess writer;
    writer.start(QStringLiteral(QUARRY_PEER), QStringList{QStringLiteral("write"), QStringLiteral("k"),
                                                          QStringLiteral("1000000"), QStringLiteral("0")} + ids);
    ASSERT_TRUE(writer.waitForStarted(10000));
    QByteArray seen;
    // Counts add lines: each "A " after a newline, plus the very first line if it is one. The loop
    // also ends if the writer exits first, though the count of a million is far above the 40 adds
    // waited for.
    while (seen.count("\nA ") + (seen.startsWith("A ") ? 1 : 0) < 40 && writer.state() == QProcess::Running) {
        writer.waitForReadyRead(10000);
        seen += writer.readAllStandardOutput();
    }
    ::kill(pid_t(writer.processId()), SIGKILL);
    writer.waitForFinished(10000);
    seen += writer.readAllStandardOutput();
    // Only complete lines were said after their commit; the adds alone are checked (an update may have been saved
    // just before the kill without being said).
    QByteArray adds;
    for (const QByteArray& line : seen.split('\n'))
        if (line.startsWith("A ") && line.count(' ') == 2)
            adds += line + '\n';
    const QString log = Folder() + QStringLiteral("killed.log");
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(adds);
    f.close();
    ASSERT_GE(adds.count('\n'), 40);
    int code = -1;
    const QString result = Check({log}, &code);
    EXPECT_EQ(code, 0) << result.toStdString();
    EXPECT_TRUE(result.endsWith(QStringLiteral("lost 0 doubled 0 integrity ok"))) << result.toStdString();
}

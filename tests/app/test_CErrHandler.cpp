/*
 * Tests the error handler singleton. This covers its procedure stack (1-based slots, with an
 * overflow slot past the configured size) and the QUARRY_PROC guards that push and pop names. It
 * also covers Guarded, which sends any escaping exception to the handler, and the handler's
 * presentation, message box and log file. The fixture reconfigures the shared singleton in SetUp
 * and restores it in TearDown, so every test starts from an empty stack, a temporary log path and
 * a fixed clock. The fixture also installs a prompter that records message boxes and fails the
 * test on any other question. Later fixtures add fixed library facts and a translated string
 * table, and free tests check the number format, the label padding and the choice of log folder.
 */
#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

// Readable failure messages; internal, so that other test files may print these their own way.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {
// Records every message; any other question is a fault in the code under test.
class RecordingPrompter : public Prompter
{
public:
    // One recorded call of MsgBox, so a test can compare its text, style bits and title.
    struct Message
    {
        QString Text;
        int Style;
        QString Title;
    };
    std::vector<Message> Messages;

    // It always answers OK, so handling goes on without waiting for a user.
    int MsgBox(const QString& text, int style, const QString& title, int) override
    {
        Messages.push_back({text, style, title});
        return Msg::OK;
    }
    QString BrowseForFolder(const QString&, const QString&) override
    {
        ADD_FAILURE() << "unexpected folder picker";
        return {};
    }
    QString OpenFileName(const QString&, const QString&, const QString&) override
    {
        ADD_FAILURE() << "unexpected file picker";
        return {};
    }
    QString SaveFileName(const QString&, const QString&, const QString&) override
    {
        ADD_FAILURE() << "unexpected file picker";
        return {};
    }
    bool ChooseFont(QFont&) override
    {
        ADD_FAILURE() << "unexpected font picker";
        return false;
    }
    bool ChooseColor(QColor&) override
    {
        ADD_FAILURE() << "unexpected colour picker";
        return false;
    }
    bool InputText(const QString&, const QString&, QString&) override
    {
        ADD_FAILURE() << "unexpected input box";
        return false;
    }
};

// One call of the presenter, together with the stack depth at the moment of the call. This lets a
// test see whether the failing chain was still pushed while the error was shown.
struct Presented
{
    long Number;
    QString Source;
    QString Description;
    int Depth;
};

// The log uses CR LF line ends, so the split leaves one empty piece after the final line end, and
// that piece is dropped. For example, "a\r\nb\r\n" gives a and b. A bare "\n" would stay inside a
// line.
QStringList LinesOf(const QString& text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Lines of the section that starts with the line header, up to (not including) the next blank line.
QStringList Section(const QStringList& lines, const QString& header)
{
    // When the header is missing, the result is empty. Only the header is left out, so the first
    // line after it (such as the row of dashes under "Procedure Stack") is included. Callers drop
    // it with mid(1).
    const qsizetype start = lines.indexOf(header);
    if (start < 0)
        return {};
    QStringList out;
    for (qsizetype i = start + 1; i < lines.size() && !lines.at(i).isEmpty(); ++i)
        out << lines.at(i);
    return out;
}

class ErrHandlerTest : public ::testing::Test
{
protected:
    // A reference to the one shared instance: its state outlives each test, which is why SetUp and
    // TearDown set every option explicitly.
    CErrHandler& h = CErrHandler::Instance();
    QTemporaryDir dir;
    RecordingPrompter prompter;
    std::vector<Presented> presented;
    QString savedDestination;
    QString logPath;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // This is kept so TearDown can put the log destination back after the tests write into the
        // temporary folder.
        savedDestination = h.Destination();
        h.Reset();
        // With 50 as the size, the fifty-one-guard test gets the overflow on exactly its
        // fifty-first push.
        h.SetMaxProcStackItems(50);
        logPath = dir.filePath(QStringLiteral("error.log"));
        h.SetDestination(logPath);
        // Message boxes are off by default; only the message box test turns them on, case by case.
        h.SetDisplayMsgOnError(false);
        h.SetIncludeExpandedInfo(true);
        h.SetAppName(QStringLiteral("Quarry"));
        h.SetCurrentOperation(QString());
        // A fixed clock makes the log's Date line the same on every run.
        h.SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
        h.SetDbFactsProvider({});
        // The presenter records the depth together with the arguments, because several tests check
        // what the stack held while the error was being presented.
        h.SetPresenter([this](long number, const QString& source, const QString& description) {
            presented.push_back({number, source, description, h.Depth()});
        });
        // Installing the recorder means any picker or input box the handler opens fails the test,
        // instead of waiting on a user.
        Prompter::Install(&prompter);
    }

    void TearDown() override
    {
        // The prompter is removed first, so nothing that runs during the reset below can reach
        // this fixture's recorder.
        Prompter::Install(nullptr);
        h.SetPresenter({});
        h.SetClock({});
        h.SetDbFactsProvider({});
        h.SetCurrentOperation(QString());
        h.SetDisplayMsgOnError(false);
        h.SetIncludeExpandedInfo(true);
        h.SetMaxProcStackItems(50);
        // Reset comes after the options are restored, and it clears names that a test left pushed,
        // such as those left when an exception escaped guards.
        h.Reset();
        h.SetDestination(savedDestination);
    }

    QString ReadLog() const
    {
        // If no log was written, the result is an empty string rather than a failure.
        QFile f(logPath);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }
};

// --- the procedure stack

TEST_F(ErrHandlerTest, PushStoresNamesFromSlotOneAndPopClearsThem)
{
    // Slots are numbered from 1: the first Push fills slot 1.
    h.Push(QStringLiteral("modMain.Main"));
    h.Push(QStringLiteral("CDataProvider.OpenDatabases"));
    EXPECT_EQ(h.Depth(), 2);
    EXPECT_EQ(h.StackSlot(1), QStringLiteral("modMain.Main"));
    EXPECT_EQ(h.StackSlot(2), QStringLiteral("CDataProvider.OpenDatabases"));
    // Pop clears the slot it leaves as well as lowering the depth, so a stale name cannot show up
    // in a later log.
    h.Pop();
    EXPECT_EQ(h.Depth(), 1);
    EXPECT_TRUE(h.StackSlot(2).isEmpty());
    EXPECT_EQ(h.StackSlot(1), QStringLiteral("modMain.Main"));
}

TEST_F(ErrHandlerTest, PopAtDepthZeroStaysAtZero)
{
    // A Pop with nothing pushed must leave the depth at zero, so a following Push still lands in
    // slot 1.
    h.Pop();
    EXPECT_EQ(h.Depth(), 0);
    h.Push(QStringLiteral("modMain.Main"));
    h.Pop();
    h.Pop();
    EXPECT_EQ(h.Depth(), 0);
    h.Push(QStringLiteral("modMain.Main"));
    EXPECT_EQ(h.Depth(), 1) << "a surplus Pop must not leave the depth below zero";
}

TEST_F(ErrHandlerTest, OverflowIsHandledOnThePushPastTheSize)
{
    // The sizes 1, 3 and 50 cover the smallest stack, a small one and the default.
    for (int size : {1, 3, 50}) {
        SCOPED_TRACE(size);
        h.SetMaxProcStackItems(size);
        h.Reset();
        presented.clear();
        for (int i = 1; i <= size; ++i)
            h.Push(QStringLiteral("modDeep.Level%1").arg(i));
        EXPECT_TRUE(presented.empty()) << "a full stack is not yet an error";
        // Only the push past the size calls the handler. That push raises the depth to size+1 but
        // stores the name in slot size+2, leaving slot size+1 empty. For example, with size 3,
        // levels 1 to 3 sit in slots 1 to 3, OneTooMany sits in slot 5, and the depth is 4.
        h.Push(QStringLiteral("modDeep.OneTooMany"));
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_EQ(h.Depth(), size + 1);
        EXPECT_EQ(h.StackSlot(size + 2), QStringLiteral("modDeep.OneTooMany")) << "the newcomer goes to the last slot";
        EXPECT_EQ(h.StackSlot(size), QStringLiteral("modDeep.Level%1").arg(size)) << "no slot is overwritten";
        EXPECT_EQ(h.ErrProcedure(), QStringLiteral("modDeep.OneTooMany"));
        // It takes size+1 pops to undo the size+1 pushes, including the overflowing one.
        for (int i = 0; i <= size; ++i)
            h.Pop();
        EXPECT_EQ(h.Depth(), 0);
        for (int i = 1; i <= size; ++i)
            EXPECT_TRUE(h.StackSlot(i).isEmpty()) << "slot " << i << " is cleared on the way down";
    }
}

TEST_F(ErrHandlerTest, FiftyOneNestedGuardsWithTheDefaultSizeTriggerTheHandlerOnce)
{
    // Each level pushes the same name through a guard. Level 51 is the fifty-first push, one past
    // the default size set in SetUp.
    std::function<void(int)> nest = [&](int level) {
        QUARRY_PROC("modDeep.Recurse");
        if (level == 50) {
            EXPECT_TRUE(presented.empty()) << "fifty names fit";
        }
        if (level < 51)
            nest(level + 1);
    };
    nest(1);
    ASSERT_EQ(presented.size(), 1u);
    // The handler ran while all 51 names were still pushed, which shows the overflow is reported
    // from inside the fifty-first guard.
    EXPECT_EQ(presented[0].Depth, 51);
    EXPECT_EQ(h.Depth(), 0) << "the guards pop back down past the overflow";
    EXPECT_TRUE(h.StackSlot(1).isEmpty());
}

TEST_F(ErrHandlerTest, ShrinkingTheStackKeepsTheDepthAndTheNamesThatFit)
{
    // When the stack shrinks below the current depth, the names are not moved. A name beyond the
    // new size is kept in the overflow slot, slot size+2: here that is slot 4 for a size of 2.
    h.Push(QStringLiteral("a.A"));
    h.Push(QStringLiteral("b.B"));
    h.Push(QStringLiteral("c.C"));
    h.SetMaxProcStackItems(2);
    EXPECT_EQ(h.Depth(), 3);
    EXPECT_EQ(h.StackSlot(1), QStringLiteral("a.A"));
    EXPECT_EQ(h.StackSlot(2), QStringLiteral("b.B"));
    EXPECT_EQ(h.StackSlot(4), QStringLiteral("c.C")) << "the name beyond the size sits in the overflow slot";
    h.Pop();
    h.Pop();
    h.Pop();
    EXPECT_EQ(h.Depth(), 0);
}

TEST_F(ErrHandlerTest, GuardPopsOnNormalExitAndKeepsTheChainWhenAnExceptionEscapes)
{
    {
        // Guards pop when their scope ends normally, in reverse order of entry.
        QUARRY_PROC("modMain.Main");
        {
            QUARRY_PROC("ucItems.AddItem");
        }
        EXPECT_EQ(h.Depth(), 1);
        EXPECT_TRUE(h.StackSlot(2).isEmpty());
    }
    EXPECT_EQ(h.Depth(), 0);

    // When an exception escapes, the guards do not pop. The names stay pushed so the handler can
    // report the chain that failed, and Reset in TearDown clears them.
    auto inner = [] {
        QUARRY_PROC("CDataProvider.SaveItem");
        throw CQuarryError(QuarryErr::RowLocked, QStringLiteral("CDataProvider.SaveItem"), QStringLiteral("locked"));
    };
    auto outer = [&] {
        QUARRY_PROC("ucQuarry.SaveItem");
        inner();
    };
    EXPECT_THROW(outer(), CQuarryError);
    EXPECT_EQ(h.Depth(), 2);
    EXPECT_EQ(h.StackSlot(1), QStringLiteral("ucQuarry.SaveItem"));
    EXPECT_EQ(h.StackSlot(2), QStringLiteral("CDataProvider.SaveItem"));
}

TEST_F(ErrHandlerTest, GuardedRoutesEveryKindOfExceptionToTheHandlerAndUnwindsTheStack)
{
    struct Case
    {
        const char* Name;
        std::function<void()> Throw;
        long Number;
        QString Description;
    };
    // The expected mapping is: the program's own error keeps its number and text; a standard
    // exception becomes InvalidArgument with its what() text; anything else becomes number 51 with
    // "Internal error".
    const std::vector<Case> cases = {
        {"ours",
         [] {
             throw CQuarryError(QuarryErr::RowChanged, QStringLiteral("CDataProvider.Save"), QStringLiteral("changed"));
         },
         QuarryErr::RowChanged, QStringLiteral("changed")},
        {"standard", [] { throw std::runtime_error("disk full"); }, QuarryErr::InvalidArgument,
         QStringLiteral("disk full")},
        {"anything", [] { throw 42; }, 51, QStringLiteral("Internal error")},
    };
    // This guard sits outside Guarded. After handling, the depth must drop back to 1, the depth at
    // which Guarded was entered, not to 0.
    QUARRY_PROC("frmQuarry.mnuSave_Click");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        presented.clear();
        CErrHandler::Guarded([&] {
            QUARRY_PROC("ucQuarry.SaveItem");
            QUARRY_PROC("CDataProvider.Save");
            c.Throw();
        });
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_EQ(presented[0].Number, c.Number);
        EXPECT_EQ(presented[0].Description, c.Description);
        // A depth of 3 means the outer guard plus the two guards inside the failing body.
        EXPECT_EQ(presented[0].Depth, 3) << "the handler sees the failing chain";
        EXPECT_EQ(h.ErrProcedure(), QStringLiteral("CDataProvider.Save"));
        EXPECT_EQ(h.Depth(), 1) << "after the handler the stack is back where the entry point started";
        EXPECT_TRUE(h.StackSlot(2).isEmpty());
        EXPECT_TRUE(h.StackSlot(3).isEmpty());
    }
    presented.clear();
    // A body that does not throw must lead to no presentation at all.
    CErrHandler::Guarded([] { QUARRY_PROC("ucQuarry.Nothing"); });
    EXPECT_TRUE(presented.empty());
}

// Failures in the sequences below are reported with the chain of the procedure that failed: names that a caught,
// expected error left behind belong to an error that is over.
TEST_F(ErrHandlerTest, ACaughtErrorLeavesNoNameForTheNextFailureToBeBlamedOn)
{
    // Run on its own, this leaves CDataProvider.ReadRow pushed, because its exception escapes the
    // guard. The cases below check that such a name does not end up in a later report.
    const auto expectedError = [] {
        QUARRY_PROC("CDataProvider.ReadRow");
        throw CQuarryError(QuarryErr::RowDeleted, QStringLiteral("CDataProvider.ReadRow"), QStringLiteral("gone"));
    };
    const auto catching = [&] {
        QUARRY_PROC("ucQuarry.TryRead");
        try {
            expectedError();
        } catch (const CQuarryError&) {
        }
    };
    const auto failing = [] {
        QUARRY_PROC("CDataProvider.SaveItem");
        throw CQuarryError(QuarryErr::RowLocked, QStringLiteral("CDataProvider.SaveItem"), QStringLiteral("locked"));
    };
    const auto cleanup = [] { QUARRY_PROC("CDataProvider.Rollback"); };
    const auto foreignFailing = [] {
        QUARRY_PROC("CTokenizer.Next");
        throw std::runtime_error("bad token");
    };
    const auto unexpected = [] {
        throw CQuarryError(QuarryErr::InvalidArgument, QStringLiteral("ucQuarry.Save"), QStringLiteral("unexpected"));
    };

    struct Case
    {
        const char* Name;
        // The callers that are run from inside this body push on top of "ucQuarry.Save".
        std::function<void()> Body; // runs inside "ucQuarry.Save"
        QStringList Chain;          // the stack the handler reports, bottom first
    };
    const QString save = QStringLiteral("ucQuarry.Save");
    // For example, in the second case, ReadRow is still pushed at depth 2 when unexpected() throws
    // without a guard of its own. The expected chain is therefore "ucQuarry.Save" alone, and the
    // stale name must be dropped. In the clean-up case, Rollback is pushed and popped during the
    // catch, and the chain the handler reports is still Save plus SaveItem.
    const std::vector<Case> cases = {
        {"a later procedure fails",
         [&] {
             catching();
             failing();
         },
         {save, QStringLiteral("CDataProvider.SaveItem")}},
        {"the procedure that caught it fails itself",
         [&] {
             try {
                 expectedError();
             } catch (const CQuarryError&) {
             }
             unexpected();
         },
         {save}},
        {"the caller of the procedure that caught it fails",
         [&] {
             catching();
             unexpected();
         },
         {save}},
        {"a clean-up runs before the error goes on",
         [&] {
             try {
                 failing();
             } catch (const CQuarryError&) {
                 cleanup();
                 throw;
             }
         },
         {save, QStringLiteral("CDataProvider.SaveItem")}},
        {"an error that is not ours fails a later procedure",
         [&] {
             catching();
             foreignFailing();
         },
         {save, QStringLiteral("CTokenizer.Next")}},
    };
    QStringList stackShown;
    // This presenter copies slots 1 to Depth() at the moment of presentation, the same range the
    // log lists.
    h.SetPresenter([&](long, const QString&, const QString&) {
        stackShown.clear();
        for (int i = 1; i <= h.Depth(); ++i)
            stackShown << h.StackSlot(i);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from an empty stack, because the previous case's failure could
        // otherwise leave names behind.
        h.Reset();
        stackShown.clear();
        CErrHandler::Guarded([&] {
            QUARRY_PROC("ucQuarry.Save");
            c.Body();
        });
        EXPECT_EQ(h.ErrProcedure(), c.Chain.last());
        EXPECT_EQ(stackShown, c.Chain);
        QStringList logged;
        // Each expected line is the level as two digits, two spaces per level, then the name. For
        // example, level 1 gives "01  ucQuarry.Save" and level 2 gives "02
        // CDataProvider.SaveItem".
        for (qsizetype i = 0; i < c.Chain.size(); ++i)
            logged << QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')) +
                          QString(2 * (i + 1), QLatin1Char(' ')) + c.Chain.at(i);
        // mid(1) drops the row of dashes that follows the "Procedure Stack" header.
        EXPECT_EQ(Section(LinesOf(ReadLog()), QStringLiteral("Procedure Stack")).mid(1), logged);
        // Guarded unwinds everything its body pushed, and there is no outer guard here, so the
        // depth ends at zero.
        EXPECT_EQ(h.Depth(), 0);
    }
}

TEST_F(ErrHandlerTest, ProceduresRunWhileAnErrorIsHandledLeaveTheFailingChainAlone)
{
    // The library facts and the error window run procedures of their own while the error is handled.
    h.SetDbFactsProvider([] {
        // This name is pushed while the error is being handled; the test expects it to show
        // neither in the presented chain nor in the log.
        QUARRY_PROC("CDataProvider.Version");
        return CErrLogDbFacts();
    });
    QStringList stackShown;
    h.SetPresenter([&](long, const QString&, const QString&) {
        // The presenter pushes a name of its own before reading the slots. The expected chain
        // below still has only the entry point and the failing procedure.
        QUARRY_PROC("frmErrorHandler.Form_Load");
        for (int i = 1; i <= h.Depth(); ++i)
            stackShown << h.StackSlot(i);
    });
    QUARRY_PROC("frmQuarry.mnuSave_Click");
    CErrHandler::Guarded([] {
        QUARRY_PROC("CDataProvider.SaveItem");
        throw CQuarryError(QuarryErr::RowLocked, QStringLiteral("CDataProvider.SaveItem"), QStringLiteral("locked"));
    });
    const QStringList chain = {QStringLiteral("frmQuarry.mnuSave_Click"), QStringLiteral("CDataProvider.SaveItem")};
    EXPECT_EQ(stackShown, chain);
    EXPECT_EQ(
        Section(LinesOf(ReadLog()), QStringLiteral("Procedure Stack")).mid(1),
        QStringList({QStringLiteral("01  frmQuarry.mnuSave_Click"), QStringLiteral("02    CDataProvider.SaveItem")}));
    // Only the outer guard of this test is left pushed after handling.
    EXPECT_EQ(h.Depth(), 1);
    EXPECT_EQ(h.StackSlot(1), chain.first());
}

// --- handling

TEST_F(ErrHandlerTest, HandlerIsNotReenteredWhileItRuns)
{
    h.SetPresenter([this](long number, const QString& source, const QString& description) {
        presented.push_back({number, source, description, h.Depth()});
        // This nested call arrives while the first error is still being handled. The test expects
        // it to be ignored: no second presentation, the error number unchanged and the log still
        // holding the first text.
        h.HandleError(999, QStringLiteral("frmErrorHandler.Form_Load"), QStringLiteral("second"));
    });
    h.Push(QStringLiteral("modMain.Main"));
    h.HandleError(3024, QStringLiteral("modMain.Main"), QStringLiteral("first"));
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(h.ErrNumber(), 3024);
    EXPECT_TRUE(ReadLog().contains(QStringLiteral("Error String      : first\r\n")));
    EXPECT_FALSE(h.Handling());
}

TEST_F(ErrHandlerTest, OnceTheProgramIsEndingLaterErrorsLeaveTheLogAlone)
{
    h.HandleError(3024, QStringLiteral("modMain.Main"), QStringLiteral("first"));
    // After this, errors are neither presented nor logged, so the log keeps the first error.
    h.SetProgramEnding();
    h.HandleError(5, QStringLiteral("frmQuarry.Form_Unload"), QStringLiteral("while closing"));
    EXPECT_EQ(presented.size(), 1u);
    EXPECT_TRUE(ReadLog().contains(QStringLiteral("Error String      : first\r\n")));
}

TEST_F(ErrHandlerTest, MessageBoxFollowsDisplayMsgOnErrorAndThePresenterAlwaysRuns)
{
    struct Case
    {
        bool Display;
        long Line;
        QString Operation;
        QString Expected; // empty: no message at all
    };
    const std::vector<Case> cases = {
        {false, 0, QString(), QString()},
        {true, 0, QString(),
         QStringLiteral("\nThe following error has occurred in procedure: CDataProvider.OpenDatabases on line 0\n"
                        "Error (3024) Could not find file")},
        {true, 42, QStringLiteral("Opening the libraries"),
         QStringLiteral("\nThe following error has occurred in procedure: CDataProvider.OpenDatabases on line 42\n"
                        "Error (3024) Could not find file\nCurrent Operation: Opening the libraries")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected.toStdString());
        h.Reset();
        presented.clear();
        prompter.Messages.clear();
        h.SetDisplayMsgOnError(c.Display);
        h.SetCurrentOperation(c.Operation);
        h.Push(QStringLiteral("modMain.Main"));
        h.Push(QStringLiteral("CDataProvider.OpenDatabases"));
        h.HandleError(QuarryErr::FileNotFound, QStringLiteral("DbEngine.OpenDatabase"),
                      QStringLiteral("Could not find file"), c.Line);
        EXPECT_EQ(presented.size(), 1u);
        if (c.Expected.isEmpty()) {
            EXPECT_TRUE(prompter.Messages.empty());
        } else {
            ASSERT_EQ(prompter.Messages.size(), 1u);
            EXPECT_EQ(prompter.Messages[0].Text, c.Expected);
            // 0x70 masks the icon bits of the style, which must select the critical icon; the
            // other bits are not checked.
            EXPECT_EQ(prompter.Messages[0].Style & 0x70, Msg::Critical);
            EXPECT_EQ(prompter.Messages[0].Title, QStringLiteral("Quarry"));
        }
    }
}

TEST_F(ErrHandlerTest, ErrorProcedureIsTheTopOfTheStackOrTheSourceWhenTheStackIsEmpty)
{
    // With an empty stack, the error procedure falls back to the source passed in. Once a name is
    // pushed, the top of the stack wins, and the source is kept separately.
    h.HandleError(5, QStringLiteral("CTokenizer.Next"), QStringLiteral("bad"));
    EXPECT_EQ(h.ErrProcedure(), QStringLiteral("CTokenizer.Next"));
    h.Push(QStringLiteral("ucQuarry.Search"));
    h.HandleError(5, QStringLiteral("CTokenizer.Next"), QStringLiteral("bad"));
    EXPECT_EQ(h.ErrProcedure(), QStringLiteral("ucQuarry.Search"));
    EXPECT_EQ(h.ErrSource(), QStringLiteral("CTokenizer.Next"));
}

TEST_F(ErrHandlerTest, TraceExecutionAlwaysReadsFalse)
{
    // Setting tracing on has no effect on what TraceExecution reads.
    h.SetTraceExecution(true);
    EXPECT_FALSE(h.TraceExecution());
}

// --- the log

class ErrorLogTest : public ErrHandlerTest
{
protected:
    // These are fixed library facts, so the log lines that show them can be compared exactly.
    CErrLogDbFacts facts;

    void SetUp() override
    {
        ErrHandlerTest::SetUp();
        facts.CodeBaseVersion = QStringLiteral("6.0.12");
        facts.InternalCodePath = dir.filePath(QStringLiteral("qrryic60.mdb"));
        facts.UserCodePath = dir.filePath(QStringLiteral("qrryuc50.mdb"));
        facts.WorkgroupPath = dir.filePath(QStringLiteral("qrrysys.mdw"));
        facts.EngineVersion = QStringLiteral("SQLCipher 3.4.1");
        facts.Components = {{QStringLiteral("SQLCipher"), QStringLiteral("3.4.1")},
                            {QStringLiteral("SQLite"), QStringLiteral("3.15.2")}};
        // The provider captures this and returns the current facts on each call, so a test may
        // change facts before it handles an error.
        h.SetDbFactsProvider([this] { return facts; });
    }

    QStringList HandleTypicalError()
    {
        h.SetCurrentOperation(QStringLiteral("Loading the tree"));
        h.Push(QStringLiteral("modMain.Main"));
        h.Push(QStringLiteral("CDataProvider.OpenDatabases"));
        h.HandleError(QuarryErr::FileNotFound, QStringLiteral("DbEngine.OpenDatabase"),
                      QStringLiteral("Could not find file"));
        return LinesOf(ReadLog());
    }
};

TEST_F(ErrorLogTest, EveryLineEndsWithCrLf)
{
    HandleTypicalError();
    const QByteArray raw = [this] {
        QFile f(logPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(raw.isEmpty());
    EXPECT_TRUE(raw.endsWith("\r\n"));
    // Both counts must match the CR LF count: every LF belongs to a CR LF and so does every CR, so
    // the log has no bare line ends.
    EXPECT_EQ(raw.count("\n"), raw.count("\r\n"));
    EXPECT_EQ(raw.count("\r"), raw.count("\r\n"));
}

TEST_F(ErrorLogTest, HeaderAndMakerBlock)
{
    const QStringList lines = HandleTypicalError();
    // Rules are 64 equals signs; the header block has 14 lines, ending in a rule.
    const QString rule(64, QLatin1Char('='));
    const QStringList expected = {
        rule,
        QStringLiteral("         DEBUG AND ERROR INFORMATION FOR Adlar PRODUCTS"),
        rule,
        QStringLiteral("         Please fax or mail the contents of this file to Adlar "),
        QStringLiteral("                 Technical Support for assistance:"),
        QString(),
        QStringLiteral("Adlar Software"),
        QStringLiteral("support@adlar.example"),
        QString(),
        QStringLiteral("                   or visit our homepage at:"),
        QString(),
        QStringLiteral("https://www.adlar.example/support"),
        QString(),
        rule,
    };
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
}

TEST_F(ErrorLogTest, ProductAndApplicationSections)
{
    const QStringList lines = HandleTypicalError();
    const qsizetype start = lines.indexOf(QStringLiteral("Product Name      : Quarry"));
    // 14 is the size of the header block checked in the previous test, so the product section must
    // start right after it.
    ASSERT_EQ(start, 14) << "section 3 follows the maker block directly";
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QStringList expected = {
        QStringLiteral("Product Name      : Quarry"),
        QStringLiteral("Product Version   : ") + QStringLiteral(QUARRY_VERSION),
        QStringLiteral("Code Base Version : 6.0.12"),
        QStringLiteral("Date              : 03/05/2024 2:07:09 PM"),
        QString(),
        QStringLiteral("[Quarry Application Error Information]"),
        QStringLiteral("App EXE           : ") + exe.fileName(),
        QStringLiteral("App Path          : ") + QCoreApplication::applicationDirPath(),
        QStringLiteral("Internal Code     : ") + facts.InternalCodePath,
        QStringLiteral("User Code         : ") + facts.UserCodePath,
        QStringLiteral("Workgroup Path    : ") + facts.WorkgroupPath,
        QStringLiteral("Error String      : Could not find file"),
        QStringLiteral("Error Number      : 3024"),
        QStringLiteral("Error Procedure   : CDataProvider.OpenDatabases"),
        QStringLiteral("Error Line        : 0"),
        QString(),
        QStringLiteral("Procedure Stack"),
        QStringLiteral("---------------"),
        QStringLiteral("01  modMain.Main"),
        QStringLiteral("02    CDataProvider.OpenDatabases"),
        QString(),
        QStringLiteral("[System Information]"),
    };
    EXPECT_EQ(lines.mid(start, expected.size()), expected);
}

TEST_F(ErrorLogTest, StackSectionListsOnlyFilledSlotsIndentedByLevel)
{
    // With a size of 3, the fourth push overflows. That push itself handles an error and writes
    // the log, so ReadLog has content without a HandleError call.
    h.SetMaxProcStackItems(3);
    h.Reset();
    h.Push(QStringLiteral("modMain.Main"));
    h.Push(QStringLiteral("frmQuarry.Form_Load"));
    h.Push(QStringLiteral("ucQuarry.LoadQuarry"));
    // Slot 4 is empty and is not listed. The indent follows the slot number, so slot 5 gets ten
    // spaces.
    h.Push(QStringLiteral("ucItems.AddItem")); // past the size: goes to slot 5, slot 4 stays empty
    const QStringList stack = Section(LinesOf(ReadLog()), QStringLiteral("Procedure Stack"));
    const QStringList expected = {
        QStringLiteral("---------------"),
        QStringLiteral("01  modMain.Main"),
        QStringLiteral("02    frmQuarry.Form_Load"),
        QStringLiteral("03      ucQuarry.LoadQuarry"),
        QStringLiteral("05          ucItems.AddItem"),
    };
    EXPECT_EQ(stack, expected);
}

TEST_F(ErrorLogTest, SystemInformationDescribesThisMachine)
{
    // The section ends at the first blank line, so its 14 lines must be exactly the labels below.
    const QStringList sys = Section(HandleTypicalError(), QStringLiteral("[System Information]"));
    const QStringList labels = {
        QStringLiteral("Windows Type      : "), QStringLiteral("Windows Version   : "),
        QStringLiteral("Windows Build     : "), QStringLiteral("Language          : "),
        QStringLiteral("Windows Directory : "), QStringLiteral("System Directory  : "),
        QStringLiteral("Win Disk Space    : "), QStringLiteral("App Disk Space    : "),
        QStringLiteral("DB Disk Space     : "), QStringLiteral("Free Page File    : "),
        QStringLiteral("Total Physical Mem: "), QStringLiteral("Free Physical Mem : "),
        QStringLiteral("Display Colors    : "), QStringLiteral("DAO Version       : "),
    };
    ASSERT_EQ(sys.size(), labels.size());
    for (qsizetype i = 0; i < labels.size(); ++i)
        EXPECT_TRUE(sys.at(i).startsWith(labels.at(i))) << sys.at(i).toStdString();

    // A label is 18 padded characters plus ": ", so each value starts at index 20.
    auto value = [&](int i) { return sys.at(i).mid(20); };
    EXPECT_EQ(value(0), QStringLiteral("Linux"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$")).match(value(1)).hasMatch())
        << value(1).toStdString();
    EXPECT_FALSE(value(2).isEmpty());
    // The pattern means thousands grouped with commas and no leading zero, so zero, which prints
    // blank, cannot match.
    const QRegularExpression grouped(QStringLiteral("^[1-9]\\d{0,2}(,\\d{3})*$"));
    // The three drives and the machine's memory are never empty or zero here.
    for (int i : {6, 7, 8, 10, 11})
        EXPECT_TRUE(grouped.match(value(i)).hasMatch()) << sys.at(i).toStdString();
    const QRegularExpression groupedOrEmpty(QStringLiteral("^([1-9]\\d{0,2}(,\\d{3})*)?$"));
    // The page file and display colour values may be zero on some machines, and zero prints as
    // blank.
    for (int i : {9, 12})
        EXPECT_TRUE(groupedOrEmpty.match(value(i)).hasMatch()) << sys.at(i).toStdString();
    EXPECT_EQ(value(13), QStringLiteral("SQLCipher 3.4.1"));
}

TEST_F(ErrorLogTest, FileVersionsThenCurrentOperationCloseTheLog)
{
    const QStringList lines = HandleTypicalError();
    const qsizetype start = lines.indexOf(QStringLiteral("[File Versions]"));
    ASSERT_GT(start, 0);
    const QStringList expected = {
        QStringLiteral("[File Versions]"),
        QStringLiteral("Qt Ver            : ") + QString::fromLatin1(qVersion()),
        QStringLiteral("SQLCipher Ver     : 3.4.1"),
        QStringLiteral("SQLite Ver        : 3.15.2"),
        QStringLiteral("GNU C Library Ver : ") + QString::fromLatin1(gnu_get_libc_version()),
        QStringLiteral("Current Operation: Loading the tree"),
    };
    // The section runs to the end of the log, and the current operation line follows the last
    // version line directly, with no blank line between them.
    EXPECT_EQ(lines.mid(start), expected);
}

TEST_F(ErrorLogTest, WithoutExpandedInfoTheMachineIsLeftOut)
{
    // Without expanded info, the machine and version sections are left out, but the stack and the
    // closing operation line are still written.
    h.SetIncludeExpandedInfo(false);
    const QStringList lines = HandleTypicalError();
    EXPECT_FALSE(lines.contains(QStringLiteral("[System Information]")));
    EXPECT_FALSE(lines.contains(QStringLiteral("[File Versions]")));
    EXPECT_EQ(lines.last(), QStringLiteral("Current Operation: Loading the tree"));
    EXPECT_TRUE(lines.contains(QStringLiteral("02    CDataProvider.OpenDatabases")));
}

TEST_F(ErrorLogTest, WithoutAProviderTheLibraryFactsAreEmpty)
{
    // Without a provider, each fact's label is still written, with an empty value, and no
    // component version lines appear.
    h.SetDbFactsProvider({});
    const QStringList lines = HandleTypicalError();
    for (const char* label : {"Code Base Version : ", "Internal Code     : ", "User Code         : ",
                              "Workgroup Path    : ", "DAO Version       : "})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(label))) << label;
    const QStringList versions = Section(lines, QStringLiteral("[File Versions]"));
    EXPECT_TRUE(versions.filter(QStringLiteral("SQLite")).isEmpty());
}

TEST_F(ErrorLogTest, OldLogIsReplacedNotAppendedTo)
{
    {
        QFile old(logPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // This writes an old log far longer than a new one, so any leftover tail would show as a
        // run of 'x'.
        old.write(QByteArray(100000, 'x'));
    }
    HandleTypicalError();
    EXPECT_EQ(ReadLog(), h.LastLogText());
    // Eleven x's in a row cannot come from the new log, so finding none shows the old content was
    // truncated.
    EXPECT_FALSE(ReadLog().contains(QLatin1Char('x') + QString(10, QLatin1Char('x'))));
}

TEST_F(ErrorLogTest, ClearLogDeletesTheFile)
{
    HandleTypicalError();
    ASSERT_TRUE(QFile::exists(logPath));
    // ClearLog deletes the file. Calling it again with no file present must not fail, which the
    // second call checks.
    h.ClearLog();
    EXPECT_FALSE(QFile::exists(logPath));
    h.ClearLog(); // a missing log is no error
}

TEST_F(ErrorLogTest, MailedReportIsTheRequestFollowedByTheLogsMiddleSections)
{
    const QStringList lines = HandleTypicalError();
    const QStringList report = LinesOf(h.ErrorReport());
    // The request block is: a blank line, a heading, 38 dashes, a prompt and two blank lines.
    const QStringList request = {
        QString(),
        QStringLiteral("ERROR INFORMATION"),
        QString(38, QLatin1Char('-')),
        QStringLiteral("Please provide a description of what you were doing when the error occured."),
        QString(),
        QString(),
    };
    ASSERT_GT(report.size(), request.size());
    EXPECT_EQ(report.mid(0, request.size()), request);
    const qsizetype from = lines.indexOf(QStringLiteral("Product Name      : Quarry"));
    // The report holds the log from the product section up to the line before the last, which
    // leaves out the closing "Current Operation" line.
    const QStringList middle = lines.mid(from, lines.size() - 1 - from); // without "Current Operation"
    EXPECT_EQ(report.mid(request.size()), middle);
    EXPECT_TRUE(h.ErrorReport().endsWith(QStringLiteral("\r\n")));
}

// The log's fixed headings are entries of the string table: a table with other texts changes the log.
class TranslatedLogTest : public ErrorLogTest
{
protected:
    void SetUp() override
    {
        ErrorLogTest::SetUp();
        // Table lines are an id, a tab, a field, a tab and a text. Only the text of the ids listed
        // below is replaced, and the changed table is loaded in place of the built-in one.
        QFile file(QString::fromLatin1(CResourceFile::ResourcePath));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (QString& line : lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() == 3 && translated.contains(fields.at(0).toInt()))
                line = fields.at(0) + QLatin1Char('\t') + fields.at(1) + QLatin1Char('\t') +
                       translated.value(fields.at(0).toInt());
        }
        CResourceFile::Instance().LoadTable(lines.join(QLatin1Char('\n')).toUtf8());
    }
    void TearDown() override
    {
        // The built-in table is restored before the base TearDown, so later tests see the original
        // headings.
        CResourceFile::Instance().LoadBuiltInTable();
        ErrorLogTest::TearDown();
    }

    // These entries are the header lines, the heading of the application section and the stack
    // heading.
    const QMap<int, QString> translated = {
        {193, QStringLiteral("Bitte senden Sie diese Datei an Adlar ")},
        {194, QStringLiteral("FEHLER- UND DEBUGINFORMATIONEN")},
        {195, QStringLiteral("oder besuchen Sie uns unter:")},
        {372, QStringLiteral(" Fehlerinformationen")},
        {380, QStringLiteral("Prozedurstapel")},
    };
};

TEST_F(TranslatedLogTest, HeadingsComeFromTheStringTable)
{
    const QStringList lines = HandleTypicalError();
    ASSERT_GE(lines.size(), 10);
    // Translated headings keep the same leading blanks as the originals.
    EXPECT_EQ(lines.at(1), QStringLiteral("         FEHLER- UND DEBUGINFORMATIONEN"));
    EXPECT_EQ(lines.at(3), QStringLiteral("         Bitte senden Sie diese Datei an Adlar "));
    EXPECT_EQ(lines.at(9), QStringLiteral("                   oder besuchen Sie uns unter:"));
    // The application section heading is built as the application name followed by entry 372,
    // inside brackets.
    EXPECT_TRUE(lines.contains(QStringLiteral("[Quarry Fehlerinformationen]")));
    EXPECT_EQ(Section(lines, QStringLiteral("Prozedurstapel")),
              QStringList({QStringLiteral("---------------"), QStringLiteral("01  modMain.Main"),
                           QStringLiteral("02    CDataProvider.OpenDatabases")}));
    // The mailed report takes its headings from the same table.
    EXPECT_TRUE(h.ErrorReport().contains(QStringLiteral("\r\nProzedurstapel\r\n")));
}

// --- helpers

TEST(ErrHandlerFormat, NumbersAreGroupedByThousandsAndZeroIsBlank)
{
    // Zero prints as blank, negative numbers keep their sign before the grouped digits, and values
    // beyond 32 bits are grouped too.
    const std::vector<std::pair<qint64, QString>> cases = {
        {0, QString()},
        {7, QStringLiteral("7")},
        {999, QStringLiteral("999")},
        {1000, QStringLiteral("1,000")},
        {1234567, QStringLiteral("1,234,567")},
        {4294967296LL, QStringLiteral("4,294,967,296")},
        {999999999999999LL, QStringLiteral("999,999,999,999,999")},
        {-1234, QStringLiteral("-1,234")},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(CErrHandler::FormatNumber(n), text) << n;
}

TEST(ErrHandlerFormat, LabelsArePaddedToEighteenAndLongerOnesKeptWhole)
{
    // Labels are padded to 18 characters before ": "; an 18-character label gets no padding, and a
    // longer one is kept whole.
    EXPECT_EQ(CErrHandler::Label(QStringLiteral("Date")), QStringLiteral("Date              : "));
    EXPECT_EQ(CErrHandler::Label(QStringLiteral("Total Physical Mem")), QStringLiteral("Total Physical Mem: "));
    EXPECT_EQ(CErrHandler::Label(QStringLiteral("A very long component Ver")),
              QStringLiteral("A very long component Ver: "));
}

TEST(ErrHandlerLogPath, ProgramFolderWhenWritableElseTheUsersDataFolder)
{
    // Test mode makes the standard locations point to test folders, so the fallback below does not
    // touch the user's real data folder.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(CErrHandler::DefaultLogPath(dir.path()), dir.filePath(QStringLiteral("error.log")));

    const QString missing = dir.filePath(QStringLiteral("not/there"));
    // A folder that does not exist counts as not writable, so the log goes to the application data
    // folder, which the call also creates.
    const QString fallback = CErrHandler::DefaultLogPath(missing);
    EXPECT_EQ(fallback,
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/error.log"));
    EXPECT_TRUE(QFileInfo(QFileInfo(fallback).path()).isDir()) << "the data folder is made so the log can be written";
    // Test mode is a process-wide switch, so it is turned off again for the tests that run after
    // this one.
    QStandardPaths::setTestModeEnabled(false);
}
} // namespace

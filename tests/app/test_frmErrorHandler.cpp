/*
 * Drives frmErrorHandler over one handled error and records every outside effect instead of
 * performing it. Shell launches go to a list whose success a test can flip, help requests go to a
 * list of topics, and message boxes go to MessagePrompter. SetUp raises the error on CErrHandler
 * before any window is built, so each window shows a two-procedure stack and a damaged-database
 * error logged to a file in a temporary folder. TearDown removes the hooks and restores the
 * handler's destination and the VISUAL and EDITOR variables.
 */
#include "app/CErrHandler.h"
#include "app/CQuarryError.h"
#include "app/frmErrorHandler.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/frmHelp.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <vector>

namespace {
// Records each MsgBox text and answers OK; every other dialog counts as a test failure and returns
// a default value.
class MessagePrompter : public Prompter
{
public:
    QStringList Messages;

    int MsgBox(const QString& text, int, const QString&, int) override
    {
        Messages << text;
        return Msg::OK;
    }
    QString BrowseForFolder(const QString&, const QString&) override { return Unexpected<QString>(); }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return Unexpected<QString>(); }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return Unexpected<QString>(); }
    bool ChooseFont(QFont&) override { return Unexpected<bool>(); }
    bool ChooseColor(QColor&) override { return Unexpected<bool>(); }
    bool InputText(const QString&, const QString&, QString&) override { return Unexpected<bool>(); }

private:
    template <typename T> static T Unexpected()
    {
        ADD_FAILURE() << "the error window asks nothing but messages";
        return T();
    }
};

// A handled error, and the window over it with every way out of the program recorded instead of performed.
class ErrorWindowTest : public ::testing::Test
{
protected:
    CErrHandler& h = CErrHandler::Instance();
    QTemporaryDir dir;
    QString savedDestination;
    MessagePrompter prompter;
    std::vector<Shell::Launch> launches;
    // The value the fake launcher returns; a test sets it false to make the desktop refuse a
    // launch.
    bool desktopAccepts = true;
    std::vector<int> helpTopics;
    QByteArray savedVisual;
    QByteArray savedEditor;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Both editor variables are saved and cleared so that the log button takes the
        // desktop-open path unless a test sets one; TearDown restores only those that held a
        // value.
        savedVisual = qgetenv("VISUAL");
        savedEditor = qgetenv("EDITOR");
        qunsetenv("VISUAL");
        qunsetenv("EDITOR");
        savedDestination = h.Destination();
        h.Reset();
        h.SetPresenter({});
        h.SetDisplayMsgOnError(false);
        h.SetAppName(QStringLiteral("Quarry"));
        h.SetDestination(dir.filePath(QStringLiteral("error.log")));
        // The two pushed procedures form the stack in the report; the mail body lists them
        // numbered, as in "02    CDataProvider.OpenDatabases".
        h.Push(QStringLiteral("modMain.Main"));
        h.Push(QStringLiteral("CDataProvider.OpenDatabases"));
        h.HandleError(QuarryErr::Damaged, QStringLiteral("DbEngine.OpenDatabase"),
                      QStringLiteral("Unrecognized database format"));
        // Records each launch and returns desktopAccepts, so no program or URL is actually opened.
        Shell::SetLauncher([this](const Shell::Launch& l) {
            launches.push_back(l);
            return desktopAccepts;
        });
        SetHelpViewer([this](int topic) { helpTopics.push_back(topic); });
        // Installed last in SetUp and removed first in TearDown.
        Prompter::Install(&prompter);
    }

    void TearDown() override
    {
        Prompter::Install(nullptr);
        SetHelpViewer(nullptr);
        Shell::SetLauncher(nullptr);
        h.Reset();
        h.SetDestination(savedDestination);
        if (!savedVisual.isEmpty())
            qputenv("VISUAL", savedVisual);
        if (!savedEditor.isEmpty())
            qputenv("EDITOR", savedEditor);
    }

    static QPushButton* ButtonOf(const QWidget& w, const char* name)
    {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static QString TextOf(const QWidget& w, const char* name)
    {
        const auto* label = w.findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label gives an empty string, so the text comparison fails instead of the test
        // crashing.
        return label ? label->text() : QString();
    }
    void Touch(const QString& fileName) const
    {
        // Opening for writing creates an empty file; an ASSERT failure here returns from this
        // helper only, not from the calling test.
        QFile f(dir.filePath(fileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(ErrorWindowTest, ShowsTheErrorAndWhereTheLogIs)
{
    frmErrorHandler w;
    EXPECT_EQ(TextOf(w, "lblHeader"), QStringLiteral("Quarry has encountered the following unanticipated error:"));
    const auto* box = w.findChild<QPlainTextEdit*>(QStringLiteral("txtError"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(box->toPlainText().contains(QStringLiteral("CDataProvider.OpenDatabases")));
    EXPECT_TRUE(box->toPlainText().contains(QStringLiteral("Error (3049) Unrecognized database format")));
    EXPECT_EQ(TextOf(w, "lblLogFile"), QStringLiteral("View the error file using NotePad. (located in ") +
                                           dir.filePath(QStringLiteral("error.log")) + QLatin1Char(')'));
    ASSERT_TRUE(ButtonOf(w, "cmdClose"));
    EXPECT_EQ(ButtonOf(w, "cmdClose")->text(), QStringLiteral("&Close Quarry"));
    EXPECT_EQ(ButtonOf(w, "cmdHelp")->text(), QStringLiteral("&Help"));
}

TEST_F(ErrorWindowTest, ButtonsOpenTheLogTheReadmeAndTheSupportSite)
{
    struct Case
    {
        const char* Button;
        QStringList FilesPresent;
        QUrl Expected;
    };
    // The log button opens the log file. The readme button picks readme.txt when both readme files
    // exist and README.md when only it exists. The site button opens the support address.
    const std::vector<Case> cases = {
        {"cmdNotePad", {}, QUrl::fromLocalFile(dir.filePath(QStringLiteral("error.log")))},
        {"cmdReadme",
         {QStringLiteral("readme.txt"), QStringLiteral("README.md")},
         QUrl::fromLocalFile(dir.filePath(QStringLiteral("readme.txt")))},
        {"cmdReadme", {QStringLiteral("README.md")}, QUrl::fromLocalFile(dir.filePath(QStringLiteral("README.md")))},
        {"cmdVisitSite", {}, QUrl(QStringLiteral("https://www.adlar.example/support"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected.toString().toStdString());
        // Both readme files are removed each round so that files left by an earlier case cannot
        // sway which one is chosen.
        for (const QString& name : {QStringLiteral("readme.txt"), QStringLiteral("README.md")})
            QFile::remove(dir.filePath(name));
        for (const QString& name : c.FilesPresent)
            Touch(name);
        launches.clear();
        frmErrorHandler w;
        // Points the readme search at the temporary folder where Touch made the files.
        w.SetProgramFolder(dir.path());
        ASSERT_TRUE(ButtonOf(w, c.Button));
        ButtonOf(w, c.Button)->click();
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].What, Shell::Launch::DesktopOpen);
        // Each launch must be a desktop open whose target, decoded from its encoded form, equals
        // the expected URL.
        EXPECT_EQ(QUrl::fromEncoded(launches[0].Target.toLatin1()), c.Expected);
    }
}

TEST_F(ErrorWindowTest, TheLogOpensInTheUsersEditor)
{
    // An editor variable with arguments is split: the first word is the program, the rest are
    // arguments placed before the log path.
    qputenv("VISUAL", "gedit --new-window");
    frmErrorHandler w;
    ButtonOf(w, "cmdNotePad")->click();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].What, Shell::Launch::StartProgram);
    EXPECT_EQ(launches[0].Target, QStringLiteral("gedit"));
    EXPECT_EQ(launches[0].Arguments,
              (QStringList{QStringLiteral("--new-window"), dir.filePath(QStringLiteral("error.log"))}));
}

TEST_F(ErrorWindowTest, BothHelpButtonsOpenTroubleshooting)
{
    frmErrorHandler w;
    ButtonOf(w, "cmdHelpFile")->click();
    ButtonOf(w, "cmdHelp")->click();
    // Both help buttons ask for the Troubleshooting topic and launch nothing outside the program.
    EXPECT_EQ(helpTopics, (std::vector<int>{HelpTopic::Troubleshooting, HelpTopic::Troubleshooting}));
    EXPECT_TRUE(launches.empty());
}

TEST_F(ErrorWindowTest, SendEmailComposesTheReportToSupport)
{
    frmErrorHandler w;
    ButtonOf(w, "cmdSendMail")->click();
    ASSERT_EQ(launches.size(), 1u);
    const QUrl url = QUrl::fromEncoded(launches[0].Target.toLatin1());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("support@adlar.example"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Quarry Error log"));
    const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    // The decoded body must equal the handler's own ErrorReport, CR LF line ends included.
    EXPECT_EQ(body, h.ErrorReport());
    EXPECT_TRUE(body.startsWith(QStringLiteral("\r\nERROR INFORMATION\r\n")));
    EXPECT_TRUE(body.contains(QStringLiteral("Error Number      : 3049\r\n")));
    EXPECT_TRUE(body.contains(QStringLiteral("02    CDataProvider.OpenDatabases\r\n")));
    // A launch the desktop accepts shows no message.
    EXPECT_TRUE(prompter.Messages.isEmpty());
}

TEST_F(ErrorWindowTest, NoMailProgramIsReportedAsAFailedSignOn)
{
    desktopAccepts = false;
    frmErrorHandler w;
    ButtonOf(w, "cmdSendMail")->click();
    // When the desktop refuses the mail launch, exactly one message is shown.
    EXPECT_EQ(prompter.Messages, QStringList{QStringLiteral("Unable to sign on to server")});
}

TEST_F(ErrorWindowTest, CloseEndsTheWindowAccepted)
{
    frmErrorHandler w;
    ButtonOf(w, "cmdClose")->click();
    // Close ends the dialog as accepted and launches nothing.
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(launches.empty());
}
} // namespace

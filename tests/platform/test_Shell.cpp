/*
 * Tests the Shell helpers and Mail through a fixture that swaps the desktop launcher for one that
 * records each Shell::Launch and answers with the fixture's accept flag. The editor test sets
 * VISUAL, EDITOR and TERMINAL for each case through ScopedEnv. It expects VISUAL to win over
 * EDITOR, blank values to be skipped, terminal editors to be run inside a terminal, quoted program
 * paths to be kept whole, and the desktop opener to be used when neither variable is set. Further
 * tests cover the reported success, file URLs for folders and documents, empty input refused
 * without any launch, and mailto URLs that Mail builds and composes.
 */
#include "app/CQuarryError.h"
#include "platform/Mail.h"
#include "platform/Shell.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
// Sets or removes an environment variable for one scope and puts back what was there.
class ScopedEnv
{
public:
    // The old value and whether the variable existed are read before it is changed; m_had tells a
    // variable set to empty apart from one not set, so the destructor can restore exactly that
    // state.
    ScopedEnv(const char* name, std::optional<QByteArray> value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Restoring in the destructor puts the environment back even when an assertion ends a case
    // early; within the loop, the objects declared later are destroyed first.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as the string literals passed
    // here do.
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

// Records what would have been handed to the desktop, and answers with Accept.
class ShellTest : public ::testing::Test
{
protected:
    std::vector<Shell::Launch> launches;
    // The launcher reads this at each call, so a test can switch the desktop's answer between
    // calls.
    bool accept = true;

    void SetUp() override
    {
        Shell::SetLauncher([this](const Shell::Launch& l) {
            launches.push_back(l);
            return accept;
        });
    }
    // Removes the recording launcher so that later code cannot call into a destroyed fixture.
    void TearDown() override { Shell::SetLauncher(nullptr); }
};

TEST_F(ShellTest, TextEditorIsVisualThenEditorThenTheDesktop)
{
    struct Case
    {
        const char* Name;
        std::optional<QByteArray> Visual;
        std::optional<QByteArray> Editor;
        Shell::Launch Expected;
    };
    const QString file = QStringLiteral("/tmp/quarry test/error.log");
    const std::vector<Case> cases = {
        {"visual wins",
         QByteArray("gvim -f"),
         QByteArray("nano"),
         {Shell::Launch::StartProgram, QStringLiteral("gvim"), {QStringLiteral("-f"), file}}},
        {"editor when visual is blank",
         QByteArray("  "),
         QByteArray("mousepad"),
         {Shell::Launch::StartProgram, QStringLiteral("mousepad"), {file}}},
        {"a terminal editor gets a terminal",
         std::nullopt,
         QByteArray("/usr/bin/nano -w"),
         {Shell::Launch::StartProgram,
          QStringLiteral("x-terminal-emulator"),
          {QStringLiteral("-e"), QStringLiteral("/usr/bin/nano"), QStringLiteral("-w"), file}}},
        {"quoted program with a blank",
         std::nullopt,
         QByteArray("\"/opt/My Editor/edit\" --new-window"),
         {Shell::Launch::StartProgram, QStringLiteral("/opt/My Editor/edit"), {QStringLiteral("--new-window"), file}}},
        {"desktop when neither is set",
         std::nullopt,
         std::nullopt,
         {Shell::Launch::DesktopOpen, QStringLiteral("file:///tmp/quarry%20test/error.log"), {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScopedEnv visual("VISUAL", c.Visual);
        ScopedEnv editor("EDITOR", c.Editor);
        // TERMINAL is unset, so the terminal-editor case falls back to x-terminal-emulator, as its
        // expected launch shows.
        ScopedEnv terminal("TERMINAL", std::nullopt);
        launches.clear();
        // The file path contains a blank. It stays inside a single argument when a program is
        // started and becomes %20 in the desktop URL.
        EXPECT_TRUE(Shell::OpenInTextEditor(file));
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].What, c.Expected.What);
        EXPECT_EQ(launches[0].Target, c.Expected.Target);
        EXPECT_EQ(launches[0].Arguments, c.Expected.Arguments);
    }
}

TEST_F(ShellTest, OpeningReportsWhetherTheDesktopTookIt)
{
    // Both answers of the launcher are tried, so each call must pass the desktop's answer through
    // rather than always report success.
    for (bool desktopAccepts : {true, false}) {
        accept = desktopAccepts;
        EXPECT_EQ(Shell::OpenUrl(QUrl(QStringLiteral("https://www.adlar.example/support"))), desktopAccepts);
        EXPECT_EQ(Shell::StartProgram(QStringLiteral("xterm"), {QStringLiteral("-e"), QStringLiteral("top")}),
                  desktopAccepts);
    }
}

TEST_F(ShellTest, FoldersAndDocumentsOpenAsFileUrls)
{
    EXPECT_TRUE(Shell::ExploreFolder(QStringLiteral("/srv/code library")));
    EXPECT_TRUE(Shell::OpenDocument(QStringLiteral("/srv/readme #1.txt")));
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[0].What, Shell::Launch::DesktopOpen);
    EXPECT_EQ(QUrl(launches[0].Target).toLocalFile(), QStringLiteral("/srv/code library"));
    // Read with fromEncoded, which takes the text as already encoded: the '#' must arrive escaped,
    // or it would begin a fragment and the local path would stop short of "#1.txt".
    EXPECT_EQ(QUrl::fromEncoded(launches[1].Target.toLatin1()).toLocalFile(), QStringLiteral("/srv/readme #1.txt"));
}

TEST_F(ShellTest, NothingToOpenIsRefusedWithoutTroublingTheDesktop)
{
    EXPECT_FALSE(Shell::OpenDocument(QString()));
    EXPECT_FALSE(Shell::StartProgram(QString()));
    EXPECT_FALSE(Shell::OpenUrl(QUrl()));
    // All three empty inputs are refused before the launcher is called.
    EXPECT_TRUE(launches.empty());
}

TEST(MailtoUrl, SubjectAndBodySurviveTheTripThroughTheUrl)
{
    // The subject and body hold characters that have meaning in a URL query: percent, ampersand,
    // question mark, hash, equals sign, plus, a non-ASCII letter and mixed line ends.
    const QString subject = QStringLiteral("Quarry Error log: 100% & more? #1 =é");
    const QString body = QStringLiteral("\nERROR INFORMATION\r\nline two + three\nPath: /a b/c&d=e");
    const QUrl url = Mail::MailtoUrl(QStringLiteral("support@adlar.example"), subject, body);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("support@adlar.example"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    QString crlf = body;
    // Builds the expected body by first collapsing CR LF to LF and then turning every LF into CR
    // LF, so bare and existing line ends both end up as CR LF.
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), crlf);
    const QByteArray encoded = url.toEncoded();
    EXPECT_FALSE(encoded.contains(' '));
    EXPECT_TRUE(encoded.contains("%0D%0A")) << "line ends travel as CR LF";
    // The single ampersand allowed is the separator between the subject and the body.
    EXPECT_EQ(encoded.count('&'), 1) << "an ampersand in the text must not split the query";
}

TEST_F(ShellTest, ComposeHandsTheMessageToTheDesktopOrReportsNoMailProgram)
{
    Mail::MailResult ok =
        Mail::Compose(QStringLiteral("support@adlar.example"), QStringLiteral("Hi"), QStringLiteral("Body"));
    EXPECT_TRUE(ok.Ok());
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].What, Shell::Launch::DesktopOpen);
    EXPECT_TRUE(launches[0].Target.startsWith(QStringLiteral("mailto:support@adlar.example?subject=Hi&body=Body")));

    accept = false;
    Mail::MailResult failed =
        Mail::Compose(QStringLiteral("support@adlar.example"), QStringLiteral("Hi"), QStringLiteral("Body"));
    // When the desktop refuses the hand-off, the failure is reported with the LoginFailed number
    // and a description, not as a user cancel.
    EXPECT_EQ(failed.Number, Mail::LoginFailed);
    EXPECT_NE(failed.Number, QuarryErr::UserCancel);
    EXPECT_FALSE(failed.Description.isEmpty());
}
} // namespace

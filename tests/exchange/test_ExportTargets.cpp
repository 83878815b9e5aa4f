/*
 * Checks where export puts scratch files and what it launches: the scratch folder under
 * XDG_RUNTIME_DIR or XDG_CACHE_HOME, the file handed to the editor named in VISUAL, and mail sent
 * either as a mailto link or through xdg-email with an attachment. The fixture points both folders
 * and VISUAL into a temporary folder and replaces the Shell launcher with one that records each
 * launch and reports success, so nothing is started.
 */
#include "exchange/CExportTargets.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Points one environment variable elsewhere for a scope.
class ScopedEnv
{
public:
    // Remembers whether the variable was set and its old value before overwriting it, so the
    // destructor can restore it or unset it.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Kept as a pointer, so the name must outlive the object; the callers pass literals.
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

// Permission bits of the path itself; lstat does not follow a link.
int ModeOf(const QString& path)
{
    struct stat st = {};
    lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The runtime and cache folders in a temporary folder, and every launch recorded instead of run.
class ExportTargetsTest : public ::testing::Test
{
protected:
    // The runtime folder is created and made owner-only.
    void SetUp() override
    {
        QDir().mkpath(Runtime());
        QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Every launch is recorded and reported as started.
        Shell::SetLauncher([this](const Shell::Launch& l) {
            launches << l;
            return true;
        });
    }
    // Removes the recording launcher, which captures this fixture.
    void TearDown() override { Shell::SetLauncher(nullptr); }
    QString Runtime() const { return root.path() + QStringLiteral("/run"); }
    QString Cache() const { return root.path() + QStringLiteral("/cache"); }

    // Declared before the ScopedEnv members, so its path exists when they are built, and it is
    // removed only after they have restored the environment.
    QTemporaryDir root;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", QFile::encodeName(root.path() + QStringLiteral("/run"))};
    ScopedEnv cache{"XDG_CACHE_HOME", QFile::encodeName(root.path() + QStringLiteral("/cache"))};
    // An editor command with an argument, to check that it is split into program and arguments.
    ScopedEnv visual{"VISUAL", "myeditor --new"};
    QList<Shell::Launch> launches;
};
} // namespace

// First choice is quarry under the runtime folder, created with mode 0700. A link in its place is
// not followed, and the cache folder is used instead; a world-writable folder there is refused,
// giving an empty path and a message.
TEST_F(ExportTargetsTest, TheScratchFolderIsPrivateAndNeverOneSomebodyElsePlaced)
{
    QString message;
    EXPECT_EQ(ExportTargets::ScratchFolder(&message), Runtime() + QStringLiteral("/quarry"));
    EXPECT_EQ(ModeOf(Runtime() + QStringLiteral("/quarry")), 0700);

    // A link put where the folder goes is not followed; the cache folder is used instead.
    QDir(Runtime()).rmdir(QStringLiteral("quarry"));
    QDir().mkpath(root.path() + QStringLiteral("/elsewhere"));
    // The link points at a real folder, so only the refusal to follow links makes the cache folder
    // win.
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/elsewhere"), Runtime() + QStringLiteral("/quarry")));
    EXPECT_EQ(ExportTargets::ScratchFolder(&message), Cache() + QStringLiteral("/quarry"));

    // A folder others may write into is refused too.
    QFile::remove(Cache() + QStringLiteral("/quarry"));
    // The folder made by the previous call is removed before a world-writable one takes its place.
    QDir(Cache()).rmdir(QStringLiteral("quarry"));
    QDir().mkpath(Cache() + QStringLiteral("/quarry"));
    // chmod sets the mode exactly, which mkpath, subject to the umask, may not.
    chmod(QFile::encodeName(Cache() + QStringLiteral("/quarry")).constData(), 0777);
    EXPECT_EQ(ExportTargets::ScratchFolder(&message), QString());
    EXPECT_FALSE(message.isEmpty());
}

// The text goes to Quarry in the scratch folder, with LF turned into CR LF and encoded as UTF-8;
// the editor gets its own argument first and the file path last.
TEST_F(ExportTargetsTest, TheTextEditorGetsTheTextAsUtf8WithCrLf)
{
    const QString scratch = Runtime() + QStringLiteral("/quarry/Quarry");
    const struct
    {
        QString text;
        QByteArray file;
    } cases[] = {
        {QStringLiteral("Sub A()\nEnd Sub"), "Sub A()\r\nEnd Sub"},
        {QStringLiteral("Const \u00C9 = \"\u0416\"\r\nSub A()\r\nEnd Sub"),
         "Const \xC3\x89 = \"\xD0\x96\"\r\nSub A()\r\nEnd Sub"},
    };
    for (const auto& c : cases) {
        launches.clear();
        QString message;
        ASSERT_TRUE(ExportTargets::OpenInTextEditor(c.text, &message)) << message.toStdString();
        EXPECT_EQ(ReadAll(scratch), c.file);
        ASSERT_EQ(launches.size(), 1);
        EXPECT_EQ(launches.at(0).Target, QStringLiteral("myeditor"));
        EXPECT_EQ(launches.at(0).Arguments, QStringList({QStringLiteral("--new"), scratch}));
    }
}

// A short body goes into a percent-encoded mailto link opened by the desktop. A long one, here 200
// lines of 23 characters, is written unchanged as UTF-8 to the subject plus .txt in the scratch
// folder and handed to xdg-email.
TEST_F(ExportTargetsTest, ALongBodyGoesToTheMailProgramAsAnAttachedFile)
{
    EXPECT_TRUE(ExportTargets::MailText(QStringLiteral("TrimNulls"), QStringLiteral("Sub A()\r\nEnd Sub")).Ok());
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches.at(0).What, Shell::Launch::DesktopOpen);
    EXPECT_TRUE(launches.at(0).Target.startsWith(QStringLiteral("mailto:?subject=TrimNulls&body=Sub%20A")));
    EXPECT_TRUE(launches.at(0).Target.endsWith(QStringLiteral("%0D%0AEnd%20Sub")))
        << launches.at(0).Target.toStdString();

    launches.clear();
    const QString body = QStringLiteral("' a long line of code\r\n").repeated(200);
    EXPECT_TRUE(ExportTargets::MailText(QStringLiteral("TrimNulls"), body).Ok());
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches.at(0).What, Shell::Launch::StartProgram);
    EXPECT_EQ(launches.at(0).Target, QStringLiteral("xdg-email"));
    const QString attached = Runtime() + QStringLiteral("/quarry/TrimNulls.txt");
    EXPECT_EQ(launches.at(0).Arguments, QStringList({QStringLiteral("--subject"), QStringLiteral("TrimNulls"),
                                                     QStringLiteral("--attach"), attached}));
    EXPECT_EQ(ReadAll(attached), body.toUtf8());
}

#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "app/CRegistry.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <vector>

namespace
{
bool MakeFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("not a folder") > 0;
}

// Each case spoils the settings folder in a way that stops writing even for root, which ignores permission bits.
struct SpoiltFolder
{
    const char* Name;
    // Prepares the sandbox and returns the settings folder to use.
    std::function<QString(const QString& sandbox)> Spoil;
    // Part of the message that says what is wrong, with %1 standing for the sandbox.
    QString Reason;
};
} // namespace

TEST(CRegistryWrite, SettingsThatCannotBeWrittenAreReportedOncePerRunNamingTheFileAndTheCause)
{
    const std::vector<SpoiltFolder> cases = {
        {"a file where the folder should be",
         [](const QString& sandbox) {
             const QString folder = sandbox + QStringLiteral("/Quarry");
             EXPECT_TRUE(MakeFile(folder));
             return folder;
         },
         QStringLiteral("%1/Quarry is a file, not a folder")},
        {"a file where a parent folder should be",
         [](const QString& sandbox) {
             EXPECT_TRUE(MakeFile(sandbox + QStringLiteral("/config")));
             return sandbox + QStringLiteral("/config/Quarry");
         },
         QStringLiteral("the folder %1/config/Quarry cannot be made: %1/config is a file")},
        {"a folder where the file should be",
         [](const QString& sandbox) {
             const QString folder = sandbox + QStringLiteral("/Quarry");
             EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/user.ini")));
             return folder;
         },
         QStringLiteral("a folder stands in its place")},
    };
    for (const SpoiltFolder& c : cases) {
        SCOPED_TRACE(c.Name);
        COptions::Reset();
        SettingsSandbox sandbox;
        qputenv("QUARRY_SETTINGS_DIR", c.Spoil(sandbox.Folder()).toLocal8Bit());
        ScriptedPrompter prompter;
        COptions::SetUserNameAsker([](const QString&) { return QStringLiteral("Ann"); });

        // The first run writes its defaults, and the name it was given, at once.
        COptions::Instance();
        ASSERT_EQ(prompter.messages.size(), 1) << "the failed write is reported when it happens";
        const QString text = prompter.messages.first().text;
        EXPECT_TRUE(text.contains(CRegistry::RootFile(CRegistry::CurrentUser))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.Reason.arg(sandbox.Folder()))) << text.toStdString();
        EXPECT_EQ(prompter.messages.first().style & 0x70, Msg::Exclamation);

        // Later failures of the same run say nothing more.
        COptions::Reset();
        CRegistry(CRegistry::LocalMachine)
            .SetKeyValue(QuarryRootKey(), QStringLiteral("Probe"), 1, CRegistry::KindNumber);
        EXPECT_EQ(prompter.messages.size(), 1);
        COptions::SetUserNameAsker(nullptr);
    }
}

TEST(CRegistryWrite, AWritableFolderRaisesNoWarning)
{
    COptions::Reset();
    SettingsSandbox sandbox;
    ScriptedPrompter prompter;
    COptions::SetUserNameAsker([](const QString&) { return QStringLiteral("Ann"); });
    COptions::Instance();
    COptions::Reset();
    COptions::SetUserNameAsker(nullptr);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(QFile::exists(CRegistry::RootFile(CRegistry::CurrentUser)));
}

// Every write of the settings file replaces it and waits for the disk; the window writes many values at every start
// and close, most of them as they were.
TEST(CRegistryWrite, AValueWrittenAsItIsLeavesTheFileAlone)
{
    SettingsSandbox sandbox;
    const CRegistry reg(CRegistry::CurrentUser);
    const QString key = QStringLiteral("SOFTWARE\\Adlar\\Quarry\\6.0\\Options");
    const auto inode = [] {
        struct stat st;
        return stat(QFile::encodeName(CRegistry::RootFile(CRegistry::CurrentUser)).constData(), &st) == 0
                   ? quint64(st.st_ino)
                   : 0;
    };
    struct Case
    {
        const char* Name;
        QVariant Value;
        CRegistry::ValueKind Kind;
    };
    const Case cases[] = {
        {"text", QStringLiteral("Ann"), CRegistry::KindText},
        {"number", 42, CRegistry::KindNumber},
        {"text that looks like a number", QStringLiteral("#42"), CRegistry::KindText},
        {"empty text", QString(), CRegistry::KindText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = QString::fromLatin1(c.Name);
        reg.SetKeyValue(key, name, c.Value, c.Kind);
        const quint64 written = inode();
        ASSERT_NE(written, 0u);
        reg.SetKeyValue(key, name, c.Value, c.Kind);
        EXPECT_EQ(inode(), written) << "the same value again";
        EXPECT_EQ(reg.GetKeyValue(key, name).toString(), c.Value.toString());
        reg.SetKeyValue(key, name, QStringLiteral("changed"), CRegistry::KindText);
        EXPECT_NE(inode(), written) << "a changed value is written";
        EXPECT_EQ(reg.GetKeyValue(key, name).toString(), QStringLiteral("changed"));
    }
}

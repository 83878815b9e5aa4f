#include "LibraryFixture.h"

#include "app/CRegistry.h"
#include "app/modInstallPaths.h"
#include "modMain.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <unistd.h>

namespace
{
// Sets an environment variable for the length of a scope.
class EnvScope
{
public:
    EnvScope(const char* name, const QByteArray& value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvScope()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below folder, relative to it, sorted.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

int CountItems(const QString& libraryPath)
{
    auto db = DbEngine::Instance().OpenDatabase(libraryPath, false, true);
    if (!IsLibrarySchema(*db))
        return -1;
    auto rs = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM tblItemDetails"), RecordsetType::Snapshot);
    const int count = rs->Field(0).toInt();
    rs->Close();
    db->Close();
    return count;
}
} // namespace

// What a desktop or a terminal hands the program: the window alone, a code file to import from, or a project.
TEST(StartupRequest, ClassifiesTheArgumentsOfTheCommandLine)
{
    const QString cwd = QDir::currentPath();
    using K = modMain::StartKind;
    struct Case
    {
        QStringList args;
        K kind;
        QString path;
    } cases[] = {
        {{}, K::Window, {}},
        {{"/p/Module1.bas"}, K::ImportFile, "/p/Module1.bas"},
        {{"/p/CLASS1.CLS"}, K::ImportFile, "/p/CLASS1.CLS"},
        {{"/p/Form1.Frm"}, K::ImportFile, "/p/Form1.Frm"},
        {{"/p/App.vbp"}, K::OpenProject, "/p/App.vbp"},
        {{"/p/All.VBG"}, K::OpenProject, "/p/All.VBG"},
        {{"--project", "/p/App.vbp"}, K::OpenProject, "/p/App.vbp"},
        {{"rel/Mod.bas"}, K::ImportFile, cwd + "/rel/Mod.bas"},
        {{"../x/./Mod.bas"}, K::ImportFile, QDir::cleanPath(cwd + "/../x/Mod.bas")},
        {{"/p/My Module.bas"}, K::ImportFile, "/p/My Module.bas"},
        {{"file:///p/My%20Module.bas"}, K::ImportFile, "/p/My Module.bas"},
        {{"/p/Été.bas"}, K::ImportFile, "/p/Été.bas"},
        {{"--", "-odd.bas"}, K::ImportFile, cwd + "/-odd.bas"},
        // A colon is a legal character of a file name; only "scheme://" makes a web address.
        {{"/p/a:b.bas"}, K::ImportFile, "/p/a:b.bas"},
        // Not for the window.
        {{"https://example.org/Mod.bas"}, K::NotOpenable, "https://example.org/Mod.bas"},
        {{"/p/notes.txt"}, K::NotOpenable, "/p/notes.txt"},
        {{"/p/Module1.bas.bak"}, K::NotOpenable, "/p/Module1.bas.bak"},
        {{"/p/Makefile"}, K::NotOpenable, "/p/Makefile"},
        {{"/p/a.bas", "/p/b.bas"}, K::NotOpenable, "/p/b.bas"},
        {{"-odd.bas"}, K::NotOpenable, "-odd.bas"},
        {{"--verbose", "/p/a.bas"}, K::NotOpenable, "--verbose"},
        {{"--project"}, K::NotOpenable, "--project"},
        {{"--project", "/p/Module1.bas"}, K::NotOpenable, "/p/Module1.bas"},
        {{"--project", "/p/a.vbp", "--project", "/p/b.vbp"}, K::NotOpenable, "--project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const modMain::StartRequest r = modMain::StartupRequest(c.args);
        EXPECT_EQ(int(r.kind), int(c.kind));
        EXPECT_EQ(r.path, c.path);
    }
}

// Where the libraries are looked for when the settings name no folder: beside an installed program's own folder,
// and in the current folder for any other (the build folder, where the tests and the run script rely on it).
TEST(InstalledLayout, TheLibraryFoldersFollowWhereTheProgramLies)
{
    QTemporaryDir root;
    const QString r = root.path();
    const QString data = r + QStringLiteral("/xdg-data");
    EnvScope xdg("XDG_DATA_HOME", data.toLocal8Bit());
    EXPECT_EQ(modInstallPaths::UserDataFolder(), data + QStringLiteral("/Quarry/"));

    WriteFile(r + QStringLiteral("/usr/share/quarry/") + ICDBFileName, "x");
    QDir().mkpath(r + QStringLiteral("/usr/bin"));
    QDir().mkpath(r + QStringLiteral("/opt/bin"));
    QDir().mkpath(r + QStringLiteral("/opt/share/quarry"));
    WriteFile(r + QStringLiteral("/build/") + ICDBFileName, "x");
    struct Case
    {
        const char* name;
        QString programFolder;
        bool installed;
        QString ic;
        QString uc;
    } cases[] = {
        {"installed", r + "/usr/bin", true, r + "/usr/share/quarry/", data + "/Quarry/"},
        {"installed, folder given with its separator", r + "/usr/bin/", true, r + "/usr/share/quarry/",
         data + "/Quarry/"},
        {"a share folder without the library", r + "/opt/bin", false, "", ""},
        {"the build folder", r + "/build", false, "", ""},
        {"no folder known", "", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsInstalledProgram(c.programFolder), c.installed);
        EXPECT_EQ(DefaultICDBFolder(c.programFolder), c.ic);
        EXPECT_EQ(DefaultUCDBFolder(c.programFolder), c.uc);
    }
}

// The settings name the folders whenever they say so; without them, a program run from the build folder still
// finds the bare file names in the current folder.
TEST(InstalledLayout, SettingsWinAndTheBuildFolderKeepsTheBareNames)
{
    SettingsSandbox sandbox;
    ASSERT_FALSE(IsInstalledProgram(GetAppPath()));
    EXPECT_EQ(GetICDBPath(), ICDBFileName);
    EXPECT_EQ(GetUCDBPath(), UCDBFileName);
    EXPECT_FALSE(HasUCDBPathSetting());
    SetICDBPath(QStringLiteral("/srv/code/"));
    SetUCDBPath(QStringLiteral("/home/shared/"));
    EXPECT_EQ(GetICDBPath(), QStringLiteral("/srv/code/") + ICDBFileName);
    EXPECT_EQ(GetUCDBPath(), QStringLiteral("/home/shared/") + UCDBFileName);
    EXPECT_TRUE(HasUCDBPathSetting());
}

class UserLibraryCreation : public ::testing::Test
{
protected:
    void SetUp() override { DbEngine::Instance().SetDurableWrites(false); }
    QTemporaryDir dir;
};

TEST_F(UserLibraryCreation, ANewUserGetsAnEmptyLibraryAndNothingElse)
{
    const QString folder = dir.path() + QStringLiteral("/data/Quarry");
    const QString path = folder + QLatin1Char('/') + UCDBFileName;
    ASSERT_TRUE(CreateUserLibraryIfMissing(path));
    EXPECT_EQ(CountItems(path), 0);
    // The library opens for writing, as a user library must.
    auto db = DbEngine::Instance().OpenDatabase(path, false, false);
    db->Execute(QStringLiteral("INSERT INTO tblItemDetails (Type, ParentID, CategoryID, Title) VALUES (0, -1, 0, ?)"),
                {QStringLiteral("Mine")});
    db->Close();
    EXPECT_EQ(CountItems(path), 1);
    // No half-made or temporary file is left beside it.
    EXPECT_EQ(FilesBelow(folder), QStringList{UCDBFileName});
}

TEST_F(UserLibraryCreation, AFileThatIsThereIsNeverReplaced)
{
    const QString path = dir.path() + QLatin1Char('/') + UCDBFileName;
    struct Case
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"someone's library, whatever it holds", QByteArray("SQLite format 3\0 and then pages", 32)},
        {"an empty file", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path, c.bytes);
        EXPECT_TRUE(CreateUserLibraryIfMissing(path));
        EXPECT_EQ(ReadFile(path), c.bytes);
        EXPECT_EQ(FilesBelow(dir.path()), QStringList{UCDBFileName});
    }
}

TEST_F(UserLibraryCreation, AFolderThatCannotBeMadeIsReportedAndLeavesNothing)
{
    // A file where the folder would go: no user, root included, can make the folder.
    WriteFile(dir.path() + QStringLiteral("/Quarry"), "not a folder");
    EXPECT_FALSE(CreateUserLibraryIfMissing(dir.path() + QStringLiteral("/Quarry/") + UCDBFileName));
    EXPECT_EQ(FilesBelow(dir.path()), QStringList{QStringLiteral("Quarry")});
}

// The whole install, as a desktop user meets it: install into a fresh prefix, check the desktop entry and the
// metadata with the validators Debian ships, then start the installed program as a new user with nothing of their
// own. It must reach its window without asking where anything is, read the built-in library from the prefix, make
// an empty user library in the user's data folder, and write nothing into the prefix.
class InstalledProgram : public ::testing::Test
{
protected:
    static QString Run(const QString& program, const QStringList& args, int* exitCode,
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                       const QString& workingDir = QString(), int timeoutMs = 120000)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        if (!workingDir.isEmpty())
            p.setWorkingDirectory(workingDir);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!p.waitForStarted()) {
            *exitCode = -1;
            return program + QStringLiteral(" cannot be started: ") + p.errorString();
        }
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            *exitCode = -2;
            return QString::fromLocal8Bit(p.readAll());
        }
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
        return QString::fromLocal8Bit(p.readAll());
    }

    static QString Tool(const char* name)
    {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (path.isEmpty())
            ADD_FAILURE() << name << " is missing: scripts/common.sh installs it";
        return path;
    }
};

TEST_F(InstalledProgram, StartsForANewUserAndFindsBothLibrariesWithoutAQuestion)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString prefix = root.path() + QStringLiteral("/prefix");
    const QString home = root.path() + QStringLiteral("/home");

    int code = 0;
    QString out = Run(
        QStringLiteral(QUARRY_CMAKE_COMMAND),
        {QStringLiteral("--install"), QStringLiteral(QUARRY_BINARY_DIR), QStringLiteral("--prefix"), prefix}, &code);
    ASSERT_EQ(code, 0) << out.toStdString();
    const QStringList installed = FilesBelow(prefix);
    for (const char* file :
         {"bin/quarry", "share/quarry/qrryic60.mdb", "share/quarry/help/contents.html",
          "share/applications/example.adlar.Quarry.desktop", "share/metainfo/example.adlar.Quarry.metainfo.xml",
          "share/mime/packages/quarry.xml", "share/icons/hicolor/scalable/apps/quarry.svg",
          "share/icons/hicolor/16x16/apps/quarry.png", "share/icons/hicolor/48x48/apps/quarry.png",
          "share/icons/hicolor/256x256/apps/quarry.png", "share/man/man1/quarry.1.gz"})
        EXPECT_TRUE(installed.contains(QString::fromLatin1(file))) << file;
    // Only the program and its shipped files: no user library, no settings, no log.
    for (const QString& file : installed)
        EXPECT_FALSE(file.endsWith(UCDBFileName) || file.endsWith(QLatin1String(".ini")) ||
                     file.endsWith(QLatin1String(".log")))
            << file.toStdString();

    out = Run(Tool("desktop-file-validate"),
              {prefix + QStringLiteral("/share/applications/example.adlar.Quarry.desktop")}, &code);
    EXPECT_EQ(code, 0) << out.toStdString();
    EXPECT_TRUE(out.trimmed().isEmpty()) << out.toStdString();
    out = Run(Tool("appstreamcli"),
              {QStringLiteral("validate"), QStringLiteral("--no-net"),
               prefix + QStringLiteral("/share/metainfo/example.adlar.Quarry.metainfo.xml")},
              &code);
    EXPECT_EQ(code, 0) << out.toStdString();

    // The file types: the database tool reads our package (a malformed one is refused) and files of each extension
    // map to our types. Done on a copy, so that the prefix holds only what was installed.
    QTemporaryDir mime;
    QDir().mkpath(mime.path() + QStringLiteral("/packages"));
    ASSERT_TRUE(QFile::copy(prefix + QStringLiteral("/share/mime/packages/quarry.xml"),
                            mime.path() + QStringLiteral("/packages/quarry.xml")));
    out = Run(Tool("update-mime-database"), {mime.path()}, &code);
    EXPECT_EQ(code, 0) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("rror"))) << out.toStdString();
    const QString globs = QString::fromUtf8(ReadFile(mime.path() + QStringLiteral("/globs2")));
    for (const char* glob : {"text/x-vb-module:*.bas", "text/x-vb-class:*.cls", "text/x-vb-form:*.frm",
                             "text/x-vb-project:*.vbp", "text/x-vb-group:*.vbg"})
        EXPECT_TRUE(globs.contains(QString::fromLatin1(glob))) << glob << "\n" << globs.toStdString();

    // A new user: a home of their own and nothing in it but the name they gave at their first start, so that the
    // first-run window, which asks for that name, stays out of this test.
    const QString config = home + QStringLiteral("/.config");
    const QString data = home + QStringLiteral("/.local/share");
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(config + QStringLiteral("/Quarry"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        EnvScope settings("QUARRY_SETTINGS_DIR", (config + QStringLiteral("/Quarry")).toLocal8Bit());
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                                QStringLiteral("Ann"), CRegistry::KindText);
    }

    QString program = prefix + QStringLiteral("/bin/quarry");
    QStringList args;
    if (::geteuid() == 0) {
        // As an ordinary user, to whom the prefix is read-only, as on a real machine.
        const QString chown = Tool("chown");
        out = Run(chown, {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"), home}, &code);
        ASSERT_EQ(code, 0) << out.toStdString();
        QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                               QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        args = {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                QStringLiteral("--"), program};
        program = Tool("setpriv");
    }
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUARRY_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    // A question would wait for an answer that never comes: the program would not end by itself.
    out = Run(program, args, &code, env, home, 60000);
    ASSERT_NE(code, -2) << "the installed program did not reach its window (it asked something):\n"
                        << out.toStdString();
    ASSERT_EQ(code, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("shown "))) << out.toStdString();

    const QString userLibrary = data + QStringLiteral("/Quarry/") + UCDBFileName;
    ASSERT_TRUE(QFileInfo::exists(userLibrary));
    EXPECT_EQ(CountItems(userLibrary), 0);
    // Nothing was asked, so no folder was chosen and stored.
    {
        EnvScope settings("QUARRY_SETTINGS_DIR", (config + QStringLiteral("/Quarry")).toLocal8Bit());
        EXPECT_FALSE(CRegistry(CRegistry::LocalMachine)
                         .GetKeyValue(QuarryRootKey() + QStringLiteral("\\Database"), QStringLiteral("ICPath"))
                         .isValid());
        EXPECT_FALSE(HasUCDBPathSetting());
    }
    EXPECT_EQ(FilesBelow(prefix), installed);
}

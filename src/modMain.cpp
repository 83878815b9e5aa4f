#include "modMain.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"
#include "app/frmErrorHandler.h"
#include "app/frmLogin.h"
#include "app/frmSplash.h"
#include "browse/frmQuarry.h"
#include "browse/ui/Connect.h"
#include "exchange/CAdlarParser.h"
#include "platform/Memory.h"
#include "platform/Prompter.h"
#include "platform/frmHelp.h"
#include "platform/ui/CQtPrompter.h"
#include "platform/ui/CWaitCursor.h"
#include "platform/ui/FontFaces.h"
#include "store/CDataProvider.h"
#include "store/LibrarySchema.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/modDatabasePaths.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace
{
std::unique_ptr<CDataProvider> g_provider;
std::unique_ptr<frmQuarry> g_main;
// The start-up work done on two more threads, which end by themselves. Waking a thread that waits costs more than
// the check, so the main thread waits only when the work is not done yet. Never destroyed: the program may end
// while the thread still uses it.
struct AsideWork
{
    bool started = false;
    bool applicationMade = false;
    std::atomic<bool> done{false};
    // The thread has nothing left to do: what it did after `done` is waited for by whoever needs it.
    std::atomic<bool> ended{false};
    // The cipher's thread is through.
    std::atomic<bool> cipherEnded{false};
    std::mutex lock;
    std::condition_variable finished;
};
AsideWork& Aside()
{
    static auto* work = new AsideWork;
    return *work;
}

// About what the font configuration takes, and what the cipher library's tables take.
constexpr std::size_t AsideHeapBytes = 1 << 20;
constexpr std::size_t CipherHeapBytes = 512 << 10;

// Until the fonts are known, or (to the end) until both threads are through.
void WaitForPreparedAside(bool toTheEnd = false)
{
    AsideWork& aside = Aside();
    const auto through = [&aside, toTheEnd] {
        return toTheEnd
                   ? aside.ended.load(std::memory_order_acquire) && aside.cipherEnded.load(std::memory_order_acquire)
                   : aside.done.load(std::memory_order_acquire);
    };
    if (!aside.started || through())
        return;
    std::unique_lock<std::mutex> held(aside.lock);
    aside.finished.wait(held, through);
}

void ConfigureErrorHandler()
{
    CErrHandler& handler = CErrHandler::Instance();
    handler.UseDefaultLog(GetAppPath(), QStringLiteral("Quarry"));
    handler.SetPresenter(&frmErrorHandler::ShowAndEnd);
    handler.SetDbFactsProvider([]() {
        CErrLogDbFacts facts;
        facts.WorkgroupPath = DbEngine::Instance().SystemDB();
        facts.EngineVersion = DbEngine::Instance().Version();
        facts.Components = {{QStringLiteral("SQLite"), QString::fromLatin1(sqlite3_libversion())}};
        if (g_provider && g_provider->InternalDatabase()) {
            facts.InternalCodePath = g_provider->InternalDatabaseName();
            facts.UserCodePath = g_provider->UserDatabaseName();
            try {
                facts.CodeBaseVersion = g_provider->Version();
            } catch (const CQuarryError&) {
            }
        }
        return facts;
    });
}
} // namespace

modMain::StartRequest modMain::StartupRequest(const QStringList& arguments)
{
    QUARRY_PROC("modMain.StartupRequest");
    QStringList files;
    bool projectOption = false;
    bool optionsEnded = false;
    for (const QString& arg : arguments) {
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg == QLatin1String("--project") && !projectOption && files.isEmpty()) {
            projectOption = true;
        } else if (!optionsEnded && arg.startsWith(QLatin1Char('-'))) {
            return {StartKind::NotOpenable, arg};
        } else {
            files << arg;
        }
    }
    if (files.isEmpty())
        return {projectOption ? StartKind::NotOpenable : StartKind::Window,
                projectOption ? QStringLiteral("--project") : QString()};
    // One file at a time: a desktop starts the program once for each file it opens.
    if (files.size() > 1)
        return {StartKind::NotOpenable, files.at(1)};

    const QString& given = files.first();
    QString local = given;
    // A colon may be part of a file name; only "scheme://" makes a web address, which is not ours to fetch.
    static const QRegularExpression webAddress(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (given.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(given);
        if (!url.isLocalFile())
            return {StartKind::NotOpenable, given};
        local = url.toLocalFile();
    } else if (webAddress.match(given).hasMatch()) {
        return {StartKind::NotOpenable, given};
    }
    const QFileInfo info(local);
    const QString suffix = info.suffix().toLower();
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    if (suffix == QLatin1String("vbp") || suffix == QLatin1String("vbg"))
        return {StartKind::OpenProject, path};
    if (!projectOption &&
        (suffix == QLatin1String("bas") || suffix == QLatin1String("cls") || suffix == QLatin1String("frm")))
        return {StartKind::ImportFile, path};
    return {StartKind::NotOpenable, given};
}

modMain::StartRequest modMain::StartupRequest()
{
    return StartupRequest(QCoreApplication::arguments().mid(1));
}

void modMain::OpenStartupRequest(const StartRequest& request)
{
    QUARRY_PROC("modMain.OpenStartupRequest");
    if (!g_main)
        return;
    switch (request.kind) {
    case StartKind::Window:
        break;
    case StartKind::OpenProject:
        g_main->OpenProject(request.path);
        break;
    case StartKind::ImportFile:
        g_main->ImportFile(request.path);
        break;
    case StartKind::NotOpenable:
        Prompter::Current().MsgBox(QStringLiteral("Quarry cannot open %1.\n\nIt opens Visual Basic code files (.bas, "
                                                  ".cls, .frm) to import them, and projects (.vbp, .vbg).")
                                       .arg(request.path),
                                   Msg::OKOnly | Msg::Exclamation);
        break;
    }
}

CDataProvider* modMain::DataProvider()
{
    return g_provider.get();
}

frmQuarry* modMain::MainWindow()
{
    return g_main.get();
}

void modMain::PrepareAside()
{
    // All are safe beside any other use: the cipher library builds its tables once under its own lock, a second
    // reader of the font configuration that finishes later throws its copy away, and the font database and the
    // faces are read under their locks. The cipher has a thread of its own: the libraries are opened before the
    // main window first measures text, and after the cipher on the fonts' thread, the fonts were often the last
    // thing the main window waited for.
    AsideWork& aside = Aside();
    if (aside.started)
        return;
    aside.started = true;
    std::thread([&aside] {
        // Each thread's heap is new: what its work fills is made ready in one step.
        Memory::ReadyHeap(CipherHeapBytes);
        DbEngine::PrepareCipher();
        const std::lock_guard<std::mutex> held(aside.lock);
        aside.cipherEnded.store(true, std::memory_order_release);
        aside.finished.notify_all();
    }).detach();
    std::thread([&aside] {
        Memory::ReadyHeap(AsideHeapBytes);
        FcInit();
        // The font database is read through the application's platform, once there is an application; its reads
        // are locked, so the main thread's first text waits for this one rather than reading it again.
        {
            std::unique_lock<std::mutex> held(aside.lock);
            aside.finished.wait(held, [&aside] { return aside.applicationMade; });
        }
        FontFaces::KnowFamilies(QFontDatabase::families());
        {
            const std::lock_guard<std::mutex> held(aside.lock);
            aside.done.store(true, std::memory_order_release);
            aside.finished.notify_all();
        }
        // The face of the code on show, which the built-in library names by a font of another desktop, and whether
        // the stored fonts' default face is installed: the main window needs both a few milliseconds after it
        // starts, and waits for them if this thread is not through.
        FontFaces::Face(COptions::DefaultCodeFontName);
        COptions::PrepareDefaultFont();
        const std::lock_guard<std::mutex> held(aside.lock);
        aside.ended.store(true, std::memory_order_release);
        aside.finished.notify_all();
    }).detach();
}

void modMain::ApplicationMade()
{
    AsideWork& aside = Aside();
    const std::lock_guard<std::mutex> held(aside.lock);
    aside.applicationMade = true;
    aside.finished.notify_all();
}

bool modMain::StartUp()
{
    QUARRY_PROC("modMain.Main");
    CWaitCursor wait;
    ConfigureErrorHandler();

    frmSplash splash;
    splash.show();
    QApplication::processEvents();

    // The options come first: the first run asks for the user's name over the splash window.
    COptions::SetUserNameAsker(&frmLogin::Ask);
    COptions::Instance();
    // A new user of an installed program starts with an empty library of their own, without a question.
    CreateUserLibraryOfNewUser();
    try {
        g_provider = std::make_unique<CDataProvider>();
    } catch (const CQuarryError& e) {
        if (e.Number() == QuarryErr::EndProgram)
            return false;
        // A library that is there but cannot be used: say which and why, then leave. Nothing was written.
        splash.hide();
        wait.Hide();
        Prompter::Current().MsgBox(e.Description(), Msg::OKOnly | Msg::Critical,
                                   CResourceFile::Instance().strLongAppName());
        return false;
    }
    if (!g_provider->InternalDatabase()) {
        g_provider.reset();
        return false;
    }
    WaitForPreparedAside();
    g_main = std::make_unique<frmQuarry>(g_provider.get(), nullptr, frmQuarry::FirstItems::WhenShown);
    splash.close();
    g_main->show();
    return true;
}

void modMain::ShutDown()
{
    QUARRY_PROC("modMain.ShutDown");
    WaitForPreparedAside(true);
    CloseHelp();
    if (g_main) {
        g_main->close();
        g_main.reset();
    }
    g_provider.reset();
    COptions::Reset();
}

int modMain::Main()
{
    static CQtPrompter prompter;
    Prompter::SetDefault(&prompter);
    CQtPrompter::SetHelpHandler(&ShowHelp);
    QApplication::setApplicationName(QStringLiteral("Quarry"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quarry"));
    // The desktop matches the window to its menu entry by this name, and draws the entry's icon for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.adlar.Quarry"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quarry")));

    // The add-in's windows are the program's own: the one main window, loaded by start-up when it is missing.
    Connect::Register();
    CAdlarParser::Register();
    Connect::SetWindows({[]() { return g_main.get(); }, []() { return StartUp() ? g_main.get() : nullptr; }, {}});

    bool started = false;
    CErrHandler::Guarded([&]() { started = StartUp(); });
    // A file given on the command line (the desktop opening a file with the program): a project opens as File > Open
    // Project does; a code file starts the Import command on it once the window is up.
    if (started)
        CErrHandler::Guarded([]() { OpenStartupRequest(StartupRequest()); });
    int code = 0;
    if (CErrHandler::Instance().ProgramEnding())
        code = 1;
    else if (started) {
        // Start-up benchmarks: say when the event loop first turns with the window shown, and leave.
        if (qEnvironmentVariableIsSet("QUARRY_EXIT_WHEN_SHOWN"))
            QTimer::singleShot(0, qApp, [] {
                std::printf("shown %lld\n", static_cast<long long>(QDeadlineTimer::current().deadlineNSecs()));
                std::fflush(stdout);
                QApplication::quit();
            });
        code = QApplication::exec();
    }
    CErrHandler::Guarded([]() { ShutDown(); });
    return code;
}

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
#include "platform/Prompter.h"
#include "platform/frmHelp.h"
#include "platform/ui/CQtPrompter.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/modDatabasePaths.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>

namespace
{
std::unique_ptr<CDataProvider> g_provider;
std::unique_ptr<frmQuarry> g_main;

// Start-up shows the wait cursor and leaves it as it found it, whatever happens.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

void ConfigureErrorHandler()
{
    CErrHandler& handler = CErrHandler::Instance();
    handler.SetDestination(CErrHandler::DefaultLogPath(GetAppPath()));
    handler.SetDisplayMsgOnError(false);
    handler.SetTraceExecution(false);
    handler.SetAppName(QStringLiteral("Quarry"));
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

CDataProvider* modMain::DataProvider()
{
    return g_provider.get();
}

frmQuarry* modMain::MainWindow()
{
    return g_main.get();
}

bool modMain::StartUp()
{
    QUARRY_PROC("modMain.Main");
    WaitCursor wait;
    ConfigureErrorHandler();

    frmSplash splash;
    splash.show();
    QApplication::processEvents();

    // The options come first: the first run asks for the user's name over the splash window.
    COptions::SetUserNameAsker(&frmLogin::Ask);
    COptions::Instance();
    try {
        g_provider = std::make_unique<CDataProvider>();
    } catch (const CQuarryError& e) {
        if (e.Number() == QuarryErr::EndProgram)
            return false;
        // A library that is there but cannot be used: say which and why, then leave. Nothing was written.
        splash.hide();
        QApplication::restoreOverrideCursor();
        Prompter::Current().MsgBox(e.Description(), Msg::OKOnly | Msg::Critical,
                                   CResourceFile::Instance().strLongAppName());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return false;
    }
    if (!g_provider->InternalDatabase()) {
        g_provider.reset();
        return false;
    }
    g_main = std::make_unique<frmQuarry>(g_provider.get());
    splash.close();
    g_main->show();
    return true;
}

void modMain::ShutDown()
{
    QUARRY_PROC("modMain.ShutDown");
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

    // The add-in's windows are the program's own: the one main window, loaded by start-up when it is missing.
    Connect::Register();
    Connect::SetWindows({[]() { return g_main.get(); }, []() { return StartUp() ? g_main.get() : nullptr; }, {}});

    bool started = false;
    CErrHandler::Guarded([&]() { started = StartUp(); });
    // quarry --project FILE.vbp|FILE.vbg opens that project as File > Open Project does.
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype projectAt = arguments.indexOf(QStringLiteral("--project"));
    if (started && projectAt > 0 && projectAt + 1 < arguments.size())
        CErrHandler::Guarded([&]() { g_main->OpenProject(arguments.at(projectAt + 1)); });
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

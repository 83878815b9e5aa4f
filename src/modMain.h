#pragma once

#include <QString>
#include <QStringList>

class CDataProvider;
class frmQuarry;

// Start-up and the objects that live for the whole run.
namespace modMain
{
// Runs the program: configures the error handler, shows the splash window, reads the options (asking a first-time
// user for a name), opens both libraries and shows the main window. Returns the exit code.
int Main();

// Starts, on a second thread, the start-up work that needs no window: the cipher library's tables, then the system's
// font configuration and, once the application object exists, the font database, so that all are ready when the
// libraries open and the main window first measures text. StartUp waits for it before it builds the main window;
// without this call, the first use does each.
void PrepareAside();
// Tells that work that the application object exists. Whoever calls PrepareAside must call this once the object is
// made: the work waits for it.
void ApplicationMade();

// Everything up to the main window, without entering the event loop (tests drive it from here).
// Returns false when the program is to end instead.
bool StartUp();
void ShutDown();

// What the command line asks of the window. A desktop opens code files and projects with the program.
enum class StartKind
{
    Window,      // no argument: the program as ever
    ImportFile,  // one code file (.bas, .cls, .frm): import from it
    OpenProject, // one project or project group (.vbp, .vbg), also as "--project FILE": open it
    NotOpenable  // anything else: the argument as given, for the caller to refuse
};
struct StartRequest
{
    StartKind kind = StartKind::Window;
    QString path; // absolute for a file; for NotOpenable the argument that cannot be opened
};
// Classifies the arguments (without the program's name). Extensions are compared without regard to letter case;
// relative paths are taken from the current folder and "file:" URLs as their local file; "--" ends the options, so
// that a file whose name starts with "-" can be given. Only the arguments are looked at, never the disk.
StartRequest StartupRequest(const QStringList& arguments);
// The same for this process's arguments.
StartRequest StartupRequest();
// Carries a request out on the shown main window: a project is opened, a code file starts the Import command on it,
// and an argument that names neither is refused with a message that names it.
void OpenStartupRequest(const StartRequest& request);

CDataProvider* DataProvider();
frmQuarry* MainWindow();
} // namespace modMain

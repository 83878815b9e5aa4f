#pragma once

class CDataProvider;
class frmQuarry;

// Start-up and the objects that live for the whole run.
namespace modMain
{
// Runs the program: configures the error handler, shows the splash window, reads the options (asking a first-time
// user for a name), opens both libraries and shows the main window. Returns the exit code.
int Main();

// Everything up to the main window, without entering the event loop (tests drive it from here).
// Returns false when the program is to end instead.
bool StartUp();
void ShutDown();

CDataProvider* DataProvider();
frmQuarry* MainWindow();
} // namespace modMain

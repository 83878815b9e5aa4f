#pragma once

#include "platform/Components.h"

#include <QString>
#include <functional>

class frmQuarry;
namespace VBHost
{
class Host;
class MenuButton;
} // namespace VBHost

// The add-in object the host creates as "qrry.Connect": it puts "&Quarry" on the host's Add-Ins menu, opens and
// closes the program's windows when asked, and hands the host's projects to the main window. On this desktop the
// host is the file-based one that File > Open Project connects.
class Connect : public ComponentObject
{
public:
    static constexpr const char* ProgId = "qrry.Connect";
    // How the host connects: 0 while it was already running, 1 at its start, 2 started from outside for the add-in.
    enum ConnectMode
    {
        AfterStartup = 0,
        Startup = 1,
        External = 2
    };

    // What Show and Hide do with the program's windows. The program sets these at start-up; each left empty has a
    // plain default (the main window found among the top-level windows; no loading; closing every window).
    struct Windows
    {
        std::function<frmQuarry*()> MainWindow;
        // Runs the window part of start-up and returns the main window, or nullptr when start-up stopped.
        std::function<frmQuarry*()> LoadMainWindow;
        std::function<void()> UnloadAll;
    };
    static void SetWindows(Windows windows);
    // Puts the factory into the component registry (again is harmless).
    static void Register();
    // True while the main window is the add-in's.
    static bool AddInMode();

    Connect();
    ~Connect() override;

    void OnConnection(VBHost::Host* application, int connectMode);
    void OnDisconnection(int removeMode);
    void OnStartupComplete();
    void OnAddInsUpdate();
    void MenuHandler_Click();
    void Show();
    void Hide();
    // A new button on the host's "Add-Ins" bar with the caption and the program's picture; nullptr without the bar.
    VBHost::MenuButton* AddToAddInCommandBar(const QString& caption);
    static bool IsFormLoaded(const QString& name);

    VBHost::Host* VBInstance() const { return m_vbInstance; }
    VBHost::MenuButton* MenuButton() const { return m_menuButton; }

private:
    VBHost::Host* m_vbInstance = nullptr;
    VBHost::MenuButton* m_menuButton = nullptr;
    // Show loaded the main window itself; otherwise it was there before the add-in and stays after it.
    bool m_loadedMain = false;
};

/*
 * The add-in object the host connects to. OnConnection either puts a button on the host's Add-Ins
 * bar, whose click calls Show, or, when started from outside, shows at once. OnDisconnection
 * removes the button and calls Hide. Show and Hide work through the Windows hooks kept in one
 * process-wide slot that SetWindows fills, falling back to a search of the top-level windows.
 * g_addInMode records for the whole process whether the main window is in add-in use.
 */
#include "browse/ui/Connect.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "browse/frmQuarry.h"
#include "browse/ui/modToolbarIcons.h"
#include "exchange/host/VBHost.h"
#include "platform/ui/CWaitCursor.h"
#include "store/modDatabasePaths.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QWidget>

namespace
{
Connect::Windows& InstalledWindows()
{
    // A function-local static, so it exists at first use whichever code calls first.
    static Connect::Windows windows;
    return windows;
}

// Shared by every Connect object: only Show sets it, while Hide and the constructor clear it.
bool g_addInMode = false;

frmQuarry* FindMainWindow()
{
    // A hook that is set is final: its nullptr is returned without searching the top-level
    // windows.
    if (InstalledWindows().MainWindow)
        return InstalledWindows().MainWindow();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<frmQuarry*>(w))
            return main;
    }
    return nullptr;
}

} // namespace

void Connect::SetWindows(Windows windows)
{
    InstalledWindows() = std::move(windows);
}

void Connect::Register()
{
    Components::Register(QString::fromLatin1(ProgId), []() { return std::make_unique<Connect>(); });
}

bool Connect::AddInMode()
{
    return g_addInMode;
}

Connect::Connect()
{
    QUARRY_PROC("Connect.Class_Initialize");
    CErrHandler::Instance().UseDefaultLog(GetAppPath(), CResourceFile::Instance().strLongAppName());
    g_addInMode = false;
}

Connect::~Connect() = default;

void Connect::OnConnection(VBHost::Host* application, int connectMode)
{
    QUARRY_PROC("Connect.IDTExtensibility_OnConnection");
    m_vbInstance = application;
    // Modes 0 and 1 get the menu button; mode 2 has no bar to use and shows at once.
    if (connectMode != External) {
        m_menuButton = AddToAddInCommandBar(QStringLiteral("&Quarry"));
        if (m_menuButton)
            m_menuButton->SetClickHandler([this]() { CErrHandler::Guarded([this]() { MenuHandler_Click(); }); });
    } else {
        Show();
    }
    // Mode 0 can both add the button and show, when the DisplayOnConnect option is on.
    if (connectMode == AfterStartup && COptions::IsOn(COptions::Instance().DisplayOnConnect()))
        Show();
}

void Connect::OnDisconnection(int removeMode)
{
    QUARRY_PROC("Connect.IDTExtensibility_OnDisconnection");
    Q_UNUSED(removeMode);
    if (m_menuButton)
        m_menuButton->Delete();
    Hide();
    m_menuButton = nullptr;
    m_vbInstance = nullptr;
}

void Connect::OnStartupComplete()
{
    QUARRY_PROC("Connect.IDTExtensibility_OnStartupComplete");
}

void Connect::OnAddInsUpdate()
{
    QUARRY_PROC("Connect.IDTExtensibility_OnAddInsUpdate");
}

void Connect::MenuHandler_Click()
{
    QUARRY_PROC("Connect.MenuHandler_Click");
    Show();
}

void Connect::Show()
{
    QUARRY_PROC("Connect.Show");
    CWaitCursor wait;
    frmQuarry* main = FindMainWindow();
    if (!main) {
        // With no window found and no loader, Show does nothing and the add-in flag keeps its
        // value.
        if (!InstalledWindows().LoadMainWindow)
            return;
        main = InstalledWindows().LoadMainWindow();
        if (!main)
            return;
        // Tells Hide that everything it closes was opened by the add-in.
        m_loadedMain = true;
    }
    // Set only once a main window is in hand.
    g_addInMode = true;
    main->SetVBInstance(m_vbInstance);
    main->show();
    main->raise();
    main->activateWindow();
}

void Connect::Hide()
{
    QUARRY_PROC("Connect.Hide");
    g_addInMode = false;
    frmQuarry* main = FindMainWindow();
    if (!main)
        return;
    // This branch closes the main window too, so the host is not taken back from it first.
    if (m_loadedMain) {
        m_loadedMain = false;
        if (InstalledWindows().UnloadAll) {
            InstalledWindows().UnloadAll();
        } else {
            for (QWidget* w : QApplication::topLevelWidgets())
                w->close();
        }
        return;
    }
    // The main window was there before the add-in: it stays, without the host, and only the windows opened
    // beside it go.
    main->SetVBInstance(nullptr);
    // Only visible windows other than the main one are closed.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != main && w->isVisible())
            w->close();
    }
}

VBHost::MenuButton* Connect::AddToAddInCommandBar(const QString& caption)
{
    QUARRY_PROC("Connect.AddToAddInCommandBar");
    if (!m_vbInstance)
        return nullptr;
    VBHost::MenuButton* button = m_vbInstance->AddCommandBarButton(QStringLiteral("Add-Ins"));
    if (!button)
        return nullptr;
    button->SetCaption(caption);
    // The face travels through the system clipboard, whose content it replaces.
    QApplication::clipboard()->setPixmap(ToolbarIcon(QStringLiteral("AdlarCode")).pixmap(16, 16));
    button->PasteFace();
    return button;
}

bool Connect::IsFormLoaded(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Form names match regardless of case.
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

#pragma once

#include <QMainWindow>
#include <QMap>
#include <memory>

class CDataProvider;
class CFileHost;
class CFormPos;
class Connect;
class CHistoryList;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QToolBar;
class ucQuarry;
class ucQuickFind;
namespace VBHost
{
class Host;
}

// The main window: menus, toolbar, status bar, the navigation history, and the central control.
class frmQuarry : public QMainWindow
{
    Q_OBJECT

public:
    // When the window fills in its first items (the libraries of the view filter, the item on show and its pages):
    // at once, or when it is first shown, once every pane has its own size. Text put into a box before then is laid
    // out again at each size the box passes through while the window is laid out and shown.
    enum class FirstItems
    {
        Now,
        WhenShown
    };
    explicit frmQuarry(CDataProvider* provider, QWidget* parent = nullptr, FirstItems first = FirstItems::Now);
    ~frmQuarry() override;

    ucQuarry* Central() const { return ucsb; }
    CHistoryList* History() const { return m_history.get(); }
    QToolBar* Toolbar() const { return tlbMain; }
    QString HelpFile() const { return m_helpFile; }
    int CodeBase() const { return m_codeBase; }

    // Shows the libraries of the view filter (0 built-in, 1 user, 2 both); nothing happens when it is current.
    void ShowCodeBase(int filter);
    // Back and Forward through the items shown; moving does not record the items again.
    void MoveBack();
    void MoveForward();
    void ShowDetailView(int page);
    void ShowOperationsView(int page);
    // Recomputes which commands are on, in one place, after every change.
    void SetMenuToolbarOptions();
    void ShowToolbar(bool show);
    void CustomizeToolbar();

    // Menu entries and toolbar buttons by their fixed indexes.
    QAction* MenuItem(int index) const { return m_menu.value(index); }
    QAction* Button(int index) const { return m_buttons.value(index); }
    QList<int> ButtonIndexes() const { return m_buttonOrder; }
    // 1 the menu hover text, 2 the item's description, 3 the read-only notice of the user library, 4 how many items
    // the last search found.
    QLabel* StatusPanel(int panel) const;
    ucQuickFind* QuickFind() const { return m_quickFind; }

    // The host whose projects the export goes into (given by the add-in connection); nullptr for none.
    void SetVBInstance(VBHost::Host* host);
    VBHost::Host* VBInstance() const;
    // File > Open Project: the project (.vbp) or group (.vbg) on disk is connected as the host; an empty path asks
    // for the file. A file that cannot be used is said so, and the project open before stays open.
    void OpenProject(const QString& path = QString());
    // The Import command started on a code file (the desktop opening one with the program).
    void ImportFile(const QString& file);
    // File > Close Project: the host is disconnected; nothing is written.
    void CloseProject();
    CFileHost* ProjectHost() const { return m_projectHost.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void ShowFirstItems();
    void Form_Unload();
    void LoadResources();
    void BuildMenus();
    void BuildToolbar();
    void ApplyToolbarLayout(const QString& layout);
    QAction* AddMenuItem(QMenu* menu, int index, const QString& caption, void (frmQuarry::*handler)());
    QAction* AddButton(int index, const QString& icon, const QString& tip, void (frmQuarry::*handler)());
    void RunCommand(void (frmQuarry::*handler)());
    void ViewFilterChosen(int filter);
    void ShowHelpContents();
    void ShowWebPage(const QString& path);
    void ContactMaker();
    void ShowAbout();
    void SelectAllText();
    void PrintItem();
    void ExportItem();
    void CopyItem();
    void mnuExit_Click();
    void AddCategory();
    void AddClassModule();
    void ImportClassModule();
    void AddProcedureMember();
    void EditCategory();
    void EditClassOrModule();
    void EditProcedureOrMember();
    void SaveAs();
    void DeleteItem();
    void RepairAndCompact();
    void UserNameReplace();
    void SetOptions();
    void ShowReadOnlyState();
    void ConnectSearch();
    void Query();
    void AddBookMark();
    void EditBookMark();
    void DeleteBookMark();
    void ShowFound(int internalCount, int userCount);

    CDataProvider* m_provider;
    ucQuarry* ucsb = nullptr;
    QToolBar* tlbMain = nullptr;
    std::unique_ptr<CFormPos> m_formPos;
    std::unique_ptr<CHistoryList> m_history;
    QString m_helpFile;
    QMap<int, QAction*> m_menu;
    QMap<int, QAction*> m_buttons;
    QList<int> m_buttonOrder;
    QActionGroup* m_viewGroup = nullptr;
    QLabel* m_statusText = nullptr;
    QLabel* m_statusDescription = nullptr;
    QLabel* m_statusReadOnly = nullptr;
    QLabel* m_statusLibrary = nullptr; // which user library is open
    QLabel* m_statusFound = nullptr;
    ucQuickFind* m_quickFind = nullptr;
    int m_codeBase = -1;
    bool m_navigating = true;
    // While the window loads, the menus and buttons are set once, at the end, instead of after every step.
    bool m_holdMenuState = false;
    bool m_unloaded = false;
    bool m_firstItemsPending = false;
    QLabel* m_statusProject = nullptr;
    std::unique_ptr<CFileHost> m_projectHost;
    std::unique_ptr<Connect> m_connect;
};

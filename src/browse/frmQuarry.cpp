/*
 * Builds and runs the main browsing window: a menu bar and a standard toolbar whose commands all
 * go through CErrHandler::Guarded to the central ucQuarry widget, a status bar that reports the
 * item, the library, the read-only state, the open project and the search counts, and a separate
 * quick-find toolbar. Each menu action is kept in m_menu and each button in m_buttons under an
 * integer index, and SetMenuToolbarOptions uses those indices to enable both after most commands,
 * clicks and refreshes. Menus must be built before the toolbar, because the toolbar reads the
 * Refresh entry's status tip and fills m_viewGroup, which BuildMenus creates. The saved code base,
 * detail page and operations page are applied either in Form_Load or at the first show event.
 * Form_Unload runs once, from closeEvent or the destructor, and saves positions and the current
 * key.
 */
#include "browse/frmQuarry.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CRegistry.h"
#include "app/CResourceFile.h"
#include "app/ui/CFormPos.h"
#include "browse/CHistoryList.h"
#include "browse/ucQuarry.h"
#include "platform/frmHelp.h"
#include "store/modDatabasePaths.h"

#include "app/AdlarContact.h"
#include "browse/frmAbout.h"
#include "browse/frmCustomizeToolbar.h"
#include "browse/ucDetailPane.h"
#include "browse/ucItems.h"
#include "browse/ui/Connect.h"
#include "browse/ui/modToolbarIcons.h"
#include "edit/frmImport.h"
#include "exchange/CParseLineSource.h"
#include "exchange/frmProjectList.h"
#include "exchange/host/CFileHost.h"
#include "exchange/host/VBHost.h"
#include "platform/CShellExecute.h"
#include "platform/Components.h"
#include "platform/Mail.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/ui/CModalRunner.h"
#include "search/ucBookMark.h"
#include "search/ucQuickFind.h"
#include "store/CDataProvider.h"
#include "store/engine/PgServer.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

// m_firstItemsPending is true only for FirstItems::WhenShown, which defers ShowFirstItems to
// showEvent. The order below matters: the status labels must exist before LoadResources writes to
// them, ucsb before the menus and signals that use it, and Form_Load last, because it creates
// m_history, which SetMenuToolbarOptions reads.
frmQuarry::frmQuarry(CDataProvider* provider, QWidget* parent, FirstItems first)
    : QMainWindow(parent), m_provider(provider), m_firstItemsPending(first == FirstItems::WhenShown)
{
    QUARRY_PROC("frmQuarry.Form_Initialize");
    setObjectName(QStringLiteral("frmQuarry"));
    // Added before the Quick Find toolbar that ConnectSearch adds, so the standard toolbar comes
    // first in the top area.
    tlbMain = addToolBar(QString());
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setMovable(false);
    tlbMain->setIconSize(QSize(20, 20));
    statusBar()->setObjectName(QStringLiteral("staStatusBar"));
    m_statusText = new QLabel(this);
    m_statusDescription = new QLabel(this);
    statusBar()->addWidget(m_statusText, 1);
    statusBar()->addWidget(m_statusDescription, 2);
    // These three permanent panels start hidden. ShowReadOnlyState shows the library and read-only
    // panels only when they have something to say, and OpenProject shows the project panel.
    m_statusReadOnly = new QLabel(this);
    m_statusReadOnly->setObjectName(QStringLiteral("lblReadOnly"));
    statusBar()->addPermanentWidget(m_statusReadOnly);
    m_statusReadOnly->hide();
    m_statusLibrary = new QLabel(this);
    m_statusLibrary->setObjectName(QStringLiteral("lblUserLibrary"));
    statusBar()->addPermanentWidget(m_statusLibrary);
    m_statusLibrary->hide();
    m_statusProject = new QLabel(this);
    m_statusProject->setObjectName(QStringLiteral("lblProject"));
    statusBar()->addPermanentWidget(m_statusProject);
    m_statusProject->hide();
    ucsb = new ucQuarry(provider, this);
    ucsb->setObjectName(QStringLiteral("ucsb"));
    setCentralWidget(ucsb);
    // This is only a starting size. Form_Load then restores the saved geometry or centres the
    // window.
    resize(1000, 700);
    // BuildMenus must come before BuildToolbar: the Refresh button takes its tip from menu entry
    // 45, and the filter buttons join m_viewGroup, which BuildMenus creates.
    BuildMenus();
    BuildToolbar();
    LoadResources();
    ConnectSearch();
    Form_Load();
}

frmQuarry::~frmQuarry()
{
    // If the window was never closed, the saved state is still written here, once, and in the same
    // guard the commands use.
    if (!m_unloaded)
        CErrHandler::Guarded([this]() { Form_Unload(); });
}

// For now this only sets the title and the read-only and library panels, which is why the status
// labels have to exist before it runs.
void frmQuarry::LoadResources()
{
    QUARRY_PROC("frmQuarry.LoadResources");
    ShowReadOnlyState();
}

// The status tip is the caption without mnemonics or ellipsis, so "Open &Project..." becomes "Open
// Project". A null handler leaves the action unconnected, and the caller connects it to a lambda
// when the command needs an argument. The index is the key SetMenuToolbarOptions and the View code
// use to find the entry again.
QAction* frmQuarry::AddMenuItem(QMenu* menu, int index, const QString& caption, void (frmQuarry::*handler)())
{
    QAction* action = menu->addAction(caption);
    QString tip = caption;
    tip.remove(QLatin1Char('&'));
    tip.remove(QStringLiteral("..."));
    action->setStatusTip(tip);
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler]() { RunCommand(handler); });
    m_menu.insert(index, action);
    return action;
}

// The icon name doubles as the action's object name. m_buttonOrder records the order of creation,
// and that order becomes the default layout offered to the toolbar customiser.
QAction* frmQuarry::AddButton(int index, const QString& icon, const QString& tip, void (frmQuarry::*handler)())
{
    QAction* action = new QAction(ToolbarIcon(icon), tip, this);
    action->setObjectName(icon);
    action->setToolTip(tip);
    action->setStatusTip(tip);
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler]() { RunCommand(handler); });
    m_buttons.insert(index, action);
    m_buttonOrder.append(index);
    return action;
}

// Every member-pointer command from a menu or button runs through here, so any failure in it is
// handled by CErrHandler in one place.
void frmQuarry::RunCommand(void (frmQuarry::*handler)())
{
    CErrHandler::Guarded([this, handler]() { (this->*handler)(); });
}

void frmQuarry::BuildMenus()
{
    QUARRY_PROC("frmQuarry.BuildMenus");
    const CResourceFile& res = CResourceFile::Instance();
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(res.mnuFile());
    AddMenuItem(file, 2, res.mnuExport(), &frmQuarry::ExportItem);
    AddMenuItem(file, 3, QStringLiteral("I&mport"), &frmQuarry::ImportClassModule);
    file->addSeparator();
    // Connected by hand because OpenProject takes a path. With no argument the path is empty, and
    // OpenProject then asks for a file.
    connect(AddMenuItem(file, 71, QStringLiteral("Open &Project..."), nullptr), &QAction::triggered, this,
            [this]() { CErrHandler::Guarded([this]() { OpenProject(); }); });
    AddMenuItem(file, 72, QStringLiteral("Clos&e Project"), &frmQuarry::CloseProject);
    file->addSeparator();
    AddMenuItem(file, 5, res.mnuSaveAs(), &frmQuarry::SaveAs);
    file->addSeparator();
    AddMenuItem(file, 7, res.mnuAddCategory(), &frmQuarry::AddCategory);
    AddMenuItem(file, 8, res.mnuAddClassModule(), &frmQuarry::AddClassModule);
    AddMenuItem(file, 9, res.mnuAddProcedureMember(), &frmQuarry::AddProcedureMember);
    AddMenuItem(file, 10, res.mnuDelete(), &frmQuarry::DeleteItem)->setShortcut(QKeySequence::Delete);
    file->addSeparator();
    AddMenuItem(file, 12, res.mnuPrint(), &frmQuarry::PrintItem)->setShortcut(QKeySequence::Print);
    file->addSeparator();
    AddMenuItem(file, 14, res.mnuExit(), &frmQuarry::mnuExit_Click);

    QMenu* edit = bar->addMenu(res.mnuTopEdit());
    AddMenuItem(edit, 16, res.mnuCopy(), &frmQuarry::CopyItem)->setShortcut(QKeySequence::Copy);
    AddMenuItem(edit, 17, res.mnuSelectAll(), &frmQuarry::SelectAllText)->setShortcut(QKeySequence::SelectAll);
    edit->addSeparator();
    AddMenuItem(edit, 19, res.mnuEditCategory(), &frmQuarry::EditCategory);
    AddMenuItem(edit, 20, res.mnuEditClassModule(), &frmQuarry::EditClassOrModule);
    AddMenuItem(edit, 21, res.mnuEditProcedureMember(), &frmQuarry::EditProcedureOrMember);
    edit->addSeparator();
    AddMenuItem(edit, 23, res.mnuAddBookMark(), &frmQuarry::AddBookMark);
    AddMenuItem(edit, 24, res.mnuEditBookmark(), &frmQuarry::EditBookMark);
    AddMenuItem(edit, 25, res.mnuDeleteBookmark(), &frmQuarry::DeleteBookMark);

    QMenu* view = bar->addMenu(res.mnuView());
    // Filled by BuildToolbar with the three filter buttons, so that they behave as one exclusive
    // set, like their menu twins.
    m_viewGroup = new QActionGroup(this);
    // Each set of View entries keeps exactly one tick: choosing the ticked entry again leaves it ticked.
    auto* filterGroup = new QActionGroup(this);
    auto* pageGroup = new QActionGroup(this);
    auto* operationsGroup = new QActionGroup(this);
    const QString filters[] = {res.mnuAdlarCode(), res.mnuUserCode(), res.mnuBoth()};
    // Filter f (0, 1 or 2) lives at menu index 27 + f. ShowCodeBase ticks 27 + f and button 10 + f
    // by this same rule.
    for (int f = 0; f < 3; ++f) {
        QAction* a = AddMenuItem(view, 27 + f, filters[f], nullptr);
        a->setCheckable(true);
        filterGroup->addAction(a);
        connect(a, &QAction::triggered, this,
                [this, f]() { CErrHandler::Guarded([this, f]() { ViewFilterChosen(f); }); });
    }
    view->addSeparator();
    const QString pages[] = {res.mnuCode(), res.mnuNotes(), res.mnuExample(), res.mnuDetails()};
    // Page p is stored at 31 + p but shown as page p + 1, so Notes (p = 1) is page 2 at index 32.
    // ShowDetailView finds it again as 30 + page.
    for (int p = 0; p < 4; ++p) {
        QAction* a = AddMenuItem(view, 31 + p, pages[p], nullptr);
        a->setCheckable(true);
        pageGroup->addAction(a);
        connect(a, &QAction::triggered, this,
                [this, p]() { CErrHandler::Guarded([this, p]() { ShowDetailView(p + 1); }); });
    }
    view->addSeparator();
    const QString operations[] = {res.mnuSearchResults(), res.mnuBookMarks()};
    // Operations page 0 (search results) is index 36 and page 1 (bookmarks) is index 37, matching
    // ShowOperationsView.
    for (int o = 0; o < 2; ++o) {
        QAction* a = AddMenuItem(view, 36 + o, operations[o], nullptr);
        a->setCheckable(true);
        operationsGroup->addAction(a);
        connect(a, &QAction::triggered, this,
                [this, o]() { CErrHandler::Guarded([this, o]() { ShowOperationsView(o); }); });
    }
    view->addSeparator();
    // Added with no handler and then connected through m_menu, because Expand and Collapse belong
    // to the tree, not to this window.
    AddMenuItem(view, 39, res.mnuExpandAll(), nullptr);
    connect(m_menu.value(39), &QAction::triggered, this,
            [this]() { CErrHandler::Guarded([this]() { ucsb->Items()->Expand(); }); });
    AddMenuItem(view, 40, res.mnuCollapseAll(), nullptr);
    connect(m_menu.value(40), &QAction::triggered, this,
            [this]() { CErrHandler::Guarded([this]() { ucsb->Items()->Collapse(); }); });
    view->addSeparator();
    AddMenuItem(view, 42, res.mnuBack(), &frmQuarry::MoveBack)->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    AddMenuItem(view, 43, res.mnuForward(), &frmQuarry::MoveForward)
        ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    view->addSeparator();
    // The toolbar's Refresh button reuses this entry's status tip, "Refresh".
    AddMenuItem(view, 45, QStringLiteral("&Refresh"), nullptr)->setShortcut(QKeySequence(Qt::Key_F5));
    connect(m_menu.value(45), &QAction::triggered, this,
            [this]() { CErrHandler::Guarded([this]() { ucsb->RefreshDatabase(); }); });
    view->addSeparator();
    QMenu* toolbars = view->addMenu(res.mnuToolbars());
    // Ticked in Form_Load from the saved option. ShowToolbar keeps the tick, the toolbar and the
    // saved option in step.
    QAction* standard = AddMenuItem(toolbars, 48, res.mnuStandard(), nullptr);
    standard->setCheckable(true);
    connect(standard, &QAction::triggered, this,
            [this](bool on) { CErrHandler::Guarded([this, on]() { ShowToolbar(on); }); });
    AddMenuItem(toolbars, 50, res.mnuCustomize(), &frmQuarry::CustomizeToolbar);

    QMenu* tools = bar->addMenu(res.mnuTools());
    AddMenuItem(tools, 52, res.mnuSearch(), &frmQuarry::Query)->setShortcut(QKeySequence::Find);
    tools->addSeparator();
    AddMenuItem(tools, 54, res.mnuRepairAndCompact(), &frmQuarry::RepairAndCompact);
    AddMenuItem(tools, 55, res.mnuUserNameReplace(), &frmQuarry::UserNameReplace);
    tools->addSeparator();
    AddMenuItem(tools, 57, res.mnuOptions(), &frmQuarry::SetOptions);

    QMenu* help = bar->addMenu(res.mnuHelp());
    AddMenuItem(help, 59, res.mnuHelpContents(), &frmQuarry::ShowHelpContents)->setShortcut(QKeySequence::HelpContents);
    help->addSeparator();
    QMenu* web = help->addMenu(res.mnuAdlarOnWeb());
    // Stored so that loops over m_menu, such as the hover tips in BuildToolbar, reach the
    // submenu's own action too.
    m_menu.insert(61, web->menuAction());
    // Each web entry appends its path to the contact web site address in ShowWebPage.
    connect(AddMenuItem(web, 62, res.mnuQuarry(), nullptr), &QAction::triggered, this,
            [this]() { CErrHandler::Guarded([this]() { ShowWebPage(QStringLiteral("/products/qrryook")); }); });
    connect(AddMenuItem(web, 63, res.mnuSupport(), nullptr), &QAction::triggered, this,
            [this]() { CErrHandler::Guarded([this]() { ShowWebPage(QStringLiteral("/support")); }); });
    web->addSeparator();
    connect(AddMenuItem(web, 65, res.mnuHomePage(), nullptr), &QAction::triggered, this,
            [this]() { CErrHandler::Guarded([this]() { ShowWebPage(QStringLiteral("/")); }); });
    help->addSeparator();
    AddMenuItem(help, 67, res.mnuContactAdlar(), &frmQuarry::ContactMaker);
    help->addSeparator();
    AddMenuItem(help, 69, res.mnuAbout(), &frmQuarry::ShowAbout);

    // The description of a highlighted entry goes when its menu closes.
    for (QMenu* menu : bar->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToHide, this, [this]() { m_statusText->clear(); });
}

void frmQuarry::BuildToolbar()
{
    QUARRY_PROC("frmQuarry.BuildToolbar");
    const CResourceFile& res = CResourceFile::Instance();
    // The button indices leave gaps on purpose: 2,3 | 5 | 7,8 | 10–12 | 14 | 16–18 | 20–22 | 24 |
    // 26–28 | 30–32 | 34. ApplyToolbarLayout draws a separator wherever a gap falls between two
    // shown buttons.
    AddButton(2, QStringLiteral("Back"), res.tlbBack(), &frmQuarry::MoveBack);
    AddButton(3, QStringLiteral("Forward"), res.tblForward(), &frmQuarry::MoveForward);
    // The lookup of index 45 needs BuildMenus to have run already.
    connect(AddButton(5, QStringLiteral("Refresh"), m_menu.value(45)->statusTip(), nullptr), &QAction::triggered, this,
            [this]() { CErrHandler::Guarded([this]() { ucsb->RefreshDatabase(); }); });
    connect(AddButton(7, QStringLiteral("Expand"), res.tlbExpandAll(), nullptr), &QAction::triggered, this,
            [this]() { CErrHandler::Guarded([this]() { ucsb->Items()->Expand(); }); });
    connect(AddButton(8, QStringLiteral("CollapseAll"), res.tlbCollapseAll(), nullptr), &QAction::triggered, this,
            [this]() { CErrHandler::Guarded([this]() { ucsb->Items()->Collapse(); }); });
    const QString icons[] = {QStringLiteral("AdlarCode"), QStringLiteral("UserCode"), QStringLiteral("BothCode")};
    const QString tips[] = {res.tlbAdlarCode(), res.tlbUserCode(), res.tlbBothCode()};
    // Button 10 + f pairs with menu entry 27 + f for the same filter f, and both call
    // ViewFilterChosen.
    for (int f = 0; f < 3; ++f) {
        QAction* a = AddButton(10 + f, icons[f], tips[f], nullptr);
        a->setCheckable(true);
        m_viewGroup->addAction(a);
        connect(a, &QAction::triggered, this,
                [this, f]() { CErrHandler::Guarded([this, f]() { ViewFilterChosen(f); }); });
    }
    AddButton(14, QStringLiteral("Search"), res.tlbSearch(), &frmQuarry::Query);
    AddButton(16, QStringLiteral("Copy"), res.tlbCopy(), &frmQuarry::CopyItem);
    AddButton(17, QStringLiteral("Export"), res.tlbExport(), &frmQuarry::ExportItem);
    AddButton(18, QStringLiteral("SaveAs"), res.tlbSaveAs(), &frmQuarry::SaveAs);
    AddButton(20, QStringLiteral("NewCategory"), res.tlbAddCategory(), &frmQuarry::AddCategory);
    AddButton(21, QStringLiteral("NewClassModule"), res.tlbAddClassMod(), &frmQuarry::AddClassModule);
    AddButton(22, QStringLiteral("NewProcMember"), res.tlbAddProcMember(), &frmQuarry::AddProcedureMember);
    AddButton(24, QStringLiteral("Delete"), res.tlbDelete(), &frmQuarry::DeleteItem);
    AddButton(26, QStringLiteral("EditCategory"), res.tlbEditCategory(), &frmQuarry::EditCategory);
    AddButton(27, QStringLiteral("EditClassModule"), res.tlbEditClassModule(), &frmQuarry::EditClassOrModule);
    AddButton(28, QStringLiteral("EditProcMember"), res.tlbEditProcMember(), &frmQuarry::EditProcedureOrMember);
    AddButton(30, QStringLiteral("NewBookmark"), res.tlbAddBookmark(), &frmQuarry::AddBookMark);
    AddButton(31, QStringLiteral("EditBookmark"), res.tlbEditBookmark(), &frmQuarry::EditBookMark);
    AddButton(32, QStringLiteral("DeleteBookmark"), res.tlbDeleteBookmark(), &frmQuarry::DeleteBookMark);
    AddButton(34, QStringLiteral("Print"), res.tlbPrint(), &frmQuarry::PrintItem);
    // The status bar shows what a highlighted menu entry does.
    for (QAction* a : std::as_const(m_menu))
        connect(a, &QAction::hovered, this, [this, a]() { m_statusText->setText(a->statusTip()); });
    // The saved layout string decides which buttons show, and in what order, from the start.
    ApplyToolbarLayout(COptions::Instance().Toolbar());
}

// Rebuilds the toolbar from scratch. The defaults list every button in creation order as visible,
// and frmCustomizeToolbar::ApplyLayout reorders or hides them according to the saved string. A
// separator goes in only when a shown Id is more than one above the last shown one. For example, 3
// then 7 gets a separator, 7 then 8 does not, and hiding 5 still leaves a separator between 3 and
// 7. When an entry moves backward, such as 20 after 24, no separator is added.
void frmQuarry::ApplyToolbarLayout(const QString& layout)
{
    QUARRY_PROC("frmQuarry.ApplyToolbarLayout");
    QList<frmCustomizeToolbar::Entry> defaults;
    for (int index : std::as_const(m_buttonOrder)) {
        QAction* a = m_buttons.value(index);
        defaults.append({index, a->toolTip(), a->icon(), true});
    }
    const QList<frmCustomizeToolbar::Entry> entries = frmCustomizeToolbar::ApplyLayout(defaults, layout);
    tlbMain->clear();
    int lastGroup = -1;
    for (const auto& e : entries) {
        if (!e.Visible)
            continue;
        // Gaps in the numbering are where the separators go.
        if (lastGroup >= 0 && e.Id > lastGroup + 1)
            tlbMain->addSeparator();
        tlbMain->addAction(m_buttons.value(e.Id));
        lastGroup = e.Id;
    }
}

// The layout string is edited in place by the customiser. It is saved and applied only when
// Customize returns true, so a cancelled dialog changes nothing.
void frmQuarry::CustomizeToolbar()
{
    QUARRY_PROC("frmQuarry.CustomizeToolbar");
    QList<frmCustomizeToolbar::Entry> defaults;
    for (int index : std::as_const(m_buttonOrder)) {
        QAction* a = m_buttons.value(index);
        defaults.append({index, a->toolTip(), a->icon(), true});
    }
    QString layout = COptions::Instance().Toolbar();
    if (frmCustomizeToolbar::Customize(defaults, layout, this)) {
        COptions::Instance().SetToolbar(layout);
        ApplyToolbarLayout(layout);
    }
}

// The option is stored as -1 for shown and 0 for hidden. Form_Load treats any non-zero value as
// shown.
void frmQuarry::ShowToolbar(bool show)
{
    QUARRY_PROC("frmQuarry.ShowToolbar");
    tlbMain->setVisible(show);
    m_menu.value(48)->setChecked(show);
    COptions::Instance().SetViewStandardToolbar(show ? -1 : 0);
}

// A repeated choice only refreshes the enabling, with no reload. Otherwise the key on show is
// saved to the options before LoadQuarry rebuilds the tree for the new filter.
void frmQuarry::ViewFilterChosen(int filter)
{
    QUARRY_PROC("frmQuarry.ViewFilterChosen");
    // Pressing the view that is already on does nothing.
    if (filter == m_codeBase) {
        SetMenuToolbarOptions();
        return;
    }
    COptions::Instance().SetCurrentKey(ucsb->KeyOnShow());
    ShowCodeBase(filter);
}

// Pages run from 1 (code) to 4 (details). Any other value, such as a saved 0, falls back to the
// code page. The tick goes to index 30 + page, so page 3 ticks Example at 33.
void frmQuarry::ShowDetailView(int page)
{
    QUARRY_PROC("frmQuarry.ShowDetailView");
    if (page < 1 || page > 4)
        page = 1;
    COptions::Instance().SetDetailView(page);
    ucsb->DetailPane()->SetView(page);
    m_menu.value(30 + page)->setChecked(true);
    SetMenuToolbarOptions();
}

// Any value other than 1 is taken as 0, so a saved 5 shows the search results page (index 36).
void frmQuarry::ShowOperationsView(int page)
{
    QUARRY_PROC("frmQuarry.ShowOperationsView");
    if (page != 1)
        page = 0;
    m_menu.value(36)->setChecked(page == 0);
    m_menu.value(37)->setChecked(page == 1);
    COptions::Instance().SetOperationsView(page);
    ucsb->ShowOperationsPage(page);
    SetMenuToolbarOptions();
}

// Does nothing while ShowFirstItems holds it. In the lambda, an index of 0 means there is no entry
// on that side. Close Project is enabled only while a project host is open. With no item on show,
// type stays -1 and every item-dependent command is disabled.
void frmQuarry::SetMenuToolbarOptions()
{
    QUARRY_PROC("frmQuarry.SetMenuToolbarOptions");
    if (m_holdMenuState)
        return;
    auto both = [this](int menu, int button, bool on) {
        if (menu > 0)
            m_menu.value(menu)->setEnabled(on);
        if (button > 0)
            m_buttons.value(button)->setEnabled(on);
    };
    both(42, 2, m_history->BackEnabled());
    both(72, 0, m_projectHost != nullptr);
    both(43, 3, m_history->ForwardEnabled());

    // What the current item allows.
    int type = -1;
    bool user = false;
    QString description;
    // Editing and deleting need user code, meaning an item whose InternalCode field is not yes.
    // For example, a user-code Procedure on the code page enables Export, Print, Copy, Save As,
    // Delete and Edit Procedure, but not the category or class edits or Add Procedure/Member,
    // which needs a class or module.
    if (Recordset* row = ucsb->ItemOnShow()) {
        type = row->Field(QStringLiteral("Type")).toInt();
        user = !YesNo(row->Field(QStringLiteral("InternalCode")));
        description = ZLSIfNull(row->Field(QStringLiteral("Description")));
    }
    const bool none = type < 0;
    const bool category = type == ItemType::Category;
    const bool classModule = type == ItemType::Class || type == ItemType::Module;
    const bool memberProperty = type == ItemType::Member || type == ItemType::Property;
    const bool procedure = type == ItemType::Procedure;
    const bool codeItem = classModule || memberProperty || procedure;
    const bool detailsShowing = ucsb->DetailPane()->View() == 4;

    // Menu 2 and button 17 are Export, 12 and 34 are Print, 8 and 21 add a class or module under a
    // category, and 9 and 22 add a procedure or member under a class or module.
    both(2, 17, classModule || procedure);
    both(12, 34, codeItem);
    both(8, 21, category);
    both(9, 22, classModule);
    // Copy and Select All in the menu are off on the details page (page 4), where SelectAllText
    // has nothing to select. The Copy toolbar button (16) is governed only by codeItem.
    both(16, 0, codeItem && !detailsShowing);
    both(17, 0, codeItem && !detailsShowing);
    both(0, 16, codeItem);
    both(5, 18, codeItem);
    both(10, 24, !none && user);
    both(19, 26, !none && user && category);
    both(20, 27, !none && user && classModule);
    both(21, 28, !none && user && (procedure || memberProperty));
    // A bookmark must be chosen in the list, on show, before it can be edited or deleted.
    const bool bookmarkSelected = ucsb->Operations()->currentIndex() == 1 && ucsb->BookMarks()->IsItemSelected();
    both(24, 31, bookmarkSelected);
    both(25, 32, bookmarkSelected);

    m_statusDescription->setText(description);
}

// Panel numbers 1, 3 and 4 pick the status, read-only and found labels. Every other number, 2
// included, gives the description label. The library and project panels cannot be reached here.
QLabel* frmQuarry::StatusPanel(int panel) const
{
    switch (panel) {
    case 1:
        return m_statusText;
    case 3:
        return m_statusReadOnly;
    case 4:
        return m_statusFound;
    default:
        return m_statusDescription;
    }
}

// The editing commands; the enabling follows whatever they changed.
void frmQuarry::AddCategory()
{
    QUARRY_PROC("frmQuarry.AddCategory");
    ucsb->AddCategory();
    SetMenuToolbarOptions();
}

void frmQuarry::ImportClassModule()
{
    QUARRY_PROC("frmQuarry.ImportClassModule");
    ucsb->ImportClassModule();
    SetMenuToolbarOptions();
}

void frmQuarry::ImportFile(const QString& file)
{
    QUARRY_PROC("frmQuarry.ImportFile");
    ucsb->ImportClassModule(file);
    SetMenuToolbarOptions();
}

void frmQuarry::AddClassModule()
{
    QUARRY_PROC("frmQuarry.AddClassModule");
    ucsb->AddClassModule();
    SetMenuToolbarOptions();
}

void frmQuarry::AddProcedureMember()
{
    QUARRY_PROC("frmQuarry.AddProcedureMember");
    ucsb->AddProcedureMember();
    SetMenuToolbarOptions();
}

void frmQuarry::EditCategory()
{
    QUARRY_PROC("frmQuarry.EditCategory");
    ucsb->EditCategory();
    SetMenuToolbarOptions();
}

void frmQuarry::EditClassOrModule()
{
    QUARRY_PROC("frmQuarry.EditClassOrModule");
    ucsb->EditClassOrModule();
    SetMenuToolbarOptions();
}

void frmQuarry::SaveAs()
{
    QUARRY_PROC("frmQuarry.SaveAs");
    ucsb->SaveAs();
    SetMenuToolbarOptions();
}

void frmQuarry::DeleteItem()
{
    QUARRY_PROC("frmQuarry.DeleteItem");
    ucsb->DeleteItem();
    SetMenuToolbarOptions();
}

// Clears the status text, where ucQuarry's Progress messages are written, so no stale progress
// remains after the repair.
void frmQuarry::RepairAndCompact()
{
    QUARRY_PROC("frmQuarry.RepairAndCompact");
    ucsb->RepairAndCompact();
    m_statusText->clear();
    SetMenuToolbarOptions();
}

void frmQuarry::UserNameReplace()
{
    QUARRY_PROC("frmQuarry.UserNameReplace");
    ucsb->UserNameReplace();
    SetMenuToolbarOptions();
}

void frmQuarry::SetOptions()
{
    QUARRY_PROC("frmQuarry.SetOptions");
    ucsb->SetOptions();
    // Libraries opened from another folder may be read-only where the old ones were not, or the other way round.
    ShowReadOnlyState();
    SetMenuToolbarOptions();
}

void frmQuarry::EditProcedureOrMember()
{
    QUARRY_PROC("frmQuarry.EditProcedureOrMember");
    ucsb->EditProcedureOrMember();
    SetMenuToolbarOptions();
}

// Said once, where it stays in sight: in the title and the status bar.
void frmQuarry::ShowReadOnlyState()
{
    QUARRY_PROC("frmQuarry.ShowReadOnlyState");
    const bool readOnly = m_provider->UserReadOnly();
    // A library on a server is named in the title too: the same program may be pointed at more than one team's.
    const QString userLibrary = m_provider->UserDatabaseName();
    const bool onServer = pgsql::IsServerUrl(userLibrary);
    const QString userCode = CResourceFile::Instance().strUserCode() + QStringLiteral(": ");
    setWindowTitle(CResourceFile::Instance().strLongAppName() +
                   (onServer ? QStringLiteral(" - ") + userCode + UserLibraryShown(userLibrary) : QString()) +
                   (readOnly ? QStringLiteral(" - User Code is read-only") : QString()));
    m_statusLibrary->setText(userCode + UserLibraryShown(userLibrary));
    m_statusLibrary->setVisible(!userLibrary.isEmpty());
    m_statusReadOnly->setVisible(readOnly);
    if (readOnly) {
        m_statusReadOnly->setText(QStringLiteral("User Code is read-only: ") + m_provider->UserReadOnlyReason());
        m_statusReadOnly->setToolTip(UserLibraryShown(userLibrary));
    }
}

// Only pages 1 to 3 have text to select. On the details page this does nothing, matching the
// disabled menu entry.
void frmQuarry::SelectAllText()
{
    QUARRY_PROC("frmQuarry.SelectAllText");
    switch (ucsb->DetailPane()->View()) {
    case 1:
        ucsb->DetailPane()->CodeSelectAll();
        break;
    case 2:
        ucsb->DetailPane()->NoteSelectAll();
        break;
    case 3:
        ucsb->DetailPane()->ExampleSelectAll();
        break;
    default:
        break;
    }
}

void frmQuarry::PrintItem()
{
    QUARRY_PROC("frmQuarry.PrintItem");
    ucsb->PrintItem();
}

void frmQuarry::ExportItem()
{
    QUARRY_PROC("frmQuarry.ExportItem");
    ucsb->ExportItem();
    SetMenuToolbarOptions();
}

void frmQuarry::CopyItem()
{
    QUARRY_PROC("frmQuarry.CopyItem");
    ucsb->CopyItem();
}

// The host is passed on to ucsb. With no host, the Import window's project chooser is removed.
// Otherwise the chooser lambda keeps the raw host pointer, which is why CloseProject clears it
// before releasing the host.
void frmQuarry::SetVBInstance(VBHost::Host* host)
{
    QUARRY_PROC("frmQuarry.SetVBInstance");
    ucsb->SetVBInstance(host);
    if (!host) {
        frmImport::SetComponentChooser({});
        return;
    }
    // The Import window's Project choice lists the open project's components; the chosen one's code is read now,
    // so that the import sees it as it was chosen.
    frmImport::SetComponentChooser([host](frmImport& dialog) {
        // Returns false when the user cancels, or when any step from project to component to code
        // module yields null, so the import gets nothing.
        frmProjectList list(&dialog);
        list.SetVBInstance(host);
        CModalRunner::Exec(list);
        if (!list.OK())
            return false;
        VBHost::Project* project = host->ProjectAt(list.ProjectIndex());
        VBHost::Component* component = project ? project->ComponentAt(list.ItemIndex()) : nullptr;
        VBHost::CodeModule* code = component ? component->Code() : nullptr;
        if (!code)
            return false;
        // Lines are read from 1 to count and split on CRLF, so a module of 3 lines gives 3
        // entries. A count of 0 leaves the list empty without calling Lines.
        const int count = code->CountOfLines();
        QStringList lines;
        if (count > 0)
            lines = code->Lines(1, count).split(QStringLiteral("\r\n"));
        // The caption reads "Project - Item", built from the names chosen in the list.
        dialog.SetProjectComponent(std::make_shared<CParseTextLines>(lines),
                                   QStringLiteral("%1 - %2").arg(list.ProjectName(), list.ItemName()), list.ItemName(),
                                   list.ItemType(), list.ProjectIndex(), list.ItemIndex());
        return true;
    });
}

VBHost::Host* frmQuarry::VBInstance() const
{
    return ucsb->VBInstance();
}

// An empty path asks for a file, starting in the current project's folder or, with none open, the
// home folder. Cancelling leaves everything as it was. If the file fails to open, the message is
// shown and any open project stays open, because CloseProject runs only after a successful open.
void frmQuarry::OpenProject(const QString& path)
{
    QUARRY_PROC("frmQuarry.OpenProject");
    QString file = path;
    if (file.isEmpty()) {
        const QString folder = m_projectHost ? QFileInfo(m_projectHost->FileName()).absolutePath() : QDir::homePath();
        file = Prompter::Current().OpenFileName(
            QStringLiteral("Open Project"),
            QStringLiteral("Visual Basic Projects (*.vbp;*.vbg)|*.vbp;*.vbg|All Files (*.*)|*.*"), folder);
        if (file.isEmpty())
            return;
    }
    QString message;
    std::unique_ptr<CFileHost> host = CFileHost::Open(file, &message);
    if (!host) {
        Prompter::Current().MsgBox(message, Msg::OKOnly | Msg::Exclamation);
        return;
    }
    // The old project is closed first, so its add-in connection is dropped before the new one
    // takes over m_projectHost.
    CloseProject();
    Connect::Register();
    m_connect = Components::CreateObjectAs<Connect>(QString::fromLatin1(Connect::ProgId));
    m_projectHost = std::move(host);
    // Opened from outside, as a host started to run the add-in: the window is there at once.
    m_connect->OnConnection(m_projectHost.get(), Connect::External);
    QStringList names;
    // Projects are numbered from 1. Two projects A and B show as "Project: A, B", with the project
    // file's native path in the tooltip.
    for (int i = 1; i <= m_projectHost->ProjectCount(); ++i)
        names << m_projectHost->ProjectAt(i)->Name();
    m_statusProject->setText(QStringLiteral("Project: ") + names.join(QStringLiteral(", ")));
    m_statusProject->setToolTip(QDir::toNativeSeparators(m_projectHost->FileName()));
    m_statusProject->show();
    SetMenuToolbarOptions();
}

// Disconnects the add-in, clears the import chooser and only then releases the host they refer to.
// It also works with nothing open, since each step checks or resets.
void frmQuarry::CloseProject()
{
    QUARRY_PROC("frmQuarry.CloseProject");
    if (m_connect)
        m_connect->OnDisconnection(0);
    m_connect.reset();
    SetVBInstance(nullptr);
    m_projectHost.reset();
    m_statusProject->clear();
    m_statusProject->hide();
    SetMenuToolbarOptions();
}

void frmQuarry::ShowHelpContents()
{
    QUARRY_PROC("frmQuarry.ShowHelpContents");
    ShowHelp(0);
}

// The path is appended to the contact web site address, so "/support" opens the support page
// there.
void frmQuarry::ShowWebPage(const QString& path)
{
    QUARRY_PROC("frmQuarry.ShowWebPage");
    CShellExecute().LaunchURL(AdlarContact::WebSite() + path);
}

void frmQuarry::ContactMaker()
{
    QUARRY_PROC("frmQuarry.ContactMaker");
    Mail::Compose(AdlarContact::SupportMail(), CResourceFile::Instance().strLongAppName(), QString());
}

void frmQuarry::ShowAbout()
{
    QUARRY_PROC("frmQuarry.ShowAbout");
    frmAbout::Show(m_provider, this);
}

void frmQuarry::mnuExit_Click()
{
    QUARRY_PROC("frmQuarry.mnuExit_Click");
    close();
}

// The geometry is restored from the saved position when that option is on, and centred otherwise.
// History keeps up to 10 keys.
void frmQuarry::Form_Load()
{
    QUARRY_PROC("frmQuarry.Form_Load");
    COptions& options = COptions::Instance();
    m_formPos = std::make_unique<CFormPos>(this);
    if (options.SaveFormPos())
        m_formPos->RestoreForm(true);
    else
        m_formPos->CenterForm();
    tlbMain->setVisible(options.ViewStandardToolbar() != 0);
    m_menu.value(48)->setChecked(options.ViewStandardToolbar() != 0);
    m_helpFile = GetAppPath() + QStringLiteral("qrry.hlp");
    m_history = std::make_unique<CHistoryList>();
    m_history->SetMaxItems(10);

    // A click adds the key on show to history only while m_navigating is true. MoveBack and
    // MoveForward turn it off, so their own jumps are not recorded as new steps.
    connect(ucsb, &ucQuarry::ItemClick, this, [this]() {
        CErrHandler::Guarded([this]() {
            if (m_navigating)
                m_history->Add(ucsb->KeyOnShow());
            SetMenuToolbarOptions();
        });
    });
    // A page change made in the pane itself is saved, and the View menu ticks follow it, with
    // exactly one of 31 to 34 ticked.
    connect(ucsb, &ucQuarry::DetailClick, this, [this]() {
        CErrHandler::Guarded([this]() {
            const int page = ucsb->DetailPane()->View();
            COptions::Instance().SetDetailView(page);
            for (int i = 31; i <= 34; ++i)
                m_menu.value(i)->setChecked(i == 30 + page);
            SetMenuToolbarOptions();
        });
    });
    connect(ucsb, &ucQuarry::OperationClick, this,
            [this](int page) { CErrHandler::Guarded([this, page]() { ShowOperationsView(page); }); });
    connect(ucsb, &ucQuarry::Refresh, this, [this]() { CErrHandler::Guarded([this]() { SetMenuToolbarOptions(); }); });
    connect(ucsb, &ucQuarry::SwitchCodeView, this,
            [this](int filter) { CErrHandler::Guarded([this, filter]() { ShowCodeBase(filter); }); });

    // The splitters take their positions once the window has its size (see ucQuarry::SetSplitterPositions).
    const QString mainPos = m_formPos->GetAdditionalInfo(QStringLiteral("MainPosition"), QString());
    const QString topPos = m_formPos->GetAdditionalInfo(QStringLiteral("TopPosition"), QString());
    // An empty saved value is passed as -1.
    ucsb->SetSplitterPositions(mainPos.isEmpty() ? -1 : mainPos.toInt(), topPos.isEmpty() ? -1 : topPos.toInt());
    // When the window is to wait until it is shown, showEvent calls this later instead.
    if (!m_firstItemsPending)
        ShowFirstItems();
}

// Clearing the flag first stops showEvent from running this again. The scope guard releases the
// hold even if one of the three steps fails, and a single SetMenuToolbarOptions then sets the
// final state.
void frmQuarry::ShowFirstItems()
{
    QUARRY_PROC("frmQuarry.ShowFirstItems");
    m_firstItemsPending = false;
    const COptions& options = COptions::Instance();
    {
        // Each step would read the item on show again to set the menus; the last word is the one that counts.
        m_holdMenuState = true;
        const auto release = qScopeGuard([this] { m_holdMenuState = false; });
        ShowCodeBase(options.CodeBase());
        ShowDetailView(options.DetailView());
        ShowOperationsView(options.OperationsView());
    }
    SetMenuToolbarOptions();
}

// An out-of-range filter becomes 2 (both), so a saved -1 shows both code bases. Choosing the
// current filter does nothing. Otherwise the menu ticks and button checks follow filter f at 27 +
// f and 10 + f, the choice is saved, and the tree is reloaded.
void frmQuarry::ShowCodeBase(int filter)
{
    QUARRY_PROC("frmQuarry.ShowCodeBase");
    if (filter < 0 || filter > 2)
        filter = 2;
    if (filter == m_codeBase)
        return;
    m_codeBase = filter;
    for (int f = 0; f < 3; ++f) {
        m_menu.value(27 + f)->setChecked(f == filter);
        m_buttons.value(10 + f)->setChecked(f == filter);
    }
    COptions::Instance().SetCodeBase(filter);
    ucsb->LoadQuarry(filter);
    SetMenuToolbarOptions();
}

// Navigation is off during the sync, so the ItemClick it causes is not added to history, and it is
// turned back on before the enabling is refreshed.
void frmQuarry::MoveBack()
{
    QUARRY_PROC("frmQuarry.MoveBack");
    m_navigating = false;
    const QString key = m_history->Back(1).toString();
    ucsb->SyncToCategoryKey(key, false);
    m_navigating = true;
    SetMenuToolbarOptions();
}

// Mirrors MoveBack, one step forward in history.
void frmQuarry::MoveForward()
{
    QUARRY_PROC("frmQuarry.MoveForward");
    m_navigating = false;
    const QString key = m_history->Forward(1).toString();
    ucsb->SyncToCategoryKey(key, false);
    m_navigating = true;
    SetMenuToolbarOptions();
}

void frmQuarry::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The panes have their sizes now, and nothing is drawn before the event loop turns.
    if (m_firstItemsPending)
        CErrHandler::Guarded([this]() { ShowFirstItems(); });
}

// Saves and closes in every case: the close is never refused.
void frmQuarry::closeEvent(QCloseEvent* event)
{
    CErrHandler::Guarded([this]() { Form_Unload(); });
    event->accept();
}

// The m_unloaded flag makes the second call, from the destructor after a close, return at once.
// The splitter positions and current key are always saved, and the window geometry only when that
// option is on.
void frmQuarry::Form_Unload()
{
    QUARRY_PROC("frmQuarry.Form_Unload");
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Everything kept at close goes to the settings file in one write.
    const CRegistry::BatchScope batch;
    COptions& options = COptions::Instance();
    if (options.SaveFormPos())
        m_formPos->SaveForm();
    const auto [mainPos, topPos] = ucsb->SplitterPositions();
    m_formPos->SaveAdditionalInfo(QStringLiteral("MainPosition"), QString::number(mainPos));
    m_formPos->SaveAdditionalInfo(QStringLiteral("TopPosition"), QString::number(topPos));
    options.SetCurrentKey(ucsb->KeyOnShow());
    CloseHelp();
    // Only an open add-in connection needs the project closed here. ucsb is unloaded last, after
    // everything that reads from it.
    if (m_connect)
        CloseProject();
    ucsb->Unload();
}

// The search commands: the quick find box in a toolbar of its own (it stays when the standard toolbar is hidden or
// customised), Ctrl+K to reach it, and the count of found items in the status bar.
void frmQuarry::ConnectSearch()
{
    QUARRY_PROC("frmQuarry.ConnectSearch");
    QToolBar* bar = addToolBar(QStringLiteral("Quick Find"));
    bar->setObjectName(QStringLiteral("tlbQuickFind"));
    bar->setMovable(false);
    m_quickFind = new ucQuickFind(m_provider, bar);
    bar->addWidget(m_quickFind);
    // The quick find's chosen key is shown in the tree with SyncToCategoryKey's second argument
    // true (MoveBack and MoveForward pass false), and focus moves to the tree.
    connect(m_quickFind, &ucQuickFind::ShowItem, this, [this](const QString& key) {
        CErrHandler::Guarded([this, &key]() {
            ucsb->SyncToCategoryKey(key, true);
            ucsb->Items()->setFocus();
        });
    });
    auto* focusQuickFind = new QAction(this);
    focusQuickFind->setObjectName(QStringLiteral("actQuickFind"));
    focusQuickFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    addAction(focusQuickFind);
    connect(focusQuickFind, &QAction::triggered, this, [this]() { m_quickFind->Activate(); });
    connect(ucsb, &ucQuarry::LibrariesRefreshed, m_quickFind, &ucQuickFind::Invalidate);
    connect(ucsb, &ucQuarry::Progress, m_statusText,
            [this](const QString& message, int) { m_statusText->setText(message); });

    m_statusFound = new QLabel(this);
    m_statusFound->setObjectName(QStringLiteral("lblFound"));
    statusBar()->addPermanentWidget(m_statusFound);
    connect(ucsb, &ucQuarry::SearchFound, this, [this](int internalCount, int userCount) {
        CErrHandler::Guarded([this, internalCount, userCount]() { ShowFound(internalCount, userCount); });
    });
}

// A total of 0 clears the panel. For example, counts 3 and 2 give "5 items found (3 …, 2 …)",
// using the two code-base names from the resource file, and a total of 1 says "item".
void frmQuarry::ShowFound(int internalCount, int userCount)
{
    QUARRY_PROC("frmQuarry.ShowFound");
    const CResourceFile& res = CResourceFile::Instance();
    const int total = internalCount + userCount;
    if (total == 0) {
        m_statusFound->clear();
        return;
    }
    m_statusFound->setText(QStringLiteral("%1 %2 found (%3 %4, %5 %6)")
                               .arg(total)
                               .arg(total == 1 ? QStringLiteral("item") : QStringLiteral("items"))
                               .arg(internalCount)
                               .arg(res.strAdlarCode())
                               .arg(userCount)
                               .arg(res.strUserCode()));
}

void frmQuarry::Query()
{
    QUARRY_PROC("frmQuarry.Query");
    ucsb->Query();
}

void frmQuarry::AddBookMark()
{
    QUARRY_PROC("frmQuarry.AddBookMark");
    ucsb->AddBookMark();
}

// Editing and deleting a bookmark go ahead only when VerifyUserWritable passes. Adding one leaves
// that to ucsb.
void frmQuarry::EditBookMark()
{
    QUARRY_PROC("frmQuarry.EditBookMark");
    if (ucsb->VerifyUserWritable())
        ucsb->BookMarks()->EditItem();
}

void frmQuarry::DeleteBookMark()
{
    QUARRY_PROC("frmQuarry.DeleteBookMark");
    if (ucsb->VerifyUserWritable())
        ucsb->BookMarks()->Delete();
}

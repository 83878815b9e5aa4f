/*
 * Tests for the browser window's commands. Each test starts from reset options, a registry user
 * name, a fresh data provider and a frmQuarry window over it. It then shows items by key and
 * checks which menu entries and toolbar buttons are enabled or checked, what the status bar says
 * and what is written back to COptions. Entries and buttons are reached by the window's index
 * numbers, so every expectation depends on how frmQuarry numbers them. The last tests drive real
 * menus with mouse and keys through OpenMenuOf, which needs the window shown.
 */
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "app/CRegistry.h"
#include "browse/frmQuarry.h"
#include "browse/ucDetailPane.h"
#include "browse/ucItems.h"
#include "browse/ucQuarry.h"
#include "platform/Shell.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

class CommandsTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        // Options are reset before anything is built, so no value stored by an earlier test
        // reaches the provider or window created below.
        COptions::Reset();
        LibraryFixture::SetUp();
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                                QStringLiteral("Ann"), CRegistry::KindText);
        provider = std::make_unique<CDataProvider>();
        window = std::make_unique<frmQuarry>(provider.get());
    }
    void TearDown() override
    {
        // The window was given the provider's raw pointer, so it is destroyed first, while that
        // pointer still points to a live provider.
        window.reset();
        provider.reset();
        // Resetting again keeps the options this test stored from leaking into the next one.
        COptions::Reset();
        LibraryFixture::TearDown();
    }
    // Looks the title's id up in the internal database; throughout this file the key flag is true
    // for built-in items and false for rows added to the user database.
    QString BuiltIn(const QString& title) { return MakeKey(IdOf(*provider->InternalDatabase(), title), true); }
    // Puts the item with this key on show in the central view; the enabled states read afterwards
    // follow that item.
    void Show(const QString& key) { window->Central()->SyncToCategoryKey(key, true); }
    bool Menu(int index) { return window->MenuItem(index)->isEnabled(); }
    bool Button(int index) { return window->Button(index)->isEnabled(); }

    ScriptedPrompter prompter;
    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<frmQuarry> window;
};

// The enabling table: menu entry and toolbar button of each command, by the kind of item on show.
TEST_F(CommandsTest, EnablingFollowsTheItemOnShow)
{
    Database& uc = *provider->UserDatabase();
    // The parent arguments chain the rows: the category has parent -1, the class hangs under the
    // category and the member under the class.
    const qint32 cat = AddRow(uc, ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
    const qint32 ucls = AddRow(uc, ItemType::Class, QStringLiteral("CMine"), cat, false, cat, false, false);
    const qint32 member = AddRow(uc, ItemType::Member, QStringLiteral("Go"), ucls, false, cat, false, false, false, 1,
                                 QStringLiteral("Public Sub Go()\r\nEnd Sub"));
    // Without a refresh the central view would not know the three new rows, and Show could not
    // reach them.
    window->Central()->RefreshDatabase();

    struct Row
    {
        const char* name;
        QString key;
        // Export, Print, NewClass, NewMember, CopyMenu, CopyButton, SaveAs, Delete, EditCat, EditClass, EditMember
        bool on[11];
    } rows[] = {
        {"built-in procedure", BuiltIn(QStringLiteral("TrimNulls")), {1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0}},
        {"built-in class", BuiltIn(QStringLiteral("CBuilder")), {1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0}},
        {"built-in category", BuiltIn(QStringLiteral("Strings")), {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"user category", MakeKey(cat, false), {0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0}},
        {"user class", MakeKey(ucls, false), {1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0}},
        {"user member", MakeKey(member, false), {0, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1}},
    };
    // Each pair gives the menu index and button index checked against the column of on at the same
    // position, and zero means that side is skipped. For example, the built-in category row has
    // NewClass on, so menu 8 and button 21 must both be enabled.
    const std::pair<int, int> commands[] = {{2, 17}, {12, 34}, {8, 21}, {9, 22}, {16, 0}, {0, 16},
                                            {5, 18}, {10, 24}, {19, 26}, {20, 27}, {21, 28}};
    for (const Row& r : rows) {
        Show(r.key);
        for (int c = 0; c < 11; ++c) {
            const auto [menu, button] = commands[c];
            if (menu) {
                EXPECT_EQ(Menu(menu), r.on[c]) << r.name << ": menu " << menu;
            }
            if (button) {
                EXPECT_EQ(Button(button), r.on[c]) << r.name << ": button " << button;
            }
        }
        // Bookmark commands wait for a bookmark to be chosen; view commands are always on.
        EXPECT_FALSE(Menu(24));
        EXPECT_FALSE(Button(32));
        EXPECT_TRUE(Menu(52));
        EXPECT_TRUE(Menu(45));
    }
}

TEST_F(CommandsTest, DetailsPageTurnsOffMenuCopyButNotTheButton)
{
    Show(BuiltIn(QStringLiteral("TrimNulls")));
    // Besides switching the pane, ShowDetailView ticks the matching entry and stores the number in
    // COptions, as the next lines check.
    window->ShowDetailView(4);
    EXPECT_FALSE(Menu(16));
    EXPECT_FALSE(Menu(17));
    // Only the menu's copy entries follow the details page; the copy button stays on.
    EXPECT_TRUE(Button(16));
    EXPECT_TRUE(window->MenuItem(34)->isChecked());
    EXPECT_EQ(COptions::Instance().DetailView(), 4);
    window->ShowDetailView(1);
    EXPECT_TRUE(Menu(16));
    EXPECT_FALSE(window->MenuItem(34)->isChecked());
}

TEST_F(CommandsTest, BackIsOffAtStartAndOnAfterTwoItems)
{
    EXPECT_FALSE(Menu(42));
    EXPECT_FALSE(Button(2));
    // Two items are needed because the first one shown has nothing before it to go back to.
    Show(BuiltIn(QStringLiteral("TrimNulls")));
    Show(BuiltIn(QStringLiteral("CountChars")));
    EXPECT_TRUE(Menu(42));
    EXPECT_TRUE(Button(2));
    EXPECT_FALSE(Button(3));
    // The history now holds exactly two items, so after going back there is one item ahead (button
    // 3 on) and none behind (button 2 off).
    window->Button(2)->trigger();
    EXPECT_EQ(window->Central()->KeyOnShow(), BuiltIn(QStringLiteral("TrimNulls")));
    EXPECT_TRUE(Button(3));
    EXPECT_FALSE(Button(2));
}

TEST_F(CommandsTest, ViewButtonsSwitchLibrariesAndKeepTheItem)
{
    const QString trim = BuiltIn(QStringLiteral("TrimNulls"));
    Show(trim);
    EXPECT_TRUE(window->Button(12)->isChecked());
    // Pressing the view that is on changes nothing.
    const int before = window->Central()->Items()->NodeCount();
    // Pressing the checked view again must not reload the tree, so the node count has to match the
    // one taken before.
    window->Button(12)->trigger();
    EXPECT_EQ(window->CodeBase(), 2);
    EXPECT_EQ(window->Central()->Items()->NodeCount(), before);

    window->Button(10)->trigger();
    EXPECT_EQ(window->CodeBase(), 0);
    EXPECT_TRUE(window->Button(10)->isChecked());
    EXPECT_FALSE(window->Button(12)->isChecked());
    // Button 10, menu entry 27 and code base 0 move together, as do button 11, entry 28 and code
    // base 1 below.
    EXPECT_TRUE(window->MenuItem(27)->isChecked());
    EXPECT_EQ(COptions::Instance().CodeBase(), 0);
    // Switching libraries keeps the same key both selected in the tree and on show.
    EXPECT_EQ(window->Central()->SelectedKey(), trim);
    EXPECT_EQ(window->Central()->KeyOnShow(), trim);

    window->MenuItem(28)->trigger();
    EXPECT_EQ(window->CodeBase(), 1);
    EXPECT_TRUE(window->Button(11)->isChecked());
}

TEST_F(CommandsTest, StatusBarShowsTheItemDescriptionAndMenuTips)
{
    // Called only for its effect; the returned database is not used here.
    provider->UserDatabase();
    Show(BuiltIn(QStringLiteral("TrimNulls")));
    EXPECT_TRUE(window->StatusPanel(2)->text().isEmpty());  // the fixture rows have no description
    // Panel 2 holds the item's description, while a hovered menu entry puts its tip in panel 1.
    window->MenuItem(14)->hover();
    EXPECT_EQ(window->StatusPanel(1)->text(), QStringLiteral("Exit"));
}

TEST_F(CommandsTest, ToolbarCanBeHiddenAndTheChoiceIsKept)
{
    // isVisible is true only when the widget and all its ancestors are visible, so the window must
    // be shown before the toolbar can report visible.
    window->show();
    EXPECT_TRUE(window->Toolbar()->isVisible());
    window->MenuItem(48)->trigger();
    EXPECT_FALSE(window->Toolbar()->isVisible());
    // Hiding stores zero in the options; showing again stores a nonzero value rather than a fixed
    // one, hence EXPECT_NE.
    EXPECT_EQ(COptions::Instance().ViewStandardToolbar(), 0);
    window->MenuItem(48)->trigger();
    EXPECT_TRUE(window->Toolbar()->isVisible());
    EXPECT_NE(COptions::Instance().ViewStandardToolbar(), 0);
}

TEST_F(CommandsTest, MenusCarryTheirCaptionsAndShortcuts)
{
    // Captions keep their & mnemonic markers, so the texts are compared with them.
    EXPECT_EQ(window->MenuItem(3)->text(), QStringLiteral("I&mport"));
    EXPECT_EQ(window->MenuItem(45)->text(), QStringLiteral("&Refresh"));
    EXPECT_EQ(window->MenuItem(27)->text(), QStringLiteral("&Adlar Code"));
    EXPECT_EQ(window->Button(10)->toolTip(), QStringLiteral("View Adlar Code"));
    EXPECT_EQ(window->Button(2)->toolTip(), QStringLiteral("Move to previous item"));
    EXPECT_EQ(window->MenuItem(42)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    EXPECT_EQ(window->MenuItem(52)->shortcut(), QKeySequence(QKeySequence::Find));
    EXPECT_EQ(window->MenuItem(45)->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_F(CommandsTest, WebEntriesOpenTheMakersPages)
{
    QList<Shell::Launch> launched;
    // The launcher is replaced so no real program opens; each launch is recorded and reported as
    // successful.
    Shell::SetLauncher([&](const Shell::Launch& l) {
        launched << l;
        return true;
    });
    window->MenuItem(62)->trigger();
    window->MenuItem(65)->trigger();
    // The default launcher is restored before the assertions, so a failing ASSERT that returns
    // early cannot leave the recorder installed.
    Shell::SetLauncher({});
    ASSERT_EQ(launched.size(), 2);
    EXPECT_TRUE(launched.at(0).Target.endsWith(QStringLiteral("/products/qrryook")));
    EXPECT_TRUE(launched.at(1).Target.endsWith(QStringLiteral("/")));
}

namespace
{
// The menu that holds the entry, opened as the user opens it: a click on its title in the menu bar, and for a
// submenu its entry highlighted in the menu above and the Right key.
QMenu* OpenMenuOf(frmQuarry& w, QAction* entry)
{
    // The entry's associated objects include every menu it sits in. The submenu the entry itself
    // opens is skipped, and if several menus remain, the last one found is used.
    QMenu* menu = nullptr;
    for (QObject* holder : entry->associatedObjects()) {
        if (auto* m = qobject_cast<QMenu*>(holder); m && m != entry->menu())
            menu = m;
    }
    if (!menu)
        return nullptr;
    // A submenu is reached by first opening its parent through the same path, recursively up to
    // the menu bar. It returns null if the parent that opens is not this menu's parent widget.
    if (auto* parent = qobject_cast<QMenu*>(menu->parentWidget())) {
        if (OpenMenuOf(w, menu->menuAction()) != parent)
            return nullptr;
        parent->setActiveAction(menu->menuAction());
        QTest::keyClick(parent, Qt::Key_Right);
        return menu->isVisible() ? menu : nullptr;
    }
    QMenuBar* bar = w.menuBar();
    // A top-level menu is opened by clicking the centre of its title in the menu bar; null comes
    // back if no menu became visible.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    return menu->isVisible() ? menu : nullptr;
}
} // namespace

// Choosing the ticked View entry again leaves it ticked, in each of the three sets; choosing another moves the tick.
TEST_F(CommandsTest, ViewEntriesKeepOneTickEachWhateverIsChosen)
{
    window->show();
    // Each inner list is one group of View entries, and exactly one entry per group is expected to
    // be ticked.
    const QList<QList<int>> sets = {{27, 28, 29}, {31, 32, 33, 34}, {36, 37}};
    const auto ticked = [&](const QList<int>& set) {
        QList<int> on;
        for (int index : set)
            if (window->MenuItem(index)->isChecked())
                on << index;
        return on;
    };
    const auto choose = [&](int index) {
        QAction* entry = window->MenuItem(index);
        QMenu* menu = OpenMenuOf(*window, entry);
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    };
    for (const QList<int>& set : sets) {
        const QList<int> before = ticked(set);
        ASSERT_EQ(before.size(), 1);
        choose(before.first());
        EXPECT_EQ(ticked(set), before) << "the ticked entry " << before.first() << " chosen again";
        // The other entry is the first of the set, or the last when the first is the one ticked.
        // For {27, 28, 29}, a tick on 28 gives 27, and a tick on 27 gives 29.
        const int other = set.first() == before.first() ? set.last() : set.first();
        choose(other);
        EXPECT_EQ(ticked(set), QList<int>{other});
        // Choosing the newly ticked entry a second time checks that re-choosing keeps its tick,
        // not just the entry ticked at start.
        choose(other);
        EXPECT_EQ(ticked(set), QList<int>{other});
    }
    // These values come from the entry each group ended on, and are checked both in the window and
    // in the stored options.
    EXPECT_EQ(window->CodeBase(), 0);
    EXPECT_TRUE(window->Button(10)->isChecked());
    EXPECT_EQ(COptions::Instance().DetailView(), 4);
    EXPECT_EQ(window->Central()->DetailPane()->View(), 4);
    EXPECT_EQ(COptions::Instance().OperationsView(), 1);
}

// The status bar says what a highlighted entry does while its menu is open, and nothing once it closes, however it
// closes.
TEST_F(CommandsTest, MenuHoverTextGoesWhenTheMenuCloses)
{
    window->show();
    // Each case opens the menu holding the entry, highlights the entry and closes the menus either
    // with Escape or with a click outside.
    struct Case
    {
        const char* name;
        int entry;
        bool byEscape;
    } cases[] = {{"a submenu of View, closed with Escape", 48, true},
                 {"File, closed with Escape", 14, true},
                 {"View, closed by a click elsewhere", 45, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* entry = window->MenuItem(c.entry);
        QMenu* menu = OpenMenuOf(*window, entry);
        ASSERT_NE(menu, nullptr);
        // Moving the mouse onto the entry highlights it, which must put its tip in status panel 1
        // before the close is tried.
        QTest::mouseMove(menu, menu->actionGeometry(entry).center());
        EXPECT_FALSE(window->StatusPanel(1)->text().isEmpty());
        // Each Escape closes one level of menus; a click outside closes them all.
        for (int level = 0; level < 3 && QApplication::activePopupWidget(); ++level) {
            QWidget* open = QApplication::activePopupWidget();
            if (c.byEscape)
                QTest::keyClick(open, Qt::Key_Escape);
            else
                QTest::mouseClick(open, Qt::LeftButton, {}, open->mapFromGlobal(window->mapToGlobal(QPoint(5, 400))));
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(window->StatusPanel(1)->text().isEmpty()) << window->StatusPanel(1)->text().toStdString();
        // The status bar's temporary message is checked too, since the hover text might sit there
        // instead of in the panel.
        EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    }
}

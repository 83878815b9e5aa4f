#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "app/CRegistry.h"
#include "browse/CHistoryList.h"
#include "browse/frmQuarry.h"
#include "browse/ucDetailInformation.h"
#include "browse/ucDetailPane.h"
#include "browse/ucDetails.h"
#include "browse/ucItems.h"
#include "browse/ucQuarry.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include "browse/frmPrint.h"
#include "platform/ui/CModalRunner.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>

// The central control and the main window over the small fixture libraries.
class NavigationTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        COptions::Reset();
        LibraryFixture::SetUp();
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                                QStringLiteral("Ann"), CRegistry::KindText);
        provider = std::make_unique<CDataProvider>();
        Database& ic = *provider->InternalDatabase();
        trim = MakeKey(IdOf(ic, QStringLiteral("TrimNulls")), true);
        count = MakeKey(IdOf(ic, QStringLiteral("CountChars")), true);
        mod = MakeKey(IdOf(ic, QStringLiteral("modStrings")), true);
        cls = MakeKey(IdOf(ic, QStringLiteral("CBuilder")), true);
        append = MakeKey(IdOf(ic, QStringLiteral("Append")), true);
        length = MakeKey(IdOf(ic, QStringLiteral("Length")), true);
        strings = MakeKey(IdOf(ic, QStringLiteral("Strings")), true);
        ic.Execute(QStringLiteral("SELECT 1"));
    }
    void TearDown() override
    {
        window.reset();
        provider.reset();
        COptions::Reset();
        LibraryFixture::TearDown();
    }
    frmQuarry& Window()
    {
        if (!window)
            window = std::make_unique<frmQuarry>(provider.get());
        return *window;
    }
    // A user module with one procedure, under the built-in category.
    QString AddUserProcedure(const QString& title)
    {
        Database& uc = *provider->UserDatabase();
        const qint32 cat = GetIndex(strings);
        const qint32 umod = AddRow(uc, ItemType::Module, QStringLiteral("modMine"), cat, true, cat, true, false);
        return MakeKey(AddRow(uc, ItemType::Procedure, title, umod, false, cat, true, false, false, 1,
                              QStringLiteral("Sub ") + title + QStringLiteral("()\r\nEnd Sub")),
                       false);
    }

    // A user class with an example and two members, in the built-in category; returns the keys, class first.
    QStringList AddUserClass()
    {
        Database& uc = *provider->UserDatabase();
        const qint32 cat = GetIndex(strings);
        const qint32 ucls = AddRow(uc, ItemType::Class, QStringLiteral("CMine"), cat, true, cat, true, false);
        uc.Execute(QStringLiteral("UPDATE tblItemDetails SET Example = ?, ExampleRtf = ? WHERE ItemID = ?"),
                   {QStringLiteral("Set x = New CMine"), QStringLiteral("Set x = New CMine"), ucls});
        const qint32 first = AddRow(uc, ItemType::Member, QStringLiteral("First"), ucls, false, cat, true, false, false,
                                    1, QStringLiteral("Public Sub First()\r\nEnd Sub"));
        const qint32 second = AddRow(uc, ItemType::Member, QStringLiteral("Second"), ucls, false, cat, true, false,
                                     false, 1, QStringLiteral("Public Sub Second()\r\nEnd Sub"));
        return {MakeKey(ucls, false), MakeKey(first, false), MakeKey(second, false)};
    }
    // A click on the node of key, as the user makes it: its branch opened, the node scrolled into view.
    void Click(const QString& key)
    {
        ucItems* items = Window().Central()->Items();
        QTreeWidget* tree = items->Nodes();
        // The user opens categories, then classes and modules, until the item comes into the tree.
        for (int level = 0; level < 2 && !items->Node(key); ++level) {
            QList<QTreeWidgetItem*> nodes;
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                nodes << tree->topLevelItem(i);
            for (int down = 0; down < level; ++down) {
                QList<QTreeWidgetItem*> children;
                for (QTreeWidgetItem* n : std::as_const(nodes))
                    for (int i = 0; i < n->childCount(); ++i)
                        children << n->child(i);
                nodes = children;
            }
            for (QTreeWidgetItem* n : std::as_const(nodes))
                n->setExpanded(true);
        }
        QTreeWidgetItem* node = items->Node(key);
        ASSERT_NE(node, nullptr) << key.toStdString() << " has no node";
        for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
            up->setExpanded(true);
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    void Press(QAction* action)
    {
        QWidget* button = Window().Toolbar()->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The key of the node the tree has selected, without choosing one when none is.
    QString TreeSelection() { return ucItems::NodeKey(Window().Central()->Items()->Nodes()->currentItem()); }
    QString CodeBox() { return Window().Central()->DetailPane()->CtlCode()->Text(); }

    ScriptedPrompter prompter;
    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<frmQuarry> window;
    QString trim, count, mod, cls, append, length, strings;
};

// Counts the resizes of a widget that come while `holding` says it holds something.
class ResizesWhile : public QObject
{
public:
    ResizesWhile(QWidget* watched, std::function<bool()> holding) : m_holding(std::move(holding))
    {
        watched->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && m_holding())
            ++count;
        return false;
    }

private:
    std::function<bool()> m_holding;
};

// Start-up fills the window when it is shown: then the remembered item is on show, recorded once, with its menus set,
// and the code box never changes size while it holds text (a box lays its text out again at every size it passes
// through while the window is laid out and shown).
TEST_F(NavigationTest, WindowFilledWhenShownShowsItsItemAndLaysTheCodeOutAtItsOwnSize)
{
    COptions::Instance().SetCurrentKey(count);
    window = std::make_unique<frmQuarry>(provider.get(), nullptr, frmQuarry::FirstItems::WhenShown);
    frmQuarry& w = *window;
    EXPECT_TRUE(w.Central()->KeyOnShow().isEmpty()) << "nothing is shown before the window is";
    ucDetailInformation* code = w.Central()->DetailPane()->CtlCode();
    ResizesWhile resized(code->TextBox()->viewport(), [code] { return !code->Text().isEmpty(); });

    w.show();
    EXPECT_EQ(w.Central()->KeyOnShow(), count);
    EXPECT_EQ(TreeSelection(), count);
    EXPECT_TRUE(CodeBox().contains(QStringLiteral("CountChars")));
    EXPECT_EQ(w.History()->CurrentItem().toString(), count);
    EXPECT_FALSE(w.History()->BackEnabled());
    EXPECT_TRUE(w.Button(34)->isEnabled()) << "Print, with an item on show";
    QCoreApplication::processEvents();
    EXPECT_EQ(resized.count, 0);

    // Shown again, it is not filled again.
    w.hide();
    w.Central()->SyncToCategoryKey(trim, true);
    w.show();
    EXPECT_EQ(w.Central()->KeyOnShow(), trim);
    EXPECT_EQ(w.History()->Back().toString(), count);
}

TEST_F(NavigationTest, ShowingAnItemFillsThePaneOnceAndRecordsIt)
{
    ucQuarry* central = Window().Central();
    QSignalSpy shown(central, &ucQuarry::ItemClick);
    central->SyncToCategoryKey(trim, true);
    central->SyncToCategoryKey(trim, true);
    EXPECT_EQ(shown.count(), 1) << "the key on show is not shown again";
    EXPECT_EQ(central->SelectedKey(), trim);
    EXPECT_EQ(central->KeyOnShow(), trim);
    EXPECT_EQ(provider->CurrentItemID(), GetIndex(trim));
    EXPECT_TRUE(central->DetailPane()->CodeRTF().contains(QStringLiteral("TrimNulls")));
    EXPECT_EQ(central->DetailPane()->Title(), QStringLiteral("TrimNulls"));
    EXPECT_EQ(Window().History()->CurrentItem().toString(), trim);
    EXPECT_FALSE(Window().History()->BackEnabled());
}

TEST_F(NavigationTest, BackAndForwardMoveWithoutRecording)
{
    ucQuarry* central = Window().Central();
    for (const QString& key : {trim, count, mod})
        central->SyncToCategoryKey(key, true);
    CHistoryList& history = *Window().History();
    EXPECT_TRUE(history.BackEnabled());
    Window().MoveBack();
    EXPECT_EQ(central->KeyOnShow(), count);
    EXPECT_TRUE(history.ForwardEnabled());
    Window().MoveForward();
    EXPECT_EQ(central->KeyOnShow(), mod);
    EXPECT_FALSE(history.ForwardEnabled());
    Window().MoveBack();
    // Showing a new item after going back drops what lay ahead.
    central->SyncToCategoryKey(cls, true);
    EXPECT_FALSE(history.ForwardEnabled());
    EXPECT_EQ(history.Back(1).toString(), count);
}

TEST_F(NavigationTest, AClassShowsItsMembersAndMembersShareTheClassExample)
{
    ucQuarry* central = Window().Central();
    provider->InternalDatabase(); // the fixture's class has members Length and Append
    central->SyncToCategoryKey(cls, true);
    const QString classCode = central->DetailPane()->CodeRTF();
    EXPECT_TRUE(classCode.startsWith(QStringLiteral("{\\rtf")));
    central->SyncToCategoryKey(append, true);
    const QString exampleAfterFirst = central->DetailPane()->ExampleRtf();
    central->SyncToCategoryKey(length, true);
    EXPECT_EQ(central->DetailPane()->ExampleRtf(), exampleAfterFirst);
}

TEST_F(NavigationTest, PlainViewShowsPlainCode)
{
    COptions::Instance().SetSyntaxHighlight(0);
    ucQuarry* central = Window().Central();
    central->SyncToCategoryKey(trim, true);
    central->DetailPane()->SetView(1);
    EXPECT_EQ(central->DetailPane()->Code(),
              QStringLiteral("Public Function TrimNulls(s As String) As String\r\nEnd Function"));
    central->SyncToCategoryKey(mod, true);
    EXPECT_TRUE(central->DetailPane()->Code().contains(QStringLiteral("Option Explicit")));
    EXPECT_TRUE(central->DetailPane()->Code().contains(QStringLiteral("CountChars")));
}

TEST_F(NavigationTest, VanishedItemOffersARefresh)
{
    const QString mine = AddUserProcedure(QStringLiteral("Gone"));
    ucQuarry* central = Window().Central();
    central->SyncToCategoryKey(trim, true);
    // Another user deletes it after our tree was loaded.
    provider->UserDatabase()->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE ItemID = ?"), {GetIndex(mine)});
    prompter.answers << Msg::No;
    central->SyncToCategoryKey(mine, true);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text,
              QStringLiteral("The item cannot be found.\r\n\r\nIt may have been added or deleted after you started "
                             "this program.\r\nWould you like to refresh Quarry?"));
    EXPECT_EQ(prompter.messages.first().style & 0x7, Msg::YesNo);
    EXPECT_TRUE(central->KeyOnShow().isEmpty()) << "the pane is empty, so nothing is on show";
    EXPECT_TRUE(central->DetailPane()->CodeRTF().isEmpty());
    EXPECT_EQ(Window().History()->CurrentItem().toString(), trim) << "nothing new was recorded";
}

TEST_F(NavigationTest, UserItemInTheBuiltInViewSwitchesToBoth)
{
    const QString mine = AddUserProcedure(QStringLiteral("Mine"));
    COptions::Instance().SetCodeBase(0);
    frmQuarry& w = Window();
    EXPECT_EQ(w.CodeBase(), 0);
    w.Central()->SyncToCategoryKey(mine, true);
    EXPECT_EQ(w.CodeBase(), 2);
    EXPECT_EQ(COptions::Instance().CodeBase(), 2);
    EXPECT_EQ(w.Central()->KeyOnShow(), mine);
    EXPECT_EQ(w.Central()->SelectedKey(), mine);
}

TEST_F(NavigationTest, RefreshShowsTheSameItemAgainOrTheEmptyRoot)
{
    ucQuarry* central = Window().Central();
    const QString mine = AddUserProcedure(QStringLiteral("Fresh"));
    central->SyncToCategoryKey(trim, true);
    central->RefreshDatabase();
    EXPECT_EQ(central->KeyOnShow(), trim);
    EXPECT_TRUE(central->Items()->SelectNodeKey(mine)) << "rows added since the start appear after a refresh";

    // User-only view of an empty library: a single root " (User)".
    provider->UserDatabase()->Execute(QStringLiteral("DELETE FROM tblItemDetails"));
    Window().ShowCodeBase(1);
    central->RefreshDatabase();
    auto* tree = central->Items()->findChild<QTreeWidget*>();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("No User Code Exists (User)"));
}

TEST_F(NavigationTest, StartShowsTheRememberedItemAndUnloadRemembersTheSelection)
{
    COptions::Instance().SetCurrentKey(count);
    frmQuarry& w = Window();
    EXPECT_EQ(w.Central()->KeyOnShow(), count);
    w.Central()->SyncToCategoryKey(append, true);
    w.close();
    EXPECT_EQ(COptions::Instance().CurrentKey(), append);
}

// The user-only view cannot select a built-in item, so a remembered built-in item is not shown: the pane, the history,
// the stored current key and Print all follow what the tree selects.
TEST_F(NavigationTest, UserViewAtStartShowsOnlyWhatTheTreeSelects)
{
    const QStringList user = AddUserClass();
    COptions::Instance().SetCodeBase(1);
    COptions::Instance().SetCurrentKey(trim);
    frmQuarry& w = Window();
    w.show();
    ucQuarry* central = w.Central();
    EXPECT_EQ(w.CodeBase(), 1);
    EXPECT_EQ(central->KeyOnShow(), TreeSelection());
    EXPECT_TRUE(TreeSelection().isEmpty());
    EXPECT_TRUE(central->DetailPane()->Title().isEmpty());
    EXPECT_TRUE(CodeBox().isEmpty());
    EXPECT_FALSE(w.History()->CurrentItem().isValid()) << "nothing shown, nothing recorded";
    EXPECT_FALSE(w.Button(34)->isEnabled());
    EXPECT_FALSE(w.MenuItem(12)->isEnabled());

    // The user's own member, clicked: shown, selected, recorded, printed, remembered.
    Click(user.at(1));
    EXPECT_EQ(TreeSelection(), user.at(1));
    EXPECT_EQ(central->KeyOnShow(), user.at(1));
    EXPECT_EQ(w.History()->CurrentItem().toString(), user.at(1));
    QString printed;
    CModalRunner::SetScript([&](QDialog& dialog) {
        if (auto* print = qobject_cast<frmPrint*>(&dialog))
            printed = print->Title();
        return int(QDialog::Rejected);
    });
    Press(w.Button(34));
    CModalRunner::SetScript({});
    EXPECT_EQ(printed, QStringLiteral("First"));
    w.close();
    EXPECT_EQ(COptions::Instance().CurrentKey(), user.at(1));
}

// Expand with nothing selected acts on the first node (or the one that has the focus), and shows it.
TEST_F(NavigationTest, ExpandWithNothingSelectedShowsTheNodeItOpens)
{
    COptions::Instance().SetCurrentKey(QString());
    frmQuarry& w = Window();
    w.show();
    ucQuarry* central = w.Central();
    auto* nodes = central->Items()->Nodes();
    ASSERT_TRUE(central->KeyOnShow().isEmpty());
    // The tree taking the focus gives it a current row, though not a selected one.
    nodes->setFocus();
    Press(w.Button(7));
    QTreeWidgetItem* opened = nodes->currentItem();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isExpanded());
    EXPECT_TRUE(opened->isSelected());
    EXPECT_EQ(central->KeyOnShow(), ucItems::NodeKey(opened));
}

// Back to an item the view leaves out shows both libraries, as a click on it would; the tree selects what is shown.
TEST_F(NavigationTest, BackToAnItemOutsideTheViewShowsBothLibraries)
{
    const QStringList user = AddUserClass();
    frmQuarry& w = Window();
    w.show();
    ucQuarry* central = w.Central();
    Click(trim);
    Click(user.at(1));
    Press(w.Button(11));
    ASSERT_EQ(w.CodeBase(), 1);
    EXPECT_EQ(central->KeyOnShow(), user.at(1));
    Press(w.Button(2));
    EXPECT_EQ(w.CodeBase(), 2);
    EXPECT_TRUE(w.Button(12)->isChecked());
    EXPECT_EQ(central->KeyOnShow(), trim);
    EXPECT_EQ(TreeSelection(), trim);
    EXPECT_EQ(central->DetailPane()->Title(), QStringLiteral("TrimNulls"));
}

// After No to the vanished-item question nothing is on show: the class's example is read again for its members, and
// the item shown before can be shown again.
TEST_F(NavigationTest, NoToTheVanishedItemQuestionForgetsWhatWasOnShow)
{
    const QStringList user = AddUserClass();
    const QString gone = AddUserProcedure(QStringLiteral("Gone"));
    frmQuarry& w = Window();
    w.show();
    ucQuarry* central = w.Central();
    Click(user.at(1));
    ASSERT_TRUE(central->DetailPane()->ExampleRtf().contains(QStringLiteral("New CMine")));
    // Another user deletes the item while its node is in the tree.
    ASSERT_NE(central->Items()->Node(gone), nullptr);
    provider->UserDatabase()->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE ItemID = ?"), {GetIndex(gone)});
    prompter.answers << Msg::No;
    Click(gone);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(central->DetailPane()->ExampleRtf().isEmpty());
    EXPECT_FALSE(w.Button(34)->isEnabled()) << "nothing is on show to print";
    EXPECT_FALSE(w.Button(16)->isEnabled());

    Click(user.at(2));
    EXPECT_EQ(central->KeyOnShow(), user.at(2));
    EXPECT_TRUE(central->DetailPane()->ExampleRtf().contains(QStringLiteral("New CMine")))
        << "the member shows its class's example again";
    Click(user.at(1));
    EXPECT_EQ(central->KeyOnShow(), user.at(1));
    prompter.answers << Msg::No;
    Click(gone);
    Click(user.at(1));
    EXPECT_EQ(central->KeyOnShow(), user.at(1)) << "the item shown before the question can be shown again";
    EXPECT_EQ(central->DetailPane()->Title(), QStringLiteral("First"));
    EXPECT_EQ(prompter.messages.size(), 2);
}

// An empty user-only view shows an empty pane with nothing to print, copy or export, and its root is no item.
TEST_F(NavigationTest, EmptyUserViewShowsNothingAndItsRootDoesNothing)
{
    frmQuarry& w = Window();
    w.show();
    ucQuarry* central = w.Central();
    Click(trim);
    ASSERT_FALSE(CodeBox().isEmpty() && central->DetailPane()->CodeRTF().isEmpty());
    Press(w.Button(11));
    ASSERT_EQ(w.CodeBase(), 1);
    const auto nothingOnShow = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(central->KeyOnShow().isEmpty());
        EXPECT_TRUE(CodeBox().isEmpty());
        EXPECT_TRUE(central->DetailPane()->CodeRTF().isEmpty());
        EXPECT_TRUE(central->DetailPane()->Title().isEmpty());
        for (int menu : {2, 12, 16, 5})
            EXPECT_FALSE(w.MenuItem(menu)->isEnabled()) << "menu " << menu;
        for (int button : {17, 34, 16, 18})
            EXPECT_FALSE(w.Button(button)->isEnabled()) << "button " << button;
        EXPECT_TRUE(prompter.messages.isEmpty());
    };
    nothingOnShow("after the switch");
    Click(QStringLiteral("None"));
    nothingOnShow("after a click on the root");

    // A refresh puts up the root of an empty library again; a click on it asks nothing.
    Press(w.Button(5));
    auto* tree = central->Items()->Nodes();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    Click(ucItems::NodeKey(tree->topLevelItem(0)));
    nothingOnShow("after a click on the root after a refresh");
}

// A refresh, a change of view and a switch to both libraries show the item on show again; the history records it
// once, so Back leads to the item before it at once.
TEST_F(NavigationTest, ShowingTheSameItemAgainAddsNoStepToTheHistory)
{
    const QString mine = AddUserProcedure(QStringLiteral("Mine"));
    frmQuarry& w = Window();
    w.show();
    ucQuarry* central = w.Central();
    Click(trim);
    Click(count);
    const auto backLeadsTo = [&](const QString& key, const char* after) {
        SCOPED_TRACE(after);
        ASSERT_TRUE(w.Button(2)->isEnabled());
        Press(w.Button(2));
        EXPECT_EQ(central->KeyOnShow(), key);
        Press(w.Button(3));
    };
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(central->KeyOnShow(), count);
    backLeadsTo(trim, "F5");
    Press(w.Button(10));
    ASSERT_EQ(w.CodeBase(), 0);
    EXPECT_EQ(central->KeyOnShow(), count);
    backLeadsTo(trim, "a change of view");
    central->SyncToCategoryKey(mine, true);
    ASSERT_EQ(w.CodeBase(), 2);
    EXPECT_EQ(central->KeyOnShow(), mine);
    backLeadsTo(count, "a switch to both libraries");
}

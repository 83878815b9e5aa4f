/*
 * Tests for the ucItems browser tree, run against a fixture that builds a built-in and a user item
 * library and a CDataProvider over both. TreeTest makes a fresh provider and tree for each test.
 * It collects every error the tree reports into `errors`, and TearDown fails the test if any were
 * reported. The tests cover several behaviours: lazy loading behind "Dummy" placeholder children,
 * merging user rows under their built-in ancestors, adding, selecting and removing nodes by key,
 * expand and collapse, mouse and key handling, the context menu and its signals, and the display
 * styles. The small helpers walk the tree by hand, so each assertion sees exactly the nodes the
 * widget holds.
 */
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CQuarryError.h"
#include "browse/frmStatus.h"
#include "browse/ucItems.h"
#include "browse/ui/modTreeIcons.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTreeWidget>

#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Gives googletest a readable form for a QString in failure messages: the text in double quotes.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Prints a QStringList as its items joined by ", " inside brackets, so a failed list comparison
// shows both lists in full.
static void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace
{
// The message handed to every user load; the progress test checks that the status window shows
// this same text.
const QString LoadingMessage = QStringLiteral("Loading User Database");

// Collects the column-0 text of the direct children, in the tree's own order; an unread
// placeholder shows up here as "Dummy".
QStringList ChildTexts(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// Takes the list by value, so sorting for an order-free comparison never reorders the caller's
// list.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// Every node of the tree, depth first.
QList<QTreeWidgetItem*> AllNodes(const QTreeWidget* tree)
{
    // Uses an explicit stack: a node is recorded when popped, and its children are pushed so that
    // the first child is popped next, giving a pre-order walk.
    QList<QTreeWidgetItem*> nodes;
    QList<QTreeWidgetItem*> pending;
    // Top-level items are pushed last to first so that takeLast yields the first one first. With
    // roots Files and Strings, pending is [Strings, Files]; Files comes out, and its children are
    // pushed and handled before Strings is reached.
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
        pending << tree->topLevelItem(i);
    while (!pending.isEmpty()) {
        QTreeWidgetItem* node = pending.takeLast();
        nodes << node;
        for (int i = node->childCount() - 1; i >= 0; --i)
            pending << node->child(i);
    }
    return nodes;
}

// Counts every row of tblItemDetails in one database, so a fully expanded tree can be checked
// against the sum of both libraries.
int RowCount(Database& db)
{
    auto rs = db.OpenRecordset(QStringLiteral("SELECT count(*) FROM tblItemDetails"), RecordsetType::Snapshot);
    return int(rs->Field(0).toLongLong());
}

// Counts the nodes carrying one key; the tests expect 1, which shows that loading or adding never
// makes a second node for the same item.
int CountKey(const QTreeWidget* tree, const QString& key)
{
    int n = 0;
    for (const QTreeWidgetItem* node : AllNodes(tree))
        n += ucItems::NodeKey(node) == key ? 1 : 0;
    return n;
}

// QIcon::cacheKey values match only when two icons share data, so comparing against
// modTreeIcons::TreeIcon(name).cacheKey() passes only if the node holds the icon that TreeIcon
// returns for that name.
qint64 IconKey(const QTreeWidgetItem* node)
{
    return node->data(0, Qt::DecorationRole).value<QIcon>().cacheKey();
}

// Records the text argument of every emission of one signal.
class Heard : public QStringList
{
public:
    // Connects a lambda that appends each emitted text to this list. Copying is deleted because
    // the lambda captures `this`: a copy would not receive signals, and the original would still
    // be written after it was gone.
    template <typename Signal>
    Heard(ucItems* sender, Signal signal)
        : m_connection(QObject::connect(sender, signal, [this](const QString& text) { append(text); }))
    {
    }
    // Disconnects on destruction, so a signal raised after the spy goes out of scope cannot write
    // into a destroyed list.
    ~Heard() { QObject::disconnect(m_connection); }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;

private:
    // The one connection made in the constructor.
    QMetaObject::Connection m_connection;
};

// Ids of the user rows that AddUserRows makes.
struct UserRows
{
    qint32 category = 0;    // "My Stuff", a user category
    qint32 module = 0;      // "modMine" in it
    qint32 declaration = 0; // its declarations section
    qint32 helper = 0;      // "Helper", a procedure of modMine
    qint32 cls = 0;         // "CUserThing", a user class in the built-in category "Strings"
    qint32 size = 0;        // "Size", a property of CUserThing
    qint32 myProc = 0;      // "MyProc", a user procedure in the built-in module "modStrings"
};
} // namespace

// Each test gets newly built databases, options and widgets, so no state from one test leaks into
// the next.
class TreeTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        // Options are reset before the fixture builds its libraries, so the load runs under
        // default settings such as the code base.
        COptions::Reset();
        LibraryFixture::SetUp();
        // Answers any request for a user name with "Tester", so no dialog can block the run.
        COptions::SetUserNameAsker([](const QString&) { return QStringLiteral("Tester"); });
        CErrHandler::Instance().Reset();
        // Formats each reported error as "number source text" and keeps it for TearDown, instead
        // of letting it be shown.
        CErrHandler::Instance().SetPresenter([this](long number, const QString& source, const QString& text) {
            errors << QStringLiteral("%1 %2 %3").arg(number).arg(source, text);
        });
        // The provider is made before the tree, which is built around a pointer to it.
        provider = std::make_unique<CDataProvider>();
        tree = std::make_unique<ucItems>(provider.get());
        // Gives the widget a real size, so row rectangles, hit tests and viewport grabs have room
        // to work with.
        tree->resize(320, 480);
        // The inner QTreeWidget belongs to the tree; the tests use it to walk nodes and send
        // events, and never delete it.
        tvw = tree->Nodes();
    }

    void TearDown() override
    {
        // Checked before anything is torn down, so an error from any step of the test, including a
        // quiet one, fails it here.
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        // The tree goes first because it holds a pointer to the provider.
        tree.reset();
        provider.reset();
        // The presenter lambda captures this fixture, so it is cleared before the fixture is
        // destroyed.
        CErrHandler::Instance().SetPresenter(nullptr);
        COptions::Reset();
        COptions::SetUserNameAsker(nullptr);
        LibraryFixture::TearDown();
    }

    // The provider's built-in library; IdOf looks titles up in it.
    Database& IC() { return *provider->InternalDatabase(); }
    // The provider's user library; AddRow and the raw SQL in the tests write here.
    Database& UC() { return *provider->UserDatabase(); }
    // The tree key of the built-in row with this title. MakeKey's flag picks the library; the
    // AddItem test shows that user id 0 gets the key "U0".
    QString IKey(const QString& title) { return MakeKey(IdOf(IC(), title), true); }
    // The node holding that built-in item, or nullptr if the tree has not made it.
    QTreeWidgetItem* I(const QString& title) { return tree->Node(IKey(title)); }
    // The node of a user item, or nullptr if the tree has not made it.
    QTreeWidgetItem* U(qint32 id) { return tree->Node(MakeKey(id, false)); }

    // Writes seven user rows that hang off both user and built-in parents. Parents are added
    // before their children, so each child can use the id just returned. The built-in parents are
    // found by title.
    UserRows AddUserRows()
    {
        const qint32 strings = IdOf(IC(), QStringLiteral("Strings"));
        const qint32 modStrings = IdOf(IC(), QStringLiteral("modStrings"));
        UserRows r;
        // A parent id of -1 makes the category a top-level item.
        r.category =
            AddRow(UC(), ItemType::Category, QStringLiteral("My Stuff"), -1, false, -1, false, false, false, 0);
        r.module =
            AddRow(UC(), ItemType::Module, QStringLiteral("modMine"), r.category, false, r.category, false, false);
        r.declaration = AddRow(UC(), ItemType::Procedure, QStringLiteral("(Declarations)"), r.module, false, r.category,
                               false, false, true, 0);
        r.helper =
            AddRow(UC(), ItemType::Procedure, QStringLiteral("Helper"), r.module, false, r.category, false, false);
        // Here the parent is the built-in "Strings", and the flag after the parent id is true, as
        // it is for MyProc under modStrings. The user module above has a user parent and passes
        // false.
        r.cls = AddRow(UC(), ItemType::Class, QStringLiteral("CUserThing"), strings, true, strings, true, false);
        r.size = AddRow(UC(), ItemType::Property, QStringLiteral("Size"), r.cls, false, strings, true, false);
        r.myProc = AddRow(UC(), ItemType::Procedure, QStringLiteral("MyProc"), modStrings, true, strings, true, false);
        return r;
    }

    // Builds only the built-in tree: its top-level categories, each holding a placeholder.
    void LoadInternal() { tree->LoadBrowserTreeInternal(*provider->TreeItems()); }
    void AppendUser()
    {
        // The row set is kept in a local, so it stays alive for the whole call that reads it.
        const auto rows = provider->UserTreeItems();
        tree->AppendBrowserTreeUser(*rows, LoadingMessage);
    }
    // Built-in nodes first, then user rows added on top. Calling it again rebuilds the tree, which
    // the user-module test uses to start over between steps.
    void LoadBoth()
    {
        LoadInternal();
        AppendUser();
    }

    ScriptedPrompter prompter;
    // Texts of errors reported during the test, in the form "number source text".
    QStringList errors;
    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<ucItems> tree;
    QTreeWidget* tvw = nullptr;
};

// --- loading and lazy expansion

TEST_F(TreeTest, BuiltInLoadShowsBareCategoriesEachWithAPlaceholder)
{
    // The built-in library has just the two categories, Files and Strings.
    LoadInternal();
    ASSERT_EQ(tvw->topLevelItemCount(), 2);
    // Placeholders take no part in NodeCount, so only the two category keys are counted.
    EXPECT_EQ(tree->NodeCount(), 2) << "placeholders carry no key";
    for (int i = 0; i < tvw->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* category = tvw->topLevelItem(i);
        SCOPED_TRACE(category->text(0).toStdString());
        EXPECT_EQ(ucItems::NodeKey(category), IKey(category->text(0)));
        EXPECT_EQ(ucItems::NodeImage(category), QStringLiteral("CatClosed"));
        // NodeTag stays false until a node's children have been read.
        EXPECT_FALSE(ucItems::NodeTag(category));
        // One placeholder child gives each unread category an expander before anything under it is
        // loaded.
        ASSERT_EQ(category->childCount(), 1);
        const QTreeWidgetItem* placeholder = category->child(0);
        EXPECT_EQ(ucItems::NodeKey(placeholder), QString());
        EXPECT_EQ(placeholder->text(0), QStringLiteral("Dummy"));
        EXPECT_EQ(ucItems::NodeImage(placeholder), QStringLiteral("Module"));
    }
    EXPECT_EQ(tvw->topLevelItem(0)->text(0), QStringLiteral("Files"));
    EXPECT_EQ(tvw->topLevelItem(1)->text(0), QStringLiteral("Strings"));
}

TEST_F(TreeTest, FirstExpansionLoadsChildrenOnceAndDropsThePlaceholder)
{
    LoadInternal();
    QTreeWidgetItem* strings = I(QStringLiteral("Strings"));
    ASSERT_NE(strings, nullptr);
    // Expanding triggers the read: the placeholder is replaced by the real children, and the
    // category is tagged as loaded.
    strings->setExpanded(true);
    EXPECT_EQ(ChildTexts(strings), QStringList({QStringLiteral("CBuilder"), QStringLiteral("modStrings")}));
    EXPECT_TRUE(ucItems::NodeTag(strings));
    // Second-level nodes arrive unread, each with its own placeholder, so they can be opened in
    // turn.
    for (int i = 0; i < strings->childCount(); ++i) {
        const QTreeWidgetItem* child = strings->child(i);
        EXPECT_FALSE(ucItems::NodeTag(child));
        ASSERT_EQ(child->childCount(), 1) << child->text(0).toStdString();
        EXPECT_EQ(ucItems::NodeKey(child->child(0)), QString());
    }

    QTreeWidgetItem* mod = I(QStringLiteral("modStrings"));
    mod->setExpanded(true);
    EXPECT_EQ(ChildTexts(mod), QStringList({QStringLiteral("(Declarations)"), QStringLiteral("CountChars"),
                                            QStringLiteral("TrimNulls")}));
    EXPECT_TRUE(ucItems::NodeTag(mod));
    // Third-level items come tagged as loaded and with no children, since nothing lies below them.
    for (int i = 0; i < mod->childCount(); ++i) {
        EXPECT_TRUE(ucItems::NodeTag(mod->child(i)));
        EXPECT_EQ(mod->child(i)->childCount(), 0) << "the third level gets no placeholder";
    }

    // A loaded node never reads again: a child removed from the tree stays away after the next expansion.
    tree->RemoveItem(IdOf(IC(), QStringLiteral("CountChars")), true);
    // Collapsing and expanding both levels again rereads nothing, because their tags are set, so
    // CountChars stays gone.
    strings->setExpanded(false);
    strings->setExpanded(true);
    mod->setExpanded(false);
    mod->setExpanded(true);
    EXPECT_EQ(ChildTexts(strings), QStringList({QStringLiteral("CBuilder"), QStringLiteral("modStrings")}));
    EXPECT_EQ(ChildTexts(mod), QStringList({QStringLiteral("(Declarations)"), QStringLiteral("TrimNulls")}));
}

TEST_F(TreeTest, PicturesFollowTheItemType)
{
    const UserRows user = AddUserRows();
    LoadBoth();
    // Expand-all makes every node, so each key in the table can be looked up.
    tree->TreeExpandCollapse(true);
    const struct
    {
        QString key;
        const char* image;
    } cases[] = {
        {IKey(QStringLiteral("Strings")), "CatClosed"},
        {IKey(QStringLiteral("modStrings")), "Module"},
        {IKey(QStringLiteral("(Declarations)")), "Declarations"},
        {IKey(QStringLiteral("TrimNulls")), "Procedure"},
        {IKey(QStringLiteral("CBuilder")), "Class"},
        {IKey(QStringLiteral("Append")), "Member"},
        {IKey(QStringLiteral("Length")), "Property"},
        {MakeKey(user.category, false), "CatClosed"},
        {MakeKey(user.module, false), "Module"},
        {MakeKey(user.declaration, false), "Declarations"},
        {MakeKey(user.cls, false), "Class"},
        {MakeKey(user.size, false), "Property"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const QTreeWidgetItem* node = tree->Node(c.key);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(ucItems::NodeImage(node), QLatin1String(c.image));
        // What is drawn: the picture of the key, except that an open category shows the open folder.
        const QString shown =
            QLatin1String(c.image) == QLatin1String("CatClosed") && node->isExpanded() ? "CatOpen" : c.image;
        // An expanded category is compared against "CatOpen"; every other node is compared against
        // the picture named by its key.
        EXPECT_EQ(IconKey(node), modTreeIcons::TreeIcon(shown).cacheKey());
    }
    // Collapsing swaps the category back to the closed-folder icon.
    QTreeWidgetItem* strings = I(QStringLiteral("Strings"));
    strings->setExpanded(false);
    EXPECT_EQ(IconKey(strings), modTreeIcons::TreeIcon(QStringLiteral("CatClosed")).cacheKey());
}

TEST_F(TreeTest, UserItemsBringInTheirBuiltInAncestorsAndExpansionDoesNotDoubleThem)
{
    const UserRows user = AddUserRows();
    LoadBoth();

    // modStrings exists before any expansion, because MyProc needs its parent, and it holds only
    // that user child.
    QTreeWidgetItem* mod = I(QStringLiteral("modStrings"));
    ASSERT_NE(mod, nullptr) << "the user procedure's built-in module is brought in";
    EXPECT_EQ(ChildTexts(mod), QStringList({QStringLiteral("MyProc (User)")}));
    // A user module's items are made when it is opened.
    tree->Node(MakeKey(user.module, false))->setExpanded(true);
    EXPECT_EQ(Sorted(ChildTexts(tree->Node(MakeKey(user.module, false)))),
              QStringList({QStringLiteral("(Declarations) (User)"), QStringLiteral("Helper (User)")}));
    EXPECT_EQ(tree->Node(MakeKey(user.category, false))->text(0), QStringLiteral("My Stuff (User)"));
    // The user class under Strings arrives unread.
    EXPECT_FALSE(ucItems::NodeTag(U(user.cls)));

    QTreeWidgetItem* strings = I(QStringLiteral("Strings"));
    // Opening Strings adds the built-in children next to the user node already there. The lists
    // are sorted because the order of user and built-in children is not asserted.
    strings->setExpanded(true);
    EXPECT_EQ(Sorted(ChildTexts(strings)), QStringList({QStringLiteral("CBuilder"), QStringLiteral("CUserThing (User)"),
                                                        QStringLiteral("modStrings")}));
    // The built-in read finds modStrings already present and keeps the existing node.
    EXPECT_EQ(CountKey(tvw, IKey(QStringLiteral("modStrings"))), 1);
    EXPECT_EQ(ChildTexts(mod), QStringList({QStringLiteral("MyProc (User)")})) << "no placeholder for a present node";

    // Opening modStrings now reads its built-in procedures in beside MyProc, four children in all.
    mod->setExpanded(true);
    EXPECT_EQ(Sorted(ChildTexts(mod)), QStringList({QStringLiteral("(Declarations)"), QStringLiteral("CountChars"),
                                                    QStringLiteral("MyProc (User)"), QStringLiteral("TrimNulls")}));
}

TEST_F(TreeTest, UserOnlyViewLoadsNoBuiltInChildren)
{
    // Code base 1 loads the tree from user rows alone, through LoadBrowserTreeUser.
    COptions::Instance().SetCodeBase(1);
    const UserRows user = AddUserRows();
    const auto rows = provider->UserTreeItems();
    tree->LoadBrowserTreeUser(*rows, LoadingMessage);

    QStringList roots;
    for (int i = 0; i < tvw->topLevelItemCount(); ++i)
        roots << tvw->topLevelItem(i)->text(0);
    // Only categories that hold user content appear, so the built-in "Files" is absent.
    EXPECT_EQ(Sorted(roots), QStringList({QStringLiteral("My Stuff (User)"), QStringLiteral("Strings")}));

    QTreeWidgetItem* strings = I(QStringLiteral("Strings"));
    QTreeWidgetItem* mod = I(QStringLiteral("modStrings"));
    ASSERT_NE(strings, nullptr);
    ASSERT_NE(mod, nullptr);
    // Expanding here reads no built-in children, so CBuilder, CountChars and TrimNulls never
    // appear, yet both nodes are still tagged as loaded.
    strings->setExpanded(true);
    mod->setExpanded(true);
    EXPECT_EQ(Sorted(ChildTexts(strings)),
              QStringList({QStringLiteral("CUserThing (User)"), QStringLiteral("modStrings")}));
    EXPECT_EQ(ChildTexts(mod), QStringList({QStringLiteral("MyProc (User)")}));
    EXPECT_TRUE(ucItems::NodeTag(strings));
    EXPECT_TRUE(ucItems::NodeTag(mod));
    // Size is present without CUserThing being opened.
    EXPECT_NE(U(user.size), nullptr);
}

TEST_F(TreeTest, RowsWhoseParentIsGoneAreLeftOutAndTheRestLoads)
{
    const UserRows user = AddUserRows();
    // Both rows name a parent id, 9999, that neither library holds. TearDown also requires that
    // skipping them reports no error.
    AddRow(UC(), ItemType::Procedure, QStringLiteral("Orphan"), 9999, false, -1, false, false);
    AddRow(UC(), ItemType::Procedure, QStringLiteral("Orphan of built-in"), 9999, true, -1, false, false);
    LoadBoth();
    EXPECT_NE(U(user.helper), nullptr);
    EXPECT_NE(U(user.myProc), nullptr);
    EXPECT_EQ(tree->Node(MakeKey(IdOf(UC(), QStringLiteral("Orphan")), false)), nullptr);
    EXPECT_EQ(tree->Node(MakeKey(IdOf(UC(), QStringLiteral("Orphan of built-in")), false)), nullptr);
}

TEST_F(TreeTest, TheItemsOfAUserModuleAreReadWhenItIsOpenedOrAskedFor)
{
    const UserRows user = AddUserRows();
    LoadBoth();
    // Baseline count, taken before the damaged rows exist.
    const int counted = tree->NodeCount();
    // A loop in damaged data (two modules, each the other's parent) is left out and never counted.
    const qint32 loopA =
        AddRow(UC(), ItemType::Module, QStringLiteral("LoopA"), user.category, false, user.category, false, false);
    const qint32 loopB =
        AddRow(UC(), ItemType::Module, QStringLiteral("LoopB"), loopA, false, user.category, false, false);
    // Points LoopA at LoopB while LoopB already points at LoopA, closing a cycle.
    UC().Execute(QStringLiteral("UPDATE tblItemDetails SET ParentID = ? WHERE ItemID = ?"), {loopB, loopA});
    // The reload replaces the tree; an unchanged count shows that neither loop module was added.
    LoadBoth();
    EXPECT_EQ(tree->NodeCount(), counted);
    EXPECT_EQ(U(loopA), nullptr);

    // The module as drawn: it can be opened, and opening it reads its items in the tree's order.
    QTreeWidgetItem* category = nullptr;
    for (int i = 0; i < tvw->topLevelItemCount(); ++i)
        if (ucItems::NodeKey(tvw->topLevelItem(i)) == MakeKey(user.category, false))
            category = tvw->topLevelItem(i);
    ASSERT_NE(category, nullptr);
    category->setExpanded(true);
    // The category holds only modMine; the loop modules under it are left out.
    ASSERT_EQ(ChildTexts(category), QStringList({QStringLiteral("modMine (User)")}));
    QTreeWidgetItem* module = category->child(0);
    EXPECT_EQ(ChildTexts(module), QStringList({QStringLiteral("Dummy")})) << "a placeholder until it is opened";
    module->setExpanded(true);
    EXPECT_EQ(ChildTexts(module),
              QStringList({QStringLiteral("(Declarations) (User)"), QStringLiteral("Helper (User)")}));
    // The two items are counted only once they are read, so the baseline did not include them.
    EXPECT_EQ(tree->NodeCount(), counted + 2);
    module->setExpanded(false);
    module->setExpanded(true);
    EXPECT_EQ(module->childCount(), 2) << "read once";

    // Asked for by key (a search result, a bookmark), an item of a module not opened yet is found.
    LoadBoth();
    // Looking up a key inside an unopened module reads that module's items, and the node comes
    // back under its module.
    ASSERT_NE(U(user.helper), nullptr);
    EXPECT_EQ(U(user.helper)->parent(), U(user.module));
    EXPECT_TRUE(tree->SelectNodeKey(MakeKey(user.declaration, false)));

    // A new item under a module not opened yet comes after the module's own items, once.
    LoadBoth();
    const qint32 later =
        AddRow(UC(), ItemType::Procedure, QStringLiteral("Later"), user.module, false, user.category, false, false);
    // AddItem on an unread module first reads the module's own items and then adds Later, so the
    // module shows three real items instead of a placeholder and Later.
    ASSERT_NE(tree->AddItem(later, false, user.module, QStringLiteral("Later"), ItemType::Procedure, false, false),
              nullptr);
    EXPECT_EQ(ChildTexts(U(user.module)),
              QStringList({QStringLiteral("(Declarations) (User)"), QStringLiteral("Helper (User)"),
                           QStringLiteral("Later (User)")}));

    // Removing a category takes its modules, whose items were never read, with it.
    LoadBoth();
    tree->RemoveNode(MakeKey(user.category, false));
    EXPECT_EQ(U(user.helper), nullptr);
    EXPECT_EQ(U(user.module), nullptr);
    // Only the category and the module were counted, so the count drops by two; the module's
    // unread items never entered the count.
    EXPECT_EQ(tree->NodeCount(), counted - 2);
}

TEST_F(TreeTest, UserLoadReportsProgressEveryFiftyRows)
{
    // Watches for the progress window and records every position its bar is given.
    class StatusWatcher : public QObject
    {
    public:
        // When a frmStatus is shown, records its message and range and starts logging every value
        // its bar takes.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show) {
                if (auto* status = qobject_cast<frmStatus*>(watched)) {
                    ++shown;
                    message = status->Message();
                    min = status->Min();
                    max = status->Max();
                    // The bar is found by its object name "prgStatus" inside the status window.
                    connect(status->findChild<QProgressBar*>(QStringLiteral("prgStatus")), &QProgressBar::valueChanged,
                            this, [this](int value) { values << value; });
                }
            }
            // Returns false, so the event still reaches the window normally.
            return false;
        }
        int shown = 0;
        QString message;
        // -1 until a status window is seen.
        int min = -1;
        int max = -1;
        QList<int> values;
    };

    // Row totals are cumulative across iterations: each pass adds only the difference, so going
    // from 51 to 123 adds 72 categories.
    int added = 0;
    for (int rows : {0, 1, 50, 51, 123}) {
        SCOPED_TRACE(rows);
        // The inserts of one pass are committed together before the load reads them.
        UC().BeginTrans();
        for (; added < rows; ++added)
            AddRow(UC(), ItemType::Category, QStringLiteral("Category %1").arg(added), -1, false, -1, false, false);
        UC().CommitTrans();

        StatusWatcher watcher;
        // Installed on the application, because the status window is a separate top-level widget
        // made during the load.
        qApp->installEventFilter(&watcher);
        const auto set = provider->UserTreeItems();
        tree->LoadBrowserTreeUser(*set, LoadingMessage);
        qApp->removeEventFilter(&watcher);

        EXPECT_EQ(tree->NodeCount(), rows);
        if (rows == 0) {
            // An empty load shows no progress window at all.
            EXPECT_EQ(watcher.shown, 0);
            continue;
        }
        EXPECT_EQ(watcher.shown, 1);
        EXPECT_EQ(watcher.message, LoadingMessage);
        EXPECT_EQ(watcher.min, 0);
        EXPECT_EQ(watcher.max, rows);
        QList<int> expected;
        // The bar is set at the start of each block of fifty rows: 50 rows give [0], 51 give [0,
        // 50], and 123 give [0, 50, 100].
        for (int position = 0; position < rows; position += 50)
            expected << position;
        EXPECT_EQ(watcher.values, expected);
        // The status window is closed once the load ends.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<frmStatus*>(w), nullptr) << "the progress window is gone after the load";
    }
}

// --- adding, selecting, removing

TEST_F(TreeTest, AddingAKeyAlreadyInTheTreeReturnsTheNodeThere)
{
    LoadInternal();
    const qint32 strings = IdOf(IC(), QStringLiteral("Strings"));
    QTreeWidgetItem* existing = I(QStringLiteral("Strings"));
    // The existing node is returned, and the new title "Other" is ignored.
    EXPECT_EQ(tree->AddItem(strings, false, -1, QStringLiteral("Other"), ItemType::Category, true, false), existing);
    EXPECT_EQ(existing->text(0), QStringLiteral("Strings"));
    EXPECT_EQ(CountKey(tvw, IKey(QStringLiteral("Strings"))), 1);

    existing->setExpanded(true);
    QTreeWidgetItem* mod = I(QStringLiteral("modStrings"));
    // This also holds after expansion, when the node was made by the lazy read.
    EXPECT_EQ(tree->AddItem(IdOf(IC(), QStringLiteral("modStrings")), false, strings, QStringLiteral("modStrings"),
                            ItemType::Module, true, true),
              mod);
    EXPECT_EQ(CountKey(tvw, IKey(QStringLiteral("modStrings"))), 1);

    // The root "None" is one node too, and its text carries no library suffix.
    QTreeWidgetItem* none = tree->AddItem(-1, false, -1, QStringLiteral("Root"), ItemType::Category, false, false);
    // A second add of the root returns the same node.
    EXPECT_EQ(tree->AddItem(-1, false, -1, QStringLiteral("Root"), ItemType::Category, false, false), none);
    EXPECT_EQ(ucItems::NodeKey(none), QStringLiteral("None"));
    EXPECT_EQ(none->text(0), QStringLiteral("Root"));
    EXPECT_EQ(ucItems::NodeImage(none), QStringLiteral("CatClosed"));
}

TEST_F(TreeTest, AddItemNamesTheItemAndRefusesAMissingParent)
{
    // A user item: key "U0", and " (User)" appended to its text.
    QTreeWidgetItem* empty =
        tree->AddItem(0, false, -1, QStringLiteral("No User Code Exists"), ItemType::Category, false, false);
    EXPECT_EQ(ucItems::NodeKey(empty), QStringLiteral("U0"));
    EXPECT_EQ(empty->text(0), QStringLiteral("No User Code Exists (User)"));
    // An unknown type makes AddItem return nullptr without reporting an error; TearDown checks the
    // error list.
    EXPECT_EQ(tree->AddItem(5, false, 0, QStringLiteral("Odd"), 9, false, false), nullptr) << "unknown type";
    try {
        // Parent 77 does not exist, so AddItem throws CQuarryError with ErrElementNotFound.
        tree->AddItem(5, false, 77, QStringLiteral("Lost"), ItemType::Procedure, false, false);
        ADD_FAILURE() << "no error for a missing parent";
    } catch (const CQuarryError& e) {
        EXPECT_EQ(e.Number(), ucItems::ErrElementNotFound);
    }
    // Neither failed add left a node behind; only "U0" remains.
    EXPECT_EQ(tree->NodeCount(), 1);
}

TEST_F(TreeTest, SelectingADeepBuiltInKeyLoadsItsAncestors)
{
    const struct
    {
        const char* target;
        const char* expandedFirst; // a node expanded beforehand, or nullptr
    } cases[] = {
        {"TrimNulls", nullptr},      {"TrimNulls", "Strings"}, {"Append", nullptr},
        {"(Declarations)", nullptr}, {"CBuilder", nullptr},    {"Files", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " after " + (c.expandedFirst ? c.expandedFirst : "nothing"));
        // The tree is rebuilt for each case, so every case starts with nothing expanded.
        LoadInternal();
        if (c.expandedFirst)
            I(QLatin1String(c.expandedFirst))->setExpanded(true);
        const QString key = IKey(QLatin1String(c.target));
        EXPECT_TRUE(tree->SelectNodeKey(key));
        EXPECT_EQ(tree->SelectedKey(), key);
        const QTreeWidgetItem* node = tree->Node(key);
        ASSERT_NE(node, nullptr);
        // Every ancestor of the selected node ends up expanded and tagged as loaded.
        for (const QTreeWidgetItem* up = node->parent(); up; up = up->parent()) {
            EXPECT_TRUE(up->isExpanded()) << up->text(0).toStdString();
            EXPECT_TRUE(ucItems::NodeTag(up));
        }
        // When an ancestor was expanded beforehand, selecting does not make a second node.
        EXPECT_EQ(CountKey(tvw, key), 1);
    }

    const QString before = tree->SelectedKey();
    // Unknown keys and the empty key return false and leave the previous selection in place.
    EXPECT_FALSE(tree->SelectNodeKey(QStringLiteral("I9999")));
    EXPECT_FALSE(tree->SelectNodeKey(QStringLiteral("U42")));
    EXPECT_FALSE(tree->SelectNodeKey(QString()));
    EXPECT_EQ(tree->SelectedKey(), before);
}

TEST_F(TreeTest, SelectingAUserItemOpensItsBuiltInParent)
{
    const UserRows user = AddUserRows();
    LoadBoth();
    EXPECT_TRUE(tree->SelectNodeKey(MakeKey(user.myProc, false)));
    QTreeWidgetItem* mod = I(QStringLiteral("modStrings"));
    EXPECT_TRUE(mod->isExpanded());
    // Opening the module loads its built-in children like any other expansion.
    EXPECT_EQ(mod->childCount(), 4);
    EXPECT_EQ(tree->SelectedKey(), MakeKey(user.myProc, false));
}

TEST_F(TreeTest, RemovingANodeTakesItsSubtreeAndItsKeys)
{
    LoadInternal();
    // Expand-all first, so the module's children exist and are counted.
    tree->TreeExpandCollapse(true);
    const int before = tree->NodeCount();
    const qint32 mod = IdOf(IC(), QStringLiteral("modStrings"));
    tree->RemoveItem(mod, true);
    // The module and its three procedures: four keys gone.
    EXPECT_EQ(tree->NodeCount(), before - 4);
    for (const char* gone : {"modStrings", "(Declarations)", "TrimNulls", "CountChars"})
        EXPECT_EQ(I(QLatin1String(gone)), nullptr) << gone;
    EXPECT_EQ(ChildTexts(I(QStringLiteral("Strings"))), QStringList({QStringLiteral("CBuilder")}));

    // The forgotten keys are free again: a child's row brings its module back as a new node.
    Recordset* row = provider->TempCurrentItemDetail(IdOf(IC(), QStringLiteral("TrimNulls")), true);
    QTreeWidgetItem* trim = tree->AddNode(*row);
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->parent(), I(QStringLiteral("modStrings")));
    EXPECT_EQ(trim->parent()->parent(), I(QStringLiteral("Strings")));

    // Removing what is not there is quiet.
    tree->RemoveItem(4242, false);
}

// --- selection, expand and collapse

TEST_F(TreeTest, SelectedItemWithNothingSelectedSelectsTheFirstNode)
{
    // With no nodes there is nothing to select.
    EXPECT_EQ(tree->SelectedItem(), nullptr);
    LoadInternal();
    ASSERT_EQ(tvw->currentItem(), nullptr);
    // SelectedItem also makes the first node the current item when none was set.
    EXPECT_EQ(tree->SelectedItem(), tvw->topLevelItem(0));
    EXPECT_EQ(tvw->currentItem(), tvw->topLevelItem(0));
}

TEST_F(TreeTest, ExpandAllLoadsEverythingAndCollapseAllKeepsTheSelectionVisible)
{
    const UserRows user = AddUserRows();
    LoadBoth();
    // The selection is made before the spy connects, so this first NodeClick is not recorded.
    ASSERT_TRUE(tree->SelectNodeKey(IKey(QStringLiteral("TrimNulls"))));
    Heard clicks(tree.get(), &ucItems::NodeClick);

    // Expand-all leaves no placeholder anywhere and opens every node that has children. It raises
    // NodeClick once, for the node still selected.
    tree->TreeExpandCollapse(true);
    for (const QTreeWidgetItem* node : AllNodes(tvw)) {
        EXPECT_FALSE(ucItems::NodeKey(node).isEmpty())
            << "placeholder left under " << node->parent()->text(0).toStdString();
        if (node->childCount() > 0) {
            EXPECT_TRUE(node->isExpanded()) << node->text(0).toStdString();
        }
    }
    // Every row of both libraries ends up as a node, including items of user modules.
    EXPECT_EQ(tree->NodeCount(), RowCount(IC()) + RowCount(UC())) << "every built-in and user item";
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0), IKey(QStringLiteral("TrimNulls")));

    // Collapse-all moves the selection up to its top-level ancestor, so it stays visible, and
    // announces that move with a second click.
    tree->Collapse();
    for (const QTreeWidgetItem* node : AllNodes(tvw))
        EXPECT_FALSE(node->isExpanded()) << node->text(0).toStdString();
    EXPECT_EQ(tree->SelectedKey(), IKey(QStringLiteral("Strings")));
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks.at(1), IKey(QStringLiteral("Strings")));

    // Expand opens the selected node only.
    tree->Expand();
    EXPECT_TRUE(I(QStringLiteral("Strings"))->isExpanded());
    EXPECT_FALSE(I(QStringLiteral("modStrings"))->isExpanded());
    EXPECT_FALSE(tree->Node(MakeKey(user.category, false))->isExpanded());
}

TEST_F(TreeTest, ExpandAllOnAnEmptyTreeDoesNothing)
{
    Heard clicks(tree.get(), &ucItems::NodeClick);
    tree->TreeExpandCollapse(true);
    tree->Collapse();
    EXPECT_EQ(clicks.size(), 0);
    EXPECT_EQ(tvw->topLevelItemCount(), 0);
}

TEST_F(TreeTest, CollapsingAnAncestorOfTheSelectionSelectsIt)
{
    LoadInternal();
    ASSERT_TRUE(tree->SelectNodeKey(IKey(QStringLiteral("TrimNulls"))));
    Heard clicks(tree.get(), &ucItems::NodeClick);
    // Collapsing the selection's parent moves the selection to that parent and raises NodeClick
    // for it.
    I(QStringLiteral("modStrings"))->setExpanded(false);
    EXPECT_EQ(tree->SelectedKey(), IKey(QStringLiteral("modStrings")));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0), IKey(QStringLiteral("modStrings")));

    // Collapsing elsewhere leaves the selection where it is.
    I(QStringLiteral("CBuilder"))->setExpanded(true);
    I(QStringLiteral("CBuilder"))->setExpanded(false);
    EXPECT_EQ(tree->SelectedKey(), IKey(QStringLiteral("modStrings")));
}

// --- mouse and keys

TEST_F(TreeTest, ClickingANodeRaisesNodeClickExceptForTheRoot)
{
    LoadInternal();
    // The root has the key "None".
    tree->AddItem(-1, false, -1, QStringLiteral("Root"), ItemType::Category, false, false);
    tree->show();
    Heard clicks(tree.get(), &ucItems::NodeClick);
    // Sends a left press and release at the center of a row, in viewport coordinates; show()
    // earlier gives the rows real geometry.
    const auto click = [&](const QTreeWidgetItem* node) {
        const QPoint at = tvw->visualItemRect(node).center();
        const QPoint global = tvw->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tvw->viewport(), &press);
        QApplication::sendEvent(tvw->viewport(), &release);
    };
    click(I(QStringLiteral("Strings")));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0), IKey(QStringLiteral("Strings")));
    // A click on the root raises no NodeClick.
    click(tree->Node(QStringLiteral("None")));
    EXPECT_EQ(clicks.size(), 1);
}

TEST_F(TreeTest, EnterIsSwallowed)
{
    LoadInternal();
    QTreeWidgetItem* strings = I(QStringLiteral("Strings"));
    tree->SetSelectedItem(strings);

    // Counts the keys that get past the tree to its owner.
    class KeyWatcher : public QObject
    {
    public:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
                keys << static_cast<QKeyEvent*>(event)->key();
            return false;
        }
        QList<int> keys;
    } watcher;
    // The filter sits on the tree's outer widget, so it sees only key events that the inner view
    // lets pass upward.
    tree->installEventFilter(&watcher);
    int activated = 0;
    QObject::connect(tvw, &QTreeWidget::itemActivated, tree.get(), [&] { ++activated; });
    Heard clicks(tree.get(), &ucItems::NodeClick);

    const auto send = [&](int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(tvw, &press);
        QApplication::sendEvent(tvw, &release);
    };
    // Return and Enter are both consumed: no item activation, no click and no expansion reach
    // anything else.
    send(Qt::Key_Return);
    send(Qt::Key_Enter);
    EXPECT_TRUE(watcher.keys.isEmpty());
    EXPECT_EQ(activated, 0);
    EXPECT_EQ(clicks.size(), 0);
    EXPECT_FALSE(strings->isExpanded());

    // The watch does see a key the tree leaves alone.
    send(Qt::Key_Escape);
    EXPECT_TRUE(watcher.keys.contains(Qt::Key_Escape));
}

TEST_F(TreeTest, MovingTheSelectionWithTheKeyboardRaisesNodeClick)
{
    LoadInternal();
    tree->SetSelectedItem(I(QStringLiteral("Files")));
    Heard clicks(tree.get(), &ucItems::NodeClick);
    // Strings is collapsed, so the row below Files is Strings itself.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(tvw, &down);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0), IKey(QStringLiteral("Strings")));
}

// --- context menu

TEST_F(TreeTest, ContextMenuEntriesFollowTheItemTypeAndLibrary)
{
    const UserRows user = AddUserRows();
    LoadBoth();
    tree->TreeExpandCollapse(true);

    // The entry indexes, in the same order as the flags in each case below.
    const std::array<int, 9> indexes = {ucItems::MenuCopy,
                                        ucItems::MenuExport,
                                        ucItems::MenuSaveAs,
                                        ucItems::MenuAddClassModule,
                                        ucItems::MenuAddProcedureMember,
                                        ucItems::MenuEdit,
                                        ucItems::MenuDelete,
                                        ucItems::MenuAddBookMark,
                                        ucItems::MenuPrint};
    // Copy, Export, Save As, New Class/Module, New Member/Procedure, Edit, Delete, New Bookmark, Print.
    const struct
    {
        const char* what;
        QString key;
        std::array<bool, 9> enabled;
    } cases[] = {
        {"built-in category", IKey(QStringLiteral("Strings")), {0, 0, 0, 1, 0, 0, 0, 1, 0}},
        {"user module", MakeKey(user.module, false), {1, 1, 1, 0, 1, 1, 1, 1, 1}},
        {"no node", QString(), {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"user category", MakeKey(user.category, false), {0, 0, 0, 1, 0, 1, 1, 1, 0}},
        {"built-in module", IKey(QStringLiteral("modStrings")), {1, 1, 1, 0, 1, 0, 0, 1, 1}},
        {"user class", MakeKey(user.cls, false), {1, 1, 1, 0, 1, 1, 1, 1, 1}},
        {"built-in class", IKey(QStringLiteral("CBuilder")), {1, 1, 1, 0, 1, 0, 0, 1, 1}},
        {"built-in procedure", IKey(QStringLiteral("TrimNulls")), {1, 1, 1, 0, 0, 0, 0, 1, 1}},
        {"user procedure", MakeKey(user.helper, false), {1, 1, 1, 0, 0, 1, 1, 1, 1}},
        {"built-in member", IKey(QStringLiteral("Append")), {1, 0, 1, 0, 0, 0, 0, 1, 1}},
        {"user property", MakeKey(user.size, false), {1, 0, 1, 0, 0, 1, 1, 1, 1}},
        {"built-in property", IKey(QStringLiteral("Length")), {1, 0, 1, 0, 0, 0, 0, 1, 1}},
        {"user declarations", MakeKey(user.declaration, false), {1, 1, 1, 0, 0, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Showing the menu for a key also selects that node and makes its item the provider's
        // current item.
        tree->ShowContextMenu(c.key, QPoint(10, 10));
        EXPECT_TRUE(tree->ContextMenu()->isVisible());
        for (std::size_t i = 0; i < indexes.size(); ++i)
            EXPECT_EQ(tree->MenuItem(indexes[i])->isEnabled(), c.enabled[i]) << "entry " << indexes[i];
        // With no key nothing is selected, so only the entry states are checked.
        if (!c.key.isEmpty()) {
            EXPECT_EQ(tree->SelectedKey(), c.key);
            // The current item's id and library flag are the two parts of the key, as GetIndex and
            // IsInternal split it.
            EXPECT_EQ(provider->CurrentItemID(), GetIndex(c.key)) << "the menu's item is the current item";
            EXPECT_EQ(provider->CurrentItemInternal(), IsInternal(c.key));
        }
        tree->ContextMenu()->hide();
    }
}

TEST_F(TreeTest, ContextMenuCaptionsComeFromTheStringTable)
{
    const struct
    {
        int index;
        const char* caption;
    } cases[] = {
        {ucItems::MenuCopy, "&Copy"},
        {ucItems::MenuExport, "Exp&ort..."},
        {ucItems::MenuSaveAs, "Save &As..."},
        {ucItems::MenuAddClassModule, "New Class/&Module..."},
        {ucItems::MenuAddProcedureMember, "New Member/Proced&ure..."},
        {ucItems::MenuEdit, "&Edit..."},
        {ucItems::MenuDelete, "&Delete"},
        {ucItems::MenuAddBookMark, "&New Bookmark..."},
        {ucItems::MenuPrint, "&Print..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree->MenuItem(c.index)->text(), QLatin1String(c.caption));
    // Gaps in the indexes are separators: four of them.
    int separators = 0;
    // Counts the separator actions among all the menu's actions.
    for (const QAction* action : tree->ContextMenu()->actions())
        separators += action->isSeparator() ? 1 : 0;
    EXPECT_EQ(separators, 4);
}

TEST_F(TreeTest, RightClickGoesThroughHitTesting)
{
    const UserRows user = AddUserRows();
    LoadBoth();
    tree->show();
    Heard clicks(tree.get(), &ucItems::NodeClick);
    const auto rightClick = [&](const QPoint& at) {
        // A mouse-type context event at a viewport point, sent as a real right-click would be.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tvw->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tvw->viewport(), &event);
    };

    const QString key = MakeKey(user.category, false);
    rightClick(tvw->visualItemRect(tree->Node(key)).center());
    EXPECT_TRUE(tree->ContextMenu()->isVisible());
    // The node under the point is selected and announced with NodeClick before the menu is filled.
    EXPECT_EQ(tree->SelectedKey(), key);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0), key);
    EXPECT_TRUE(tree->MenuItem(ucItems::MenuEdit)->isEnabled());
    tree->ContextMenu()->hide();

    // Below the last node: every entry off.
    rightClick(QPoint(10, tvw->viewport()->height() - 5));
    EXPECT_TRUE(tree->ContextMenu()->isVisible());
    for (const QAction* action : tree->ContextMenu()->actions()) {
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        }
    }
    // An empty spot raises no NodeClick.
    EXPECT_EQ(clicks.size(), 1);
    tree->ContextMenu()->hide();
}

TEST_F(TreeTest, MenuChoicesRaiseTheirEventWithTheItemNumber)
{
    const UserRows user = AddUserRows();
    LoadBoth();
    const struct
    {
        int index;
        // A pointer to one of the tree's single-argument signals, so one table can pair each entry
        // with its signal.
        void (ucItems::*signal)(const QString&);
    } cases[] = {
        {ucItems::MenuCopy, &ucItems::CopyItem},
        {ucItems::MenuExport, &ucItems::ExportItem},
        {ucItems::MenuSaveAs, &ucItems::SaveAsItem},
        {ucItems::MenuAddClassModule, &ucItems::AddClassModule},
        {ucItems::MenuAddProcedureMember, &ucItems::AddProcedureMember},
        {ucItems::MenuEdit, &ucItems::EditItem},
        {ucItems::MenuDelete, &ucItems::DeleteItem},
        {ucItems::MenuAddBookMark, &ucItems::AddBookMark},
        {ucItems::MenuPrint, &ucItems::PrintItem},
    };
    // Heard can be neither copied nor moved, so the spies are held by pointer.
    std::vector<std::unique_ptr<Heard>> spies;
    for (const auto& c : cases)
        spies.push_back(std::make_unique<Heard>(tree.get(), c.signal));
    Heard clicks(tree.get(), &ucItems::NodeClick);

    // One user item and one built-in item, so the signals are checked for both libraries.
    const QString keys[] = {MakeKey(user.cls, false), IKey(QStringLiteral("TrimNulls"))};
    for (const QString& key : keys) {
        ASSERT_TRUE(tree->SelectNodeKey(key));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(key.toStdString() + " entry " + std::to_string(cases[i].index));
            for (auto& spy : spies)
                spy->clear();
            // Through the menu entry, as the user chooses it.
            tree->MenuItem(cases[i].index)->trigger();
            for (std::size_t j = 0; j < spies.size(); ++j) {
                // Exactly one signal fires per entry: the one paired with it.
                ASSERT_EQ(spies[j]->size(), i == j ? 1 : 0) << "signal of entry " << cases[j].index;
                if (i == j) {
                    // The payload is the item's number as decimal text, not the key.
                    EXPECT_EQ(spies[j]->at(0), QString::number(GetIndex(key)));
                }
            }
        }
    }

    for (auto& spy : spies)
        spy->clear();
    // These numbers are expected to raise no signal and no NodeClick.
    for (int index : {0, 8, 10, 15, 17, 19})
        tree->MenuSelect(index);
    for (const auto& spy : spies)
        EXPECT_EQ(spy->size(), 0);
    EXPECT_EQ(clicks.size(), 0);
}

// --- appearance

TEST_F(TreeTest, StylesSwitchPicturesAndBranchDecoration)
{
    LoadInternal();
    tree->show();
    I(QStringLiteral("Strings"))->setExpanded(true);
    const QTreeWidgetItem* strings = I(QStringLiteral("Strings"));
    QMap<int, QImage> shots;
    // Styles 0 to 7 are three independent bits.
    for (int style = 0; style <= 7; ++style) {
        SCOPED_TRACE(style);
        tree->SetStyle(style);
        EXPECT_EQ(tree->Style(), style);
        // Bit 1 decides whether nodes carry a picture at all.
        const bool pictures = style & 1;
        EXPECT_EQ(strings->data(0, Qt::DecorationRole).isValid(), pictures);
        // Either the plus/minus bit (2) or the lines bit (4) turns on root decoration.
        EXPECT_EQ(tvw->rootIsDecorated(), (style & 6) != 0);
        // Grabs the drawn viewport under each style, so the effect of each bit can be compared as
        // pixels.
        shots.insert(style, tvw->viewport()->grab().toImage());
    }
    // Each switch changes what is drawn: lines (4), plus/minus (2), pictures (1).
    EXPECT_NE(shots[6], shots[2]);
    EXPECT_NE(shots[6], shots[4]);
    EXPECT_NE(shots[3], shots[2]);
    EXPECT_NE(shots[7], shots[6]);

    // Values outside 0 to 7 throw CQuarryError with number 380 and leave the style at the last
    // valid value, 7.
    for (int bad : {-1, 8}) {
        try {
            tree->SetStyle(bad);
            ADD_FAILURE() << "style " << bad << " accepted";
        } catch (const CQuarryError& e) {
            EXPECT_EQ(e.Number(), 380);
        }
    }
    EXPECT_EQ(tree->Style(), 7);
}

#pragma once

#include <QFont>
#include <QHash>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class CDataProvider;
class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class Recordset;

// The browser tree: categories at the root, classes and modules under them, and procedures, members, properties and
// declarations sections under those. Nodes are keyed by item key. The built-in library is read lazily, a node's
// children on its first expansion; the user library is loaded in full. User choices go to the owner as signals.
//
// Tree styles 0 to 7 combine three switches, one bit each:
//   bit 0 (1) pictures:   the node pictures are shown; without them the text starts where the picture would be.
//   bit 1 (2) plus/minus: a boxed plus or minus is drawn beside every node that has children.
//   bit 2 (4) lines:      dotted lines join each node to its parent and siblings.
// With plus/minus or lines the categories get a branch column of their own (root decoration); with neither they sit
// flush left. The branch column is drawn here rather than by the desktop style, so every style looks the same on
// every desktop theme.
class ucItems : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_PROPERTY(QFont Font READ TreeFont WRITE SetTreeFont)

public:
    // Data roles of a node (column 0).
    static constexpr int KeyRole = Qt::UserRole;       // QString: the item key, empty for a placeholder
    static constexpr int TagRole = Qt::UserRole + 1;   // bool: the node's children are loaded
    static constexpr int ImageRole = Qt::UserRole + 2; // QString: the picture key ("CatClosed", "Module", ...)

    // Entries of the context menu, by index.
    static constexpr int MenuCopy = 6;
    static constexpr int MenuExport = 7;
    static constexpr int MenuSaveAs = 9;
    static constexpr int MenuAddClassModule = 11;
    static constexpr int MenuAddProcedureMember = 12;
    static constexpr int MenuEdit = 13;
    static constexpr int MenuDelete = 14;
    static constexpr int MenuAddBookMark = 16;
    static constexpr int MenuPrint = 18;

    // What the tree raises when a key is missing or taken.
    static constexpr long ErrElementNotFound = 35601;
    static constexpr long ErrKeyNotUnique = 35602;

    static constexpr int DefaultStyle = 7;

    explicit ucItems(CDataProvider* provider = nullptr, QWidget* parent = nullptr);
    ~ucItems() override;
    ucItems(const ucItems&) = delete;
    ucItems& operator=(const ucItems&) = delete;

    CDataProvider* DataProvider() const { return m_provider; }
    void SetDataProvider(CDataProvider* provider) { m_provider = provider; }

    // Loading. rows are tree rows (ItemID, Type, ParentID, Title, InternalCode, InternalCodeParent, Declaration).
    void LoadBrowserTreeInternal(Recordset& rows);
    void LoadBrowserTreeUser(Recordset& rows, const QString& message);
    void AppendBrowserTreeInternal(Recordset& rows);
    void AppendBrowserTreeUser(Recordset& rows, const QString& message);

    // The node of the row's current record, its missing ancestors added first. nullptr when the row's parent does not
    // exist in its library (an orphan is left out rather than stopping the load).
    QTreeWidgetItem* AddNode(Recordset& row);
    // One node; an existing node when the key is already in the tree. Throws ErrElementNotFound when the parent is
    // missing. ItemID -1 makes the root "None"; Type -2 makes a key-less placeholder child.
    QTreeWidgetItem* AddItem(qint32 itemID, bool declaration, qint32 parentID, const QString& title, qint32 type,
                             bool internalCode, bool internalCodeParent);
    // Removes the node of the item and everything under it.
    void RemoveItem(qint32 itemID, bool internal);
    // Removes the node of a key (the "None" placeholder too) and everything under it; a missing node is no error.
    void RemoveNode(const QString& key);
    // Gives the node of a key another picture ("Procedure", "Member", "Property", "Declarations", ...).
    void SetNodeImage(const QString& key, const QString& image);

    // Selects the node of key, loading built-in ancestors as needed, and scrolls it into view. False when the item
    // cannot be brought into the tree (not in its library, or its category is not shown).
    bool SelectNodeKey(const QString& key);
    void Expand();
    void Collapse();
    void TreeExpandCollapse(bool expand);

    // The selected node; with nothing selected the first node is selected and returned (nullptr for an empty tree).
    QTreeWidgetItem* SelectedItem();
    void SetSelectedItem(QTreeWidgetItem* node);
    // The key of SelectedItem(), or empty text.
    QString SelectedKey();

    QTreeWidget* Nodes() const;
    // The node of a key, or nullptr. An item of one of the user's classes or modules that has not been opened yet gets
    // its node (with the rest of that class or module) now.
    QTreeWidgetItem* Node(const QString& key) { return FindNode(key); }
    // Keyed nodes in the tree.
    int NodeCount() const;

    void Refresh();

    int Style() const { return m_style; }
    // 0 to 7 (see above); anything else raises 380.
    void SetStyle(int style);
    QFont TreeFont() const;
    void SetTreeFont(const QFont& font);

    // Handles a choice from the context menu: raises the event of the entry for the selected node.
    void MenuSelect(int index);
    // Selects the node of key (empty: no node), sets the menu's entries for its item and pops the menu up at
    // globalPos. Returns at once; a choice arrives through MenuSelect.
    void ShowContextMenu(const QString& key, const QPoint& globalPos);
    QMenu* ContextMenu() const { return mnuItem; }
    // The context menu's entry of an index, or nullptr.
    QAction* MenuItem(int index) const;

    static QString NodeKey(const QTreeWidgetItem* node);
    static bool NodeTag(const QTreeWidgetItem* node);
    static void SetNodeTag(QTreeWidgetItem* node, bool loaded);
    static QString NodeImage(const QTreeWidgetItem* node);

Q_SIGNALS:
    // Each command event carries the selected item's ItemID as decimal text; NodeClick the clicked node's key.
    void ExportItem(const QString& itemID);
    void CopyItem(const QString& itemID);
    void SaveAsItem(const QString& itemID);
    void NodeClick(const QString& key);
    void AddClassModule(const QString& itemID);
    void AddProcedureMember(const QString& itemID);
    void EditItem(const QString& itemID);
    void DeleteItem(const QString& itemID);
    void AddBookMark(const QString& itemID);
    void PrintItem(const QString& itemID);

private:
    class TreeNode;
    class Tree;
    class HiddenTree;
    struct TreeRow;
    struct TreeColumns;
    struct ParentCache;
    struct WaitingItems;

    void LoadResources();
    void Clear();
    CDataProvider& Provider(const char* source) const;
    static int ViewFilter();

    QTreeWidgetItem* AddNodeRow(const TreeRow& row, ParentCache& parents, int depth = 0);
    QTreeWidgetItem* AddItemNode(qint32 itemID, bool declaration, qint32 parentID, const QString& title, qint32 type,
                                 bool internalCode, bool internalCodeParent, QTreeWidgetItem* parent);
    void AddPlaceholder(QTreeWidgetItem* node);
    QTreeWidgetItem* FindNode(const QString& key);
    void ReadWaitingItems(QTreeWidgetItem* node);
    static void RemovePlaceholders(QTreeWidgetItem* node);
    void ForgetSubtree(QTreeWidgetItem* node);
    bool LoadAncestorsOf(const QString& key);
    void ExpandNode(QTreeWidgetItem* node);
    void ExpandAncestors(QTreeWidgetItem* node);
    void SetMenuEnabling(int type, bool userItem);
    void DisableMenu();

    void tvwCategories_Expand(QTreeWidgetItem* node);
    void tvwCategories_Collapse(QTreeWidgetItem* node);
    void tvwCategories_NodeClick(QTreeWidgetItem* node);
    void tvwCategories_MouseDown(const QPoint& viewportPos);

    CDataProvider* m_provider;
    Tree* tvwCategories = nullptr;
    QMenu* mnuItem = nullptr;
    std::array<QAction*, MenuPrint + 1> m_menuItems{};
    QHash<QString, QTreeWidgetItem*> m_nodes;
    std::unique_ptr<WaitingItems> m_pending;
    int m_style = DefaultStyle;
    int m_hiddenDepth = 0;
};

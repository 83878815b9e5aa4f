/*
 * Builds and runs the browse tree of categories, classes or modules, and their members, from
 * record sets given by the data provider. Nodes are indexed by key in m_nodes and drawn by a
 * custom tree that paints its own dotted lines and plus/minus boxes. Built-in nodes get a
 * placeholder child and read their children from the provider when first expanded. Members under
 * the user's own classes and modules are left in the library, with their parent's key in
 * WaitingItems, until the parent is opened or one of them is looked up by key. Batches of changes
 * run inside HiddenTree so layout happens once. Clicks, key moves and the context menu are turned
 * into signals carrying the item's key or id.
 */
#include "browse/ucItems.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"
#include "browse/frmStatus.h"
#include "browse/ui/modTreeIcons.h"
#include "platform/ui/CWaitCursor.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QVector>

#include <array>
#include <iterator>
#include <memory>
#include <utility>

namespace
{
// Key of the single root node made for item id -1; NodeClick ignores it.
const QString NoneKey = QStringLiteral("None");
// Appended on display to the title of every node made for a user item.
const QString UserSuffix = QStringLiteral(" (User)");
// Placeholder children give a node its expander before its children are read. They carry an empty
// key, which is how NodeKey, NodeClick and RemovePlaceholders tell them apart.
const QString PlaceholderTitle = QStringLiteral("Dummy");
constexpr qint32 PlaceholderID = -2;
constexpr qint32 PlaceholderType = -2;
// Rows between two updates of the progress window.
constexpr int ProgressStep = 50;
// Categories, classes and modules, their members: no chain of parents is longer.
constexpr int MaxTreeDepth = 3;
// Marks a TreeNode so the static helpers can read its members directly instead of going through
// data().
constexpr int NodeItemType = QTreeWidgetItem::UserType + 1;
constexpr long ErrObjectNotSet = 91;
constexpr long ErrInvalidPropertyValue = 380;

// Order must match ImageNames: the enum value is the index into it and into the icon array.
enum class Image : quint8
{
    None,
    CatClosed,
    CatOpen,
    Module,
    Procedure,
    Class,
    Member,
    Property,
    Declarations
};

const char* const ImageNames[] = {"",      "CatClosed", "CatOpen",  "Module",      "Procedure",
                                  "Class", "Member",    "Property", "Declarations"};

// Name of a picture as stored in ImageNames; Image::None gives the empty name.
QString ImageName(Image image)
{
    return QString::fromLatin1(ImageNames[int(image)]);
}

// The icons are made once; a node hands out a shared copy.
const QIcon& ImageIcon(Image image)
{
    // Built on first use. Slot 0 (Image::None) stays an empty icon, since loading starts at 1.
    static const std::array<QIcon, std::size(ImageNames)> icons = [] {
        std::array<QIcon, std::size(ImageNames)> made;
        for (std::size_t i = 1; i < made.size(); ++i)
            made[i] = modTreeIcons::TreeIcon(QString::fromLatin1(ImageNames[i]));
        return made;
    }();
    return icons[int(image)];
}

// Both the main Return key and the keypad Enter count.
bool IsEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// One node. Key, picture and the loaded flag live in plain members rather than in the item's variant store: a large
// user library makes tens of thousands of nodes, and this keeps each to one allocation plus its key text. The
// " (User)" suffix is added when the text is asked for.
class ucItems::TreeNode final : public QTreeWidgetItem
{
public:
    // Key, title and flags are moved in; the item type marks it for the fast paths of NodeKey and
    // NodeTag.
    TreeNode(QString key, QString title, bool userItem, Image image, bool openImage)
        : QTreeWidgetItem(NodeItemType), strKey(std::move(key)), strTitle(std::move(title)), fUserItem(userItem),
          image(image), fOpenImage(openImage)
    {
    }

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

    // Empty for placeholders, which are never entered in the key index.
    QString strKey;
    QString strTitle;
    bool fUserItem;
    // True once the node's children have been read, so expanding again reads nothing.
    bool fTag = false;
    Image image;
    // Categories show an open folder while expanded.
    bool fOpenImage;
};

// The tree control. It draws its own branch column (see the style notes in the header), swallows Enter, and reports
// a selection moved by the keyboard as a node click.
class ucItems::Tree final : public QTreeWidget
{
public:
    // The owner gets key-driven node clicks.
    explicit Tree(ucItems* owner) : QTreeWidget(owner), m_owner(owner) {}

    // While a batch of nodes changes, the view only notes that it must lay itself out; LayoutNow does it once.
    void Relayout() { scheduleDelayedItemsLayout(); }
    void LayoutNow() { executeDelayedItemsLayout(); }

    // Style flags set by SetStyle: pictures (bit 1), plus/minus boxes (bit 2), lines (bit 4).
    bool fPictures = true;
    bool fPlusMinus = true;
    bool fLines = true;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    ucItems* m_owner;
};

// Keeps the tree from laying out and repainting while many nodes change; nested uses count.
class ucItems::HiddenTree
{
public:
    // Only the outermost guard freezes painting and schedules layout; inner ones just count. For
    // example, ReadWaitingItems inside LoadBrowserTreeUser raises the depth to 2, and painting
    // returns when the outer guard ends.
    explicit HiddenTree(ucItems& owner) : m_owner(owner)
    {
        if (m_owner.m_hiddenDepth++ == 0) {
            m_owner.tvwCategories->setUpdatesEnabled(false);
            m_owner.tvwCategories->Relayout();
        }
    }
    // The last guard out does the pending layout once, before painting is turned back on.
    ~HiddenTree()
    {
        if (--m_owner.m_hiddenDepth == 0) {
            m_owner.tvwCategories->LayoutNow();
            m_owner.tvwCategories->setUpdatesEnabled(true);
        }
    }
    HiddenTree(const HiddenTree&) = delete;
    HiddenTree& operator=(const HiddenTree&) = delete;

private:
    ucItems& m_owner;
};

// Where the tree columns sit in a record set, found once per set rather than by name on every row.
struct ucItems::TreeColumns
{
    int itemID = -1;
    int type = -1;
    int parentID = -1;
    int title = -1;
    int internalCode = -1;
    int internalCodeParent = -1;
    int declaration = -1;

    // Names match without regard to case, and the first matching field wins. A set lacking any of
    // the seven columns throws ItemNotFound naming it.
    static TreeColumns Of(const Recordset& rows)
    {
        TreeColumns c;
        const std::pair<const char*, int*> wanted[] = {
            {"ItemID", &c.itemID},
            {"Type", &c.type},
            {"ParentID", &c.parentID},
            {"Title", &c.title},
            {"InternalCode", &c.internalCode},
            {"InternalCodeParent", &c.internalCodeParent},
            {"Declaration", &c.declaration},
        };
        for (int i = 0; i < rows.FieldCount(); ++i) {
            const QString name = rows.FieldName(i);
            for (const auto& [column, index] : wanted) {
                if (*index < 0 && name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                    *index = i;
            }
        }
        for (const auto& [column, index] : wanted) {
            if (*index < 0)
                throw CQuarryError(QuarryErr::ItemNotFound, QStringLiteral("ucItems.TreeColumns"),
                                   QStringLiteral("Item not found in this collection: %1").arg(QLatin1String(column)));
        }
        return c;
    }
};

// The values of one tree row, copied out so that the set may move on (or be re-sought) while they are used.
struct ucItems::TreeRow
{
    qint32 itemID = 0;
    qint32 type = 0;
    qint32 parentID = 0;
    QString title;
    bool internalCode = false;
    bool internalCodeParent = false;
    bool declaration = false;

    // Null titles become empty text and the flag fields go through YesNo, so every field has a
    // plain value.
    static TreeRow Read(const Recordset& rows, const TreeColumns& c)
    {
        TreeRow r;
        r.itemID = rows.Field(c.itemID).toInt();
        r.type = rows.Field(c.type).toInt();
        r.parentID = rows.Field(c.parentID).toInt();
        r.title = ZLSIfNull(rows.Field(c.title));
        r.internalCode = YesNo(rows.Field(c.internalCode));
        r.internalCodeParent = YesNo(rows.Field(c.internalCodeParent));
        r.declaration = YesNo(rows.Field(c.declaration));
        return r;
    }
};

// Rows come ordered by parent, so the last parent found usually serves the next row too.
struct ucItems::ParentCache
{
    qint32 parentID = 0;
    bool internal = false;
    QTreeWidgetItem* node = nullptr;
};

// The items of the user's own classes and modules are read from the library when their class or module is first
// opened (or one of them is asked for): a library of 100,000 items then starts with a few thousand nodes, read from
// the tree index alone.
struct ucItems::WaitingItems
{
    // The keys of the user's categories, classes and modules whose items are still in the library only.
    QSet<QString> waiting;

    void clear() { waiting.clear(); }
};

// --- Node

QVariant ucItems::TreeNode::data(int column, int role) const
{
    if (column != 0)
        return QTreeWidgetItem::data(column, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return fUserItem ? strTitle + UserSuffix : strTitle;
    case Qt::DecorationRole: {
        // With pictures off, or a node with no picture, the row carries no icon at all.
        const auto* tree = dynamic_cast<const Tree*>(treeWidget());
        if (image == Image::None || (tree && !tree->fPictures))
            return QVariant();
        // A category shows the open folder only while it is expanded with children; an empty
        // expanded category keeps the closed one.
        return ImageIcon(fOpenImage && isExpanded() && childCount() > 0 ? Image::CatOpen : image);
    }
    case KeyRole:
        return strKey;
    case TagRole:
        return fTag;
    case ImageRole:
        return ImageName(image);
    default:
        return QTreeWidgetItem::data(column, role);
    }
}

// Setting the text also clears the user flag, so a title set from outside is shown exactly as
// given, without the suffix.
void ucItems::TreeNode::setData(int column, int role, const QVariant& value)
{
    if (column == 0) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            strTitle = value.toString();
            fUserItem = false;
            emitDataChanged();
            return;
        case TagRole:
            // Stored silently: the load flag changes nothing on screen.
            fTag = value.toBool();
            return;
        case KeyRole:
        case ImageRole:
            // Fixed when the node is made: the key index depends on it.
            return;
        default:
            break;
        }
    }
    QTreeWidgetItem::setData(column, role, value);
}

// --- Tree

void ucItems::Tree::keyPressEvent(QKeyEvent* event)
{
    if (IsEnter(event)) {
        event->accept();
        return;
    }
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem* after = currentItem();
    if (after && after != before)
        CErrHandler::Guarded([&] { m_owner->tvwCategories_NodeClick(after); });
}

void ucItems::Tree::keyReleaseEvent(QKeyEvent* event)
{
    if (IsEnter(event)) {
        event->accept();
        return;
    }
    QTreeWidget::keyReleaseEvent(event);
}

// With neither lines nor boxes there is nothing to draw, which matches the root losing its
// decoration in SetStyle.
void ucItems::Tree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    if (!fLines && !fPlusMinus)
        return;
    const int indent = indentation();
    int level = 0;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        ++level;
    // One column per ancestor, plus one for the root's decoration. For a child of a top-level node
    // with indent 20: columns 2, and its own centre is 20 + 10 = 30 px in from the left.
    const int columns = level + (rootIsDecorated() ? 1 : 0);
    if (columns <= 0 || indent <= 0)
        return;

    const bool rtl = isRightToLeft();
    // Centre of a branch column, counted from the right edge when the layout runs right to left.
    const auto centreX = [&](int column) {
        return rtl ? rect.right() - column * indent - indent / 2 : rect.left() + column * indent + indent / 2;
    };
    const int cy = rect.top() + rect.height() / 2;
    const int ownX = centreX(columns - 1);
    const QModelIndex parent = index.parent();
    const QAbstractItemModel* m = model();
    const QColor ink = palette().color(QPalette::Text);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);

    if (fLines) {
        // Dots sit on even content coordinates, so rows painted separately (or after a scroll) still line up.
        QVector<QPoint> dots;
        const int dy = verticalOffset();
        const int dx = horizontalOffset();
        const auto vertical = [&](int x, int y1, int y2) {
            for (int y = y1; y <= y2; ++y) {
                if (((y + dy) & 1) == 0)
                    dots.append(QPoint(x, y));
            }
        };
        const auto horizontal = [&](int y, int x1, int x2) {
            if (x1 > x2)
                std::swap(x1, x2);
            for (int x = x1; x <= x2; ++x) {
                if (((x + dx) & 1) == 0)
                    dots.append(QPoint(x, y));
            }
        };
        // An ancestor with a sibling below it carries its line down through this row.
        int column = columns - 2;
        // Walks outward from the parent, one column to the left for each ancestor.
        for (QModelIndex up = parent; up.isValid() && column >= 0; up = up.parent(), --column) {
            if (up.row() + 1 < m->rowCount(up.parent()))
                vertical(centreX(column), rect.top(), rect.bottom());
        }
        // The first top-level row has nothing above it, so its line starts at the centre.
        if (index.row() > 0 || parent.isValid())
            vertical(ownX, rect.top(), cy);
        // The line continues downward only when a sibling follows.
        if (index.row() + 1 < m->rowCount(parent))
            vertical(ownX, cy, rect.bottom());
        // The stub ends 3 px short of where the node's content starts.
        const int contentEdge = rtl ? rect.right() - columns * indent + 3 : rect.left() + columns * indent - 3;
        horizontal(cy, ownX, contentEdge);
        QColor line = ink;
        line.setAlpha(115);
        painter->setPen(line);
        // All dots go out in one call, in the text colour made partly transparent.
        painter->drawPoints(dots.constData(), int(dots.size()));
    }

    // An 8 by 8 box centred on the node's branch column, shaded from the base colour to a darker
    // tone.
    if (fPlusMinus && m->hasChildren(index)) {
        const QRect box(ownX - 4, cy - 4, 8, 8);
        const QColor base = palette().color(QPalette::Base);
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        fill.setColorAt(0, base);
        fill.setColorAt(1, base.darker(112));
        QColor edge = ink;
        edge.setAlpha(140);
        painter->setPen(edge);
        painter->setBrush(fill);
        painter->drawRect(box);
        painter->setPen(ink);
        // The horizontal stroke is always drawn; the vertical one is added while the node is
        // collapsed, making the minus a plus.
        painter->drawLine(ownX - 2, cy, ownX + 2, cy);
        if (!isExpanded(index))
            painter->drawLine(ownX, cy - 2, ownX, cy + 2);
    }
    painter->restore();
}

// --- ucItems

ucItems::ucItems(CDataProvider* provider, QWidget* parent)
    : QWidget(parent), m_provider(provider), m_pending(std::make_unique<WaitingItems>())
{
    // Builds the tree, then the context menu, then applies the default style. Tree signals are
    // connected last so none fires while the widget is being set up.
    QUARRY_PROC("ucItems.UserControl_Initialize");
    setObjectName(QStringLiteral("ucItems"));

    tvwCategories = new Tree(this);
    tvwCategories->setObjectName(QStringLiteral("tvwCategories"));
    tvwCategories->setColumnCount(1);
    tvwCategories->setHeaderHidden(true);
    tvwCategories->setUniformRowHeights(true);
    tvwCategories->setSelectionMode(QAbstractItemView::SingleSelection);
    tvwCategories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvwCategories->setContextMenuPolicy(Qt::CustomContextMenu);
    tvwCategories->setIconSize(QSize(16, 16));
    tvwCategories->setAnimated(false);
    // Nodes stay in the order they are added, which is the order of the record sets.
    tvwCategories->setSortingEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvwCategories);
    setFocusProxy(tvwCategories);

    mnuItem = new QMenu(this);
    mnuItem->setObjectName(QStringLiteral("mnuItem"));
    // The entries in menu order; a gap in the indexes is a separator.
    const int entries[] = {MenuCopy, MenuExport, MenuSaveAs,      MenuAddClassModule, MenuAddProcedureMember,
                           MenuEdit, MenuDelete, MenuAddBookMark, MenuPrint};
    // Starts below every index so no separator comes before the first entry.
    int previous = -1;
    for (int index : entries) {
        if (previous >= 0 && index > previous + 1)
            mnuItem->addSeparator();
        QAction* action = mnuItem->addAction(QString());
        m_menuItems[std::size_t(index)] = action;
        // Each entry passes its own index to MenuSelect; errors are handled by the guard rather
        // than escaping the action.
        connect(action, &QAction::triggered, this, [this, index] { CErrHandler::Guarded([&] { MenuSelect(index); }); });
        previous = index;
    }
    LoadResources();
    // Needs the tree to exist: the style sets its drawing flags and root decoration.
    SetStyle(DefaultStyle);

    connect(tvwCategories, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* node) { CErrHandler::Guarded([&] { tvwCategories_Expand(node); }); });
    connect(tvwCategories, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { CErrHandler::Guarded([&] { tvwCategories_Collapse(node); }); });
    connect(tvwCategories, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node, int) { CErrHandler::Guarded([&] { tvwCategories_NodeClick(node); }); });
    connect(tvwCategories, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { CErrHandler::Guarded([&] { tvwCategories_MouseDown(pos); }); });
}

ucItems::~ucItems() = default;

void ucItems::LoadResources()
{
    QUARRY_PROC("ucItems.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    // Captions are looked up by entry index, so their order here does not matter.
    const std::pair<int, QString> captions[] = {
        {MenuCopy, res.mnuSendToClipboard()},
        {MenuExport, res.mnuExport()},
        {MenuSaveAs, res.mnuSaveAs()},
        {MenuAddClassModule, res.mnuAddClassModule()},
        {MenuAddProcedureMember, res.mnuAddProcedureMember()},
        {MenuEdit, res.mnuEdit()},
        {MenuDelete, res.mnuDelete()},
        {MenuAddBookMark, res.mnuAddBookMark()},
        {MenuPrint, res.mnuPrint()},
    };
    for (const auto& [index, caption] : captions)
        m_menuItems[std::size_t(index)]->setText(caption);
}

// Every provider use goes through here. With no provider it throws, naming the caller passed in.
CDataProvider& ucItems::Provider(const char* source) const
{
    if (!m_provider)
        throw CQuarryError(ErrObjectNotSet, QString::fromLatin1(source),
                           QStringLiteral("Object variable or With block variable not set"));
    return *m_provider;
}

// Expand reads built-in children only when this option is not 1.
int ucItems::ViewFilter()
{
    return COptions::Instance().CodeBase();
}

QTreeWidget* ucItems::Nodes() const
{
    return tvwCategories;
}

// Out-of-range indexes give null rather than failing.
QAction* ucItems::MenuItem(int index) const
{
    if (index < 0 || index >= int(m_menuItems.size()))
        return nullptr;
    return m_menuItems[std::size_t(index)];
}

// Null gives the empty key, as a placeholder does. Items other than TreeNode are read through
// their data role.
QString ucItems::NodeKey(const QTreeWidgetItem* node)
{
    if (!node)
        return QString();
    if (node->type() == NodeItemType)
        return static_cast<const TreeNode*>(node)->strKey;
    return node->data(0, KeyRole).toString();
}

bool ucItems::NodeTag(const QTreeWidgetItem* node)
{
    if (!node)
        return false;
    if (node->type() == NodeItemType)
        return static_cast<const TreeNode*>(node)->fTag;
    return node->data(0, TagRole).toBool();
}

void ucItems::SetNodeTag(QTreeWidgetItem* node, bool loaded)
{
    if (!node)
        return;
    if (node->type() == NodeItemType)
        static_cast<TreeNode*>(node)->fTag = loaded;
    else
        node->setData(0, TagRole, loaded);
}

// For a TreeNode this is the name in ImageNames, or empty for Image::None.
QString ucItems::NodeImage(const QTreeWidgetItem* node)
{
    return node ? node->data(0, ImageRole).toString() : QString();
}

// Index, waiting keys and tree are emptied together so no key is left pointing at a deleted node.
void ucItems::Clear()
{
    QUARRY_PROC("ucItems.Clear");
    m_nodes.clear();
    m_pending->clear();
    tvwCategories->clear();
}

// --- loading

void ucItems::LoadBrowserTreeInternal(Recordset& rows)
{
    QUARRY_PROC("ucItems.LoadBrowserTreeInternal");
    // The guard is taken before Clear, so emptying and refilling the tree are laid out once.
    HiddenTree hidden(*this);
    Clear();
    AppendBrowserTreeInternal(rows);
}

void ucItems::LoadBrowserTreeUser(Recordset& rows, const QString& message)
{
    QUARRY_PROC("ucItems.LoadBrowserTreeUser");
    HiddenTree hidden(*this);
    Clear();
    AppendBrowserTreeUser(rows, message);
}

// An empty set changes nothing and does not throw for missing columns.
void ucItems::AppendBrowserTreeInternal(Recordset& rows)
{
    QUARRY_PROC("ucItems.AppendBrowserTreeInternal");
    const long count = rows.RecordCount();
    if (count <= 0)
        return;
    HiddenTree hidden(*this);
    const TreeColumns columns = TreeColumns::Of(rows);
    // The index grows once for the whole set instead of as rows arrive.
    m_nodes.reserve(m_nodes.size() + count);
    ParentCache parents;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        QTreeWidgetItem* node = AddNodeRow(TreeRow::Read(rows, columns), parents);
        if (!node)
            continue;
        // Each built-in node starts unloaded with a placeholder child; its real children are read
        // when it is expanded.
        SetNodeTag(node, false);
        AddPlaceholder(node);
    }
}

// Shows a progress window with the given message for the length of the load.
void ucItems::AppendBrowserTreeUser(Recordset& rows, const QString& message)
{
    QUARRY_PROC("ucItems.AppendBrowserTreeUser");
    const long count = rows.RecordCount();
    if (count <= 0)
        return;
    frmStatus status(window());
    status.SetMin(0);
    status.SetMax(int(count));
    status.SetMessage(message);
    status.show();
    // Let the window appear before the loop keeps the event loop busy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    HiddenTree hidden(*this);
    const TreeColumns columns = TreeColumns::Of(rows);
    m_nodes.reserve(m_nodes.size() + count);
    ParentCache parents;
    int position = 0;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext(), ++position) {
        const TreeRow row = TreeRow::Read(rows, columns);
        const bool member =
            row.type == ItemType::Procedure || row.type == ItemType::Member || row.type == ItemType::Property;
        // An item under one of the user's own classes or modules is read when its parent is opened.
        if (!(member && !row.internalCodeParent)) {
            if (QTreeWidgetItem* node = AddNodeRow(row, parents)) {
                SetNodeTag(node, false);
                // A category too: an item may sit straight under one.
                if (!row.internalCode && !member) {
                    const QString key = MakeKey(row.itemID, false);
                    if (!m_pending->waiting.contains(key)) {
                        m_pending->waiting.insert(key);
                        if (node->childCount() == 0)
                            AddPlaceholder(node);
                    }
                }
            }
        }
        // Progress is updated at rows 0, 50, 100 and so on, not on every row.
        if (position % ProgressStep == 0)
            status.SetValue(position);
    }
    // A class or module that is already open (a tree appended to) shows its items at once.
    const QList<QString> waiting(m_pending->waiting.cbegin(), m_pending->waiting.cend());
    for (const QString& key : waiting) {
        QTreeWidgetItem* node = m_nodes.value(key, nullptr);
        // Only nodes already open or loaded are filled now; the rest wait to be expanded.
        if (node && (node->isExpanded() || NodeTag(node)))
            ReadWaitingItems(node);
    }
}

// A miss in the index may still be a waiting item. Only a user key, with a provider and something
// waiting, is looked up in the library. Its parent's waiting items are then read and the index
// searched again.
QTreeWidgetItem* ucItems::FindNode(const QString& key)
{
    const auto found = m_nodes.constFind(key);
    if (found != m_nodes.constEnd())
        return found.value();
    // Only an item of one of the user's classes or modules can be waiting in the library.
    if (key.isEmpty() || IsInternal(key) || key == NoneKey || !m_provider || m_pending->waiting.isEmpty())
        return nullptr;
    Recordset* rs = m_provider->TempCurrentItemDetail(GetIndex(key), false);
    if (rs->NoMatch())
        return nullptr;
    const TreeRow row = TreeRow::Read(*rs, TreeColumns::Of(*rs));
    // A user item under a built-in parent is loaded with the tree, so it cannot be waiting.
    if (row.internalCodeParent)
        return nullptr;
    QTreeWidgetItem* parent = m_nodes.value(MakeKey(row.parentID, false), nullptr);
    if (!parent)
        return nullptr;
    ReadWaitingItems(parent);
    return m_nodes.value(key, nullptr);
}

void ucItems::ReadWaitingItems(QTreeWidgetItem* node)
{
    QUARRY_PROC("ucItems.ReadWaitingItems");
    const QString key = NodeKey(node);
    // remove gives false for a node that is not waiting, so each node's items are read once and
    // later calls do nothing.
    if (key.isEmpty() || !m_pending->waiting.remove(key))
        return;
    HiddenTree hidden(*this);
    // The expander's placeholder goes before the real items come in.
    RemovePlaceholders(node);
    const std::unique_ptr<Recordset> rows = Provider("ucItems.ReadWaitingItems").UserTreeChildren(GetIndex(key));
    const TreeColumns columns = TreeColumns::Of(*rows);
    ParentCache parents;
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        const TreeRow row = TreeRow::Read(*rows, columns);
        // Items already in the tree are left as they are.
        if (m_nodes.contains(MakeKey(row.itemID, row.internalCode)))
            continue;
        // Points the cache at this node for the row's parent id, so a user row attaches here
        // without a search.
        parents = {row.parentID, false, node};
        if (QTreeWidgetItem* child = AddNodeRow(row, parents))
            SetNodeTag(child, false);
    }
}

int ucItems::NodeCount() const
{
    return int(m_nodes.size());
}

// A single row with a fresh parent cache; the columns are found again for this set.
QTreeWidgetItem* ucItems::AddNode(Recordset& row)
{
    QUARRY_PROC("ucItems.AddNode");
    ParentCache parents;
    return AddNodeRow(TreeRow::Read(row, TreeColumns::Of(row)), parents);
}

// Categories and the -1 root need no parent. Other rows use the cached parent when id and library
// flag match, else look it up and refresh the cache.
QTreeWidgetItem* ucItems::AddNodeRow(const TreeRow& row, ParentCache& parents, int depth)
{
    QTreeWidgetItem* parent = nullptr;
    if (row.type != ItemType::Category && row.itemID != -1) {
        if (parents.node && parents.parentID == row.parentID && parents.internal == row.internalCodeParent) {
            parent = parents.node;
        } else {
            parent = FindNode(MakeKey(row.parentID, row.internalCodeParent));
            if (!parent) {
                // A user item under a built-in class or category that is not loaded yet brings its ancestors in.
                // The tree is three levels deep, so a longer chain can only be a loop in damaged data.
                if (depth >= MaxTreeDepth)
                    return nullptr;
                Recordset* up = Provider("ucItems.AddNode").TempCurrentItemDetail(row.parentID, row.internalCodeParent);
                if (up->NoMatch())
                    return nullptr;
                // The missing parent is itself added as a row, one level deeper, and may in turn
                // bring in its own parent.
                parent = AddNodeRow(TreeRow::Read(*up, TreeColumns::Of(*up)), parents, depth + 1);
                if (!parent)
                    return nullptr;
            }
            parents = {row.parentID, row.internalCodeParent, parent};
        }
    }
    // The parent is passed on, so AddItemNode does not search for it again; for a category it is
    // null and the node goes to the top level.
    return AddItemNode(row.itemID, row.declaration, row.parentID, row.title, row.type, row.internalCode,
                       row.internalCodeParent, parent);
}

QTreeWidgetItem* ucItems::AddItem(qint32 itemID, bool declaration, qint32 parentID, const QString& title, qint32 type,
                                  bool internalCode, bool internalCodeParent)
{
    QUARRY_PROC("ucItems.AddItem");
    // An item already in the tree, or among its parent's items still waiting in the library, is returned as it is.
    return AddItemNode(itemID, declaration, parentID, title, type, internalCode, internalCodeParent, nullptr);
}

// The -1 id gets the single "None" root, made once and then returned. Any other row needs a known
// type: an unknown one gives null, and its row is skipped by every caller.
QTreeWidgetItem* ucItems::AddItemNode(qint32 itemID, bool declaration, qint32 parentID, const QString& title,
                                      qint32 type, bool internalCode, bool internalCodeParent, QTreeWidgetItem* parent)
{
    if (itemID == -1) {
        if (QTreeWidgetItem* existing = m_nodes.value(NoneKey, nullptr))
            return existing;
        auto* root = new TreeNode(NoneKey, title, false, Image::CatClosed, false);
        tvwCategories->addTopLevelItem(root);
        m_nodes.insert(NoneKey, root);
        return root;
    }

    Image image = Image::None;
    switch (type) {
    case PlaceholderType:
        image = Image::Module;
        break;
    case ItemType::Category:
        image = Image::CatClosed;
        break;
    case ItemType::Module:
        image = Image::Module;
        break;
    case ItemType::Procedure:
        image = Image::Procedure;
        break;
    case ItemType::Class:
        image = Image::Class;
        break;
    case ItemType::Member:
        image = Image::Member;
        break;
    case ItemType::Property:
        image = Image::Property;
        break;
    default:
        return nullptr;
    }
    // A declarations item shows the declarations picture whatever its type.
    if (declaration)
        image = Image::Declarations;

    QString key;
    // Placeholders keep an empty key, so they are neither found here nor indexed below, and a node
    // can hold one each time AddPlaceholder runs.
    if (type != PlaceholderType) {
        key = MakeKey(itemID, internalCode);
        const auto found = m_nodes.constFind(key);
        if (found != m_nodes.constEnd())
            return found.value();
    }
    // Without a parent given, one is found by key; a missing parent throws ErrElementNotFound.
    if (type != ItemType::Category && !parent) {
        parent = FindNode(MakeKey(parentID, internalCodeParent));
        // A parent whose items are still in the library shows them before the new one joins them (and the new one
        // may be among them already).
        if (parent) {
            ReadWaitingItems(parent);
            if (!key.isEmpty()) {
                if (QTreeWidgetItem* loaded = m_nodes.value(key, nullptr))
                    return loaded;
            }
        }
        if (!parent)
            throw CQuarryError(ErrElementNotFound, QStringLiteral("ucItems.AddItem"),
                               QStringLiteral("Element not found"));
    }

    // A built-in item shows no suffix; only categories switch to the open-folder picture.
    auto* node = new TreeNode(key, title, !internalCode, image, type == ItemType::Category);
    if (parent)
        parent->addChild(node);
    else
        tvwCategories->addTopLevelItem(node);
    if (!key.isEmpty())
        m_nodes.insert(key, node);
    return node;
}

void ucItems::AddPlaceholder(QTreeWidgetItem* node)
{
    // A placeholder is marked built in, so it shows no suffix. Its parent id comes from the node's
    // key, and the node is passed as the parent.
    AddItemNode(PlaceholderID, false, GetIndex(NodeKey(node)), PlaceholderTitle, PlaceholderType, true, true, node);
}

void ucItems::RemovePlaceholders(QTreeWidgetItem* node)
{
    QUARRY_PROC("ucItems.RemovePlaceholders");
    // Backward, because deleting a child shifts the ones after it.
    for (int i = node->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = node->child(i);
        if (NodeKey(child).isEmpty())
            delete child;
    }
}

void ucItems::RemoveItem(qint32 itemID, bool internal)
{
    QUARRY_PROC("ucItems.RemoveItem");
    const QString key = MakeKey(itemID, internal);
    // Selecting first expands the ancestors and may read the node's waiting siblings, so the node
    // is found even if it was not in the tree yet.
    SelectNodeKey(key);
    QTreeWidgetItem* node = FindNode(key);
    if (!node)
        return;
    // Keys are dropped before the delete so the index never holds a deleted node.
    ForgetSubtree(node);
    delete node;
}

// Walks the subtree with a stack rather than recursion, and drops every key from the index and
// from the waiting set.
void ucItems::ForgetSubtree(QTreeWidgetItem* node)
{
    QUARRY_PROC("ucItems.ForgetSubtree");
    QVector<QTreeWidgetItem*> pending{node};
    while (!pending.isEmpty()) {
        QTreeWidgetItem* current = pending.takeLast();
        const QString key = NodeKey(current);
        if (!key.isEmpty()) {
            m_nodes.remove(key);
            m_pending->waiting.remove(key);
        }
        for (int i = 0; i < current->childCount(); ++i)
            pending.append(current->child(i));
    }
}

// --- expanding and selecting

void ucItems::tvwCategories_Expand(QTreeWidgetItem* node)
{
    QUARRY_PROC("ucItems.tvwCategories_Expand");
    // A loaded node or a placeholder (empty key) has nothing to read.
    if (!node || NodeTag(node))
        return;
    const QString key = NodeKey(node);
    if (key.isEmpty())
        return;
    const QTreeWidgetItem* parent = node->parent();
    if (parent && parent->parent())
        return; // the third level has nothing under it

    // Top-level nodes read their built-in children, each with a placeholder. Second-level nodes
    // read their members, tagged as loaded since nothing sits under them.
    HiddenTree hidden(*this);
    RemovePlaceholders(node);
    // The user's own rows first, as when every node was made with the tree.
    ReadWaitingItems(node);
    if (ViewFilter() != 1) {
        CDataProvider& provider = Provider("ucItems.tvwCategories_Expand");
        ParentCache parents;
        if (!parent) {
            const std::unique_ptr<Recordset> rows =
                provider.OpenInternalTreeChildren(GetIndex(key), IsInternal(key), false);
            const TreeColumns columns = TreeColumns::Of(*rows);
            for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
                const TreeRow row = TreeRow::Read(*rows, columns);
                // A built-in class already brought in by a user item keeps the children it has.
                if (m_nodes.contains(MakeKey(row.itemID, true)))
                    continue;
                if (QTreeWidgetItem* child = AddNodeRow(row, parents))
                    AddPlaceholder(child);
            }
        } else {
            const std::unique_ptr<Recordset> rows =
                provider.OpenInternalTreeChildren(GetIndex(key), IsInternal(key), true);
            const TreeColumns columns = TreeColumns::Of(*rows);
            for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
                if (QTreeWidgetItem* child = AddNodeRow(TreeRow::Read(*rows, columns), parents))
                    SetNodeTag(child, true);
            }
        }
    }
    // Set only after every read succeeded, so an expand that threw is tried again next time.
    SetNodeTag(node, true);
}

void ucItems::tvwCategories_Collapse(QTreeWidgetItem* node)
{
    QUARRY_PROC("ucItems.tvwCategories_Collapse");
    // Ignored inside a batch, such as TreeExpandCollapse, which moves the selection itself.
    if (m_hiddenDepth > 0 || !node)
        return;
    // A selection hidden by the collapse moves to the collapsed node.
    QTreeWidgetItem* current = tvwCategories->currentItem();
    for (QTreeWidgetItem* up = current ? current->parent() : nullptr; up; up = up->parent()) {
        if (up == node) {
            SetSelectedItem(node);
            break;
        }
    }
    // Reports the current node, moved or not, as a click.
    tvwCategories_NodeClick(tvwCategories->currentItem());
}

void ucItems::tvwCategories_NodeClick(QTreeWidgetItem* node)
{
    QUARRY_PROC("ucItems.tvwCategories_NodeClick");
    const QString key = NodeKey(node);
    // Placeholders, no node and the None root give no signal.
    if (key.isEmpty() || key == NoneKey)
        return;
    Q_EMIT NodeClick(key);
}

void ucItems::ExpandNode(QTreeWidgetItem* node)
{
    QUARRY_PROC("ucItems.ExpandNode");
    // Load first: a node can already be expanded without its children (a failed load), and then setExpanded is
    // silent.
    tvwCategories_Expand(node);
    node->setExpanded(true);
}

void ucItems::ExpandAncestors(QTreeWidgetItem* node)
{
    QUARRY_PROC("ucItems.ExpandAncestors");
    QVector<QTreeWidgetItem*> chain;
    // Ordered from the top down, so each parent is loaded before its child is looked for.
    for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
        chain.prepend(up);
    for (QTreeWidgetItem* up : chain) {
        if (!up->isExpanded())
            ExpandNode(up);
    }
}

// For built-in keys only. The item's parent is loaded by expanding it; a parent not yet in the
// tree is loaded first by expanding its own parent. Two levels are enough because the tree is
// three deep. Gives true once the parent has been expanded.
bool ucItems::LoadAncestorsOf(const QString& key)
{
    QUARRY_PROC("ucItems.LoadAncestorsOf");
    CDataProvider& provider = Provider("ucItems.SelectNodeKey");
    // The item's values are copied out before rs is moved to the parent.
    Recordset* rs = provider.TempCurrentItemDetail(GetIndex(key), true);
    if (rs->NoMatch())
        return false;
    const TreeRow item = TreeRow::Read(*rs, TreeColumns::Of(*rs));
    if (item.type == ItemType::Category)
        return false; // categories come with the tree; one that is missing is not shown in this view
    const QString parentKey = MakeKey(item.parentID, true);
    QTreeWidgetItem* parent = FindNode(parentKey);
    if (!parent) {
        rs = provider.TempCurrentItemDetail(item.parentID, true);
        if (rs->NoMatch())
            return false;
        const TreeRow parentRow = TreeRow::Read(*rs, TreeColumns::Of(*rs));
        QTreeWidgetItem* grandparent = FindNode(MakeKey(parentRow.parentID, true));
        if (!grandparent)
            return false;
        ExpandNode(grandparent);
        parent = FindNode(parentKey);
        if (!parent)
            return false;
    }
    ExpandNode(parent);
    return true;
}

bool ucItems::SelectNodeKey(const QString& key)
{
    QUARRY_PROC("ucItems.SelectNodeKey");
    QTreeWidgetItem* node = nullptr;
    {
        HiddenTree hidden(*this);
        node = FindNode(key);
        // A built-in item whose ancestors were never expanded is loaded through them, then looked
        // up again.
        if (!node && IsInternal(key) && LoadAncestorsOf(key))
            node = FindNode(key);
        if (!node)
            return false;
        ExpandAncestors(node);
        SetSelectedItem(node);
    }
    // Done after the guard ends, so the layout is current when the view scrolls.
    tvwCategories->scrollToItem(node);
    return true;
}

void ucItems::Expand()
{
    QUARRY_PROC("ucItems.Expand");
    // With nothing selected the first node (or the one that merely has the focus) is chosen, and shown like any
    // node chosen.
    const QTreeWidgetItem* current = tvwCategories->currentItem();
    // Taken before SelectedItem, which may itself make the first node current.
    const bool chosen = !current || !current->isSelected();
    QTreeWidgetItem* node = SelectedItem();
    if (!node)
        return;
    // One level only; expanding fires the handler that reads the children.
    node->setExpanded(true);
    if (chosen)
        tvwCategories_NodeClick(node);
}

void ucItems::Collapse()
{
    QUARRY_PROC("ucItems.Collapse");
    TreeExpandCollapse(false);
}

// Opens or closes every node, loading children on the way when opening. The walk keeps tree order
// by pushing children last-first. An empty tree returns at once and reports no click.
void ucItems::TreeExpandCollapse(bool expand)
{
    QUARRY_PROC("ucItems.TreeExpandCollapse");
    const CWaitCursor wait;
    QTreeWidgetItem* selected = nullptr;
    {
        HiddenTree hidden(*this);
        if (tvwCategories->topLevelItemCount() == 0)
            return;
        selected = tvwCategories->currentItem();
        QVector<QTreeWidgetItem*> pending;
        for (int i = tvwCategories->topLevelItemCount() - 1; i >= 0; --i)
            pending.append(tvwCategories->topLevelItem(i));
        while (!pending.isEmpty()) {
            QTreeWidgetItem* node = pending.takeLast();
            // Expanding loads the node's children first, so they are walked too. A node left empty by its load
            // still counts as expanded, and collapses with the rest.
            if (node->childCount() == 0 && !(node->isExpanded() && !expand))
                continue;
            // Expanding loads the children through the expand handler. Collapsing does not reach
            // the collapse handler's selection moves, because the guard is active.
            node->setExpanded(expand);
            for (int i = node->childCount() - 1; i >= 0; --i)
                pending.append(node->child(i));
        }
        if (!expand && selected) {
            // The selection must stay visible: it moves up to its category.
            QTreeWidgetItem* top = selected;
            while (top->parent())
                top = top->parent();
            if (top != selected)
                SetSelectedItem(top);
            selected = top;
        }
    }
    // Scrolls after the guard ends, so the layout is current.
    if (expand && selected)
        tvwCategories->scrollToItem(selected);
    // A null selection gives the empty key, and no signal.
    tvwCategories_NodeClick(selected);
}

// With no current node, the first top-level node becomes current. An empty tree gives null.
QTreeWidgetItem* ucItems::SelectedItem()
{
    QUARRY_PROC("ucItems.SelectedItem");
    QTreeWidgetItem* node = tvwCategories->currentItem();
    if (!node && tvwCategories->topLevelItemCount() > 0) {
        node = tvwCategories->topLevelItem(0);
        SetSelectedItem(node);
    }
    return node;
}

void ucItems::SetSelectedItem(QTreeWidgetItem* node)
{
    tvwCategories->setCurrentItem(node);
}

QString ucItems::SelectedKey()
{
    return NodeKey(SelectedItem());
}

void ucItems::Refresh()
{
    QUARRY_PROC("ucItems.Refresh");
}

// --- appearance

void ucItems::SetStyle(int style)
{
    QUARRY_PROC("ucItems.Style");
    // Each bit is one flag, so 0 to 7 covers every mix. For example, 5 gives pictures and lines
    // without boxes. Any other value throws.
    if (style < 0 || style > 7)
        throw CQuarryError(ErrInvalidPropertyValue, QStringLiteral("ucItems.Style"),
                           QStringLiteral("Invalid property value"));
    m_style = style;
    tvwCategories->fPictures = (style & 1) != 0;
    tvwCategories->fPlusMinus = (style & 2) != 0;
    tvwCategories->fLines = (style & 4) != 0;
    // The root column is kept whenever branch lines or boxes are drawn.
    tvwCategories->setRootIsDecorated(tvwCategories->fPlusMinus || tvwCategories->fLines);
    // Row heights and text positions change with the pictures.
    tvwCategories->Relayout();
    tvwCategories->viewport()->update();
}

QFont ucItems::TreeFont() const
{
    return tvwCategories->font();
}

void ucItems::SetTreeFont(const QFont& font)
{
    QUARRY_PROC("ucItems.Font");
    tvwCategories->setFont(font);
}

// --- context menu

void ucItems::tvwCategories_MouseDown(const QPoint& viewportPos)
{
    QUARRY_PROC("ucItems.tvwCategories_MouseDown");
    // Empty space under the pointer gives the empty key, and the menu opens with every entry
    // disabled.
    const QTreeWidgetItem* node = tvwCategories->itemAt(viewportPos);
    ShowContextMenu(NodeKey(node), tvwCategories->viewport()->mapToGlobal(viewportPos));
}

void ucItems::ShowContextMenu(const QString& key, const QPoint& globalPos)
{
    QUARRY_PROC("ucItems.ShowContextMenu");
    // A copy: the owner may reload the tree while it handles the click.
    const QString nodeKey = key;
    bool known = false;
    int type = -1;
    bool userItem = false;
    // Selects the node and reports it as clicked before the menu opens, then reads the item's type
    // and library flag from the provider.
    if (QTreeWidgetItem* node = nodeKey.isEmpty() ? nullptr : FindNode(nodeKey)) {
        SetSelectedItem(node);
        // The owner shows the node and makes it current, so the chosen command acts on what the menu was set for.
        tvwCategories_NodeClick(node);
        if (nodeKey != NoneKey && m_provider) {
            // The None root and a missing provider skip this, leaving the menu disabled.
            m_provider->SetCurrentItemDetail(GetIndex(nodeKey), IsInternal(nodeKey));
            if (const Recordset* item = m_provider->CurrentItemDetails()) {
                known = true;
                type = item->Field(QStringLiteral("Type")).toInt();
                userItem = !YesNo(item->Field(QStringLiteral("InternalCode")));
            }
        }
    }
    if (known)
        SetMenuEnabling(type, userItem);
    else
        DisableMenu();
    // Opens without blocking; the chosen entry later goes through MenuSelect.
    mnuItem->popup(globalPos);
}

// Entries follow a table by the item's type. Edit and Delete follow only whether it is the user's
// own item. For example, a built-in class turns on Copy, Export, Save As, Add Procedure, Bookmark
// and Print, and turns off Add Class, Edit and Delete.
void ucItems::SetMenuEnabling(int type, bool userItem)
{
    QUARRY_PROC("ucItems.SetMenuEnabling");
    enum Column
    {
        Category,
        ClassModule,
        Procedure,
        MemberProperty
    };
    Column column;
    switch (type) {
    case ItemType::Category:
        column = Category;
        break;
    case ItemType::Module:
    case ItemType::Class:
        column = ClassModule;
        break;
    case ItemType::Procedure:
        column = Procedure;
        break;
    case ItemType::Member:
    case ItemType::Property:
        column = MemberProperty;
        break;
    default:
        return; // an unknown type leaves the entries as they were
    }
    struct Rule
    {
        int index;
        std::array<bool, 4> on;
        bool userOnly;
    };
    static const Rule rules[] = {
        {MenuCopy, {false, true, true, true}, false},
        {MenuExport, {false, true, true, false}, false},
        {MenuSaveAs, {false, true, true, true}, false},
        {MenuAddClassModule, {true, false, false, false}, false},
        {MenuAddProcedureMember, {false, true, false, false}, false},
        {MenuEdit, {true, true, true, true}, true},
        {MenuDelete, {true, true, true, true}, true},
        {MenuAddBookMark, {true, true, true, true}, false},
        {MenuPrint, {false, true, true, true}, false},
    };
    for (const Rule& rule : rules)
        m_menuItems[std::size_t(rule.index)]->setEnabled(rule.userOnly ? userItem : rule.on[column]);
}

void ucItems::DisableMenu()
{
    QUARRY_PROC("ucItems.DisableMenu");
    // Skips any entry that was never created.
    for (QAction* action : m_menuItems) {
        if (action)
            action->setEnabled(false);
    }
}

void ucItems::MenuSelect(int index)
{
    QUARRY_PROC("ucItems.MenuSelect");
    // Acts on the current node, which ShowContextMenu set. A placeholder or no node does nothing.
    const QString key = NodeKey(tvwCategories->currentItem());
    if (key.isEmpty())
        return;
    // Signals carry the key's number as decimal text.
    const QString itemID = QString::number(GetIndex(key));
    switch (index) {
    case MenuCopy:
        Q_EMIT CopyItem(itemID);
        break;
    case MenuExport:
        Q_EMIT ExportItem(itemID);
        break;
    case MenuSaveAs:
        Q_EMIT SaveAsItem(itemID);
        break;
    case MenuAddClassModule:
        Q_EMIT AddClassModule(itemID);
        break;
    case MenuAddProcedureMember:
        Q_EMIT AddProcedureMember(itemID);
        break;
    case MenuEdit:
        Q_EMIT EditItem(itemID);
        break;
    case MenuDelete:
        Q_EMIT DeleteItem(itemID);
        break;
    case MenuAddBookMark:
        Q_EMIT AddBookMark(itemID);
        break;
    case MenuPrint:
        Q_EMIT PrintItem(itemID);
        break;
    default:
        break;
    }
}

// --- nodes changed by the editing flows

void ucItems::RemoveNode(const QString& key)
{
    QUARRY_PROC("ucItems.RemoveNode");
    // FindNode may first read the waiting items of the node's parent; then the keys go before the
    // node is deleted.
    QTreeWidgetItem* node = FindNode(key);
    if (!node)
        return;
    ForgetSubtree(node);
    delete node;
}

void ucItems::SetNodeImage(const QString& key, const QString& image)
{
    QUARRY_PROC("ucItems.SetNodeImage");
    // Only a TreeNode holds a picture; other items are ignored.
    auto* node = dynamic_cast<TreeNode*>(FindNode(key));
    if (!node)
        return;
    // Names are compared from index 1, so the empty name and unknown names leave the picture
    // unchanged.
    for (std::size_t i = 1; i < std::size(ImageNames); ++i) {
        if (image == QLatin1String(ImageNames[i])) {
            node->image = Image(i);
            tvwCategories->viewport()->update();
            return;
        }
    }
}

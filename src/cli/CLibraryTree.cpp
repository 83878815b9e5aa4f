/*
 * Builds the browser tree as a flat list of nodes linked by parent and child indexes, with a key
 * index that stops any item from being added twice. Load first walks the built-in library from its
 * categories down through the provider's child recordsets. It then reads every user row into
 * m_userRows and places each one through AddUserRow, which brings in missing parents, built-in or
 * user. Parents are added before their children, and children are appended as they come, so
 * built-in children precede the user's under a shared parent. PathOf and CategoryOf walk the
 * parent links upward, and Resolve walks the child lists downward title by title.
 */
#include "cli/CLibraryTree.h"

#include "app/CProcGuard.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

namespace
{
// Appended to a user item's title wherever it is shown.
const QString UserSuffix = QStringLiteral(" (User)");

// One row of a tree recordset, read as plain values.
struct Row
{
    qint32 ItemID;
    int Type;
    qint32 ParentID;
    QString Title;
    bool InternalCode;
    bool InternalCodeParent;
    bool Declaration;
};

Row ReadRow(const Recordset& rs)
{
    return {rs.Field(QStringLiteral("ItemID")).toInt(),      rs.Field(QStringLiteral("Type")).toInt(),
            rs.Field(QStringLiteral("ParentID")).toInt(),    ZLSIfNull(rs.Field(QStringLiteral("Title"))),
            YesNo(rs.Field(QStringLiteral("InternalCode"))), YesNo(rs.Field(QStringLiteral("InternalCodeParent"))),
            YesNo(rs.Field(QStringLiteral("Declaration")))};
}

QList<Row> ReadRows(Recordset& rs)
{
    QList<Row> rows;
    // An empty recordset is at both Eof and Bof, and it gives no rows without being moved.
    if (rs.Eof() && rs.Bof())
        return rows;
    // Starting from the first row, so a recordset whose cursor is further on is still read whole.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        rows.append(ReadRow(rs));
    return rows;
}

bool KnownType(int type)
{
    // Only these six types are shown; a row of any other type is left out along with everything
    // under it.
    return type == ItemType::Category || type == ItemType::Module || type == ItemType::Procedure ||
           type == ItemType::Class || type == ItemType::Member || type == ItemType::Property;
}
} // namespace

int CLibraryTree::Add(const QString& key, const QString& title, int type, bool user, bool declaration, int parent)
{
    // A key already present returns its node unchanged, so the first title, type and parent given
    // for a key stay.
    const auto found = m_index.constFind(key);
    if (found != m_index.constEnd())
        return found.value();
    // New nodes go at the end, so an index once given never changes.
    const int index = int(m_nodes.size());
    m_nodes.append({key, title, type, user, declaration, parent, {}});
    m_index.insert(key, index);
    // A negative parent makes a root; any other node is appended to its parent's children in the
    // order of adding.
    if (parent < 0)
        m_roots.append(index);
    else
        m_nodes[parent].Children.append(index);
    return index;
}

void CLibraryTree::Load(CDataProvider& provider, int viewFilter)
{
    QUARRY_PROC("CLibraryTree.Load");
    // Everything is cleared, so Load can be called again on the same tree.
    m_nodes.clear();
    m_roots.clear();
    m_index.clear();
    m_userRows.clear();
    // Built-in items are read for views 0 and 2, and user items for views 1 and 2.
    if (viewFilter != 1) {
        // A null recordset is read as having no rows.
        Recordset* categories = provider.TreeItems();
        const QList<Row> top = categories ? ReadRows(*categories) : QList<Row>();
        for (const Row& c : top) {
            if (c.Type != ItemType::Category)
                continue;
            // Built-in items are keyed with true and user items with false, so an id is looked up
            // in the library it belongs to.
            const int category = Add(MakeKey(c.ItemID, true), c.Title, c.Type, false, false, -1);
            for (const Row& m : ReadRows(*provider.OpenInternalChildren(c.ItemID, true))) {
                // A category nested under a category is not shown.
                if (!KnownType(m.Type) || m.Type == ItemType::Category)
                    continue;
                const int module = Add(MakeKey(m.ItemID, true), m.Title, m.Type, false, m.Declaration, category);
                // Only modules and classes have their children read; a procedure or similar
                // directly under a category stays a leaf.
                if (m.Type != ItemType::Module && m.Type != ItemType::Class)
                    continue;
                for (const Row& p : ReadRows(*provider.OpenInternalClassModuleChildren(m.ItemID, true))) {
                    if (KnownType(p.Type) && p.Type != ItemType::Category)
                        Add(MakeKey(p.ItemID, true), p.Title, p.Type, false, p.Declaration, module);
                }
            }
        }
    }
    if (viewFilter != 0 && provider.UserDatabase()) {
        const auto rows = provider.UserTreeItems();
        const QList<Row> all = ReadRows(*rows);
        QList<qint32> order;
        order.reserve(all.size());
        for (const Row& r : all) {
            // All user rows are kept first, so a row whose parent comes later in the store's order
            // can still find that parent.
            m_userRows.insert(r.ItemID, {r.ItemID, r.Type, r.ParentID, r.Title, r.InternalCodeParent, r.Declaration});
            order.append(r.ItemID);
        }
        // Rows are placed in the store's order, and a row already placed as a parent comes back
        // from the key index.
        for (const qint32 id : std::as_const(order))
            AddUserRow(provider, id, 0);
    }
}

// A user row goes under its parent, which is brought in first when it is not in the tree yet: a user item may lie
// under a built-in class or category, or come before its parent in the store's order. The tree is three levels
// deep, so a longer chain can only be a loop in damaged data.
int CLibraryTree::AddUserRow(CDataProvider& provider, qint32 itemID, int depth)
{
    QUARRY_PROC("CLibraryTree.AddUserRow");
    const QString key = MakeKey(itemID, false);
    if (const int known = IndexOf(key); known >= 0)
        return known;
    const auto row = m_userRows.constFind(itemID);
    // Depth counts the parents brought in for one row. A user procedure under a user class under a
    // user category reaches 2, while a loop of two items reaches 4 and ends here with -1.
    if (row == m_userRows.constEnd() || !KnownType(row->Type) || depth > 3)
        return -1;
    int parent = -1;
    // A category always becomes a root, whatever its ParentID.
    if (row->Type != ItemType::Category) {
        // InternalCodeParent picks the library the parent is keyed in.
        const QString parentKey = MakeKey(row->ParentID, row->InternalCodeParent);
        parent = IndexOf(parentKey);
        if (parent < 0) {
            if (!row->InternalCodeParent) {
                // A user parent that cannot be placed gives -1, and the row is left out.
                parent = AddUserRow(provider, row->ParentID, depth + 1);
            } else {
                // A built-in parent outside the view (the user's view of the tree) is shown all the same.
                Recordset* up = provider.TempCurrentItemDetail(row->ParentID, true);
                // A built-in parent missing from the store leaves parent at -1, so the row is left
                // out.
                if (!up->NoMatch()) {
                    const Row p = ReadRow(*up);
                    int grand = -1;
                    // A category parent needs no grandparent and becomes a root. Any other parent
                    // goes under its category, which is fetched the same way when it is not yet in
                    // the tree.
                    if (p.Type != ItemType::Category) {
                        grand = IndexOf(MakeKey(p.ParentID, true));
                        if (grand < 0) {
                            Recordset* top = provider.TempCurrentItemDetail(p.ParentID, true);
                            if (top->NoMatch())
                                return -1;
                            const Row c = ReadRow(*top);
                            // The fetched grandparent is added as a root with no declaration flag,
                            // as categories are in Load.
                            grand = Add(MakeKey(c.ItemID, true), c.Title, c.Type, false, false, -1);
                        }
                    }
                    parent = Add(parentKey, p.Title, p.Type, false, p.Declaration, grand);
                }
            }
        }
        if (parent < 0)
            return -1;
    }
    // The user flag gives the node its " (User)" suffix.
    return Add(key, row->Title, row->Type, true, row->Declaration, parent);
}

int CLibraryTree::CategoryOf(int node) const
{
    // Climbs the parent links to the root, and -1 stays -1.
    while (node >= 0 && m_nodes.at(node).Parent >= 0)
        node = m_nodes.at(node).Parent;
    return node;
}

QString CLibraryTree::DisplayTitle(const Node& node)
{
    return node.User ? node.Title + UserSuffix : node.Title;
}

QString CLibraryTree::PathOf(int node) const
{
    QUARRY_PROC("CLibraryTree.PathOf");
    QStringList parts;
    // Built from the node upward, each title put in front: a user procedure Trim under module Text
    // in category Strings gives "Strings/Text/Trim (User)". A node of -1 gives an empty text.
    for (; node >= 0; node = m_nodes.at(node).Parent)
        parts.prepend(DisplayTitle(m_nodes.at(node)));
    return parts.join(QLatin1Char('/'));
}

QList<int> CLibraryTree::Resolve(const QStringList& segments) const
{
    QUARRY_PROC("CLibraryTree.Resolve");
    // Each segment narrows the current level to its matches, and the children of those matches
    // become the next level.
    QList<int> level = m_roots;
    QList<int> found;
    for (qsizetype s = 0; s < segments.size(); ++s) {
        const QString& segment = segments.at(s);
        found.clear();
        // The case-insensitive pass runs only when the exact pass found nothing, so "trim" matches
        // "Trim" only when no item on that level is titled "trim".
        for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            for (const int i : std::as_const(level)) {
                const Node& n = m_nodes.at(i);
                // A user item matches by its bare title or by its title with " (User)".
                if (n.Title.compare(segment, cs) == 0 || (n.User && DisplayTitle(n).compare(segment, cs) == 0))
                    found.append(i);
            }
            if (!found.isEmpty())
                break;
        }
        // The matches of the last segment are the result. A segment with no match ends the walk
        // with an empty list, and an empty list of segments also gives an empty list.
        if (found.isEmpty() || s + 1 == segments.size())
            break;
        // Two parents of one title (a user module beside a built-in one) are both looked into: the next title may
        // lie under only one of them.
        level.clear();
        for (const int i : std::as_const(found))
            level += m_nodes.at(i).Children;
    }
    return found;
}

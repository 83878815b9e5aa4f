#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class CDataProvider;

// The browser tree of both libraries as plain data, for the command line: categories, their modules and classes, and
// their procedures, members and properties, each under the same parent as in the window. Built-in children come
// first in the store's order, then the user's.
class CLibraryTree
{
public:
    struct Node
    {
        QString Key;
        QString Title;
        int Type = 0;
        bool User = false;
        bool Declaration = false;
        int Parent = -1; // index of the parent node, -1 for a category
        QList<int> Children;
    };

    // Loads the tree of the libraries a view shows: 0 built-in only, 1 user only, 2 both.
    void Load(CDataProvider& provider, int viewFilter);

    const QList<Node>& Nodes() const { return m_nodes; }
    const QList<int>& Roots() const { return m_roots; }
    int IndexOf(const QString& key) const { return m_index.value(key, -1); }
    // The category a node lies in (itself for a category).
    int CategoryOf(int node) const;
    // "Category/Class/Procedure", a user item's title marked " (User)".
    QString PathOf(int node) const;
    // The title as the tree shows it: with " (User)" for a user item.
    static QString DisplayTitle(const Node& node);

    // The nodes a path of titles names, from the categories down. A segment matches a title exactly, or the
    // title with its " (User)" mark; when nothing matches exactly, letter case is ignored.
    QList<int> Resolve(const QStringList& segments) const;

private:
    int Add(const QString& key, const QString& title, int type, bool user, bool declaration, int parent);
    int AddUserRow(CDataProvider& provider, qint32 itemID, int depth);

    QList<Node> m_nodes;
    QList<int> m_roots;
    QHash<QString, int> m_index;
    struct UserRow
    {
        qint32 ItemID;
        int Type;
        qint32 ParentID;
        QString Title;
        bool InternalCodeParent;
        bool Declaration;
    };
    QHash<qint32, UserRow> m_userRows;
};

#pragma once

#include "store/CTreeItem.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>

// An ordered collection of tree rows, each optionally under a text key. Indexes count from 1; enumeration runs in
// insertion order. Entries keep their address while the collection lives (a deque never moves its elements).
class CTreeItems
{
public:
    // Appends the item (under key when key is not empty) and returns it; a key already present fails (457).
    CTreeItem& Add(const CTreeItem& item, const QString& key = QString());
    CTreeItem& Item(int index);
    CTreeItem& Item(const QString& key);
    bool Contains(const QString& key) const { return m_keys.contains(key); }
    int Count() const { return int(m_items.size()); }
    // Removes an entry; a missing one is ignored.
    void Remove(int index);
    void Remove(const QString& key);
    void Clear();

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }

private:
    void Reindex();
    std::deque<CTreeItem> m_items;
    QStringList m_itemKeys;
    QHash<QString, int> m_keys;
};

/*
 * Keeps rows in insertion order in a deque, with a parallel key list that holds each row's key, or
 * an empty string, at the same position, and a hash from each non-empty key to its 0-based
 * position. Add, Remove and Clear keep all three in step. Lookups by index are 1-based, and
 * lookups by key go through the hash; both throw when nothing matches.
 */
#include "store/CTreeItems.h"

#include "app/CQuarryError.h"

CTreeItem& CTreeItems::Add(const CTreeItem& item, const QString& key)
{
    // Empty keys are never checked or indexed, so any number of rows may be added without a key.
    if (!key.isEmpty() && m_keys.contains(key))
        throw CQuarryError(QuarryErr::DuplicateKey, QStringLiteral("CTreeItems.Add"),
                           QStringLiteral("This key is already associated with an element of this collection"));
    m_items.push_back(item);
    m_itemKeys.append(key);
    if (!key.isEmpty())
        m_keys.insert(key, int(m_items.size()) - 1);
    return m_items.back();
}

CTreeItem& CTreeItems::Item(int index)
{
    if (index < 1 || index > Count())
        throw CQuarryError(QuarryErr::InvalidArgument, QStringLiteral("CTreeItems.Item"),
                           QStringLiteral("Invalid procedure call or argument"));
    return m_items[size_t(index - 1)];
}

CTreeItem& CTreeItems::Item(const QString& key)
{
    const auto it = m_keys.constFind(key);
    if (it == m_keys.constEnd())
        throw CQuarryError(QuarryErr::InvalidArgument, QStringLiteral("CTreeItems.Item"),
                           QStringLiteral("Invalid procedure call or argument"));
    return m_items[size_t(*it)];
}

void CTreeItems::Remove(int index)
{
    if (index < 1 || index > Count())
        return;
    m_items.erase(m_items.begin() + (index - 1));
    m_itemKeys.removeAt(index - 1);
    // Erasing shifts every later row down one place, so the hash is rebuilt from the key list:
    // keys a, b, c at 0, 1, 2 become b, c at 0, 1 after Remove(1).
    Reindex();
}

void CTreeItems::Remove(const QString& key)
{
    const auto it = m_keys.constFind(key);
    // The hash stores 0-based positions while Remove(int) takes 1-based ones, hence the +1.
    if (it != m_keys.constEnd())
        Remove(*it + 1);
}

void CTreeItems::Clear()
{
    m_items.clear();
    m_itemKeys.clear();
    m_keys.clear();
}

void CTreeItems::Reindex()
{
    m_keys.clear();
    for (int i = 0; i < m_itemKeys.size(); ++i)
        if (!m_itemKeys.at(i).isEmpty())
            m_keys.insert(m_itemKeys.at(i), i);
}

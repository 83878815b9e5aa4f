#pragma once

#include <QVariant>
#include <QVariantList>
#include <QVector>

// The items shown, oldest first, for Back and Forward. Entries live at indexes 1 to MaxItems; when the list is
// full the oldest one slides down to index 0, where Back one step at a time never reaches it.
class CHistoryList
{
public:
    CHistoryList();

    // Highest index kept. 0 until set, which keeps a single entry at index 0.
    qint32 MaxItems() const { return m_lngMaxItems; }
    void SetMaxItems(qint32 value);

    // Drops every entry after the current one, then appends the entry and makes it current. The current entry added
    // again changes nothing, so the list never holds the same entry twice in a row.
    void Add(const QVariant& entry);

    bool BackEnabled() const { return m_lngCurrent >= 2; }
    bool ForwardEnabled() const { return m_lngCurrent < m_lngCount - 1; }

    // The entry steps back (forward) from the current one, which becomes current. Empty when the way is closed;
    // a step longer than the way leaves the position alone and returns the current entry.
    QVariant Back(qint32 steps = 1);
    QVariant Forward(qint32 steps = 1);

    QVariant CurrentItem() const { return m_avEntries.value(m_lngCurrent); }

    // The entries Back (Forward) can reach one step at a time, nearest first.
    void EnumerateBack(QVariantList& entries) const;
    void EnumerateForward(QVariantList& entries) const;

    // Empty when index is below 0 or above the count.
    QVariant GetItem(qint32 index) const;

private:
    QVector<QVariant> m_avEntries;
    qint32 m_lngCount = 0;
    qint32 m_lngCurrent = 0;
    qint32 m_lngMaxItems = 0;
};

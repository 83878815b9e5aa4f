#include "browse/CHistoryList.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"

namespace
{
// Room for a list whose owner never sets a limit.
constexpr qint32 InitialUpperBound = 100;

void RequireSteps(qint32 steps, const char* source)
{
    if (steps < 0)
        throw CQuarryError(QuarryErr::InvalidArgument, QString::fromLatin1(source),
                           QStringLiteral("Invalid procedure call or argument"));
}
} // namespace

CHistoryList::CHistoryList() : m_avEntries(InitialUpperBound + 1) {}

void CHistoryList::SetMaxItems(qint32 value)
{
    QUARRY_PROC("CHistoryList.MaxItems");
    if (value < 0)
        throw CQuarryError(QuarryErr::InvalidArgument, QStringLiteral("CHistoryList.MaxItems"),
                           QStringLiteral("Invalid procedure call or argument"));
    m_lngMaxItems = value;
    m_avEntries.resize(value + 1);
    // A smaller limit keeps the oldest entries; the positions must still point into the list.
    m_lngCount = qMin(m_lngCount, value + 1);
    m_lngCurrent = qMax(0, qMin(m_lngCurrent, m_lngCount - 1));
}

void CHistoryList::Add(const QVariant& entry)
{
    QUARRY_PROC("CHistoryList.Add");
    // Showing the current entry again (a refresh, a change of view) is no step: Back must lead somewhere else, and
    // what lies ahead stays reachable.
    if (m_lngCount > 0 && m_avEntries.value(m_lngCurrent) == entry)
        return;
    m_lngCount = m_lngCurrent + 1;
    if (m_lngCount > m_lngMaxItems) {
        for (qint32 i = 1; i <= m_lngMaxItems; ++i)
            m_avEntries[i - 1] = m_avEntries[i];
        --m_lngCount;
    }
    m_avEntries[m_lngCount] = entry;
    m_lngCurrent = m_lngCount;
    ++m_lngCount;
}

QVariant CHistoryList::Back(qint32 steps)
{
    QUARRY_PROC("CHistoryList.Back");
    RequireSteps(steps, "CHistoryList.Back");
    if (!BackEnabled())
        return {};
    if (m_lngCurrent > steps - 1)
        m_lngCurrent -= steps;
    return m_avEntries[m_lngCurrent];
}

QVariant CHistoryList::Forward(qint32 steps)
{
    QUARRY_PROC("CHistoryList.Forward");
    RequireSteps(steps, "CHistoryList.Forward");
    if (!ForwardEnabled())
        return {};
    if (m_lngCurrent < m_lngCount - steps)
        m_lngCurrent += steps;
    return m_avEntries[m_lngCurrent];
}

void CHistoryList::EnumerateBack(QVariantList& entries) const
{
    QUARRY_PROC("CHistoryList.EnumerateBack");
    entries.clear();
    for (qint32 i = m_lngCurrent - 1; i >= 1; --i)
        entries.append(m_avEntries[i]);
}

void CHistoryList::EnumerateForward(QVariantList& entries) const
{
    QUARRY_PROC("CHistoryList.EnumerateForward");
    entries.clear();
    for (qint32 i = m_lngCurrent + 1; i < m_lngCount; ++i)
        entries.append(m_avEntries[i]);
}

QVariant CHistoryList::GetItem(qint32 index) const
{
    QUARRY_PROC("CHistoryList.GetItem");
    if (index < 0 || index > m_lngCount)
        return {};
    // One past the last entry may lie beyond the list when it is full.
    return m_avEntries.value(index);
}

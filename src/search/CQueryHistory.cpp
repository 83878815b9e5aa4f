/*
 * Keeps the user's searches as a list, newest first, and moves it to and from the settings store:
 * Load rebuilds the list from the numbered subkeys, Add and FindPrefix work on it in memory, and
 * Save rewrites the subkeys from scratch.
 */
#include "search/CQueryHistory.h"

#include "app/CProcGuard.h"
#include "app/CRegistry.h"

#include <algorithm>

namespace
{
const QString ValueName = QStringLiteral("QueryString");
}

QString CQueryHistory::RegistryKey()
{
    return QuarryRootKey() + QStringLiteral("\\QueryHistory");
}

void CQueryHistory::Load()
{
    QUARRY_PROC("CQueryHistory.Load");
    const CRegistry reg;
    QStringList names = reg.EnumerateSubKeys(RegistryKey());
    // Numeric names sort first and ascending, so "0", "2", "10" come back in that order; names
    // that are not numbers compare equal to one another, and the stable sort keeps them in the
    // store's order.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        bool aNumber = false;
        bool bNumber = false;
        const qlonglong na = a.toLongLong(&aNumber);
        const qlonglong nb = b.toLongLong(&bNumber);
        if (aNumber != bNumber)
            return aNumber;
        return aNumber && na < nb;
    });
    m_entries.clear();
    for (const QString& name : std::as_const(names)) {
        const QVariant value = reg.GetKeyValue(RegistryKey() + QLatin1Char('\\') + name, ValueName);
        // A subkey without the value is skipped, so the list can be shorter than the number of
        // subkeys.
        if (value.isValid())
            m_entries << value.toString();
    }
}

void CQueryHistory::Save() const
{
    QUARRY_PROC("CQueryHistory.Save");
    const CRegistry reg;
    const CRegistry::BatchScope batch;
    // Every old subkey is deleted first, so a shorter list leaves no older entries behind under
    // higher numbers.
    for (const QString& name : reg.EnumerateSubKeys(RegistryKey()))
        reg.DeleteKey(RegistryKey() + QLatin1Char('\\') + name);
    const int n = std::min<int>(int(m_entries.size()), MaxKept);
    for (int i = 0; i < n; ++i)
        reg.SetKeyValue(RegistryKey() + QLatin1Char('\\') + QString::number(i), ValueName, m_entries.at(i),
                        CRegistry::KindText);
}

void CQueryHistory::Add(const QString& text)
{
    QUARRY_PROC("CQueryHistory.Add");
    m_entries.removeIf([&text](const QString& e) { return e.compare(text, Qt::CaseInsensitive) == 0; });
    m_entries.prepend(text);
}

int CQueryHistory::FindPrefix(const QString& prefix) const
{
    QUARRY_PROC("CQueryHistory.FindPrefix");
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

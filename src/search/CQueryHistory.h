#pragma once

#include <QString>
#include <QStringList>

// The searches the user has made, newest first. They live in the settings between runs, one subkey per search
// ("0", "1", ...) under the history key, each holding "QueryString"; only the newest MaxKept are written back.
class CQueryHistory
{
public:
    static constexpr int MaxKept = 21;
    static QString RegistryKey();

    // Reads the stored searches. Subkeys come back from the settings store sorted as text ("10" before "2"), so
    // they are put back in the order of their numbers; names that are not numbers follow in the store's order.
    void Load();
    // Replaces every stored subkey by the newest MaxKept entries.
    void Save() const;

    const QStringList& Entries() const { return m_entries; }
    void SetEntries(const QStringList& entries) { m_entries = entries; }
    // Puts text at the top, dropping any entry equal to it without regard to letter case.
    void Add(const QString& text);
    // The index of the first entry that begins with prefix, letter case ignored; -1 when none does.
    int FindPrefix(const QString& prefix) const;

private:
    QStringList m_entries;
};

#pragma once

#include "search/CItemChangeLog.h"

#include <QList>
#include <QString>
#include <QVector>
#include <memory>

class Database;

// The titles of both libraries in memory, for the quick find: every key press is answered from here, without a
// query. Titles are kept case-folded in one text, so a look-up is one scan of it.
class CTitleIndex
{
public:
    enum Rank
    {
        Exact = 0,
        Prefix = 1,
        Substring = 2
    };
    struct Match
    {
        qint32 ItemID = 0;
        bool Internal = false;
        int Type = 0;
        QString Title;
        Rank Kind = Substring;
    };

    // Reads the titles of both libraries; either may be missing. Remembers the user library's change marks, so that
    // Stale can tell when it must be read again.
    void Load(Database* internalDb, Database* userDb);
    void Clear();
    bool IsLoaded() const { return m_loaded; }
    int Size() const { return int(m_entries.size()); }
    // True when these are not the libraries that were read, or the user library's items have changed since (a save by
    // this program or by another one; bookmarks are no items).
    bool Stale(Database* internalDb, Database* userDb) const;

    // Up to limit items whose title contains text, letter case ignored: titles equal to it first, then titles
    // beginning with it, then the rest; within each group in title order (built-in before user on equal titles).
    QList<Match> Find(const QString& text, int limit) const;

private:
    struct Entry
    {
        qint32 ItemID;
        qint32 Start;  // in m_folded
        qint32 Length; // of the folded title
        qint32 Order;  // position in title order
        qint16 Type;
        bool Internal;
        QString Title;
    };
    void Read(Database& db, bool internal);

    QVector<Entry> m_entries;
    QString m_folded; // the folded titles, each followed by a separator
    bool m_loaded = false;
    const Database* m_internalDb = nullptr;
    const Database* m_userDb = nullptr;
    qint64 m_userDataVersion = -1;
    std::shared_ptr<CItemChangeLog> m_userLog;
    qsizetype m_userLogPosition = 0;
};

/*
 * Keeps the ids, types and titles of both libraries in memory and answers the quick find by
 * scanning one case-folded string. Read appends one entry per item, built-in library first. Load
 * then folds every title into m_folded, each followed by a separator, and records where each title
 * starts, how long it is and its place in title order. Find searches that string and ranks each
 * title it hits. Stale compares the database pointers and the user library's change-log position
 * and data version with the values Load saved, so callers know when to call Load again.
 */
#include "search/CTitleIndex.h"

#include "app/CProcGuard.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <algorithm>

namespace
{
// Ends every title in the folded text; no typed text holds it, so no match runs from one title into the next.
constexpr QChar Separator = QChar(0);
} // namespace

// Resets everything Load sets, including the change marks, so Stale reports true until the next
// Load.
void CTitleIndex::Clear()
{
    m_entries.clear();
    m_folded.clear();
    m_loaded = false;
    m_internalDb = nullptr;
    m_userDb = nullptr;
    m_userDataVersion = -1;
    m_userLog.reset();
    m_userLogPosition = 0;
}

void CTitleIndex::Read(Database& db, bool internal)
{
    // Three narrow columns: the engine answers them from the type-and-title index without reading the items.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT ItemID, Type, Title FROM tblItemDetails"),
                               RecordsetType::Snapshot, {}, true);
    if (rs->Eof())
        return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // Start, Length and Order are set to zero here and filled in by Load once every title has
        // been read.
        Entry e;
        e.ItemID = rs->Field(0).toInt();
        e.Type = qint16(rs->Field(1).toInt());
        e.Internal = internal;
        e.Title = ZLSIfNull(rs->Field(2));
        e.Start = 0;
        e.Length = 0;
        e.Order = 0;
        m_entries.append(std::move(e));
    }
}

void CTitleIndex::Load(Database* internalDb, Database* userDb)
{
    QUARRY_PROC("CTitleIndex.Load");
    Clear();
    if (userDb && userDb->IsOpen()) {
        // Watched before reading: a change made meanwhile shows afterwards.
        m_userLog = CItemChangeLog::Watch(*userDb);
        m_userLogPosition = m_userLog->Position();
        m_userDataVersion = CItemChangeLog::DataVersion(*userDb);
    }
    if (internalDb && internalDb->IsOpen())
        Read(*internalDb, true);
    if (userDb && userDb->IsOpen())
        Read(*userDb, false);

    // Each folded title is stored once so that both the concatenation and the sort use the same
    // text.
    QVector<QString> folded(m_entries.size());
    qsizetype total = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        folded[i] = m_entries.at(i).Title.toCaseFolded();
        // Removing any separator inside a title keeps the separator as a pure end-of-title marker.
        folded[i].remove(Separator);
        total += folded.at(i).size() + 1;
    }
    m_folded.reserve(total);
    // Example: titles "Foo" and "ab" give m_folded "foo", separator, "ab", separator. Their starts
    // are 0 and 4 and their lengths 3 and 2.
    for (int i = 0; i < m_entries.size(); ++i) {
        m_entries[i].Start = qint32(m_folded.size());
        m_entries[i].Length = qint32(folded.at(i).size());
        m_folded += folded.at(i);
        m_folded += Separator;
    }
    // Title order once, so that ranking a look-up compares numbers.
    QVector<int> byTitle(m_entries.size());
    for (int i = 0; i < byTitle.size(); ++i)
        byTitle[i] = i;
    std::sort(byTitle.begin(), byTitle.end(), [this, &folded](int a, int b) {
        const int c = folded.at(a).compare(folded.at(b));
        if (c != 0)
            return c < 0;
        const Entry& ea = m_entries.at(a);
        const Entry& eb = m_entries.at(b);
        // On equal folded titles a built-in entry comes before a user entry, and then the smaller
        // ItemID comes first, so the order is total and repeatable.
        if (ea.Internal != eb.Internal)
            return ea.Internal;
        return ea.ItemID < eb.ItemID;
    });
    for (int i = 0; i < byTitle.size(); ++i)
        m_entries[byTitle.at(i)].Order = i;

    m_internalDb = internalDb;
    m_userDb = userDb;
    m_loaded = true;
}

bool CTitleIndex::Stale(Database* internalDb, Database* userDb) const
{
    QUARRY_PROC("CTitleIndex.Stale");
    if (!m_loaded || internalDb != m_internalDb || userDb != m_userDb)
        return true;
    // With no open user library there is nothing that can change, so matching pointers mean the
    // index is current.
    if (!userDb || !userDb->IsOpen())
        return false;
    // Any movement of the change log or change of the data version since Load means the items must
    // be read again.
    return !m_userLog || m_userLog->Position() != m_userLogPosition ||
           CItemChangeLog::DataVersion(*userDb) != m_userDataVersion;
}

QList<CTitleIndex::Match> CTitleIndex::Find(const QString& text, int limit) const
{
    QUARRY_PROC("CTitleIndex.Find");
    QString query = text.toCaseFolded();
    // Stripping the separator from the query means a match can never span two titles.
    query.remove(Separator);
    if (query.isEmpty() || !m_loaded || limit <= 0)
        return {};

    struct Hit
    {
        int Rank;
        int Order;
        int Entry;
    };
    QVector<Hit> hits;
    const QStringView all(m_folded);
    const QStringView q(query);
    int entry = 0;
    // Positions only increase, so the entry cursor only moves forward and the whole scan is
    // linear.
    for (qsizetype pos = all.indexOf(q); pos >= 0; pos = all.indexOf(q, pos)) {
        // Hits come in text order, so the title holding one is found by walking forward.
        while (entry + 1 < m_entries.size() && m_entries.at(entry + 1).Start <= pos)
            ++entry;
        const Entry& e = m_entries.at(entry);
        // A hit at the title's start whose length equals the title's length is Exact; a hit at the
        // start that is shorter is Prefix; any other hit is Substring. Example: "ab" found at 4 in
        // the string above has Start 4 and Length 2, so it is Exact.
        const int rank = pos != e.Start ? Substring : (q.size() == e.Length ? Exact : Prefix);
        hits.append({rank, e.Order, entry});
        // One hit per title: go on after its end.
        pos = qsizetype(e.Start) + e.Length + 1;
    }
    const auto better = [](const Hit& a, const Hit& b) {
        return a.Rank != b.Rank ? a.Rank < b.Rank : a.Order < b.Order;
    };
    // Only the best n hits are fully ordered; the rest stay unsorted beyond that point.
    const qsizetype n = std::min<qsizetype>(limit, hits.size());
    std::partial_sort(hits.begin(), hits.begin() + n, hits.end(), better);

    QList<Match> matches;
    matches.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const Entry& e = m_entries.at(hits.at(i).Entry);
        matches.append({e.ItemID, e.Internal, e.Type, e.Title, Rank(hits.at(i).Rank)});
    }
    return matches;
}

/*
 * Builds an in-memory inverted index of the item texts and uses it to narrow a search to the items
 * that can match. Build pages through tblItemDetails and splits each field into folded words with
 * AddText. WordId interns each word in an open-addressing table, and Build records one posting per
 * word and item, holding the fields that contain the word. Candidates reads the query's word list
 * with Parser, which turns each word into an item bit set through WordItems and combines the sets
 * by the operators, then adds the items the change log reports since the build. Stale compares the
 * database, data version and change log taken at the build with the current ones.
 */
#include "search/CSearchIndex.h"

#include "app/CProcGuard.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <algorithm>
#include <bit>

namespace
{
// A posting keeps the field mask in these low bits, one per field, with the item index above them.
constexpr int FieldBits = 5;
// Rows read by each query in Build.
constexpr int ReadChunk = 2000;

// A 64-bit hash of the UTF-16 units, each xored in and then multiplied; WordId and FindWord must
// hash alike for lookups to find what was added.
quint64 HashOf(std::u16string_view s)
{
    quint64 h = 14695981039346656037ULL;
    for (const char16_t c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

std::u16string_view View(const QString& s)
{
    return {reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())};
}

// The field bits of a query's field list; 0 when a field is not one the index holds.
quint8 FieldMask(const QStringList& fields)
{
    quint8 mask = 0;
    // Brackets are stripped, so "[Code]" and "Code" are the same field; an empty list also yields
    // 0, which makes Candidates decline to narrow.
    for (QString f : fields) {
        f.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        if (f.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0)
            mask |= CSearchIndex::FieldTitle;
        else if (f.compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0)
            mask |= CSearchIndex::FieldCode;
        else if (f.compare(QLatin1String("Example"), Qt::CaseInsensitive) == 0)
            mask |= CSearchIndex::FieldExample;
        else if (f.compare(QLatin1String("Notes"), Qt::CaseInsensitive) == 0)
            mask |= CSearchIndex::FieldNotes;
        else if (f.compare(QLatin1String("Description"), Qt::CaseInsensitive) == 0)
            mask |= CSearchIndex::FieldDescription;
        else
            return 0;
    }
    return mask;
}
} // namespace

bool CSearchIndex::IsWordChar(char16_t c)
{
    // ASCII is tested directly because AddText calls this for every character; other characters go
    // to Qt's letter-or-number test.
    if (c < 128)
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || (c >= u'A' && c <= u'Z');
    return QChar(c).isLetterOrNumber();
}

QStringList CSearchIndex::Pieces(const QString& word)
{
    const QString folded = word.toCaseFolded();
    QStringList pieces;
    qsizetype start = -1;
    // Running to size inclusive closes a run that reaches the end of the text; "foo*Bar" gives
    // "foo" and "bar".
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool inWord = i < folded.size() && IsWordChar(folded.at(i).unicode());
        if (inWord && start < 0)
            start = i;
        else if (!inWord && start >= 0) {
            pieces << folded.mid(start, i - start);
            start = -1;
        }
    }
    return pieces;
}

void CSearchIndex::Clear()
{
    m_built = false;
    m_db = nullptr;
    m_dataVersion = -1;
    m_log.reset();
    m_logPosition = 0;
    m_itemIDs.clear();
    m_wordHashes.clear();
    m_slots.clear();
    m_words.clear();
    m_postings.clear();
}

quint32 CSearchIndex::WordId(std::u16string_view word)
{
    // The slot count is a power of two (1024, then doubled each time), so masking replaces a
    // modulo, and it stays at least twice the word count. With 1024 slots, adding word 512 finds
    // 1024 < 1026 and grows to 2048.
    if (m_slots.size() < 2 * (m_words.size() + 1)) {
        // Grow and re-place every word: at most half the slots are taken, so probes stay short.
        std::vector<quint32> slots(std::max<size_t>(1024, m_slots.size() * 2), 0);
        const size_t mask = slots.size() - 1;
        for (quint32 id = 0; id < m_words.size(); ++id) {
            size_t i = m_wordHashes[id] & mask;
            while (slots[i])
                i = (i + 1) & mask;
            slots[i] = id + 1;
        }
        m_slots.swap(slots);
    }
    const quint64 h = HashOf(word);
    const size_t mask = m_slots.size() - 1;
    size_t i = h & mask;
    for (; m_slots[i]; i = (i + 1) & mask) {
        // Slots hold id + 1 so that 0 can mark an empty slot; the hash is compared before the text
        // to skip most string comparisons.
        const quint32 id = m_slots[i] - 1;
        if (m_wordHashes[id] == h && View(m_words[id]) == word)
            return id;
    }
    const auto id = quint32(m_words.size());
    // The view points into m_fold or into the caller's folded text, so a new word is copied into
    // its own QString.
    m_words.push_back(QString(reinterpret_cast<const QChar*>(word.data()), qsizetype(word.size())));
    m_wordHashes.push_back(h);
    m_postings.emplace_back();
    m_slots[i] = id + 1;
    return id;
}

void CSearchIndex::AddText(const QString& text, quint8 field, std::vector<std::pair<quint32, quint8>>& seen)
{
    // Most code is plain ASCII: its words are folded one by one as they are read. Anything else is folded whole
    // first, exactly as the search folds it.
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 128) {
            ascii = false;
            break;
        }
    }
    // Non-ASCII text is folded whole with toCaseFolded, as Pieces folds the search word, so both
    // sides fold alike.
    const QString folded = ascii ? text : text.toCaseFolded();
    const auto* chars = reinterpret_cast<const char16_t*>(folded.utf16());
    const qsizetype n = folded.size();
    for (qsizetype i = 0; i < n;) {
        if (!IsWordChar(chars[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && IsWordChar(chars[i]))
            ++i;
        std::u16string_view word(chars + start, size_t(i - start));
        if (ascii) {
            // In ASCII text only A to Z need lowering; m_fold is reused for each word, and word is
            // pointed at it.
            m_fold.assign(word);
            for (char16_t& c : m_fold) {
                if (c >= u'A' && c <= u'Z')
                    c = char16_t(c + (u'a' - u'A'));
            }
            word = m_fold;
        }
        // A word that appears many times yields many entries here; Build merges them into one
        // posting per item.
        seen.emplace_back(WordId(word), field);
    }
}

void CSearchIndex::Build(Database& db)
{
    QUARRY_PROC("CSearchIndex.Build");
    Clear();
    // Watched first: a change made while this reads shows as a change afterwards.
    m_log = CItemChangeLog::Watch(db);
    m_logPosition = m_log->Position();
    m_dataVersion = CItemChangeLog::DataVersion(db);
    std::vector<std::pair<quint32, quint8>> seen;
    // Paging by ItemID > last, starting below every ItemID, keeps each query to one slice and
    // reads items in ascending ItemID, which m_itemIDs relies on.
    qint32 last = std::numeric_limits<qint32>::min();
    // In slices, so that only a slice of the texts is held at a time.
    for (;;) {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT ItemID, Title, Code, Example, Notes, Description FROM "
                                                  "tblItemDetails WHERE ItemID > ? ORDER BY ItemID LIMIT %1")
                                       .arg(ReadChunk),
                                   RecordsetType::Snapshot, {last}, true);
        if (rs->Eof())
            break;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            last = rs->Field(0).toInt();
            // An item's index is its place in m_itemIDs; postings and bit sets refer to items by
            // this index.
            const auto item = quint32(m_itemIDs.size());
            m_itemIDs.append(last);
            seen.clear();
            for (int f = 0; f < 5; ++f) {
                // Column f + 1 follows ItemID and matches the Field bit 1 << f; a null value adds
                // no words.
                const QVariant value = rs->Field(f + 1);
                if (value.isValid())
                    AddText(value.toString(), quint8(1 << f), seen);
            }
            // Sorting groups the entries of each word, so each word gets one posting per item with
            // the OR of its fields: a word found in Title and Notes gets mask 9. Each word's
            // postings stay in ascending item index.
            std::sort(seen.begin(), seen.end());
            for (size_t i = 0; i < seen.size();) {
                const quint32 word = seen[i].first;
                quint8 mask = 0;
                for (; i < seen.size() && seen[i].first == word; ++i)
                    mask |= seen[i].second;
                m_postings[word].push_back(item << FieldBits | mask);
            }
        }
    }
    // m_db and m_built are set only after every slice is read; until then Clear has left the index
    // unbuilt.
    m_db = &db;
    m_built = true;
}

bool CSearchIndex::Stale(Database* db) const
{
    QUARRY_PROC("CSearchIndex.Stale");
    // Stale when unbuilt, asked about another or no database, or when another connection has moved
    // the data version since the build.
    if (!m_built || !db || db != m_db || CItemChangeLog::DataVersion(*db) != m_dataVersion)
        return true;
    return m_log->ChangedSince(m_logPosition).size() > MaxChangedItems;
}

qint64 CSearchIndex::PostingCount() const
{
    qint64 n = 0;
    for (const auto& p : m_postings)
        n += qint64(p.size());
    return n;
}

CSearchIndex::Bits CSearchIndex::AllItems() const
{
    // One bit per item index. The tail of the last word is cleared so that popcount counts only
    // real items: 130 items give three words, the last holding 0b11.
    Bits bits((m_itemIDs.size() + 63) / 64, ~quint64(0));
    if (const int tail = int(m_itemIDs.size() % 64))
        bits.back() = (quint64(1) << tail) - 1;
    return bits;
}

CSearchIndex::Bits CSearchIndex::ItemsHolding(const QString& piece, quint8 fields) const
{
    Bits bits((m_itemIDs.size() + 63) / 64, 0);
    const std::u16string_view p = View(piece);
    // A piece may lie anywhere inside a word, so every distinct word is scanned for it.
    for (size_t w = 0; w < m_words.size(); ++w) {
        if (View(m_words[w]).find(p) == std::u16string_view::npos)
            continue;
        for (const quint32 posting : m_postings[w]) {
            if (posting & fields) {
                const quint32 item = posting >> FieldBits;
                bits[item / 64] |= quint64(1) << (item % 64);
            }
        }
    }
    return bits;
}

qint64 CSearchIndex::FindWord(std::u16string_view word) const
{
    // Before any build there are no slots to probe.
    if (m_slots.empty())
        return -1;
    const quint64 h = HashOf(word);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = h & mask; m_slots[i]; i = (i + 1) & mask) {
        const quint32 id = m_slots[i] - 1;
        if (m_wordHashes[id] == h && View(m_words[id]) == word)
            return id;
    }
    return -1;
}

CSearchIndex::Bits CSearchIndex::WordItems(const QString& word, quint8 fields, bool wholeWords) const
{
    const QStringList pieces = Pieces(word);
    // A word with no word characters, such as "*", narrows nothing.
    if (pieces.isEmpty())
        return AllItems();
    // An exact lookup is used only when the word folds to a single piece of its full length, with
    // no wildcard or punctuation: "foo" qualifies, while "foo*" falls back to matching the piece
    // inside words.
    if (wholeWords && pieces.size() == 1 && pieces.first().size() == word.toCaseFolded().size()) {
        Bits bits((m_itemIDs.size() + 63) / 64, 0);
        const qint64 id = FindWord(View(pieces.first()));
        if (id >= 0) {
            for (const quint32 posting : m_postings[size_t(id)]) {
                if (posting & fields) {
                    const quint32 item = posting >> FieldBits;
                    bits[item / 64] |= quint64(1) << (item % 64);
                }
            }
        }
        return bits;
    }
    // Each piece must lie in some word of the item, so the sets of all the pieces are intersected.
    Bits bits = ItemsHolding(pieces.first(), fields);
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const Bits more = ItemsHolding(pieces.at(i), fields);
        for (size_t b = 0; b < bits.size(); ++b)
            bits[b] &= more[b];
    }
    return bits;
}

// Reads the word list with the precedence of the query it becomes (NOT before AND before OR) and works out, for each
// part, a set of items that holds every item the part can match: a word's candidates, the meet of AND, the union of
// OR, and all items for NOT (an item without a word may match NOT it).
class CSearchIndex::Parser
{
public:
    Parser(const CSearchIndex& index, const QList<CUserQuery::Entry>& words, quint8 fields, bool wholeWords)
        : m_index(index), m_words(words), m_fields(fields), m_wholeWords(wholeWords)
    {
    }

    // Fails when the list ends early or is not fully used, as with a stray ")".
    bool Parse(Bits& out) { return Or(out) && m_pos == m_words.size(); }

private:
    bool IsOperator(const char* text) const
    {
        return m_pos < m_words.size() && m_words.at(m_pos).kind == CUserQuery::Operator &&
               m_words.at(m_pos).text == QLatin1String(text);
    }
    bool Or(Bits& out)
    {
        if (!And(out))
            return false;
        while (IsOperator("OR")) {
            ++m_pos;
            Bits right;
            if (!And(right))
                return false;
            // Loops over the shorter of the two sets, since sets built under a NOT are empty.
            for (size_t b = 0; b < out.size() && b < right.size(); ++b)
                out[b] |= right[b];
        }
        return true;
    }
    bool And(Bits& out)
    {
        if (!Not(out))
            return false;
        while (IsOperator("AND")) {
            ++m_pos;
            Bits right;
            if (!Not(right))
                return false;
            for (size_t b = 0; b < out.size() && b < right.size(); ++b)
                out[b] &= right[b];
        }
        return true;
    }
    bool Not(Bits& out)
    {
        if (m_pos < m_words.size() && m_words.at(m_pos).kind == CUserQuery::Modifier) {
            ++m_pos;
            // What follows is only read, not looked up: NOT of anything may match any item.
            ++m_skip;
            Bits inner;
            const bool ok = Not(inner);
            --m_skip;
            // Only the outermost NOT builds the all-items set; a nested one returns an empty set,
            // which its outer NOT replaces anyway.
            out = m_skip > 0 ? Bits() : m_index.AllItems();
            return ok;
        }
        return Primary(out);
    }
    bool Primary(Bits& out)
    {
        if (m_pos >= m_words.size())
            return false;
        const CUserQuery::Entry& e = m_words.at(m_pos);
        if (e.kind == CUserQuery::Word) {
            ++m_pos;
            out = m_skip > 0 ? Bits() : m_index.WordItems(e.text, m_fields, m_wholeWords);
            return true;
        }
        if (e.kind == CUserQuery::Parenthesis && e.text == QLatin1String("(")) {
            ++m_pos;
            if (!Or(out))
                return false;
            // The closing parenthesis is compared trimmed, so an entry with blanks around ")"
            // closes too.
            if (m_pos < m_words.size() && m_words.at(m_pos).kind == CUserQuery::Parenthesis &&
                m_words.at(m_pos).text.trimmed() == QLatin1String(")")) {
                ++m_pos;
                return true;
            }
        }
        return false;
    }

    const CSearchIndex& m_index;
    const QList<CUserQuery::Entry>& m_words;
    quint8 m_fields;
    bool m_wholeWords;
    qsizetype m_pos = 0;
    // The depth of NOTs around the current position; above zero, words are read but not looked up.
    int m_skip = 0;
};

bool CSearchIndex::Candidates(const QList<CUserQuery::Entry>& words, const QStringList& fields, bool wholeWords,
                              QVector<qint32>& itemIDs) const
{
    QUARRY_PROC("CSearchIndex.Candidates");
    itemIDs.clear();
    const quint8 mask = FieldMask(fields);
    // Without a build, or with an unknown field, the search runs over every item.
    if (!m_built || mask == 0)
        return false;
    Bits bits;
    if (!Parser(*this, words, mask, wholeWords).Parse(bits))
        return false;
    // Items this program changed since the build may now hold anything: they are always candidates.
    const QList<qint32> changed = m_log->ChangedSince(m_logPosition);
    qsizetype count = 0;
    for (const quint64 b : bits)
        count += std::popcount(b);
    // When every item is a candidate and nothing has changed since the build, there is nothing to
    // narrow.
    if (count >= m_itemIDs.size() && changed.isEmpty())
        return false;
    itemIDs.reserve(count + changed.size());
    for (size_t b = 0; b < bits.size(); ++b) {
        // word &= word - 1 clears the lowest set bit, and countr_zero gives its place, so the IDs
        // come out in ascending item order.
        for (quint64 word = bits[b]; word; word &= word - 1)
            itemIDs.append(m_itemIDs.at(qsizetype(b * 64 + size_t(std::countr_zero(word)))));
    }
    if (!changed.isEmpty()) {
        itemIDs += changed;
        // Changed IDs may be new or already listed, so the merged list is sorted and made unique
        // to stay ascending.
        std::sort(itemIDs.begin(), itemIDs.end());
        itemIDs.erase(std::unique(itemIDs.begin(), itemIDs.end()), itemIDs.end());
    }
    return true;
}

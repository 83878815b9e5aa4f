#pragma once

#include "search/CItemChangeLog.h"
#include "search/CUserQuery.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <string_view>
#include <vector>

class Database;

// The words of the user library's searchable fields, in memory, and for each word the items and fields holding it.
// A search asks it which items can possibly match; the search's own query then runs over those items only, so what
// it finds is exactly what the query finds over the whole library, only sooner.
//
// A word here is a run of letters, digits and underscores of the case-folded text. Every run of such characters in a
// search word lies inside one word of any text that holds the search word (wildcards, blanks and punctuation only
// split it), so the items whose words contain every run are a superset of the items the search word can match.
class CSearchIndex
{
public:
    // The searchable fields, one bit each.
    enum Field : quint8
    {
        FieldTitle = 1,
        FieldCode = 2,
        FieldExample = 4,
        FieldNotes = 8,
        FieldDescription = 16
    };

    // Reads every item's searchable fields.
    void Build(Database& db);
    void Clear();
    bool IsBuilt() const { return m_built; }
    // True when it must be built again: it was not built from this library, another connection has committed to the
    // file since, or this program changed more items than it is worth taking in one by one.
    bool Stale(Database* db) const;
    // Items changed by this program since the build count as candidates of every search, up to this many.
    static constexpr int MaxChangedItems = 2000;

    int ItemCount() const { return int(m_itemIDs.size()); }
    int WordCount() const { return int(m_words.size()); }
    qint64 PostingCount() const;

    // The ItemIDs, ascending, of the items that may match the word list (CUserQuery::BuildWordList) over the given
    // fields ("Title", "[Code]", ...). False when it cannot narrow the search: the list cannot be read, a field is
    // unknown, or every item may match. With whole words, a search word made of word characters only can match
    // only where it stands between blanks, line ends or the ends of the text: there it is one whole word.
    bool Candidates(const QList<CUserQuery::Entry>& words, const QStringList& fields, bool wholeWords,
                    QVector<qint32>& itemIDs) const;

    static bool IsWordChar(char16_t c);
    // The runs of word characters of a case-folded search word.
    static QStringList Pieces(const QString& word);

private:
    using Bits = std::vector<quint64>;
    class Parser;
    Bits ItemsHolding(const QString& piece, quint8 fields) const;
    Bits WordItems(const QString& word, quint8 fields, bool wholeWords) const;
    // The id of a folded word, or -1.
    qint64 FindWord(std::u16string_view word) const;
    Bits AllItems() const;
    // The id of a folded word, added when new.
    quint32 WordId(std::u16string_view word);
    void AddText(const QString& text, quint8 field, std::vector<std::pair<quint32, quint8>>& seen);

    bool m_built = false;
    const Database* m_db = nullptr;
    qint64 m_dataVersion = -1;
    std::shared_ptr<CItemChangeLog> m_log;
    qsizetype m_logPosition = 0;
    QVector<qint32> m_itemIDs;                    // by item index, ascending
    std::vector<QString> m_words;                 // the distinct words
    std::vector<quint64> m_wordHashes;            // per word
    std::vector<quint32> m_slots;                 // open addressing over m_words: word id + 1, 0 when empty
    std::u16string m_fold;                        // a word being folded
    std::vector<std::vector<quint32>> m_postings; // per word: item index << 5 | field bits
};

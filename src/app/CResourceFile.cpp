/*
 * Serves the UI texts by numeric id. The ids and key names are compiled in from
 * QUARRY_STRING_TABLE, while the texts are parsed from a tab-separated UTF-8 file on the first
 * lookup. Text and every generated accessor check the id against the compiled list by binary
 * search, then call EnsureLoaded, which reads the resource once. LoadTable and LoadBuiltInTable
 * replace or reset the loaded texts. Parse turns a file into an id-keyed map, with DecodeField
 * doing the escapes, so that a bad line is reported with its line number.
 */
#include "app/CResourceFile.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"

#include <QFile>
#include <algorithm>
#include <iterator>

namespace {
// One row per entry. keyName is the stringized key name, so an XR entry stores its key name and
// not its accessor: entry 310 holds "chkReadOnly".
struct KeyRow
{
    int id;
    const char* keyName;
};

// The second block of the table: each id with its key name, in id order.
constexpr KeyRow kKeys[] = {
#define QUARRY_STRING_ROW(id, name) {id, #name},
#define QUARRY_STRING_ROW_R(id, keyName, accessor) {id, #keyName},
    QUARRY_STRING_TABLE(QUARRY_STRING_ROW, QUARRY_STRING_ROW_R)
#undef QUARRY_STRING_ROW
#undef QUARRY_STRING_ROW_R
};

// Checked at compile time so that FindKey's binary search is valid and no id occurs twice; a list
// edited out of order stops the build.
constexpr bool StrictlyAscending()
{
    for (std::size_t i = 1; i < std::size(kKeys); ++i) {
        if (kKeys[i - 1].id >= kKeys[i].id)
            return false;
    }
    return true;
}
static_assert(StrictlyAscending(), "QUARRY_STRING_TABLE must list its ids in ascending order, each once");
// The ids 101 to 392 give 392 - 101 + 1 = 292 ids; less the six absent ones, that leaves 286.
// Adding or removing an entry means changing this count.
static_assert(std::size(kKeys) == 286, "the string table has 286 entries (101 to 392 without 106-109, 223, 257)");

// Binary search over the ascending ids. lower_bound yields the first row whose id is not below the
// one sought, so an absent id such as 106 lands on 110, and the equality check then returns
// nullptr.
const KeyRow* FindKey(int id)
{
    const auto* it =
        std::lower_bound(std::begin(kKeys), std::end(kKeys), id, [](const KeyRow& row, int v) { return row.id < v; });
    return (it != std::end(kKeys) && it->id == id) ? it : nullptr;
}

[[noreturn]] void ThrowAbsent(int id, const char* source)
{
    throw CQuarryError(QuarryErr::ItemNotFound, QString::fromLatin1(source),
                       QStringLiteral("The string table has no entry with the id %1.").arg(id));
}

// The first character must be a letter or underscore and the rest letters, digits or underscores.
// The QChar tests are Unicode-wide, so non-ASCII letters pass; an empty view fails.
bool IsIdentifier(QStringView s)
{
    if (s.isEmpty() || !(s.front().isLetter() || s.front() == u'_'))
        return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
}

// Decodes a text field; false (with the reason) on a bad escape. Not a procedure of its own: Parse reports the
// failure with the line it came from.
bool DecodeField(QStringView field, QString* out, QString* why)
{
    const qsizetype escape = field.indexOf(u'\\');
    if (escape < 0) {
        *out = field.toString();
        return true;
    }
    out->clear();
    out->reserve(field.size());
    // The text before the first backslash holds no escapes and is copied in one go; the scan
    // starts at that backslash.
    out->append(field.left(escape));
    for (qsizetype i = escape; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != u'\\') {
            out->append(c);
            continue;
        }
        if (i + 1 >= field.size()) {
            *why = QStringLiteral("a backslash ends the text; write \\\\ for a backslash");
            return false;
        }
        // The index steps past the escape letter so that the loop's increment lands after it. For
        // example, the four characters a, \, n, b decode to a, a line break, b. On failure *out
        // keeps the part decoded so far; both callers throw rather than use it.
        const QChar next = field.at(++i);
        if (next == u'\\') {
            out->append(u'\\');
        } else if (next == u'n') {
            out->append(u'\n');
        } else if (next == u't') {
            out->append(u'\t');
        } else {
            *why = QStringLiteral("unknown escape \\%1 (only \\\\, \\n and \\t are allowed)").arg(next);
            return false;
        }
    }
    return true;
}
} // namespace

CResourceFile& CResourceFile::Instance()
{
    static CResourceFile instance;
    return instance;
}

QString CResourceFile::Text(int id) const
{
    QUARRY_PROC("CResourceFile.Text");
    // An id outside the compiled list raises before the file is touched, so such a call never
    // triggers a load.
    if (!FindKey(id))
        ThrowAbsent(id, "CResourceFile.Text");
    EnsureLoaded();
    const auto it = m_texts.constFind(id);
    // The id is listed, but the loaded file has no line for it; the message gives the key name as
    // well as the id.
    if (it == m_texts.constEnd()) {
        throw CQuarryError(QuarryErr::ItemNotFound, QStringLiteral("CResourceFile.Text"),
                           QStringLiteral("The string table entry %1 (%2) has no text in %3.")
                               .arg(id)
                               .arg(QString::fromLatin1(FindKey(id)->keyName), QString::fromLatin1(ResourcePath)));
    }
    return it.value();
}

QString CResourceFile::KeyName(int id) const
{
    QUARRY_PROC("CResourceFile.KeyName");
    const KeyRow* row = FindKey(id);
    if (!row)
        ThrowAbsent(id, "CResourceFile.KeyName");
    return QString::fromLatin1(row->keyName);
}

// Taken from the compiled list, which the static_assert keeps ascending; the file's contents play
// no part.
QList<int> CResourceFile::Ids() const
{
    QUARRY_PROC("CResourceFile.Ids");
    QList<int> ids;
    ids.reserve(static_cast<qsizetype>(std::size(kKeys)));
    for (const KeyRow& row : kKeys)
        ids.append(row.id);
    return ids;
}

// Expands once per entry to an accessor that registers its own procedure name (literal
// concatenation of "CResourceFile." and the name) before calling Text. An error chain therefore
// shows the accessor above Text.
#define QUARRY_STRING_DEFINE(id, name)                                                                                 \
    QString CResourceFile::name() const                                                                                \
    {                                                                                                                  \
        QUARRY_PROC("CResourceFile." #name);                                                                           \
        return Text(id);                                                                                               \
    }
// For an XR entry the accessor name names the function: entry 310 yields chkReadOnlyOptions(),
// which calls Text(310).
#define QUARRY_STRING_DEFINE_R(id, keyName, accessor) QUARRY_STRING_DEFINE(id, accessor)
QUARRY_STRING_TABLE(QUARRY_STRING_DEFINE, QUARRY_STRING_DEFINE_R)
#undef QUARRY_STRING_DEFINE
#undef QUARRY_STRING_DEFINE_R

void CResourceFile::LoadTable(const QByteArray& utf8)
{
    QUARRY_PROC("CResourceFile.LoadTable");
    // Parse fills a local map first, so a throw leaves m_texts and m_loaded as they were. The
    // file's key names are dropped; KeyName answers from the compiled list only.
    const QMap<int, Entry> entries = Parse(utf8);
    QMap<int, QString> texts;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        texts.insert(it.key(), it.value().text);
    m_texts = std::move(texts);
    // Marking the table loaded keeps EnsureLoaded from replacing these texts with the resource.
    m_loaded = true;
}

void CResourceFile::LoadBuiltInTable()
{
    QUARRY_PROC("CResourceFile.LoadBuiltInTable");
    // With the texts emptied and the flag cleared, the next Text call reads the resource again
    // through EnsureLoaded.
    m_texts.clear();
    m_loaded = false;
}

void CResourceFile::EnsureLoaded() const
{
    QUARRY_PROC("CResourceFile.EnsureLoaded");
    if (m_loaded)
        return;
    QFile file(QString::fromLatin1(ResourcePath));
    if (!file.open(QIODevice::ReadOnly)) {
        throw CQuarryError(QuarryErr::FileNotFound, QStringLiteral("CResourceFile.EnsureLoaded"),
                           QStringLiteral("The string table %1 cannot be read: %2")
                               .arg(QString::fromLatin1(ResourcePath), file.errorString()));
    }
    const QMap<int, Entry> entries = Parse(file.readAll());
    QMap<int, QString> texts;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        texts.insert(it.key(), it.value().text);
    // Only a complete read counts as loaded; a failure above leaves the next call to try again.
    m_texts = std::move(texts);
    m_loaded = true;
}

QMap<int, CResourceFile::Entry> CResourceFile::Parse(const QByteArray& utf8)
{
    QUARRY_PROC("CResourceFile.Parse");
    QString all = QString::fromUtf8(utf8);
    // fromUtf8 keeps a byte order mark as U+FEFF; left in place, it would make the first id field
    // fail to parse as a number.
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    QMap<int, Entry> entries;
    const QStringView whole(all);
    qsizetype start = 0;
    // i counts every line, blank ones included, so i + 1 is the 1-based line number in messages. A
    // file that ends in a line break leaves start equal to the size, which gives one empty line
    // that is skipped; start then passes the size and the loop ends.
    for (qsizetype i = 0; start <= whole.size(); ++i) {
        qsizetype end = whole.indexOf(u'\n', start);
        if (end < 0)
            end = whole.size();
        QStringView line = whole.mid(start, end - start);
        start = end + 1;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const auto bad = [&](const QString& why) {
            return CQuarryError(QuarryErr::InvalidArgument, QStringLiteral("CResourceFile.Parse"),
                                QStringLiteral("String table line %1: %2").arg(i + 1).arg(why));
        };
        const qsizetype firstTab = line.indexOf(u'\t');
        const qsizetype secondTab = firstTab < 0 ? -1 : line.indexOf(u'\t', firstTab + 1);
        // Exactly two tabs are required, so a literal tab cannot appear in the text; it must be
        // written \t. For example, "101\tstrX" has one tab and is reported as 2 fields.
        if (secondTab < 0 || line.indexOf(u'\t', secondTab + 1) >= 0)
            throw bad(QStringLiteral("expected id, key name and text separated by tabs, found %1 field(s)")
                          .arg(line.count(u'\t') + 1));
        const QStringView idField = line.left(firstTab);
        const QStringView keyField = line.mid(firstTab + 1, secondTab - firstTab - 1);
        bool ok = false;
        const int id = idField.toInt(&ok);
        if (!ok)
            throw bad(QStringLiteral("the id '%1' is not a number").arg(idField.toString()));
        if (!IsIdentifier(keyField))
            throw bad(QStringLiteral("the key name '%1' is not an identifier").arg(keyField.toString()));
        if (entries.contains(id))
            throw bad(QStringLiteral("the id %1 occurs twice").arg(id));
        QString text;
        QString why;
        if (!DecodeField(line.mid(secondTab + 1), &text, &why))
            throw bad(why);
        entries.insert(id, Entry{keyField.toString(), std::move(text)});
    }
    return entries;
}

// Decodes as Parse does, but the error carries only the reason, since there is no line to name.
QString CResourceFile::Unescape(QStringView field)
{
    QUARRY_PROC("CResourceFile.Unescape");
    QString text;
    QString why;
    if (!DecodeField(field, &text, &why))
        throw CQuarryError(QuarryErr::InvalidArgument, QStringLiteral("CResourceFile.Unescape"), why);
    return text;
}

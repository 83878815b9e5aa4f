/*
 * Turns the search's dialect into a parameterized SQLite statement and supplies the quarry_like
 * function that statement calls. Translate scans the dialect once. It moves each double-quoted
 * literal and each #date# into params behind a ? mark, turns [names] into double-quoted
 * identifiers, rewrites "x Like pattern" into quarry_like(?, x) and copies everything else.
 * RegisterFunctions must run on a connection before a translated Like statement is prepared there.
 * Like and LikeFunction share MatchFolded, which expects both sides already case-folded.
 */
#include "store/engine/DialectSql.h"

#include "app/CQuarryError.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <sqlite3.h>

namespace
{
[[noreturn]] void Unreadable(const QString& what)
{
    throw CQuarryError(3075, QStringLiteral("DialectSql.Translate"),
                       QStringLiteral("Syntax error in query: %1.").arg(what));
}

// Tries each format in order with the C locale, so AM/PM and digits read the same on every system.
// For each format a date-time reading is tried before a date-only one, which is placed at the
// start of that day. Text that no format reads gives an invalid QDateTime, which Translate turns
// into error 3075.
QDateTime ReadDate(const QString& text)
{
    const QString t = text.trimmed();
    static const char* const formats[] = {"M/d/yyyy",         "MM/dd/yyyy",         "M/d/yyyy h:mm:ss AP",
                                          "M/d/yyyy H:mm:ss", "yyyy-MM-dd",         "yyyy-MM-dd HH:mm:ss",
                                          "d.M.yyyy",         "yyyy-MM-ddTHH:mm:ss"};
    for (const char* f : formats) {
        const QDateTime dt = QLocale::c().toDateTime(t, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
        const QDate d = QLocale::c().toDate(t, QString::fromLatin1(f));
        if (d.isValid())
            return d.startOfDay();
    }
    return QDateTime();
}

// Dots count as part of a word, so a qualified name such as table.field is copied and taken as
// Like's operand whole.
bool IsIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

// Matches a case-folded value against a case-folded pattern: two pointers, going back to the last star on a
// mismatch; linear in practice, no recursion. at(i) gives the value's i-th code unit.
template <typename At> bool MatchFolded(qsizetype valueSize, At at, QStringView pattern)
{
    // star is the pattern position of the last * seen, and mark is the value position it was last
    // tried from; on a mismatch the star swallows one more value character. Example: pattern a*c
    // against abc: a matches, * sets star=1 and mark=1, b fails against c so v becomes 2, then c
    // matches and the pattern is used up, giving true.
    qsizetype v = 0, p = 0, star = -1, mark = 0;
    while (v < valueSize) {
        if (p < pattern.size() && (pattern.at(p) == QLatin1Char('?') || pattern.at(p).unicode() == at(v))) {
            ++v;
            ++p;
        } else if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            star = p++;
            mark = v;
        } else if (star >= 0) {
            p = star + 1;
            v = ++mark;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest, so abc matches abc*.
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// Holds the folded pattern as SQLite auxiliary data; FreePattern deletes it when SQLite drops it.
struct FoldedPattern
{
    QString text;
};

void FreePattern(void* pattern)
{
    delete static_cast<FoldedPattern*>(pattern);
}

void LikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // A NULL pattern or value, or a wrong argument count, yields 0 rather than NULL, so a Like
    // against an empty field is simply false.
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    // The pattern is the same for every row of a statement: folded once and kept with the statement.
    QString local;
    const QString* pattern = nullptr;
    // argv[0] is the pattern: quarry_like is called as (pattern, value), as Translate writes it.
    if (const auto* kept = static_cast<const FoldedPattern*>(sqlite3_get_auxdata(context, 0))) {
        pattern = &kept->text;
    } else {
        const auto* p = static_cast<const char16_t*>(sqlite3_value_text16(argv[0]));
        local = QString::fromUtf16(p, sqlite3_value_bytes16(argv[0]) / 2).toCaseFolded();
        pattern = &local;
        // SQLite owns the copy and may discard it at any time, even during this call; local keeps
        // this row's pattern usable either way.
        sqlite3_set_auxdata(context, 0, new FoldedPattern{local}, &FreePattern);
    }
    // Plain ASCII text, as most code is, is matched where it lies: folding it is lowering its letters.
    const auto* bytes = sqlite3_value_text(argv[1]);
    const qsizetype size = sqlite3_value_bytes(argv[1]);
    bool ascii = bytes != nullptr;
    // Any byte of 0x80 or above means UTF-8 beyond ASCII; then the value is read as UTF-16 and
    // folded in full.
    for (qsizetype i = 0; ascii && i < size; ++i)
        ascii = bytes[i] < 0x80;
    bool match = false;
    if (ascii) {
        match = MatchFolded(
            size,
            [bytes](qsizetype i) {
                // Only A to Z change, which is all that case folding does to ASCII.
                const char16_t c = bytes[i];
                return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
            },
            *pattern);
    } else {
        const auto* v = static_cast<const char16_t*>(sqlite3_value_text16(argv[1]));
        const QString value = QString::fromUtf16(v, sqlite3_value_bytes16(argv[1]) / 2).toCaseFolded();
        match = MatchFolded(
            value.size(), [&value](qsizetype i) { return value.at(i).unicode(); }, *pattern);
    }
    sqlite3_result_int(context, match ? 1 : 0);
}
} // namespace

namespace DialectSql
{
// Folds both sides and matches in memory by the same rules as quarry_like; an empty value matches
// only an empty pattern or one made of stars.
bool Like(const QString& valueText, const QString& patternText)
{
    const QString value = valueText.toCaseFolded();
    return MatchFolded(
        value.size(), [&value](qsizetype i) { return value.at(i).unicode(); }, patternText.toCaseFolded());
}

void RegisterFunctions(sqlite3* db)
{
    // Marked deterministic, so SQLite may treat equal arguments as giving equal results within and
    // across rows.
    sqlite3_create_function_v2(db, "quarry_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &LikeFunction,
                               nullptr, nullptr, nullptr);
}

void Translate(const QString& dialect, QString& sql, QVariantList& params)
{
    // Both outputs are cleared first; after a throw midway they hold only what was translated so
    // far, and params are always in the order of their ? marks.
    sql.clear();
    params.clear();
    const qsizetype n = dialect.size();
    qsizetype operandStart = -1;  // where in sql the last identifier began, for "x Like y"
    // Set once Like is read and cleared by the literal that must follow it.
    bool pendingLike = false;
    for (qsizetype i = 0; i < n;) {
        const QChar c = dialect.at(i);
        if (c == QLatin1Char('"')) {
            QString literal;
            ++i;
            for (;;) {
                if (i >= n)
                    Unreadable(QStringLiteral("a text without its closing quote"));
                if (dialect.at(i) == QLatin1Char('"')) {
                    // A doubled quote inside a literal stands for one quote: "say ""hi""" becomes
                    // the value say "hi".
                    if (i + 1 < n && dialect.at(i + 1) == QLatin1Char('"')) {
                        literal += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += dialect.at(i++);
            }
            params << literal;
            if (pendingLike) {
                // "x Like ?" becomes "quarry_like(?, x)".
                const QString operand = sql.mid(operandStart);
                sql.truncate(operandStart);
                sql += QStringLiteral("quarry_like(?, ") + operand.trimmed() + QStringLiteral(") ");
                pendingLike = false;
            } else {
                sql += QLatin1Char('?');
            }
            continue;
        }
        if (c == QLatin1Char('#')) {
            const qsizetype end = dialect.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0)
                Unreadable(QStringLiteral("a date without its closing #"));
            // Everything between the two # marks is the date text, bound as a QDateTime, never
            // spliced into the statement.
            const QDateTime date = ReadDate(dialect.mid(i + 1, end - i - 1));
            if (!date.isValid())
                Unreadable(QStringLiteral("the date '%1'").arg(dialect.mid(i + 1, end - i - 1)));
            params << date;
            sql += QLatin1Char('?');
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const qsizetype end = dialect.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                Unreadable(QStringLiteral("a name without its closing bracket"));
            // A bracketed name can be Like's operand too; its text is copied between double quotes
            // unchanged.
            operandStart = sql.size();
            sql += QLatin1Char('"') + dialect.mid(i + 1, end - i - 1) + QLatin1Char('"');
            i = end + 1;
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype end = i;
            while (end < n && IsIdentifierChar(dialect.at(end)))
                ++end;
            const QString word = dialect.mid(i, end - i);
            // Like is matched in any letter case and only as a whole word, so a field named Likes
            // is an ordinary identifier.
            if (word.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0) {
                if (operandStart < 0)
                    Unreadable(QStringLiteral("Like without a field"));
                pendingLike = true;
                // The pattern must follow directly (after blanks).
                qsizetype next = end;
                while (next < n && dialect.at(next).isSpace())
                    ++next;
                if (next >= n || dialect.at(next) != QLatin1Char('"'))
                    Unreadable(QStringLiteral("Like without a pattern"));
                i = next;
                continue;
            }
            // Every other word, keywords included, is copied and becomes the latest operand start.
            operandStart = sql.size();
            sql += word;
            i = end;
            continue;
        }
        // Digits, operators, blanks and any other character pass unchanged.
        sql += c;
        ++i;
    }
}
} // namespace DialectSql

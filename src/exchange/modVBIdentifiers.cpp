/*
 * Finds which names Visual Basic code declares and which names from outside it uses. Tokenize
 * turns the text into statements of lower-case identifiers and punctuation. Comments are dropped,
 * literals become placeholders, continued lines are joined, and a colon ends a statement.
 * ScanVBDeclarations and ScanVBProcedure walk those statements and recognise declaration shapes by
 * their leading keywords. They give declared names to NameCollector::Declare and every other
 * identifier to Use. Finish filters the uses only at the end, so a Dim placed after a name's first
 * use still hides it. Each scan builds its own collector.
 */
#include "exchange/modVBIdentifiers.h"

#include "app/CProcGuard.h"

#include <QSet>

#include <algorithm>

namespace
{
struct Token
{
    bool ident = false;
    // Set by push only for identifiers, from the token just before: in "a!b", b is a member.
    bool member = false; // reached through "." or "!": a member of something, not a name of its own
    QString text;        // identifiers in lower case, without a type suffix
};

struct Statement
{
    QList<Token> tokens;
    // True when the first token followed a line end or the start of the text, not a colon; IsLabel
    // needs both this and endedByColon.
    bool atLineStart = false;
    bool endedByColon = false;

    // "Retry:" alone at the start of a line is a label, not a call.
    bool IsLabel() const { return tokens.size() == 1 && tokens.first().ident && atLineStart && endedByColon; }
    // An empty result for an index out of range or a non-identifier makes keyword comparisons fail
    // without bounds checks at the caller.
    QString Word(qsizetype i) const { return i < tokens.size() && tokens.at(i).ident ? tokens.at(i).text : QString(); }
    // Compares any token, punctuation and placeholders included.
    bool Is(qsizetype i, const char* text) const
    {
        return i < tokens.size() && tokens.at(i).text == QLatin1String(text);
    }
};

bool IsIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Tells a line-continuation "_" from other text: only blanks may follow it before the line end.
bool RestOfLineBlank(const QString& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size() && text.at(i) != QLatin1Char('\n'); ++i)
        if (!text.at(i).isSpace())
            return false;
    return true;
}

qsizetype SkipLine(const QString& text, qsizetype from)
{
    while (from < text.size() && text.at(from) != QLatin1Char('\n'))
        ++from;
    return from;
}

// Splits code into statements of identifiers and punctuation; literals become one placeholder token each.
QList<Statement> Tokenize(QString text)
{
    // CR becomes a blank, so CR LF ends a line at its LF.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    QList<Statement> out;
    Statement cur;
    bool atLineStart = true;
    // Empty statements (blank lines, "::") are not kept. endedByColon tells a label from the last
    // statement of a line.
    auto finish = [&](bool byColon) {
        if (!cur.tokens.isEmpty()) {
            cur.endedByColon = byColon;
            out.append(cur);
        }
        cur = Statement();
    };
    // atLineStart is recorded only from the first token of a statement.
    auto push = [&](Token t) {
        if (cur.tokens.isEmpty())
            cur.atLineStart = atLineStart;
        atLineStart = false;
        if (t.ident && !cur.tokens.isEmpty()) {
            const QString& prev = cur.tokens.last().text;
            t.member = prev == QLatin1String(".") || prev == QLatin1String("!");
        }
        cur.tokens.append(std::move(t));
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            finish(false);
            atLineStart = true;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'')) {
            // Stops before the LF, so the next pass still ends the statement there.
            i = SkipLine(text, i);
        } else if (c == QLatin1Char('"')) {
            // A doubled quote is an escaped quote and does not end the string. An unclosed string
            // stops at the line end.
            ++i;
            while (i < n && text.at(i) != QLatin1Char('\n')) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            // Every string literal becomes the same placeholder, so its contents never reach the
            // name lists.
            push({false, false, QStringLiteral("\"\"")});
        } else if (c == QLatin1Char('_') && (i == 0 || text.at(i - 1).isSpace()) && RestOfLineBlank(text, i + 1)) {
            // line continuation: the statement goes on in the next line
            i = SkipLine(text, i) + 1;
        } else if (c == QLatin1Char(':')) {
            // ":=" stays one token so a named argument does not end the statement; Use checks for
            // it.
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('=')) {
                push({false, false, QStringLiteral(":=")});
                i += 2;
            } else {
                finish(true);
                ++i;
            }
        } else if (c.isLetter() || c == QLatin1Char('[')) {
            // "[Name]" is read without its brackets, and the text inside is read by the same
            // identifier rule.
            const bool bracketed = c == QLatin1Char('[');
            const qsizetype start = bracketed ? i + 1 : i;
            i = start;
            while (i < n && IsIdentChar(text.at(i)))
                ++i;
            QString word = text.mid(start, i - start).toLower();
            if (bracketed) {
                if (i < n && text.at(i) == QLatin1Char(']'))
                    ++i;
            } else if (i < n && QStringLiteral("$%&!#@").contains(text.at(i)) &&
                       (i + 1 >= n || !IsIdentChar(text.at(i + 1)))) {
                // A suffix counts only when no identifier character follows. In "a!b", "!" is not
                // a suffix, so it becomes punctuation and b a member.
                ++i; // type suffix: Left$ is Left
            }
            // Rem as the first word of a statement comments out the rest of the line; a bracketed
            // [Rem] is a name.
            if (!bracketed && word == QLatin1String("rem") && cur.tokens.isEmpty()) {
                i = SkipLine(text, i);
                continue;
            }
            push({true, false, word});
        } else if (c.isDigit() ||
                   (c == QLatin1Char('&') && i + 2 < n && QStringLiteral("hHoO").contains(text.at(i + 1)) &&
                    text.at(i + 2).isLetterOrNumber())) {
            // numbers, &H and &O literals, with exponent and type suffix
            i += c.isDigit() ? 1 : 2;
            // Letters and dots are taken whole, so "&HFF" and "1.5" are each one literal; 466 then
            // takes a type suffix such as the "&" of "&HFF&".
            while (i < n && (text.at(i).isLetterOrNumber() || text.at(i) == QLatin1Char('.')))
                ++i;
            if (i < n && QStringLiteral("%&!#@^").contains(text.at(i)))
                ++i;
            // All numbers share one placeholder, like strings.
            push({false, false, QStringLiteral("0")});
        } else {
            push({false, false, QString(c)});
            ++i;
        }
    }
    // Closes the last statement when the text has no final line end.
    finish(false);
    return out;
}

class NameCollector
{
public:
    // Identifiers of tokens [from, to) that name something: not members, not named arguments (Name:=), not the
    // labels that GoTo and Resume jump to.
    void Use(const Statement& s, qsizetype from, qsizetype to)
    {
        // The end is clamped because callers may pass an index past the tokens, such as
        // ParameterList's result for an unclosed bracket.
        to = std::min(to, s.tokens.size());
        for (qsizetype i = from; i < to; ++i) {
            const Token& t = s.tokens.at(i);
            if (!t.ident || t.member || s.Is(i + 1, ":="))
                continue;
            // The word before decides whether this is a jump target: "GoTo Retry" uses no name.
            const QString before = i > 0 ? s.Word(i - 1) : QString();
            if (before == QLatin1String("goto") || before == QLatin1String("gosub") ||
                before == QLatin1String("resume"))
                continue;
            // m_seen keeps each name once, while m_uses keeps the order of first use.
            if (!m_seen.contains(t.text)) {
                m_seen.insert(t.text);
                m_uses.append(t.text);
            }
            // "moda.foo" gives the pair (moda, foo); repeats are removed in Finish.
            if (s.Is(i + 1, ".") && i + 2 < s.tokens.size() && s.tokens.at(i + 2).ident)
                m_qualified.append({t.text, s.tokens.at(i + 2).text});
        }
    }
    void Declare(const QString& name) { m_declared.insert(name); }

    // Uses and pairs whose name was declared anywhere in the scanned code are left out, whatever
    // the order.
    void Finish(VBNameScan& scan) const
    {
        for (const QString& u : m_uses)
            if (!m_declared.contains(u))
                scan.Uses.append(u);
        for (const auto& q : m_qualified)
            if (!m_declared.contains(q.first) && !scan.Qualified.contains(q))
                scan.Qualified.append(q);
    }

private:
    QStringList m_uses;
    QSet<QString> m_seen;
    QSet<QString> m_declared;
    QList<QPair<QString, QString>> m_qualified;
};

// The index of the token that closes the bracket at `open`, or the end of the statement.
qsizetype Closing(const Statement& s, qsizetype open)
{
    // Depth rises at "(" and falls at ")", so the closing bracket is the first ")" that brings it
    // back to 0. open should be "(". Without a match the statement's size is returned.
    int depth = 0;
    for (qsizetype i = open; i < s.tokens.size(); ++i) {
        if (s.Is(i, "("))
            ++depth;
        else if (s.Is(i, ")") && --depth == 0)
            return i;
    }
    return s.tokens.size();
}

// Splits tokens [from, to) at commas outside brackets.
QList<QPair<qsizetype, qsizetype>> Segments(const Statement& s, qsizetype from, qsizetype to)
{
    // For "a(1, 2), b" the comma inside brackets is skipped, giving [a(1, 2)] and [b]. A trailing
    // empty part after the last comma is not added.
    QList<QPair<qsizetype, qsizetype>> parts;
    int depth = 0;
    qsizetype start = from;
    for (qsizetype i = from; i < to; ++i) {
        if (s.Is(i, "("))
            ++depth;
        else if (s.Is(i, ")"))
            --depth;
        else if (depth == 0 && s.Is(i, ",")) {
            parts.append({start, i});
            start = i + 1;
        }
    }
    if (start < to)
        parts.append({start, to});
    return parts;
}

// A list of "name [(bounds)] [As Type] [= value]" parts, as after Dim, Const or in a parameter list. The first
// identifier of each part, after the given leading words, is the declared name; the rest is used.
template <typename OnName>
void DeclarationList(const Statement& s, qsizetype from, qsizetype to, const QStringList& leading, NameCollector& names,
                     OnName onName)
{
    // For "ByVal x As Long = 5", ByVal is skipped, x goes to onName, and "As Long = 5" is passed
    // to Use, so "long" counts as a use.
    for (const auto& [start, end] : Segments(s, from, to)) {
        qsizetype i = start;
        while (i < end && leading.contains(s.Word(i)))
            ++i;
        if (i < end && s.tokens.at(i).ident)
            onName(s.tokens.at(i++).text);
        names.Use(s, i, end);
    }
}

// Words that may come before a parameter's name.
const QStringList ParameterWords = {QStringLiteral("optional"), QStringLiteral("byval"), QStringLiteral("byref"),
                                    QStringLiteral("paramarray")};

// Parameters of a procedure or Declare header starting at the "(" at `open`; returns the index after the ")".
template <typename OnName>
qsizetype ParameterList(const Statement& s, qsizetype open, NameCollector& names, OnName onName)
{
    // Without "(" nothing is read, and the caller goes on from the same index.
    if (!s.Is(open, "("))
        return open;
    const qsizetype close = Closing(s, open);
    DeclarationList(s, open + 1, close, ParameterWords, names, onName);
    // When the bracket is never closed, close is the size and this is one past it; Use clamps it.
    return close + 1;
}

// Dim and Static are here too, so "Dim x" at module level reaches the variable branch with i > 0.
bool IsVisibility(const QString& w)
{
    return w == QLatin1String("public") || w == QLatin1String("private") || w == QLatin1String("global") ||
           w == QLatin1String("friend") || w == QLatin1String("dim") || w == QLatin1String("static");
}
} // namespace

VBNameScan ScanVBDeclarations(const QString& code)
{
    QUARRY_PROC("modVBIdentifiers.ScanVBDeclarations");
    VBNameScan scan;
    NameCollector names;
    // The name goes to both lists: the collector, to hide it from uses, and Declared, for the
    // caller.
    auto declare = [&](const QString& name, bool isPublic) {
        names.Declare(name);
        scan.Declared.append({name, isPublic});
    };
    // Inside a Type or Enum until a statement whose first word is End.
    enum class Block
    {
        None,
        Type,
        Enum
    } block = Block::None;
    // Members take the visibility of their Enum line.
    bool enumPublic = true;
    for (const Statement& s : Tokenize(code)) {
        // Labels and "#" directives (#If, #Const) are skipped whole.
        if (s.IsLabel() || s.Is(0, "#"))
            continue;
        if (block != Block::None) {
            if (s.Word(0) == QLatin1String("end")) {
                block = Block::None;
            } else if (s.tokens.first().ident) {
                // A Type's fields are reached through a variable; an Enum's members are names of their own.
                if (block == Block::Enum)
                    declare(s.tokens.first().text, enumPublic);
                // The rest of a member line is used: "x As Long" uses long; "A = B + 1" uses b.
                names.Use(s, 1, s.tokens.size());
            }
            continue;
        }
        qsizetype i = 0;
        bool isPrivate = false;
        bool isPublic = false;
        // Private or Dim marks private, Public or Global marks public. With neither, Const and
        // variables count as not public, while Declare, Event, Type and Enum count as public.
        while (IsVisibility(s.Word(i))) {
            isPrivate = isPrivate || s.Word(i) == QLatin1String("private") || s.Word(i) == QLatin1String("dim");
            isPublic = isPublic || s.Word(i) == QLatin1String("public") || s.Word(i) == QLatin1String("global");
            ++i;
        }
        const QString keyword = s.Word(i);
        // Option, Attribute and Def... statements (DefInt and the like) declare and use nothing.
        if (keyword == QLatin1String("option") || keyword == QLatin1String("attribute") ||
            keyword.startsWith(QLatin1String("def"))) {
            continue;
        }
        // "Public Declare PtrSafe Function GetX Lib ..." declares getx after skipping PtrSafe, Sub
        // and Function.
        if (keyword == QLatin1String("declare") || keyword == QLatin1String("event")) {
            ++i;
            while (s.Word(i) == QLatin1String("ptrsafe") || s.Word(i) == QLatin1String("sub") ||
                   s.Word(i) == QLatin1String("function"))
                ++i;
            if (s.Word(i).isEmpty())
                continue;
            declare(s.Word(i), !isPrivate);
            ++i;
            // Lib "x" Alias "y" hold only literals and words of the statement itself
            while (i < s.tokens.size() && !s.Is(i, "("))
                ++i;
            // Parameter names are neither declared nor used; only their types and defaults go to
            // Use.
            i = ParameterList(s, i, names, [](const QString&) {});
            // Whatever follows the ")", such as "As Long", is used.
            names.Use(s, i, s.tokens.size());
        } else if (keyword == QLatin1String("const")) {
            // For "Const A = 1, B = A + 1", both a and b are declared; a is also a use, but Finish
            // removes it.
            DeclarationList(s, i + 1, s.tokens.size(), {}, names,
                            [&](const QString& name) { declare(name, isPublic); });
        } else if (keyword == QLatin1String("type") || keyword == QLatin1String("enum")) {
            // A Type or Enum line without a name is skipped, and no block is opened.
            if (s.Word(i + 1).isEmpty())
                continue;
            declare(s.Word(i + 1), !isPrivate);
            block = keyword == QLatin1String("type") ? Block::Type : Block::Enum;
            enumPublic = !isPrivate;
        } else if (i > 0) {
            // variables: Private m_x As Long, Public WithEvents m_y As Foo
            DeclarationList(s, i, s.tokens.size(), {QStringLiteral("withevents")}, names,
                            [&](const QString& name) { declare(name, isPublic); });
        } else {
            // A statement that starts with no visibility word or known keyword uses all its
            // identifiers.
            names.Use(s, 0, s.tokens.size());
        }
    }
    // Uses are filtered only here, after every statement is seen.
    names.Finish(scan);
    return scan;
}

VBNameScan ScanVBProcedure(const QString& code)
{
    QUARRY_PROC("modVBIdentifiers.ScanVBProcedure");
    VBNameScan scan;
    NameCollector names;
    // Local names only hide uses; they never go into Declared.
    auto local = [&](const QString& name) { names.Declare(name); };
    for (const Statement& s : Tokenize(code)) {
        if (s.IsLabel())
            continue;
        qsizetype i = 0;
        bool isPrivate = false;
        // Dim is left out of this loop so it stays Word(0) for the local check below. "Static x As
        // Long" stops at x with no keyword and reaches that check too.
        while (IsVisibility(s.Word(i)) && s.Word(i) != QLatin1String("dim")) {
            isPrivate = isPrivate || s.Word(i) == QLatin1String("private");
            ++i;
        }
        const QString keyword = s.Word(i);
        qsizetype nameAt = -1;
        // For Property the name comes after Get, Let or Set.
        if (keyword == QLatin1String("sub") || keyword == QLatin1String("function"))
            nameAt = i + 1;
        else if (keyword == QLatin1String("property") &&
                 (s.Word(i + 1) == QLatin1String("get") || s.Word(i + 1) == QLatin1String("let") ||
                  s.Word(i + 1) == QLatin1String("set")))
            nameAt = i + 2;
        if (nameAt > 0 && !s.Word(nameAt).isEmpty()) {
            const QString name = s.Word(nameAt);
            // Only the first header goes into Declared, so a Get/Let pair of one name is reported
            // once.
            if (scan.Declared.isEmpty())
                scan.Declared.append({name, !isPrivate});
            // Declaring its own name keeps assignments to a Function's result and recursive calls
            // out of Uses.
            names.Declare(name);
            // Parameters become locals; the return type after ")" is a use.
            const qsizetype after = ParameterList(s, nameAt + 1, names, local);
            names.Use(s, after, s.tokens.size());
            continue;
        }
        // End Sub, End If, Exit For and the like hold no names.
        if (s.Word(0) == QLatin1String("end") || s.Word(0) == QLatin1String("exit"))
            continue;
        // Dim, Static and Const lines declare locals, and their initial values and types are uses.
        if (s.Word(0) == QLatin1String("dim") || s.Word(0) == QLatin1String("static") ||
            s.Word(0) == QLatin1String("const")) {
            DeclarationList(s, 1, s.tokens.size(), {QStringLiteral("withevents")}, names, local);
            continue;
        }
        // Any other statement uses all its identifiers.
        names.Use(s, 0, s.tokens.size());
    }
    names.Finish(scan);
    return scan;
}

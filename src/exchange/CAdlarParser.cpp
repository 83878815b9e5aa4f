/*
 * Reads Visual Basic source from a file, an open code module or plain text, and splits it into
 * declaration lines and members. SetCodeFile decodes the bytes, and SplitLines breaks the text
 * into physical lines. Parse then skips the file header, drops attribute lines, joins continued
 * lines into logical lines, and splits those into statements with Lex. It finds each procedure
 * between its declaration and its End. The resulting CParseCodeModule keeps the code lines, so
 * Lines can return any range of them joined by CR LF.
 */
#include "exchange/CAdlarParser.h"

#include "exchange/modCp1252.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace
{
bool IsIdentChar(QChar c)
{
    // Any Unicode letter or digit counts, not only ASCII ones.
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool Same(QStringView word, QLatin1StringView keyword)
{
    return word.compare(keyword, Qt::CaseInsensitive) == 0;
}

void SkipBlanks(QStringView s, qsizetype& pos)
{
    while (pos < s.size() && s[pos].isSpace())
        ++pos;
}

// The word (letters, digits, underscores) at pos after any blanks; pos moves past it.
QStringView NextWord(QStringView s, qsizetype& pos)
{
    // On "  Sub Foo" from 0 this returns Sub and leaves pos at 5. On "(x" it returns an empty word
    // and pos stays at the parenthesis.
    SkipBlanks(s, pos);
    const qsizetype start = pos;
    while (pos < s.size() && IsIdentChar(s[pos]))
        ++pos;
    return s.mid(start, pos - start);
}

QStringView FirstWord(QStringView s)
{
    qsizetype pos = 0;
    return NextWord(s, pos);
}

// A line that goes on in the next: a blank and an underscore at its end (blanks after it are forgiven).
bool Continues(const QString& line)
{
    // x = 1 _ continues and a lone _ continues, but my_ does not, because the underscore must
    // follow a blank.
    qsizetype n = line.size();
    while (n > 0 && line[n - 1].isSpace())
        --n;
    if (n == 0 || line[n - 1] != QLatin1Char('_'))
        return false;
    return n == 1 || line[n - 2].isSpace();
}

// The line without its continuation mark and the blanks around it.
QString WithoutContinuation(const QString& line)
{
    // Meant for lines that Continues accepts: "a = b _  " gives "a = b".
    qsizetype n = line.size();
    while (n > 0 && line[n - 1].isSpace())
        --n;
    --n; // the underscore
    while (n > 0 && line[n - 1].isSpace())
        --n;
    return line.left(n);
}

// Past the string literal that opens at pos ("" inside it is one quote). An unclosed one runs to the end.
qsizetype SkipString(QStringView s, qsizetype pos)
{
    // pos must be at the opening quote. On "a""b" & c from 0 the result is 6, just past the
    // closing quote.
    ++pos;
    while (pos < s.size()) {
        if (s[pos] == QLatin1Char('"')) {
            if (pos + 1 < s.size() && s[pos + 1] == QLatin1Char('"')) {
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        ++pos;
    }
    return pos;
}

bool IsDateWord(QStringView w)
{
    // Words are compared without regard to case against the designators and the month names, full
    // and short.
    static const char* const words[] = {"am",   "pm",   "a",      "p",         "jan",      "feb",      "mar",
                                        "apr",  "may",  "jun",    "jul",       "aug",      "sep",      "sept",
                                        "oct",  "nov",  "dec",    "january",   "february", "march",    "april",
                                        "june", "july", "august", "september", "october",  "november", "december"};
    for (const char* word : words) {
        if (Same(w, QLatin1StringView(word)))
            return true;
    }
    return false;
}

// The end of a date literal (#1/2/1999 10:30 AM#) that opens at pos, or -1 when the # is something else (a file
// number, a type suffix). Only date literals may hold a colon that does not separate statements.
qsizetype DateLiteralEnd(QStringView s, qsizetype pos)
{
    // The closing # must come within 64 characters and the body must not be empty. #1/2/1999 10:30
    // AM# passes, while #If with no closing # returns -1, and so does #x#, because x is not a date
    // word.
    const qsizetype close = s.indexOf(QLatin1Char('#'), pos + 1);
    if (close < 0 || close == pos + 1 || close - pos > 64)
        return -1;
    const QStringView body = s.mid(pos + 1, close - pos - 1);
    // The body must start with a letter or digit, so # # is not a date.
    if (!body[0].isLetterOrNumber())
        return -1;
    qsizetype i = 0;
    while (i < body.size()) {
        const QChar c = body[i];
        if (c.isLetter()) {
            const qsizetype start = i;
            while (i < body.size() && body[i].isLetter())
                ++i;
            if (!IsDateWord(body.mid(start, i - start)))
                return -1;
            continue;
        }
        // Apart from date words, only digits, blanks and the characters / - : , . may appear.
        if (!c.isDigit() && !QStringView(u" /-:,.").contains(c))
            return -1;
        ++i;
    }
    return close + 1;
}

// One logical line (a line with its continuations) split into its statements, comment removed.
struct Logical
{
    // First and Last differ only for a line with continuations.
    int First = 0; // first and last physical line, from 0
    int Last = 0;
    QStringList Statements;
    // Blank lines hold no statements and are never Comment, so they break a comment block.
    bool Blank = false;
    bool Comment = false; // nothing but a comment
};

// Fills the Statements of lg from text, which must already be joined from its continuations;
// everything from a comment onward is dropped.
void Lex(QStringView text, Logical& lg)
{
    QString current;
    bool hasComment = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // This flag is used to spot Rem and to tell a leading # from one that follows a value.
    bool statementStart = true; // nothing but blanks since the statement began
    while (i < n) {
        const QChar c = text[i];
        // Strings are copied whole, so colons, apostrophes and # inside them stay text.
        if (c == QLatin1Char('"')) {
            const qsizetype end = SkipString(text, i);
            current += text.mid(i, end - i);
            i = end;
            statementStart = false;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            hasComment = true;
            break;
        }
        // Rem counts only at the start of a statement and as a whole word: x: Rem note is a
        // comment, but Remark = 1 is not.
        if ((c == QLatin1Char('R') || c == QLatin1Char('r')) && statementStart && i + 3 <= n &&
            Same(text.mid(i, 3), QLatin1StringView("rem")) && (i + 3 == n || !IsIdentChar(text[i + 3]))) {
            hasComment = true;
            break;
        }
        if (c == QLatin1Char(':')) {
            // The := stays in the statement, so Foo A:=1 is not split.
            if (i + 1 < n && text[i + 1] == QLatin1Char('=')) { // a named argument
                current += QStringLiteral(":=");
                i += 2;
                continue;
            }
            // Each statement is trimmed; the empty ones left by :: or a trailing colon are removed
            // at the end.
            lg.Statements << current.trimmed();
            current.clear();
            statementStart = true;
            ++i;
            continue;
        }
        if (c == QLatin1Char('#') && !statementStart) {
            qsizetype back = current.size();
            while (back > 0 && current[back - 1].isSpace())
                --back;
            // After an identifier or a ) the # is a file number or a type suffix, as in Print #1
            // or x#, so no date is looked for.
            const bool afterValue =
                back > 0 && (IsIdentChar(current[back - 1]) || current[back - 1] == QLatin1Char(')'));
            const qsizetype end = afterValue ? -1 : DateLiteralEnd(text, i);
            if (end > 0) {
                current += text.mid(i, end - i);
                i = end;
                continue;
            }
        }
        current += c;
        if (!c.isSpace())
            statementStart = false;
        ++i;
    }
    lg.Statements << current.trimmed();
    lg.Statements.removeAll(QString());
    // True only when a comment was found and no statement survived.
    lg.Comment = lg.Statements.isEmpty() && hasComment;
}

// Splits at separator outside strings and parentheses.
QStringList SplitTopLevel(QStringView s, QChar separator)
{
    // Parts are not trimmed: a(1, 2), b split at the comma gives a(1, 2) and " b". Empty input
    // gives one empty part.
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            i = SkipString(s, i);
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && depth > 0)
            --depth;
        else if (c == separator && depth == 0) {
            parts << s.mid(start, i - start).toString();
            start = i + 1;
        }
        ++i;
    }
    parts << s.mid(start).toString();
    return parts;
}

// Past the ) that closes the ( at pos; the end of s when it is never closed.
qsizetype CloseParen(QStringView s, qsizetype pos)
{
    // pos must be at the ( ; nested parentheses and strings are skipped over.
    int depth = 0;
    qsizetype i = pos;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            i = SkipString(s, i);
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            return i + 1;
        ++i;
    }
    return s.size();
}

// Maps a type suffix to its type name. Any other character gives empty text, which ReadName uses
// to test for a suffix.
QString SuffixType(QChar suffix)
{
    switch (suffix.unicode()) {
    case '%':
        return QStringLiteral("Integer");
    case '&':
        return QStringLiteral("Long");
    case '!':
        return QStringLiteral("Single");
    case '#':
        return QStringLiteral("Double");
    case '@':
        return QStringLiteral("Currency");
    case '$':
        return QStringLiteral("String");
    default:
        return QString();
    }
}

// A name as a declaration writes it: [any text] or an identifier, then perhaps a type suffix.
QString ReadName(QStringView s, qsizetype& pos, QChar& suffix)
{
    // n% gives n with the suffix %, and [My Name] gives My Name. An unclosed [ runs to the end. A
    // suffix is taken only after a non-empty name.
    SkipBlanks(s, pos);
    suffix = QChar();
    QString name;
    if (pos < s.size() && s[pos] == QLatin1Char('[')) {
        const qsizetype close = s.indexOf(QLatin1Char(']'), pos + 1);
        const qsizetype end = close < 0 ? s.size() : close;
        name = s.mid(pos + 1, end - pos - 1).toString();
        pos = close < 0 ? s.size() : close + 1;
    } else {
        if (pos < s.size() && (s[pos].isLetter() || s[pos] == QLatin1Char('_'))) {
            const qsizetype start = pos;
            while (pos < s.size() && IsIdentChar(s[pos]))
                ++pos;
            name = s.mid(start, pos - start).toString();
        }
    }
    if (!name.isEmpty() && pos < s.size() && !SuffixType(s[pos]).isEmpty())
        suffix = s[pos++];
    return name;
}

// The text after a leading As, or empty text.
QString AfterAs(QStringView rest)
{
    // As New Collection gives New Collection; text that does not start with As gives empty text.
    qsizetype pos = 0;
    if (!Same(NextWord(rest, pos), QLatin1StringView("as")))
        return QString();
    return rest.mid(pos).trimmed().toString();
}

// Optional ByVal n% = 5 gives Optional, ByVal, the name n, the default 5, and the type Integer
// taken from the suffix.
CParseParameter ParseParameter(QStringView text)
{
    CParseParameter p;
    p.Text = text.trimmed().toString();
    const QStringView s(p.Text);
    qsizetype pos = 0;
    // Modifiers may come in any order. The first other word ends the loop and is not consumed.
    for (;;) {
        qsizetype next = pos;
        const QStringView w = NextWord(s, next);
        if (Same(w, QLatin1StringView("optional")))
            p.Optional = true;
        else if (Same(w, QLatin1StringView("byval")))
            p.ByVal = true;
        else if (Same(w, QLatin1StringView("byref")))
            p.ByRef = true;
        else if (Same(w, QLatin1StringView("paramarray")))
            p.ParamArray = true;
        else
            break;
        pos = next;
    }
    QChar suffix;
    p.Name = ReadName(s, pos, suffix);
    SkipBlanks(s, pos);
    if (pos < s.size() && s[pos] == QLatin1Char('(')) {
        // Only the fact that it is an array is kept; the bounds inside the parentheses are
        // skipped.
        p.IsArray = true;
        pos = CloseParen(s, pos);
    }
    QStringView rest = s.mid(pos);
    // Only an = outside strings and parentheses starts the default.
    const QStringList sides = SplitTopLevel(rest, QLatin1Char('='));
    if (sides.size() > 1) {
        p.Default = rest.mid(sides.first().size() + 1).trimmed().toString();
        rest = rest.left(sides.first().size());
    }
    p.Type = AfterAs(rest.trimmed());
    // An As clause takes precedence over a suffix.
    if (p.Type.isEmpty() && !suffix.isNull())
        p.Type = SuffixType(suffix);
    return p;
}

// The start of a procedure: [Public|Private|Friend] [Static] Sub|Function|Property Get|Let|Set name [(...)] [As t].
bool ParseProcedure(QStringView s, CParseMember& m)
{
    // Reads the optional scope and Static, then the kind, name, parameters and return type, into
    // m. Any other statement returns false and may leave m partly filled.
    qsizetype pos = 0;
    QStringView w = NextWord(s, pos);
    if (Same(w, QLatin1StringView("public")) || Same(w, QLatin1StringView("private")) ||
        Same(w, QLatin1StringView("friend"))) {
        // The scope is stored capitalised whatever its case in the source: PRIVATE becomes
        // Private.
        m.Scope = w.left(1).toString().toUpper() + w.mid(1).toString().toLower();
        w = NextWord(s, pos);
    }
    if (Same(w, QLatin1StringView("static"))) {
        m.IsStatic = true;
        w = NextWord(s, pos);
    }
    if (Same(w, QLatin1StringView("sub"))) {
        m.Kind = QStringLiteral("Sub");
    } else if (Same(w, QLatin1StringView("function"))) {
        m.Kind = QStringLiteral("Function");
    } else if (Same(w, QLatin1StringView("property"))) {
        m.Kind = QStringLiteral("Property");
        const QStringView kind = NextWord(s, pos);
        if (Same(kind, QLatin1StringView("get")))
            m.ProcType = QStringLiteral("Get");
        else if (Same(kind, QLatin1StringView("let")))
            m.ProcType = QStringLiteral("Let");
        else if (Same(kind, QLatin1StringView("set")))
            m.ProcType = QStringLiteral("Set");
        else
            return false;
    } else {
        return false;
    }
    // The kind word must be followed by a blank, so a bare Sub with nothing after it is not a
    // declaration.
    if (pos >= s.size() || !s[pos].isSpace())
        return false;
    QChar suffix;
    m.Name = ReadName(s, pos, suffix);
    if (m.Name.isEmpty())
        return false;
    SkipBlanks(s, pos);
    if (pos < s.size() && s[pos] == QLatin1Char('(')) {
        const qsizetype close = CloseParen(s, pos);
        // When the list is never closed, the inner text runs to the end of the statement.
        const qsizetype innerEnd = (close > pos + 1 && s[close - 1] == QLatin1Char(')')) ? close - 1 : close;
        const QStringView inner = s.mid(pos + 1, innerEnd - pos - 1);
        // Empty parentheses, as in Sub A(), give no parameters.
        if (!inner.trimmed().isEmpty()) {
            for (const QString& part : SplitTopLevel(inner, QLatin1Char(',')))
                m.Parameters << ParseParameter(part);
        }
        pos = close;
    }
    m.HasParameters = !m.Parameters.isEmpty();
    // Only functions and Property Get have a return type, taken from As or else from the name's
    // suffix.
    if (m.Kind == QLatin1String("Function") || m.ProcType == QLatin1String("Get")) {
        m.ReturnVal = AfterAs(s.mid(pos).trimmed());
        if (m.ReturnVal.isEmpty() && !suffix.isNull())
            m.ReturnVal = SuffixType(suffix);
    }
    return true;
}

bool IsProcedureEnd(QStringView statement)
{
    qsizetype pos = 0;
    if (!Same(NextWord(statement, pos), QLatin1StringView("end")))
        return false;
    const QStringView what = NextWord(statement, pos);
    // End If, End With and a bare End do not count.
    return Same(what, QLatin1StringView("sub")) || Same(what, QLatin1StringView("function")) ||
           Same(what, QLatin1StringView("property"));
}

bool IsAttributeLine(QStringView t)
{
    qsizetype pos = 0;
    // Requires a blank after Attribute and an = somewhere later.
    return Same(NextWord(t, pos), QLatin1StringView("attribute")) && pos < t.size() && t[pos].isSpace() &&
           t.mid(pos).contains(QLatin1Char('='));
}

bool IsNameAttribute(QStringView t)
{
    qsizetype pos = 0;
    // Skips the Attribute word and tests the word after it.
    NextWord(t, pos);
    return Same(NextWord(t, pos), QLatin1StringView("vb_name"));
}

bool IsVersionLine(QStringView t)
{
    qsizetype pos = 0;
    if (!Same(NextWord(t, pos), QLatin1StringView("version")))
        return false;
    SkipBlanks(t, pos);
    // VERSION 5.00 qualifies, but an assignment to a variable named Version does not, because a
    // digit must follow.
    return pos < t.size() && t[pos].isDigit();
}

bool IsObjectLine(QStringView t)
{
    qsizetype pos = 0;
    if (!Same(NextWord(t, pos), QLatin1StringView("object")))
        return false;
    SkipBlanks(t, pos);
    // These are the Object = lines of a form header.
    return pos < t.size() && t[pos] == QLatin1Char('=');
}

bool IsBlockBegin(QStringView t)
{
    // BeginProperty matches as a whole word of its own.
    const QStringView w = FirstWord(t);
    return Same(w, QLatin1StringView("begin")) || Same(w, QLatin1StringView("beginproperty"));
}

bool IsBlockEnd(QStringView t)
{
    // Any statement starting with End matches; the header loop only tests this inside a block.
    const QStringView w = FirstWord(t);
    return Same(w, QLatin1StringView("end")) || Same(w, QLatin1StringView("endproperty"));
}

} // namespace

QString CParseCodeModule::Lines(int start, int count) const
{
    QUARRY_PROC("CParseCodeModule.Lines");
    // A count of 0 returns empty text before the range is checked.
    if (count == 0)
        return QString();
    // start is 1-based: with 3 lines, Lines(3, 1) is the last line and Lines(3, 2) throws.
    if (start < 1 || count < 0 || start > m_lines.size() || count > m_lines.size() - start + 1)
        throw CQuarryError(QuarryErr::InvalidArgument, QStringLiteral("CParseCodeModule.Lines"),
                           QStringLiteral("Lines %1 to %2 are outside the code, which has %3 lines.")
                               .arg(start)
                               .arg(qint64(start) + count - 1)
                               .arg(m_lines.size()));
    qsizetype length = 0;
    // Two extra characters per line leave room for the CR LF separators.
    for (int i = start - 1; i < start - 1 + count; ++i)
        length += m_lines.at(i).size() + 2;
    QString text;
    text.reserve(length);
    for (int i = start - 1; i < start - 1 + count; ++i) {
        if (i > start - 1)
            text += QStringLiteral("\r\n");
        text += m_lines.at(i);
    }
    return text;
}

QString CAdlarParser::DecodeSource(const QByteArray& bytes)
{
    QUARRY_PROC("CAdlarParser.DecodeSource");
    // A UTF-8 byte order mark is dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        return utf8(bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // The first byte tells little-endian from big-endian.
        QStringDecoder utf16(bytes.startsWith("\xFF") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return utf16(bytes.mid(2));
    }
    // Text without a byte order mark is read as Windows-1252.
    return Cp1252::Decode(bytes);
}

QStringList CAdlarParser::SplitLines(const QString& text)
{
    QUARRY_PROC("CAdlarParser.SplitLines");
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // CR LF, a lone CR and a lone LF each end a line: a CR LF b LF gives a and b, and a LF LF b
    // gives a, an empty line and b.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A final line end adds no empty last line.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

void CAdlarParser::SetCodeFile(const QString& path)
{
    QUARRY_PROC("CAdlarParser.SetCodeFile");
    const QString source = QStringLiteral("CAdlarParser.SetCodeFile");
    const QFileInfo info(path);
    // The checks run in this order: existence, size, readability, then binary content. Each
    // failure throws a CQuarryError.
    if (!info.exists() || !info.isFile())
        throw CQuarryError(QuarryErr::FileNotFound, source,
                           QStringLiteral("The file %1 does not exist.").arg(QDir::toNativeSeparators(path)));
    if (info.size() > MaxFileBytes)
        throw CQuarryError(ErrTooLarge, source,
                           QStringLiteral("The file %1 is too large (%2 bytes) to be a Visual Basic source file.")
                               .arg(QDir::toNativeSeparators(path))
                               .arg(info.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CQuarryError(
            QuarryErr::NoPermission, source,
            QStringLiteral("The file %1 cannot be read: %2.").arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    // UTF-16 text normally holds zero bytes, so only other files are rejected for containing them.
    if (!utf16 && bytes.contains('\0'))
        throw CQuarryError(ErrNotSource, source,
                           QStringLiteral("The file %1 is not a Visual Basic source file: it holds binary data.")
                               .arg(QDir::toNativeSeparators(path)));
    Parse(SplitLines(DecodeSource(bytes)));
}

void CAdlarParser::SetCodeModule(const CParseLineSource& module)
{
    QUARRY_PROC("CAdlarParser.SetCodeModule");
    QStringList lines;
    const int count = module.CountOfLines();
    lines.reserve(qMax(count, 0));
    // Module lines are numbered from 1; a count of 0 or below gives no lines.
    for (int i = 1; i <= count; ++i)
        lines << module.Line(i);
    Parse(lines);
}

void CAdlarParser::SetCodeText(const QString& text)
{
    QUARRY_PROC("CAdlarParser.SetCodeText");
    Parse(SplitLines(text));
}

void CAdlarParser::Parse(const QStringList& raw)
{
    QUARRY_PROC("CAdlarParser.Parse");
    // Parsing starts from an empty module, so each Parse replaces what an earlier one found.
    m_module = CParseCodeModule();
    const int n = int(raw.size());

    // The header a file carries before its code: the version line, Object lines, the blocks of form data and
    // class settings, and the attributes.
    int i = 0;
    while (i < n) {
        const QString t = raw.at(i).trimmed();
        // A version line counts only as the very first line.
        if (i == 0 && IsVersionLine(t)) {
            m_module.NonCodeData = true;
            ++i;
        } else if (IsObjectLine(t)) {
            m_module.NonCodeData = true;
            ++i;
        } else if (IsBlockBegin(t)) {
            m_module.NonCodeData = true;
            // Nested Begin and BeginProperty blocks are skipped up to their matching End.
            int depth = 1;
            ++i;
            while (i < n && depth > 0) {
                const QString u = raw.at(i).trimmed();
                if (IsBlockBegin(u))
                    ++depth;
                else if (IsBlockEnd(u))
                    --depth;
                ++i;
            }
        } else if (IsAttributeLine(t)) {
            // VB_Name alone does not mark the module as carrying non-code data.
            if (!IsNameAttribute(t))
                m_module.NonCodeData = true;
            ++i;
        } else {
            // The first other line, even a blank one, ends the header.
            break;
        }
    }

    // The code, without attribute lines: an editor never shows them, and a module of the open project has none.
    QStringList code;
    code.reserve(n - i);
    // A line that looks like an attribute but continues the line before belongs to that statement
    // and is kept.
    bool continued = false;
    for (; i < n; ++i) {
        const QString& line = raw.at(i);
        if (!continued && IsAttributeLine(QStringView(line).trimmed())) {
            if (!IsNameAttribute(QStringView(line).trimmed()))
                m_module.NonCodeData = true;
            continue;
        }
        code << line;
        continued = Continues(line);
    }
    const int lineCount = int(code.size());

    QList<Logical> logical;
    for (int k = 0; k < lineCount;) {
        Logical lg;
        lg.First = k;
        // A continuation mark on the last line is left as it is, since nothing follows it.
        if (!Continues(code.at(k)) || k + 1 >= lineCount) {
            const QString& line = code.at(k);
            lg.Blank = line.trimmed().isEmpty();
            if (!lg.Blank)
                Lex(line, lg);
            lg.Last = k++;
        } else {
            // Pieces are joined with one blank, and all but the first are trimmed, so the lines x
            // = 1 + _ and 2 read as x = 1 + 2.
            QString text = WithoutContinuation(code.at(k));
            ++k;
            for (;;) {
                const QString& piece = code.at(k);
                const bool more = Continues(piece) && k + 1 < lineCount;
                text += QLatin1Char(' ');
                text += more ? WithoutContinuation(piece).trimmed() : piece.trimmed();
                ++k;
                if (!more)
                    break;
            }
            lg.Last = k - 1;
            lg.Blank = text.trimmed().isEmpty();
            if (!lg.Blank)
                Lex(text, lg);
        }
        logical << lg;
    }

    // Members: a procedure runs from its declaration to its End statement. A new declaration before that End (a
    // broken or cut file) ends the open one; an End without a declaration is just a line of the one before.
    struct Span
    {
        int LogicalIndex;
        int End;
        CParseMember Member;
    };
    QList<Span> spans;
    int open = -1;
    for (int li = 0; li < logical.size(); ++li) {
        const Logical& lg = logical.at(li);
        if (lg.Statements.isEmpty())
            continue;
        CParseMember m;
        // Only the first statement of a logical line can declare a procedure.
        if (ParseProcedure(lg.Statements.first(), m)) {
            if (open >= 0) {
                // The open member ends just above the new declaration and is marked as not
                // terminated.
                spans[open].End = lg.First - 1;
                spans[open].Member.Terminated = false;
            }
            m.Declaration = lg.Statements.first();
            m.DeclarationLine = lg.First + 1;
            spans.append({li, -1, m});
            open = int(spans.size()) - 1;
            // A one-line procedure such as Sub A(): End Sub closes on its own line.
            for (qsizetype s = 1; s < lg.Statements.size(); ++s) {
                if (IsProcedureEnd(lg.Statements.at(s))) {
                    spans[open].End = lg.Last;
                    open = -1;
                    break;
                }
            }
            continue;
        }
        // Lines outside any member are not examined for End.
        if (open < 0)
            continue;
        for (const QString& s : lg.Statements) {
            if (IsProcedureEnd(s)) {
                spans[open].End = lg.Last;
                open = -1;
                break;
            }
        }
    }
    if (open >= 0) {
        // A member still open at the end runs to the last line and is marked as not terminated.
        spans[open].End = lineCount - 1;
        spans[open].Member.Terminated = false;
    }

    // Each member starts with the comment block right above its declaration; whatever stands between its End and
    // the next member's comment block stays with it, so that every line is in exactly one part.
    QList<int> starts;
    for (qsizetype k = 0; k < spans.size(); ++k) {
        const int boundary = k == 0 ? -1 : spans.at(k - 1).End;
        int j = spans.at(k).LogicalIndex - 1;
        while (j >= 0 && logical.at(j).Comment && logical.at(j).First > boundary)
            --j;
        starts << logical.at(j + 1).First;
    }
    // Everything above the first member's start is the declarations section; with no members, the
    // whole code is.
    const int declarationEnd = spans.isEmpty() ? lineCount : starts.first();
    bool anyDeclaration = false;
    for (int k = 0; k < declarationEnd && !anyDeclaration; ++k)
        anyDeclaration = !code.at(k).trimmed().isEmpty();
    // When that section holds only blank lines, it goes to the first member instead and the
    // declaration count keeps its initial value.
    if (anyDeclaration)
        m_module.CountOfDeclarationLines = declarationEnd;
    else if (!spans.isEmpty())
        starts[0] = 0; // blank lines before the first member are its own

    for (qsizetype k = 0; k < spans.size(); ++k) {
        CParseMember m = spans.at(k).Member;
        const int start = starts.at(k);
        // Each member runs to the line before the next member's start, and the last one runs to
        // the end, so the parts cover every line exactly once.
        const int end = k + 1 < spans.size() ? starts.at(k + 1) - 1 : lineCount - 1;
        // CodeLocation is 1-based.
        m.CodeLocation = start + 1;
        m.CodeLength = end - start + 1;
        m_module.Members << m;
    }
    // The kept lines are the code without attribute lines, so the CodeLocation numbers match them.
    m_module.SetLines(std::move(code));
}

std::unique_ptr<CAdlarParser> CreateAdlarParser()
{
    QUARRY_PROC("CAdlarParser.CreateAdlarParser");
    // The factory is registered on first use.
    if (!Components::IsRegistered(CAdlarParser::ProgId()))
        CAdlarParser::Register();
    std::unique_ptr<CAdlarParser> parser = Components::CreateObjectAs<CAdlarParser>(CAdlarParser::ProgId());
    // A null result is turned into an error.
    if (!parser)
        throw CQuarryError(Components::CannotCreateObject, QStringLiteral("CAdlarParser.CreateAdlarParser"),
                           QStringLiteral("Component can't create object: \"%1\" is not the code parser.")
                               .arg(CAdlarParser::ProgId()));
    return parser;
}

void CAdlarParser::Register()
{
    // The factory gives a new parser on each call.
    Components::Register(ProgId(), [] { return std::make_unique<CAdlarParser>(); });
}

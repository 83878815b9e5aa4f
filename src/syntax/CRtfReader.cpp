/*
 * Parses rich text (RTF) into plain text, into a QTextDocument, or into a Formatted record of
 * text, runs, formats and alignments. CRtfParser reads the string once and keeps a stack of group
 * states: each '{' copies the enclosing state, and each '}' drops it again, which undoes the
 * group's changes. Text goes to a CRtfSink in runs that share one CharState, along with paragraph
 * ends, line breaks and one final Finish call. The font and colour tables are collected by the
 * parser itself, so sinks that build formats must have SetParser called before Run. Input that
 * does not begin with "{\rtf" passes through as plain text.
 */
#include "syntax/CRtfReader.h"

#include "app/CProcGuard.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Windows-1252 in 0x80..0x9F; the rest of the byte range is Latin-1. Unassigned bytes keep their value.
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only bytes 0x80..0x9F are looked up in the table; every other byte becomes the code point of the
// same value.
QChar FromCp1252(int byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(Cp1252High[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

// Gives 0..15 for a hex digit of either case, e.g. 'b' gives 11, and -1 for anything else; a -1
// makes a \' escape produce nothing.
int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Control word names are ASCII letters only, so a digit, '-', blank or any other character ends
// the name.
bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Characters that end a stretch of plain text.
bool IsSpecial(QChar c)
{
    // Line ends are included so that the fast text path in Run stops at them; Run drops bare line
    // ends.
    const char16_t u = c.unicode();
    return u == u'\\' || u == u'{' || u == u'}' || u == u'\r' || u == u'\n';
}

bool IsAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Destinations whose content is not document text. Anything under {\* ...} is skipped as well.
bool IsSkippedDestination(QStringView word)
{
    static const std::vector<QStringView> names = [] {
        // clang-format off
        std::vector<QStringView> v = {
            u"stylesheet", u"info", u"pict", u"object", u"header", u"headerl", u"headerr", u"headerf", u"footer",
            u"footerl", u"footerr", u"footerf", u"footnote", u"annotation", u"atnid", u"atnauthor", u"atndate",
            u"atnref", u"fldinst", u"xe", u"tc", u"txe", u"rxe", u"bkmkstart", u"bkmkend", u"listtable",
            u"listoverridetable", u"revtbl", u"rsidtbl", u"generator", u"themedata", u"colorschememapping",
            u"datastore", u"latentstyles", u"filetbl", u"private", u"pntext", u"pntxta", u"pntxtb", u"author",
            u"operator", u"title", u"subject", u"keywords", u"comment", u"doccomm", u"company", u"manager",
            u"category", u"hlinkbase", u"nonshppict", u"shpinst", u"objdata", u"objclass", u"userprops",
            u"xmlnstbl", u"mmathPr", u"ftnsep", u"ftnsepc", u"ftncn", u"aftnsep", u"aftnsepc", u"aftncn",
            u"pgdsctbl", u"docvar", u"fchars", u"lchars", u"panose", u"falt", u"printim", u"creatim", u"revtim",
            u"buptim", u"template", u"listtext", u"sp", u"sn", u"sv"};
        // clang-format on
        std::sort(v.begin(), v.end());
        return v;
    }();
    // binary_search relies on the sort done once above; the comparison is case-sensitive and the
    // word must match an entry exactly.
    return std::binary_search(names.begin(), names.end(), word);
}

// Where a group's plain characters go: into the text, into the font or colour table, or nowhere.
enum class Destination
{
    Text,
    FontTable,
    ColorTable,
    Skip
};

// Describes one character's look; the defaulted == compares every field and decides where one run
// ends and the next begins. halfPoints 24 becomes 12 points in CharFormat, and font -1 (or any
// number missing from the table) sets no family.
struct CharState
{
    int font = -1;
    int halfPoints = 24;
    int color = -1; // index into the colour table; -1 is the automatic colour
    int background = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;

    bool operator==(const CharState&) const = default;
};

struct GroupState
{
    CharState chr;
    Destination dest = Destination::Text;
    Qt::Alignment alignment = Qt::AlignLeft;
    int unicodeSkip = 1; // \ucN: characters that stand in for each \uN
};

// Receives the text of the document in runs of one format.
class CRtfSink
{
public:
    // Run calls Finish once, at the very end, after the last text has been flushed.
    virtual ~CRtfSink() = default;
    virtual void Text(const QString& run, const CharState& chr) = 0;
    virtual void ParagraphEnd(Qt::Alignment alignment) = 0;
    virtual void LineBreak() = 0;
    virtual void Finish(Qt::Alignment alignment) = 0;
};

class CRtfParser
{
public:
    // The parser keeps a reference to the rich text, so that string must outlive it.
    CRtfParser(const QString& rtf, CRtfSink& sink) : m_rtf(rtf), m_sink(sink) {}

    void Run();

    const QHash<int, QString>& Fonts() const { return m_fonts; }
    const QList<std::optional<QColor>>& Colors() const { return m_colors; }

private:
    void ControlWord(QStringView word, bool hasParam, int param);
    void ControlSymbol(QChar c);
    void Character(QChar c);
    void TextChar(QChar c);
    void TextRun(QStringView text);
    void Flush();
    void EndFontEntry();
    bool Skipping();

    GroupState& Top() { return m_stack.last(); }

    const QString& m_rtf;
    CRtfSink& m_sink;
    qsizetype m_pos = 0;
    QList<GroupState> m_stack;

    // Text not yet handed to the sink; all of it has the format in m_runState.
    QString m_run;
    CharState m_runState;
    int m_pendingSkip = 0;                        // fallback characters still to drop after \uN
    Qt::Alignment m_endAlignment = Qt::AlignLeft; // of the last paragraph, once the document is closed

    QHash<int, QString> m_fonts;
    // Set by \deff and given back to the text by \plain.
    int m_defaultFont = 0;
    // The number of the font table entry being read; -1 until the first \f in the table, and
    // entries read while it is -1 are dropped.
    int m_fontEntry = -1;
    QString m_fontName;

    QList<std::optional<QColor>> m_colors;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    // A colour table entry ended by ';' with no \red, \green or \blue before it becomes an empty
    // entry, the automatic colour. E.g. "{\colortbl;\red255\green0\blue0;}" gives [empty,
    // (255,0,0)], so \cf1 is red and \cf0 is automatic.
    bool m_colorSet = false;
};

void CRtfParser::Run()
{
    const qsizetype length = m_rtf.size();
    while (m_pos < length) {
        const QChar c = m_rtf.at(m_pos++);
        if (c == u'{') {
            m_pendingSkip = 0;
            m_stack.append(m_stack.isEmpty() ? GroupState() : Top());
        } else if (c == u'}') {
            m_pendingSkip = 0;
            // A '}' with no open group ends the parse.
            if (m_stack.isEmpty())
                break;
            // A font table group closed without a final ';' still stores its last entry.
            if (Top().dest == Destination::FontTable)
                EndFontEntry();
            // Remembers the closing group's alignment so that Finish can report it once the
            // outermost group is gone.
            m_endAlignment = Top().alignment;
            m_stack.removeLast();
            // Text after the closing brace of the document is not part of it.
            if (m_stack.isEmpty())
                break;
        } else if (c == u'\\') {
            // A backslash as the last character is ignored.
            if (m_pos >= length)
                break;
            const QChar next = m_rtf.at(m_pos);
            if (IsAsciiLetter(next)) {
                const qsizetype start = m_pos;
                while (m_pos < length && IsAsciiLetter(m_rtf.at(m_pos)))
                    ++m_pos;
                const QStringView word = QStringView(m_rtf).mid(start, m_pos - start);
                bool negative = false;
                // A '-' is part of the parameter only when a digit follows it.
                if (m_pos + 1 < length && m_rtf.at(m_pos) == u'-' && IsAsciiDigit(m_rtf.at(m_pos + 1))) {
                    negative = true;
                    ++m_pos;
                }
                bool hasParam = false;
                qint64 value = 0;
                while (m_pos < length && IsAsciiDigit(m_rtf.at(m_pos))) {
                    hasParam = true;
                    // Digits stop adding once the value reaches 100000000, so the largest value is
                    // 999999999 and it still fits an int.
                    if (value < 100000000)
                        value = value * 10 + (m_rtf.at(m_pos).unicode() - u'0');
                    ++m_pos;
                }
                if (m_pos < length && m_rtf.at(m_pos) == u' ')
                    ++m_pos; // the delimiting blank belongs to the control word
                ControlWord(word, hasParam, static_cast<int>(negative ? -value : value));
            } else {
                // A control symbol is exactly one character after the backslash.
                ++m_pos;
                ControlSymbol(next);
            }
        } else if (c == u'\r' || c == u'\n') {
            // Bare line ends in rich text are layout of the file, not text.
        } else if (m_pendingSkip == 0 && !m_stack.isEmpty() && Top().dest == Destination::Text) {
            // A stretch of ordinary text goes in as one piece.
            const qsizetype start = m_pos - 1;
            while (m_pos < length && !IsSpecial(m_rtf.at(m_pos)))
                ++m_pos;
            // This path is taken only when no fallback characters are pending, because those have
            // to be dropped one by one through Character.
            TextRun(QStringView(m_rtf).mid(start, m_pos - start));
        } else {
            // Characters in table or skipped destinations, or characters that must still be
            // dropped, go one at a time.
            Character(c);
        }
    }
    // If the input ends with groups still open, Finish gets the alignment of the innermost open
    // group instead.
    Flush();
    m_sink.Finish(m_stack.isEmpty() ? m_endAlignment : Top().alignment);
}

// Each call uses up one pending fallback character; a plain character, a control symbol or a
// control word each count as one.
bool CRtfParser::Skipping()
{
    if (m_pendingSkip > 0) {
        --m_pendingSkip;
        return true;
    }
    return false;
}

void CRtfParser::Character(QChar c)
{
    // Characters that come before the first '{' are dropped.
    if (m_stack.isEmpty() || Skipping())
        return;
    switch (Top().dest) {
    case Destination::Text:
        TextChar(c);
        break;
    case Destination::FontTable:
        // A font name is collected until its ';'; EndFontEntry trims it.
        if (c == u';')
            EndFontEntry();
        else
            m_fontName.append(c);
        break;
    case Destination::ColorTable:
        if (c == u';') {
            m_colors.append(m_colorSet ? std::optional<QColor>(QColor(m_red, m_green, m_blue)) : std::nullopt);
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        break;
    case Destination::Skip:
        break;
    }
}

// TextRun copies the character into m_run before returning.
void CRtfParser::TextChar(QChar c)
{
    TextRun(QStringView(&c, 1));
}

void CRtfParser::TextRun(QStringView text)
{
    // Only a change of format closes the pending run, so neighbouring text in the same format
    // becomes one sink call. Callers check the destination and skipping themselves.
    if (Top().chr != m_runState) {
        Flush();
        m_runState = Top().chr;
    }
    m_run.append(text);
}

void CRtfParser::Flush()
{
    if (!m_run.isEmpty()) {
        m_sink.Text(m_run, m_runState);
        m_run.resize(0); // keeps the capacity for the next run
    }
}

void CRtfParser::EndFontEntry()
{
    // Called on ';', on the next \f, and when a font table group closes, so repeated calls with an
    // empty name do nothing. A later entry with the same number replaces the earlier one.
    const QString name = m_fontName.trimmed();
    if (m_fontEntry >= 0 && !name.isEmpty())
        m_fonts.insert(m_fontEntry, name);
    m_fontName.clear();
}

void CRtfParser::ControlSymbol(QChar c)
{
    if (m_stack.isEmpty())
        return;
    switch (c.unicode()) {
    // \'hh reads two hex digits as a Windows-1252 byte, e.g. "\'e9" gives byte 233 and QChar 233.
    // If either digit is not hex, the escape yields nothing and the characters after it are read
    // as usual.
    case u'\'': {
        int byte = -1;
        if (m_pos + 1 < m_rtf.size()) {
            const int hi = HexValue(m_rtf.at(m_pos));
            const int lo = HexValue(m_rtf.at(m_pos + 1));
            if (hi >= 0 && lo >= 0) {
                byte = hi * 16 + lo;
                m_pos += 2;
            }
        }
        if (byte >= 0)
            Character(FromCp1252(byte));
        break;
    }
    // After \* the group is skipped, even if the next word is one this parser knows, such as a
    // table.
    case u'*':
        Top().dest = Destination::Skip;
        break;
    // Escaped braces and backslashes are text.
    case u'\\':
    case u'{':
    case u'}':
        Character(c);
        break;
    case u'~':
        Character(QChar(0x00A0));
        break;
    case u'_':
        Character(QChar(0x2011));
        break;
    // A backslash right before a line end counts as \par.
    case u'\r':
    case u'\n':
        ControlWord(u"par", false, 0);
        break;
    default:
        // \- (optional hyphen), \: and \| carry no visible text.
        Skipping();
        break;
    }
}

void CRtfParser::ControlWord(QStringView word, bool hasParam, int param)
{
    if (m_stack.isEmpty())
        return;
    GroupState& g = Top();

    // The words a coloured body is made of, thousands of times in a class: straight to what they do. None of them
    // is a destination or takes part in skipping, so the general path below would do the same.
    if (g.dest == Destination::Text && m_pendingSkip == 0) {
        if (word == u"cf") {
            g.chr.color = param;
            return;
        }
        if (word == u"par") {
            Flush();
            m_sink.ParagraphEnd(g.alignment);
            return;
        }
    }

    // \bin skips its parameter's count of characters in any destination, including skipped ones; a
    // negative count skips none.
    if (word == u"bin") {
        // Binary data follows; it is never text.
        m_pos = std::min(m_rtf.size(), m_pos + std::max(param, 0));
        return;
    }
    // Inside a skipped group, only \bin has any effect.
    if (g.dest == Destination::Skip)
        return;
    if (word == u"u") {
        if (Skipping())
            return;
        const int code = param < 0 ? param + 65536 : param;
        if (code >= 0 && code <= 0xFFFF)
            Character(QChar(static_cast<char16_t>(code)));
        m_pendingSkip = g.unicodeSkip;
        return;
    }
    // Any other word that comes while fallback characters are pending counts as one of them and
    // does nothing.
    if (Skipping())
        return;

    if (word == u"fonttbl") {
        g.dest = Destination::FontTable;
        return;
    }
    if (word == u"colortbl") {
        g.dest = Destination::ColorTable;
        return;
    }
    if (IsSkippedDestination(word)) {
        g.dest = Destination::Skip;
        return;
    }
    if (word == u"uc") {
        g.unicodeSkip = std::max(param, 0);
        return;
    }

    if (g.dest == Destination::FontTable) {
        // Within the font table, only \f matters: it closes the previous entry and starts the
        // numbered one.
        if (word == u"f") {
            EndFontEntry();
            m_fontEntry = param;
        }
        return;
    }
    if (g.dest == Destination::ColorTable) {
        // Components are clamped to 0..255. Other words in the colour table are ignored and do not
        // mark the entry as set.
        if (word == u"red")
            m_red = std::clamp(param, 0, 255);
        else if (word == u"green")
            m_green = std::clamp(param, 0, 255);
        else if (word == u"blue")
            m_blue = std::clamp(param, 0, 255);
        else
            return;
        m_colorSet = true;
        return;
    }

    // Text destination.
    const bool on = !hasParam || param != 0;
    CharState& chr = g.chr;
    // Rows, sections and pages each end a paragraph as well.
    if (word == u"par" || word == u"row" || word == u"sect" || word == u"page") {
        Flush();
        m_sink.ParagraphEnd(g.alignment);
    } else if (word == u"line") {
        Flush();
        m_sink.LineBreak();
    } else if (word == u"tab" || word == u"cell") {
        // Table cells come out as tab-separated text.
        TextChar(u'\t');
    } else if (word == u"plain") {
        // \plain resets the character state to its defaults and then applies the document's
        // default font.
        chr = CharState();
        chr.font = m_defaultFont;
    } else if (word == u"pard") {
        g.alignment = Qt::AlignLeft;
    } else if (word == u"f") {
        chr.font = param;
    } else if (word == u"deff") {
        m_defaultFont = param;
        chr.font = param;
    } else if (word == u"fs") {
        // A missing or non-positive size goes back to 24 half points.
        chr.halfPoints = hasParam && param > 0 ? param : 24;
    } else if (word == u"cf") {
        chr.color = param;
    } else if (word == u"cb" || word == u"highlight") {
        chr.background = param;
    } else if (word == u"b") {
        chr.bold = on;
    } else if (word == u"i") {
        chr.italic = on;
    } else if (word == u"strike") {
        chr.strike = on;
    } else if (word == u"ulnone") {
        chr.underline = false;
    } else if (word.startsWith(u"ul") && word.size() <= 6 && word != u"ulc") {
        chr.underline = on; // \ul and its styles: \uld, \uldb, \ulw, \ulwave ...
    } else if (word == u"ql") {
        g.alignment = Qt::AlignLeft;
    } else if (word == u"qc") {
        g.alignment = Qt::AlignHCenter;
    } else if (word == u"qr") {
        g.alignment = Qt::AlignRight;
    } else if (word == u"qj") {
        g.alignment = Qt::AlignJustify;
    } else if (word == u"emdash") {
        TextChar(QChar(0x2014));
    } else if (word == u"endash") {
        TextChar(QChar(0x2013));
    } else if (word == u"bullet") {
        TextChar(QChar(0x2022));
    } else if (word == u"lquote") {
        TextChar(QChar(0x2018));
    } else if (word == u"rquote") {
        TextChar(QChar(0x2019));
    } else if (word == u"ldblquote") {
        TextChar(QChar(0x201C));
    } else if (word == u"rdblquote") {
        TextChar(QChar(0x201D));
    } else if (word == u"emspace") {
        TextChar(QChar(0x2003));
    } else if (word == u"enspace") {
        TextChar(QChar(0x2002));
    } else if (word == u"qmspace") {
        TextChar(QChar(0x2005));
    }
    // Any other control word changes nothing we show.
}

// Drops every format; paragraph ends and line breaks both become "\r\n".
class CPlainTextSink : public CRtfSink
{
public:
    void Text(const QString& run, const CharState&) override { m_text.append(run); }
    void ParagraphEnd(Qt::Alignment) override { m_text.append(u"\r\n"); }
    void LineBreak() override { m_text.append(u"\r\n"); }
    void Finish(Qt::Alignment) override {}

    QString m_text;
};

// An index outside the table (the automatic -1, or a \cf past the table's end) gives no colour,
// and so does an empty table entry.
std::optional<QColor> ColorAt(const CRtfParser& parser, int index)
{
    const QList<std::optional<QColor>>& colors = parser.Colors();
    if (index < 0 || index >= colors.size())
        return std::nullopt;
    return colors.at(index);
}

// Size, italic, underline and strike-out are always set, but weight, family and colours are set
// only when present. A plain format therefore carries no weight property. Example: halfPoints 21
// gives 10.5 points.
QTextCharFormat CharFormat(const CRtfParser& parser, const CharState& chr)
{
    QTextCharFormat format;
    const auto font = parser.Fonts().constFind(chr.font);
    if (font != parser.Fonts().constEnd())
        format.setFontFamilies(QStringList{font.value()});
    format.setFontPointSize(chr.halfPoints / 2.0);
    if (chr.bold)
        format.setFontWeight(QFont::Bold);
    format.setFontItalic(chr.italic);
    format.setFontUnderline(chr.underline);
    format.setFontStrikeOut(chr.strike);
    if (const std::optional<QColor> color = ColorAt(parser, chr.color))
        format.setForeground(*color);
    if (const std::optional<QColor> color = ColorAt(parser, chr.background))
        format.setBackground(*color);
    return format;
}

class CDocumentSink : public CRtfSink
{
public:
    // Appends at the document's end through its own cursor; SetParser must be called before the
    // parser runs.
    explicit CDocumentSink(QTextDocument& doc) : m_cursor(&doc) {}
    void SetParser(const CRtfParser* parser) { m_parser = parser; }

    void Text(const QString& run, const CharState& chr) override
    {
        // Code switches between a handful of formats thousands of times; build each one once.
        if (!m_hasLast || !(chr == m_lastState)) {
            m_lastFormat = CharFormat(*m_parser, chr);
            m_lastState = chr;
            m_hasLast = true;
        }
        m_cursor.insertText(run, m_lastFormat);
    }

    void ParagraphEnd(Qt::Alignment alignment) override
    {
        // Sets the alignment of the paragraph being closed; the block inserted next inherits it.
        SetAlignment(alignment);
        m_cursor.insertBlock();
    }

    // A line break stays inside the paragraph as a Unicode line separator.
    void LineBreak() override { m_cursor.insertText(QString(QChar::LineSeparator)); }

    // The last paragraph has no ParagraphEnd, so Finish gives it its alignment.
    void Finish(Qt::Alignment alignment) override { SetAlignment(alignment); }

private:
    // A new block inherits the alignment of the one before it, so only a change needs writing.
    void SetAlignment(Qt::Alignment alignment)
    {
        if (alignment == m_alignment)
            return;
        QTextBlockFormat block = m_cursor.blockFormat();
        block.setAlignment(alignment);
        m_cursor.setBlockFormat(block);
        m_alignment = alignment;
    }

    QTextCursor m_cursor;
    const CRtfParser* m_parser = nullptr;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_hasLast = false;
    CharState m_lastState;
    QTextCharFormat m_lastFormat;
};

class CFormattedSink : public CRtfSink
{
public:
    // Fills a Formatted: text with "\n" as the only paragraph mark, runs of (start, length, format
    // index) that never include a "\n", one format per distinct CharState, and the numbers of
    // paragraphs that are not left-aligned.
    explicit CFormattedSink(CRtfReader::Formatted& out) : m_out(out) {}
    void SetParser(const CRtfParser* parser) { m_parser = parser; }

    void Text(const QString& run, const CharState& chr) override
    {
        const int format = FormatIndex(chr);
        // A character an editor takes for a paragraph mark (from \'0d, say) becomes "\n", so that positions in the
        // text stay positions in the editor's document.
        qsizetype from = 0;
        for (qsizetype i = 0; i < run.size(); ++i) {
            const char16_t c = run.at(i).unicode();
            // CR, LF, U+2029 and two noncharacters each end a paragraph, and a CR LF pair makes
            // one. E.g. "a\r\nb" gives "a", "\n", "b" and adds one to the paragraph count.
            if (c != u'\r' && c != u'\n' && c != QChar::ParagraphSeparator && c != 0xFDD0 && c != 0xFDD1)
                continue;
            Append(QStringView(run).mid(from, i - from), format);
            if (c == u'\r' && i + 1 < run.size() && run.at(i + 1) == u'\n')
                ++i;
            m_out.text.append(u'\n');
            ++m_paragraph;
            from = i + 1;
        }
        Append(QStringView(run).mid(from), format);
    }

    void ParagraphEnd(Qt::Alignment alignment) override
    {
        // The alignment is recorded before the count goes up, so it is filed under the paragraph
        // being closed.
        NoteAlignment(alignment);
        m_out.text.append(u'\n');
        ++m_paragraph;
    }

    void LineBreak() override
    {
        const int start = static_cast<int>(m_out.text.size());
        m_out.text.append(QChar(QChar::LineSeparator));
        // The separator joins the last run only if that run ends right here; otherwise no run
        // covers it.
        if (!m_out.runs.isEmpty()) {
            CRtfReader::Run& last = m_out.runs.last();
            if (last.start + last.length == start)
                ++last.length;
        }
    }

    void Finish(Qt::Alignment alignment) override { NoteAlignment(alignment); }

private:
    void Append(QStringView text, int format)
    {
        if (text.isEmpty())
            return;
        const int start = static_cast<int>(m_out.text.size());
        m_out.text.append(text);
        // A run that goes on in the same format, across a line break for instance, stays one run.
        if (!m_out.runs.isEmpty()) {
            CRtfReader::Run& last = m_out.runs.last();
            // The runs are laid end to end with no gaps between their starts, so only the last one
            // can grow.
            if (last.format == format && last.start + last.length == start) {
                last.length += static_cast<int>(text.size());
                return;
            }
        }
        m_out.runs.append({start, static_cast<int>(text.size()), format});
    }

    void NoteAlignment(Qt::Alignment alignment)
    {
        // Left alignment is the default, so only other alignments are recorded.
        if (alignment != Qt::AlignLeft)
            m_out.alignments.append({m_paragraph, alignment});
    }

    // Code uses a handful of formats thousands of times: the last one is checked first, then the few others.
    int FormatIndex(const CharState& chr)
    {
        // Indices into m_states and into m_out.formats match one for one, because the two are
        // appended together.
        if (m_last >= 0 && m_states.at(m_last) == chr)
            return m_last;
        for (qsizetype i = 0; i < m_states.size(); ++i) {
            if (m_states.at(i) == chr) {
                m_last = static_cast<int>(i);
                return m_last;
            }
        }
        m_states.append(chr);
        m_out.formats.append(CharFormat(*m_parser, chr));
        m_last = static_cast<int>(m_states.size() - 1);
        return m_last;
    }

    CRtfReader::Formatted& m_out;
    const CRtfParser* m_parser = nullptr;
    QList<CharState> m_states;
    int m_last = -1;
    int m_paragraph = 0;
};

bool IsRtf(const QString& text)
{
    // Case-sensitive, and a leading blank makes the text count as plain.
    return text.startsWith(u"{\\rtf");
}

} // namespace

QString CRtfReader::PlainText(const QString& rtf)
{
    QUARRY_PROC("CRtfReader.PlainText");
    // Plain text comes back exactly as it was given, line ends included.
    if (!IsRtf(rtf))
        return rtf;
    CPlainTextSink sink;
    CRtfParser parser(rtf, sink);
    parser.Run();
    return sink.m_text;
}

void CRtfReader::Fill(QTextDocument& doc, const QString& rtf)
{
    QUARRY_PROC("CRtfReader.Fill");
    doc.clear();
    if (!IsRtf(rtf)) {
        // Plain text gets its CR LF and lone CR turned into "\n" before it goes in.
        QString text = rtf;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        doc.setPlainText(text);
        return;
    }
    // The sink reads the font and colour tables from the parser, which fills them before the text comes.
    // One edit block without undo: a long procedure is laid out once, not once per coloured token.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    {
        CDocumentSink sink(doc);
        CRtfParser parser(rtf, sink);
        sink.SetParser(&parser);
        QTextCursor(&doc).beginEditBlock();
        parser.Run();
        QTextCursor(&doc).endEditBlock();
    }
    // Undo is restored after the sink and its cursor are gone, once the whole text is in.
    doc.setUndoRedoEnabled(undo);
}

CRtfReader::Formatted CRtfReader::Read(const QString& rtf)
{
    QUARRY_PROC("CRtfReader.Read");
    Formatted out;
    if (!IsRtf(rtf)) {
        out.text = rtf;
        // Line ends are made "\n" here too, so the text has no formats or runs and each line is
        // one paragraph.
        out.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        return out;
    }
    // Text comes out shorter than the rich text around it.
    out.text.reserve(rtf.size() / 2);
    CFormattedSink sink(out);
    CRtfParser parser(rtf, sink);
    sink.SetParser(&parser);
    parser.Run();
    return out;
}

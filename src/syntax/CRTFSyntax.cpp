#include "syntax/CRTFSyntax.h"

#include "app/CProcGuard.h"
#include "syntax/CConcat.h"

#include <algorithm>
#include <array>

namespace {

constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';

enum : unsigned char
{
    WordSeparator = 1, // ends a word
    RunChar = 2        // belongs to a separator run
};

// Separator classes of the ASCII characters; nothing above ASCII separates words.
constexpr std::array<unsigned char, 128> MakeSeparatorTable()
{
    std::array<unsigned char, 128> table{};
    for (const char* p = " .,()=+*-/\\^<>[]|?:!~;&"; *p; ++p)
        table[static_cast<unsigned char>(*p)] = WordSeparator | RunChar;
    table['"'] = WordSeparator;
    table['\''] = WordSeparator;
    table['\r'] = WordSeparator;
    table['\n'] = WordSeparator;
    return table;
}

constexpr std::array<unsigned char, 128> SeparatorTable = MakeSeparatorTable();

inline bool IsWordSeparator(QChar c)
{
    return c.unicode() < 128 && (SeparatorTable[c.unicode()] & WordSeparator);
}

inline bool IsRunChar(QChar c)
{
    return c.unicode() < 128 && (SeparatorTable[c.unicode()] & RunChar);
}

// A bare line feed ends a line as well, so that text with Unix line ends keeps its lines.
inline bool IsLineBreak(QChar c)
{
    return c.unicode() == CR || c.unicode() == LF;
}

constexpr QStringView Cf0 = u"\\cf0 ";
constexpr QStringView Cf1 = u"\\cf1 ";
constexpr QStringView Cf2 = u"\\cf2 ";
constexpr QStringView Cf3 = u"\\cf3 ";
constexpr QStringView Par = u"\\par ";

bool CaseInsensitiveLess(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

CRTFSyntax::CRTFSyntax(QStringList reservedWords) : m_astrReservedWords(std::move(reservedWords))
{
    QUARRY_PROC("CRTFSyntax.Class_Initialize");
    // The look-up is a binary search; sorting here means a table stored in another collation cannot hide words.
    std::stable_sort(m_astrReservedWords.begin(), m_astrReservedWords.end(), CaseInsensitiveLess);
}

QString CRTFSyntax::GetHeader() const
{
    QUARRY_PROC("CRTFSyntax.GetHeader");
    CConcat buffer;
    AppendHeader(buffer);
    return buffer.Text();
}

void CRTFSyntax::AppendHeader(CConcat& buffer) const
{
    buffer.Append(u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}"
                  u"{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fDontcare ");
    buffer.Append(m_strCodeFontName);
    buffer.Append(u";}{\\f3\\fswiss Arial;}{\\f4\\fDontcare Courier New;}{\\f5\\fswiss MS Sans Serif;}}");
    buffer.Append(u"{\\colortbl");
    const qint32 colors[] = {m_lngCodeNormalColor, m_lngCodeKeywordColor, m_lngCodeIdentifierColor,
                             m_lngCodeCommentColor};
    for (std::size_t i = 0; i < std::size(colors); ++i) {
        buffer.Append(u"\\red");
        buffer.Append(QString::number(GetRedValue(colors[i])));
        buffer.Append(u"\\green");
        buffer.Append(QString::number(GetGreenValue(colors[i])));
        buffer.Append(u"\\blue");
        buffer.Append(QString::number(GetBlueValue(colors[i])));
        buffer.Append(i + 1 < std::size(colors) ? QStringView(u";") : QStringView(u";}"));
    }
    buffer.Append(u"\\deflang1033\\horzdoc{\\*\\fchars }{\\*\\lchars }\\pard\\f2\\fs");
    buffer.Append(QString::number(2 * static_cast<int>(m_intCodeFontSize)));
    buffer.Append(u"\\cf0");
}

QString CRTFSyntax::GenerateBody(const QString& code)
{
    QUARRY_PROC("CRTFSyntax.GenerateBody");
    CConcat buffer;
    SetText(code);
    buffer.Append(u"\\f2");
    AppendColoredCode(buffer, true);
    buffer.Append(u"\\par \\par \\f2\\cf0 ");
    return buffer.Text();
}

QString CRTFSyntax::Generate(const QString& code)
{
    QUARRY_PROC("CRTFSyntax.Generate");
    CConcat buffer;
    AppendHeader(buffer);
    SetText(code);
    AppendColoredCode(buffer, false);
    buffer.Append(u"\\par \\plain\\f2\\fs20\\cf0 }");
    return buffer.Text();
}

void CRTFSyntax::AppendColoredCode(CConcat& buffer, bool forBody)
{
    QStringView token;
    QStringView sep;
    QStringView prevColor;
    QStringView prevSep;
    QStringView prevToken;
    int tokenKind = KindComment;
    int sepKind = SepRun;
    while (GetNextTokenSep(token, tokenKind, sep, sepKind)) {
        QStringView color;
        switch (tokenKind) {
        case KindComment:
            color = Cf3;
            break;
        case KindKeyword:
            // A keyword used as a member name (Me.Print, rs!Name) is not coloured, except the members of Debug.
            if (prevSep == u"." || prevSep == u"!")
                color = (forBody && prevToken.compare(u"debug", Qt::CaseInsensitive) == 0) ? Cf1 : Cf0;
            else
                color = Cf1;
            break;
        case KindString:
            color = Cf0;
            break;
        default:
            color = ContainsAlpha(token) ? Cf2 : Cf0;
            break;
        }

        if (forBody) {
            // Once a token has been written the colour is back to normal, so only a change needs a code.
            if (color != prevColor)
                buffer.Append(color);
            buffer.Append(token);
            if (sepKind != SepLineEnd) {
                buffer.Append(Cf0);
                buffer.Append(sep);
            } else {
                buffer.Append(Par);
                buffer.Append(Cf0);
            }
        } else {
            buffer.Append(color);
            buffer.Append(token);
            if (sepKind != SepLineEnd) {
                buffer.Append(Cf0);
                buffer.Append(sep);
            } else {
                buffer.Append(Par);
            }
        }
        prevColor = Cf0;
        prevSep = sep;
        prevToken = token;
    }
}

QString CRTFSyntax::Text() const
{
    QUARRY_PROC("CRTFSyntax.Text");
    return m_strText;
}

void CRTFSyntax::SetText(const QString& code)
{
    QUARRY_PROC("CRTFSyntax.SetText");
    // Backslashes first, then braces: every one is escaped, the first character included.
    QString escaped;
    escaped.reserve(code.size() + code.size() / 16 + 16);
    for (const QChar c : code) {
        if (c == u'\\' || c == u'{' || c == u'}')
            escaped.append(u'\\');
        escaped.append(c);
    }
    m_strText = std::move(escaped);
    m_lngPos = 0;
}

bool CRTFSyntax::GetNextTokenSep(QStringView& token, int& tokenKind, QStringView& sep, int& sepKind)
{
    token = QStringView();
    sep = QStringView();
    const qsizetype length = m_strText.size();
    const QChar* s = m_strText.constData();
    // Every rule below consumes at least one character, so the scan ends exactly at the end of the text.
    if (m_lngPos >= length)
        return false;

    qsizetype start = m_lngPos;
    while (m_lngPos < length && !IsWordSeparator(s[m_lngPos]))
        ++m_lngPos;

    if (m_lngPos > start) {
        token = QStringView(s + start, m_lngPos - start);
        if (!FindKeyWord(token)) {
            tokenKind = KindOther;
        } else if (token.compare(u"REM", Qt::CaseInsensitive) == 0) {
            tokenKind = KindComment;
            while (m_lngPos < length && !IsLineBreak(s[m_lngPos]))
                ++m_lngPos;
            token = QStringView(s + start, m_lngPos - start);
        } else {
            tokenKind = KindKeyword;
        }
    } else if (s[m_lngPos] == u'\'') {
        tokenKind = KindComment;
        while (m_lngPos < length && !IsLineBreak(s[m_lngPos]))
            ++m_lngPos;
        token = QStringView(s + start, m_lngPos - start);
    } else if (s[m_lngPos] == u'"') {
        tokenKind = KindString;
        // As the language reads a literal: a doubled quote is a quote inside it, any other quote closes it, and
        // an unclosed one ends with its line.
        ++m_lngPos; // past the opening quote
        while (m_lngPos < length && !IsLineBreak(s[m_lngPos])) {
            if (s[m_lngPos++] != u'"')
                continue;
            if (m_lngPos >= length || s[m_lngPos] != u'"')
                break;
            ++m_lngPos; // the second quote of a doubled pair
        }
        token = QStringView(s + start, m_lngPos - start);
    }

    if (m_lngPos < length && IsLineBreak(s[m_lngPos])) {
        sepKind = SepLineEnd;
        // CR LF is one line end; a bare CR or LF counts as one too, so the scan always moves on.
        if (s[m_lngPos] == u'\r' && m_lngPos + 1 < length && s[m_lngPos + 1] == u'\n')
            m_lngPos += 2;
        else
            ++m_lngPos;
    } else {
        sepKind = SepRun;
        start = m_lngPos;
        while (m_lngPos < length && IsRunChar(s[m_lngPos])) {
            // An escaped brace stays with its backslash: split apart they would break the rich text.
            if (s[m_lngPos] == u'\\' && m_lngPos + 1 < length)
                ++m_lngPos;
            ++m_lngPos;
        }
        sep = QStringView(s + start, m_lngPos - start);
    }
    return true;
}

bool CRTFSyntax::FindKeyWord(QStringView& word) const
{
    qsizetype low = 0;
    qsizetype high = m_astrReservedWords.size() - 1;
    while (low <= high) {
        const qsizetype mid = low + (high - low) / 2;
        const QString& entry = m_astrReservedWords.at(mid);
        const int cmp = word.compare(entry, Qt::CaseInsensitive);
        if (cmp == 0) {
            word = entry;
            return true;
        }
        if (cmp < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return false;
}

bool CRTFSyntax::ContainsAlpha(QStringView word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return (c < u'0' || c > u'9') && c != u'-'; });
}

QString CRTFSyntax::CodeFontName() const
{
    QUARRY_PROC("CRTFSyntax.CodeFontName");
    return m_strCodeFontName;
}

void CRTFSyntax::SetCodeFontName(const QString& name)
{
    QUARRY_PROC("CRTFSyntax.SetCodeFontName");
    m_strCodeFontName = name;
}

qint16 CRTFSyntax::CodeFontSize() const
{
    QUARRY_PROC("CRTFSyntax.CodeFontSize");
    return m_intCodeFontSize;
}

void CRTFSyntax::SetCodeFontSize(qint16 points)
{
    QUARRY_PROC("CRTFSyntax.SetCodeFontSize");
    m_intCodeFontSize = points;
}

qint32 CRTFSyntax::CodeNormalColor() const
{
    QUARRY_PROC("CRTFSyntax.CodeNormalColor");
    return m_lngCodeNormalColor;
}

void CRTFSyntax::SetCodeNormalColor(qint32 color)
{
    QUARRY_PROC("CRTFSyntax.SetCodeNormalColor");
    m_lngCodeNormalColor = color;
}

qint32 CRTFSyntax::CodeKeywordColor() const
{
    QUARRY_PROC("CRTFSyntax.CodeKeywordColor");
    return m_lngCodeKeywordColor;
}

void CRTFSyntax::SetCodeKeywordColor(qint32 color)
{
    QUARRY_PROC("CRTFSyntax.SetCodeKeywordColor");
    m_lngCodeKeywordColor = color;
}

qint32 CRTFSyntax::CodeIdentifierColor() const
{
    QUARRY_PROC("CRTFSyntax.CodeIdentifierColor");
    return m_lngCodeIdentifierColor;
}

void CRTFSyntax::SetCodeIdentifierColor(qint32 color)
{
    QUARRY_PROC("CRTFSyntax.SetCodeIdentifierColor");
    m_lngCodeIdentifierColor = color;
}

qint32 CRTFSyntax::CodeCommentColor() const
{
    QUARRY_PROC("CRTFSyntax.CodeCommentColor");
    return m_lngCodeCommentColor;
}

void CRTFSyntax::SetCodeCommentColor(qint32 color)
{
    QUARRY_PROC("CRTFSyntax.SetCodeCommentColor");
    m_lngCodeCommentColor = color;
}

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class CConcat;

// Turns Visual Basic source text into syntax-coloured rich text. Bodies are stored with the items; the header,
// which carries the font and the colours, is built at display time so that option changes apply to every body.
class CRTFSyntax
{
public:
    // Token kinds reported by the scanner.
    enum TokenKind
    {
        KindComment = 0,
        KindOther = 2,
        KindString = 4,
        KindKeyword = 5
    };
    // Separator kinds reported by the scanner.
    enum SepKind
    {
        SepRun = 1,
        SepLineEnd = 3
    };

    // reservedWords: the canonical spellings of the reserved words, in any order.
    explicit CRTFSyntax(QStringList reservedWords = {});

    // The document header for the current font and colours; a document is header, body and "}".
    QString GetHeader() const;
    // The coloured body of the source text, without header and closing brace.
    QString GenerateBody(const QString& code);
    // A complete document in one piece (the options preview).
    QString Generate(const QString& code);

    QString CodeFontName() const;
    void SetCodeFontName(const QString& name);
    qint16 CodeFontSize() const;
    void SetCodeFontSize(qint16 points);
    qint32 CodeNormalColor() const;
    void SetCodeNormalColor(qint32 color);
    qint32 CodeKeywordColor() const;
    void SetCodeKeywordColor(qint32 color);
    qint32 CodeIdentifierColor() const;
    void SetCodeIdentifierColor(qint32 color);
    qint32 CodeCommentColor() const;
    void SetCodeCommentColor(qint32 color);

    // The escaped text being scanned; setting it escapes \ { } and restarts the scan.
    QString Text() const;
    void SetText(const QString& code);

    // Components of a 0x00BBGGRR colour value.
    static int GetRedValue(qint32 color) { return static_cast<int>(static_cast<quint32>(color) & 0xFFu); }
    static int GetGreenValue(qint32 color) { return static_cast<int>((static_cast<quint32>(color) >> 8) & 0xFFu); }
    static int GetBlueValue(qint32 color) { return static_cast<int>((static_cast<quint32>(color) >> 16) & 0xFFu); }
    // True when the word has a character other than a digit or "-": a number is not an identifier.
    static bool ContainsAlpha(QStringView word);

private:
    bool GetNextTokenSep(QStringView& token, int& tokenKind, QStringView& sep, int& sepKind);
    bool FindKeyWord(QStringView& word) const;
    void AppendHeader(CConcat& buffer) const;
    // The colouring loop shared by GenerateBody (forBody) and Generate.
    void AppendColoredCode(CConcat& buffer, bool forBody);

    QString m_strCodeFontName = QStringLiteral("Courier New");
    qint16 m_intCodeFontSize = 10;
    qint32 m_lngCodeNormalColor = 0;
    qint32 m_lngCodeKeywordColor = 0x800000;
    qint32 m_lngCodeIdentifierColor = 0;
    qint32 m_lngCodeCommentColor = 0x008000;

    QString m_strText;
    qsizetype m_lngPos = 0; // 0-based index of the next character
    QStringList m_astrReservedWords;
};

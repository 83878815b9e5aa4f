/*
 * Checks CRtfFormats, which loads rich text into a QTextDocument with Show and holds the syntax
 * colours apart from the text until LayOver or LayOverAll lays them over chosen paragraphs. The
 * helpers build a CRTFSyntax with one distinct colour per word kind and wrap its generated body
 * the way the display receives it. They then compare, character by character through FormatAt,
 * what is actually painted. The tests cover lazy per-paragraph laying over with clamped ranges,
 * line breaks and stray line-end characters, later font changes, a copy that writes the laid-over
 * formats into its text, plain-text input and paragraph alignment.
 */
#include "syntax/CRtfFormats.h"
#include "syntax/CRTFSyntax.h"
#include "syntax/CRtfReader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Indexes KindColors, so the order of the enumerators must match the order of that array.
enum Kind
{
    Normal,
    Keyword,
    Identifier,
    Comment
};

// Colours far apart, so that a word painted in the wrong one cannot pass.
constexpr qint32 KindColors[] = {0x404040, 0x0000FF, 0x00A000, 0xC00000};

QColor ColorOf(Kind kind)
{
    // CRTFSyntax's own accessors split the packed integer, so the expected QColor uses the same
    // channel order as the generator instead of assuming one.
    const qint32 c = KindColors[kind];
    return QColor(CRTFSyntax::GetRedValue(c), CRTFSyntax::GetGreenValue(c), CRTFSyntax::GetBlueValue(c));
}

CRTFSyntax Syntax()
{
    // Only these words count as keywords, so Go, s, x1 and Debug in Code are identifiers, while
    // Print, End, Dim and As are keywords.
    CRTFSyntax syntax({QStringLiteral("As"), QStringLiteral("Dim"), QStringLiteral("End"), QStringLiteral("Function"),
                       QStringLiteral("If"), QStringLiteral("Print"), QStringLiteral("Public"),
                       QStringLiteral("String"), QStringLiteral("Sub"), QStringLiteral("Then")});
    // The first test checks every character for this family and size, so these values must match
    // its expectations.
    syntax.SetCodeFontName(QStringLiteral("DejaVu Sans Mono"));
    syntax.SetCodeFontSize(11);
    syntax.SetCodeNormalColor(KindColors[Normal]);
    syntax.SetCodeKeywordColor(KindColors[Keyword]);
    syntax.SetCodeIdentifierColor(KindColors[Identifier]);
    syntax.SetCodeCommentColor(KindColors[Comment]);
    return syntax;
}

// A document as the display is given it: header, coloured body, "}".
QString Shown(const QString& code)
{
    CRTFSyntax syntax = Syntax();
    return syntax.GetHeader() + syntax.GenerateBody(code) + QStringLiteral("}");
}

// Empty when every character of the first whole-word match of what is painted in colour; else what differs.
std::string CheckColor(const QTextDocument& doc, const QString& what, const QColor& color)
{
    // Only the first match is checked, so each word listed in the first test first appears where
    // its kind applies. Whole-word search keeps s from matching inside Sub or String.
    const QTextCursor found = doc.find(what, 0, QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords);
    if (found.isNull())
        return "not found";
    // Each position in the selection is one character, so a colour that changes partway through a
    // word is reported with its offset.
    for (int pos = found.selectionStart(); pos < found.selectionEnd(); ++pos) {
        const QColor painted = CRtfFormats::FormatAt(doc, pos).foreground().color();
        if (painted != color)
            return "character " + std::to_string(pos - found.selectionStart()) + " is " + painted.name().toStdString() +
                   ", not " + color.name().toStdString();
    }
    return "";
}

// CRLF line ends, a comment holding braces and a string holding keywords check that escaping and
// string handling leave the right colours. Debug.Print checks a keyword reached after a dot.
const QString Code = QStringLiteral("Public Sub Go()\r\n"
                                    "    Dim s As String ' a remark {x}\r\n"
                                    "    s = \"If x Then\" & x1\r\n"
                                    "    Debug.Print 42\r\n"
                                    "End Sub\r\n");
} // namespace

TEST(CRtfFormatsTest, TheTextIsTheCodeAndEachWordIsPaintedInTheColourOfItsKind)
{
    QTextDocument doc;
    CRtfFormats formats;
    // Without LayOverAll the paragraphs would still be waiting and would show only the text's own
    // format.
    formats.Show(doc, Shown(Code));
    formats.LayOverAll();

    // The body's two closing paragraph marks follow the code.
    EXPECT_EQ(doc.toPlainText(),
              QString(Code).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QStringLiteral("\n\n"));
    struct Word
    {
        const char* text;
        Kind kind;
    };
    // A string literal counts as normal text even when it holds If and Then, and so does the
    // number 42.
    const Word words[] = {
        {"Public", Keyword},
        {"Sub", Keyword},
        {"Go", Identifier},
        {"Dim", Keyword},
        {"s", Identifier},
        {"As", Keyword},
        {"String", Keyword},
        {"' a remark {x}", Comment},
        {"\"If x Then\"", Normal},
        {"x1", Identifier},
        {"Debug", Identifier},
        {"Print", Keyword},
        {"42", Normal},
        {"End", Keyword},
    };
    for (const Word& w : words)
        EXPECT_EQ(CheckColor(doc, QString::fromUtf8(w.text), ColorOf(w.kind)), "") << w.text;

    // Every character, paragraph marks included, is in the code font.
    for (int pos = 0; pos < doc.characterCount() - 1; ++pos) {
        const QTextCharFormat format = CRtfFormats::FormatAt(doc, pos);
        ASSERT_EQ(format.fontFamilies().toStringList(), QStringList{QStringLiteral("DejaVu Sans Mono")}) << pos;
        ASSERT_DOUBLE_EQ(format.fontPointSize(), 11.0) << pos;
    }
}

TEST(CRtfFormatsTest, AParagraphGetsItsFormatsWhenAskedForAndOnlyOnce)
{
    // Mostly text of the normal colour, so that is the colour of the text itself.
    QString code;
    // Six alike lines give six paragraphs, each with one identifier aN, so the colour of aN shows
    // whether paragraph N was laid over.
    for (int i = 0; i < 6; ++i)
        code += QStringLiteral("If a%1 = 1 + 2 + 3 + 4 Then\r\n").arg(i);
    QTextDocument doc;
    CRtfFormats formats;
    formats.Show(doc, Shown(code));
    // Show holds the syntax colours aside instead of writing them into the text, so right after it
    // every paragraph is still waiting.
    ASSERT_TRUE(formats.HasLaidOverFormats());
    EXPECT_TRUE(formats.Waiting());
    // Waiting paragraphs show the text's own format, the normal colour.
    EXPECT_EQ(CheckColor(doc, QStringLiteral("a3"), ColorOf(Normal)), "");

    // LayOver takes a zero-based first paragraph and a count, so (3, 1) touches only paragraph 3,
    // the one holding a3.
    formats.LayOver(3, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CheckColor(doc, QStringLiteral("a%1").arg(i), ColorOf(i == 3 ? Identifier : Normal)), "") << i;

    // Asking beyond either end lays over what is there; asking again is harmless.
    formats.LayOver(-4, 5);
    formats.LayOver(5, 100);
    formats.LayOver(3, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(
            CheckColor(doc, QStringLiteral("a%1").arg(i), ColorOf(i == 0 || i == 3 || i == 5 ? Identifier : Normal)),
            "")
            << i;
    // Paragraphs 1, 2 and 4 and the body's closing paragraphs are still untouched, so work
    // remains.
    EXPECT_TRUE(formats.Waiting());
    formats.LayOverAll();
    EXPECT_FALSE(formats.Waiting());
    EXPECT_EQ(CheckColor(doc, QStringLiteral("a1"), ColorOf(Identifier)), "");
    EXPECT_EQ(CheckColor(doc, QStringLiteral("If"), ColorOf(Keyword)), "");
}

TEST(CRtfFormatsTest, FormatsStayOnTheirCharactersAcrossLineBreaksAndStrayLineEndCharacters)
{
    // \'0d and \u8233 are characters an editor takes for paragraph marks; \line breaks a line inside one.
    QTextDocument doc;
    CRtfFormats formats;
    formats.Show(doc, QStringLiteral("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                                     "a\\'0d{\\cf1 red}\\line{\\cf2 blue}\\par x\\'0d\\'0a{\\cf1 r2}\\par\\u8233?"
                                     "{\\cf2 b2}}"));
    formats.LayOverAll();
    QStringList blocks;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        blocks << block.text();
    EXPECT_EQ(blocks, QStringList({QStringLiteral("a"),
                                   QStringLiteral("red") + QChar(QChar::LineSeparator) + QStringLiteral("blue"),
                                   QStringLiteral("x"), QStringLiteral("r2"), QString(), QStringLiteral("b2")}));
    EXPECT_EQ(CheckColor(doc, QStringLiteral("red"), Qt::red), "");
    EXPECT_EQ(CheckColor(doc, QStringLiteral("blue"), Qt::blue), "");
    EXPECT_EQ(CheckColor(doc, QStringLiteral("r2"), Qt::red), "");
    EXPECT_EQ(CheckColor(doc, QStringLiteral("b2"), Qt::blue), "");
    // a and x sit outside any \cf group and carry no foreground property, so a colour that slid
    // onto them from a neighbouring run would be caught.
    for (const char* plain : {"a", "x"})
        EXPECT_FALSE(CRtfFormats::FormatAt(doc, doc.find(QString::fromLatin1(plain)).selectionStart())
                         .hasProperty(QTextFormat::ForegroundBrush))
            << plain;
}

TEST(CRtfFormatsTest, AFontGivenToAllTheTextLaterKeepsTheColours)
{
    QTextDocument doc;
    CRtfFormats formats;
    formats.Show(doc, Shown(Code));
    formats.LayOverAll();
    // Only family and size are set, so merging this format leaves every other property, colour
    // included, as it was.
    QTextCharFormat font;
    font.setFontFamilies(QStringList{QStringLiteral("DejaVu Serif")});
    font.setFontPointSize(15);
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    all.mergeCharFormat(font);

    // One word of each kind, checked at its first character.
    for (const char* word : {"Public", "Go", "' a remark {x}", "42"}) {
        const QTextCharFormat format = CRtfFormats::FormatAt(doc, doc.find(QString::fromUtf8(word)).selectionStart());
        EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QStringLiteral("DejaVu Serif")}) << word;
        EXPECT_DOUBLE_EQ(format.fontPointSize(), 15.0) << word;
    }
    EXPECT_EQ(CheckColor(doc, QStringLiteral("Public"), ColorOf(Keyword)), "");
    EXPECT_EQ(CheckColor(doc, QStringLiteral("' a remark {x}"), ColorOf(Comment)), "");
}

TEST(CRtfFormatsTest, ACopyWithTheFormatsInItsTextLooksLikeTheOriginal)
{
    // Bold and a second size as well as colours: everything a laid-over format may carry.
    QTextDocument doc;
    CRtfFormats formats;
    // Every \cf1 switch also turns on bold and \fs30, which is 15 points because RTF font sizes
    // count half points.
    formats.Show(doc, Shown(Code).replace(QStringLiteral("\\cf1 "), QStringLiteral("\\cf1\\b\\fs30 ")));
    formats.LayOverAll();
    // The copy is a separate document owned by the caller, with the laid-over formats written into
    // its own characters.
    const std::unique_ptr<QTextDocument> copy = CRtfFormats::WithFormatsInText(doc);
    ASSERT_EQ(copy->toPlainText(), doc.toPlainText());
    for (int pos = 0; pos < doc.characterCount() - 1; ++pos) {
        const QTextCharFormat shown = CRtfFormats::FormatAt(doc, pos);
        // The copy has nothing laid over: what is painted is its text's format.
        const QTextCharFormat copied = CRtfFormats::FormatAt(*copy, pos);
        ASSERT_EQ(copied.foreground().color(), shown.foreground().color()) << pos;
        ASSERT_EQ(copied.fontWeight(), shown.fontWeight()) << pos;
        ASSERT_DOUBLE_EQ(copied.fontPointSize(), shown.fontPointSize()) << pos;
        ASSERT_EQ(copied.fontFamilies(), shown.fontFamilies()) << pos;
    }
    // Only \cf1 runs were made bold, so Public's bold must sit in the copy's stored character
    // format, which is read here through a plain cursor instead of FormatAt.
    EXPECT_EQ(copy->find(QStringLiteral("Public")).charFormat().fontWeight(), QFont::Bold);
}

TEST(CRtfFormatsTest, PlainTextGoesInAsItIsWithNothingLaidOver)
{
    QTextDocument doc;
    CRtfFormats formats;
    formats.Show(doc, Shown(Code));
    // A second Show replaces the whole document. Text that does not start with {\rtf goes in
    // literally, with CRLF and a lone CR each becoming a paragraph break.
    formats.Show(doc, QStringLiteral("a\r\nb\rc {\\b x}"));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("a\nb\nc {\\b x}"));
    EXPECT_FALSE(formats.HasLaidOverFormats());
    EXPECT_FALSE(formats.Waiting());
    // With nothing held, LayOverAll must leave every paragraph's layout without extra formats.
    formats.LayOverAll();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        EXPECT_TRUE(block.layout()->formats().isEmpty());
}

TEST(CRtfFormatsTest, ParagraphsKeepTheirAlignmentForCopiesThatLayThemOut)
{
    QTextDocument doc;
    CRtfFormats formats;
    // \qc centres the first paragraph and \pard resets the second to left. \line stays inside the
    // second paragraph, and \qr right-aligns the third, so three blocks result.
    formats.Show(doc, QStringLiteral("{\\rtf1\\qc centred\\par\\pard left\\line same\\par\\qr right}"));
    ASSERT_EQ(doc.blockCount(), 3);
    const std::unique_ptr<QTextDocument> copy = CRtfFormats::WithFormatsInText(doc);
    const Qt::Alignment expected[] = {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight};
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(copy->findBlockByNumber(n).blockFormat().alignment(), expected[n]) << n;
}

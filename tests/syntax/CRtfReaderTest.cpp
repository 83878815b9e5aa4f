/*
 * Checks CRtfReader, which turns rich text into plain text with CRLF line ends (PlainText), into
 * text plus a format table and runs over it (Read), or straight into a QTextDocument (Fill).
 * Round-trip tests feed it documents that CRTFSyntax builds from code and demand the exact code
 * back, whatever the code ends with. Table-driven cases cover control words, symbols, hex and
 * Unicode escapes with their fallback, hidden destinations and malformed input. The document tests
 * check that colours, fonts, group scoping, paragraphs and alignment land in the QTextDocument,
 * and that input not starting with {\rtf passes through as plain text.
 */
#include "syntax/CRtfReader.h"
#include "syntax/CRTFSyntax.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Converted to std::string so that a failed EXPECT_EQ prints both texts readably.
std::string PlainOf(const QString& rtf)
{
    return CRtfReader::PlainText(rtf).toStdString();
}

// The format of the first fragment of the document whose text contains what.
std::optional<QTextCharFormat> FormatOf(const QTextDocument& doc, const QString& what)
{
    // Each fragment is a stretch of one format, so the first fragment containing what gives that
    // text's format. The result is nullopt when no single fragment holds all of what.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(what))
                return it.fragment().charFormat();
    return std::nullopt;
}

// Runs in order, inside the text, over every character but the paragraph marks, each with a format that exists.
std::string CheckRuns(const CRtfReader::Formatted& read)
{
    // Together the checks mean each character other than '\n' lies in exactly one run. Runs may
    // not overlap or span a mark, and their total length must equal the count of other characters.
    // Example: "ab\ncd" needs 4 characters covered, such as by runs at 0 length 2 and at 3 length
    // 2.
    qsizetype covered = 0;
    int end = 0;
    for (const CRtfReader::Run& run : read.runs) {
        // start < end rejects a run that overlaps or comes before the previous run.
        if (run.start < end || run.length <= 0 || run.start + run.length > read.text.size())
            return "run at " + std::to_string(run.start) + " is out of order or out of the text";
        if (run.format < 0 || run.format >= read.formats.size())
            return "run at " + std::to_string(run.start) + " has no format";
        if (read.text.mid(run.start, run.length).contains(u'\n'))
            return "run at " + std::to_string(run.start) + " holds a paragraph mark";
        covered += run.length;
        end = run.start + run.length;
    }
    // An empty run list passes, as for the empty document, whose text has nothing to cover.
    if (!read.runs.isEmpty() && covered != read.text.size() - read.text.count(u'\n'))
        return "runs cover " + std::to_string(covered) + " of " + std::to_string(read.text.size()) + " characters";
    return "";
}

const QStringList ReservedWords = {QStringLiteral("As"),  QStringLiteral("Dim"), QStringLiteral("End"),
                                   QStringLiteral("If"),  QStringLiteral("Rem"), QStringLiteral("String"),
                                   QStringLiteral("Sub"), QStringLiteral("Then")};

} // namespace

TEST(CRtfReaderRoundTripTest, GeneratedRichTextShowsTheSourceText)
{
    // The sources hold what RTF must escape or encode: braces, backslashes, apostrophes inside and
    // outside strings, doubled quotes, tabs and characters outside ASCII.
    const char* sources[] = {
        "If x Then\r\n",
        "Sub Foo()\r\n    Dim s As String\r\n    s = \"it's {not} \\\\ here\" ' comment {x}\r\n\r\nEnd Sub\r\n",
        "Rem old style remark\r\n\tx = y \\ 2 + {z}\r\n",
        "\\leading backslash and }brace{\r\n",
        "s = \"a\"\"b\" & \"é€ 日本\"\r\n' ñ\r\n",
        "Foo(\"a\",\"bc\") 'x\r\n",
        "x.y!z = -1.5E+3\r\n",
    };
    for (const char* source : sources) {
        const QString code = QString::fromUtf8(source);
        SCOPED_TRACE(source);
        CRTFSyntax syntax(ReservedWords);
        // The stored body is shown behind the header and closed by a brace; its two closing paragraph marks
        // show as two more line ends.
        const QString shown = syntax.GetHeader() + syntax.GenerateBody(code) + QStringLiteral("}");
        // Example: "If x Then\r\n" must come back as "If x Then\r\n\r\n\r\n", the code followed by
        // the body's two marks.
        EXPECT_EQ(PlainOf(shown), (code + QStringLiteral("\r\n\r\n")).toStdString());
        const CRtfReader::Formatted read = CRtfReader::Read(shown);
        // Read's paragraph marks are single '\n', so PlainText's CRLFs are reduced before the two
        // texts are compared.
        EXPECT_EQ(read.text, CRtfReader::PlainText(shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_EQ(CheckRuns(read), "");
        // The one-piece document ends with one paragraph mark more.
        EXPECT_EQ(PlainOf(syntax.Generate(code)), (code + QStringLiteral("\r\n")).toStdString());
    }
}

TEST(CRtfReaderRoundTripTest, EveryCharacterOfTheCodeIsShownHoweverTheTextEnds)
{
    struct Case
    {
        const char* name;
        const char* code;
    };
    // None of these codes ends with a line end, and each ends in a different kind of token, so the
    // last character must survive whatever token the code stops in.
    const Case cases[] = {
        {"one-character word", "x = 1"},
        {"one-character text", "x"},
        {"one-character separator", "("},
        {"one-character word on the last line", "If a Then\r\nb"},
        {"comment", "x = 1 ' why"},
        {"bare apostrophe", "x = 1 '"},
        {"Rem comment", "Rem note"},
        {"string", "s = \"abc\""},
        {"empty string", "s = \"\""},
        {"string of one doubled quote", "s = \"\"\"\""},
        {"unclosed string", "s = \"abc"},
        {"bare opening quote", "s = \""},
        {"keyword", "If x Then"},
        {"keyword after a colon", "x = 1: End"},
        {"number", "x = 42"},
        {"one-digit number after a line end", "x = 1\r\n7"},
        {"trailing blanks", "x = 1   "},
        {"blank after the last line end", "x = 1\r\n "},
        {"trailing tab", "x = 1\t"},
        {"brace", "x = {"},
        {"backslash", "x = a \\"},
    };
    for (const Case& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        SCOPED_TRACE(c.name);
        CRTFSyntax syntax(ReservedWords);
        // The body's own closing paragraph marks come back as two more line ends, as between members of a class.
        const QString shown = syntax.GetHeader() + syntax.GenerateBody(code) + QStringLiteral("}");
        // Example: "x = 1" comes back as "x = 1\r\n\r\n" behind the header, and as "x = 1\r\n"
        // from Generate.
        EXPECT_EQ(PlainOf(shown), (code + QStringLiteral("\r\n\r\n")).toStdString());
        EXPECT_EQ(PlainOf(syntax.Generate(code)), (code + QStringLiteral("\r\n")).toStdString());
    }
}

TEST(CRtfReaderRoundTripTest, UnixLineEndsComeBackAsCrLf)
{
    CRTFSyntax syntax(ReservedWords);
    const QString shown = syntax.GetHeader() + syntax.GenerateBody(QStringLiteral("a = 1\nb = 2\n")) + u'}';
    // Bare '\n' line ends are read back as CRLF. The two code lines give "a = 1\r\nb = 2\r\n", and
    // the body's two marks add two more CRLFs.
    EXPECT_EQ(PlainOf(shown), "a = 1\r\nb = 2\r\n\r\n\r\n");
}

TEST(CRtfReaderTest, PlainTextCases)
{
    struct Case
    {
        const char* name;
        const char* rtf;
        const char* plain;
    };
    const Case cases[] = {
        {"not rich text is kept", "plain {text} \\par here", "plain {text} \\par here"},
        {"leading blank is not rich text", " {\\rtf1 x}", " {\\rtf1 x}"},
        {"empty document", "{\\rtf1}", ""},
        {"paragraph, line and tab", "{\\rtf1 a\\par b\\line c\\tab d}", "a\r\nb\r\nc\td"},
        {"escaped line end is a paragraph", "{\\rtf1 a\\\r\nb}", "a\r\nb"},
        {"raw line ends are not text", "{\\rtf1 a\r\nb\nc}", "abc"},
        {"control symbols", "{\\rtf1 \\{x\\}\\\\\\~y}", "{x}\\\xC2\xA0y"},
        {"control word eats one blank only", "{\\rtf1\\b  bold\\b0}", " bold"},
        {"hex byte", "{\\rtf1 caf\\'e9}", "café"},
        {"hex byte in the 1252 range", "{\\rtf1 \\'80 \\'93q\\'94}", "€ “q”"},
        {"unicode with fallback", "{\\rtf1 \\u8364?5}", "€5"},
        {"unicode with two fallback characters", "{\\rtf1\\uc2 \\u8364\\'80\\'80x}", "€x"},
        {"unicode without fallback", "{\\rtf1\\uc0 \\u233 t\\u233 }", "été"},
        {"negative unicode", "{\\rtf1 \\u-4064?}", "\xEF\x80\xA0"},
        {"fallback skip is scoped to the group", "{\\rtf1{\\uc2 a}\\u233 ?b}", "aéb"},
        {"unknown control words", "{\\rtf1 a\\foo b\\bar12 c\\baz-3 d}", "abcd"},
        {"ignorable destination", "{\\rtf1 a{\\*\\foo hidden {nested} text}b}", "ab"},
        {"tables and info",
         "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times;}}{\\colortbl;\\red1\\green2\\blue3;}"
         "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}Hello}",
         "Hello"},
        {"field shows its result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}", "link"},
        {"binary data is skipped", "{\\rtf1 a{\\pict\\bin3 }}}}b}", "ab"},
        {"text after the document", "{\\rtf1 a}b", "a"},
        {"missing closing brace", "{\\rtf1 a{\\b b", "ab"},
        {"special characters", "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}", "—–•‘’“”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // PlainText writes both \par and \line as CRLF.
        EXPECT_EQ(PlainOf(QString::fromUtf8(c.rtf)), c.plain);
        // What an editor is given is the same text, with its own paragraph mark and line break.
        const CRtfReader::Formatted read = CRtfReader::Read(QString::fromUtf8(c.rtf));
        // Read keeps \line as a line separator inside the paragraph and \par as '\n', so both
        // sides are reduced to '\n' before comparing.
        EXPECT_EQ(QString(read.text).replace(QChar(QChar::LineSeparator), u'\n').toStdString(),
                  QString::fromUtf8(c.plain).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString());
        EXPECT_EQ(CheckRuns(read), "");
    }
}

TEST(CRtfReaderDocumentTest, GeneratedColorsAndFontLandInTheDocument)
{
    CRTFSyntax syntax(ReservedWords);
    syntax.SetCodeFontName(QStringLiteral("DejaVu Sans Mono"));
    // The size is given in points, and the document reports 13.0.
    syntax.SetCodeFontSize(13);
    // The colour integers hold red in the low byte and blue in the high byte: 0x800000 is expected
    // as QColor(0, 0, 128), and 0x102030 as (0x30, 0x20, 0x10).
    syntax.SetCodeKeywordColor(0x800000);
    syntax.SetCodeIdentifierColor(0x0000C0);
    syntax.SetCodeCommentColor(0x008000);
    syntax.SetCodeNormalColor(0x102030);
    QTextDocument doc;
    CRtfReader::Fill(doc, syntax.GetHeader() + syntax.GenerateBody(QStringLiteral("If abc = 42 Then ' why\r\n")) +
                              QStringLiteral("}"));
    // The code's own CRLF and the body's two closing marks give three '\n'.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("If abc = 42 Then ' why\n\n\n"));

    struct Expect
    {
        const char* text;
        QColor color;
    };
    const Expect expectations[] = {
        {"If", QColor(0, 0, 128)},
        {"abc", QColor(192, 0, 0)},
        {"42", QColor(0x30, 0x20, 0x10)},
        {"' why", QColor(0, 128, 0)},
    };
    for (const Expect& e : expectations) {
        SCOPED_TRACE(e.text);
        // FormatOf returns the format of the fragment holding the text, so each expected word must
        // lie inside one fragment of a single colour.
        const std::optional<QTextCharFormat> format = FormatOf(doc, QString::fromUtf8(e.text));
        ASSERT_TRUE(format.has_value());
        EXPECT_EQ(format->foreground().color(), e.color);
        EXPECT_EQ(format->fontFamilies().toStringList(), QStringList{QStringLiteral("DejaVu Sans Mono")});
        EXPECT_DOUBLE_EQ(format->fontPointSize(), 13.0);
    }
}

TEST(CRtfReaderDocumentTest, WordsAfterStringsWithDoubledQuotesKeepTheirColours)
{
    enum Kind
    {
        Normal,
        Keyword,
        Identifier,
        Comment
    };
    // Same packing as above: SetCodeKeywordColor(0x0000FF) is expected as pure red, and 0xC00000
    // as blue 0xC0.
    const QColor colors[] = {QColor(0x40, 0x40, 0x40), QColor(255, 0, 0), QColor(0, 0xC0, 0), QColor(0, 0, 0xC0)};
    struct Part
    {
        const char* text; // found as a whole word (or phrase), case-sensitively; the first match is checked
        Kind kind;
    };
    struct Case
    {
        const char* code;
        std::vector<Part> parts;
    };
    // A doubled quote inside a literal is an escaped quote, not the literal's end. If the literal
    // ended there, every word after it would take the wrong colour. Example: """" is one literal
    // holding one quote, so Then after it must still be a keyword.
    const Case cases[] = {
        {"If s = \"\"\"\" Then x = 1\r\n",
         {{"If", Keyword}, {"\"\"\"\"", Normal}, {"Then", Keyword}, {"x", Identifier}}},
        {"JsonDump = \"\"\"\" & vJson & \"\"\"\" ' wrap\r\n",
         {{"JsonDump", Identifier}, {"vJson", Identifier}, {"' wrap", Comment}}},
        {"If s = \"say \"\"hi\"\" now\" Then Exit Sub\r\n",
         {{"\"say \"\"hi\"\" now\"", Normal}, {"Then", Keyword}, {"Exit", Keyword}, {"Sub", Keyword}}},
        {"t = \"a\"\"\": If t Then\r\n", {{"If", Keyword}, {"Then", Keyword}}},
        {"Foo \"a\"\"\", \"b\" Else\r\n", {{"Foo", Identifier}, {"Else", Keyword}}},
        // Unclosed, the literal runs to the end of its line and no further.
        {"s = \"\"\" Else\r\nIf y Then\r\n", {{"\"\"\" Else", Normal}, {"If", Keyword}, {"y", Identifier}}},
    };
    for (const Case& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        SCOPED_TRACE(c.code);
        // Else and Exit are keywords only here and are not in ReservedWords.
        CRTFSyntax syntax({QStringLiteral("Else"), QStringLiteral("Exit"), QStringLiteral("If"), QStringLiteral("Sub"),
                           QStringLiteral("Then")});
        syntax.SetCodeNormalColor(0x404040);
        syntax.SetCodeKeywordColor(0x0000FF);
        syntax.SetCodeIdentifierColor(0x00C000);
        syntax.SetCodeCommentColor(0xC00000);
        const QString shown = syntax.GetHeader() + syntax.GenerateBody(code) + QStringLiteral("}");
        // The text is checked first, so a colour failure is never down to lost characters.
        EXPECT_EQ(PlainOf(shown), (code + QStringLiteral("\r\n\r\n")).toStdString());

        QTextDocument doc;
        CRtfReader::Fill(doc, shown);
        for (const Part& part : c.parts) {
            SCOPED_TRACE(part.text);
            const QTextCursor found = doc.find(QString::fromUtf8(part.text), 0,
                                               QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords);
            ASSERT_FALSE(found.isNull());
            // Every character of it, so that a colour switched on halfway shows.
            for (int pos = found.selectionStart() + 1; pos <= found.selectionEnd(); ++pos) {
                QTextCursor at(&doc);
                at.setPosition(pos);
                EXPECT_EQ(at.charFormat().foreground().color().name().toStdString(),
                          colors[part.kind].name().toStdString())
                    << "character " << pos;
            }
        }
    }
}

TEST(CRtfReaderDocumentTest, CharacterFormattingIsScopedByGroups)
{
    QTextDocument doc;
    CRtfReader::Fill(doc, QStringLiteral("{\\rtf1\\deff0{\\fonttbl{\\f0 Alpha;}{\\f1\\froman Beta;}}"
                                         "{\\colortbl;\\red255\\green0\\blue0;}"
                                         "\\fs30 one{\\cf1\\b\\f1 two}three\\i four\\i0\\ul five\\ulnone "
                                         "{\\fs40 six}\\plain seven}"));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("onetwothreefourfivesixseven"));

    const auto one = FormatOf(doc, QStringLiteral("one"));
    const auto two = FormatOf(doc, QStringLiteral("two"));
    const auto three = FormatOf(doc, QStringLiteral("three"));
    const auto four = FormatOf(doc, QStringLiteral("four"));
    const auto five = FormatOf(doc, QStringLiteral("five"));
    const auto six = FormatOf(doc, QStringLiteral("six"));
    const auto seven = FormatOf(doc, QStringLiteral("seven"));
    ASSERT_TRUE(one && two && three && four && five && six && seven);

    EXPECT_EQ(one->fontFamilies().toStringList(), QStringList{QStringLiteral("Alpha")});
    EXPECT_DOUBLE_EQ(one->fontPointSize(), 15.0);
    // No colour was ever set, so the property is absent instead of being black.
    EXPECT_FALSE(one->hasProperty(QTextFormat::ForegroundBrush));

    EXPECT_EQ(two->fontFamilies().toStringList(), QStringList{QStringLiteral("Beta")});
    EXPECT_EQ(two->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(two->fontWeight(), QFont::Bold);

    // Leaving the group restores what was before it.
    EXPECT_EQ(three->fontFamilies().toStringList(), QStringList{QStringLiteral("Alpha")});
    EXPECT_FALSE(three->hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_NE(three->fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(three->fontPointSize(), 15.0);

    EXPECT_TRUE(four->fontItalic());
    EXPECT_FALSE(five->fontItalic());
    EXPECT_TRUE(five->fontUnderline());
    EXPECT_FALSE(six->fontUnderline());
    EXPECT_DOUBLE_EQ(six->fontPointSize(), 20.0);
    // \plain: default font, 12 points.
    EXPECT_DOUBLE_EQ(seven->fontPointSize(), 12.0);
    // \plain goes back to the default font, which \deff0 made Alpha.
    EXPECT_EQ(seven->fontFamilies().toStringList(), QStringList{QStringLiteral("Alpha")});
}

TEST(CRtfReaderDocumentTest, ParagraphsAndAlignment)
{
    QTextDocument doc;
    // Alignment set before the first \par belongs to that paragraph. \pard clears it, so the
    // second paragraph is left-aligned, and \line keeps left and same in one block.
    CRtfReader::Fill(doc, QStringLiteral("{\\rtf1\\qc centred\\par\\pard left\\line same\\par\\qr right}"));
    ASSERT_EQ(doc.blockCount(), 3);
    EXPECT_EQ(doc.findBlockByNumber(0).text(), QStringLiteral("centred"));
    EXPECT_EQ(doc.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(doc.findBlockByNumber(1).text(),
              QStringLiteral("left") + QChar(QChar::LineSeparator) + QStringLiteral("same"));
    EXPECT_EQ(doc.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignLeft);
    EXPECT_EQ(doc.findBlockByNumber(2).text(), QStringLiteral("right"));
    EXPECT_EQ(doc.findBlockByNumber(2).blockFormat().alignment(), Qt::AlignRight);
}

TEST(CRtfReaderDocumentTest, FillReplacesContentAndTakesPlainText)
{
    QTextDocument doc;
    CRtfReader::Fill(doc, QStringLiteral("{\\rtf1 first}"));
    // Fill replaces instead of appending. Text not starting with {\rtf goes in literally, braces
    // included, with CRLF as a paragraph break.
    CRtfReader::Fill(doc, QStringLiteral("just {text}\r\nline two"));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("just {text}\nline two"));
    // Rich text after plain text again replaces everything, leaving only second.
    CRtfReader::Fill(doc, QStringLiteral("{\\rtf1 second}"));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("second"));
}

TEST(CRtfReaderDocumentTest, HiddenGroupsNeverReachTheDocument)
{
    QTextDocument doc;
    CRtfReader::Fill(doc, QStringLiteral("{\\rtf1{\\*\\generator Writer 1.0;}{\\info{\\title T}}"
                                         "a\\unknownword99 b{\\*\\foo c}d}"));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("abd"));
}

/*
 * Checks CRTFSyntax, which turns code text into RTF: a header with font and colour tables, a body
 * that colours keywords, identifiers and comments, and a whole document made of both. The fixture
 * builds it on a small reserved-word table. In the colour table, cf0 is normal text, cf1 keywords,
 * cf2 identifiers and cf3 comments, as the header test shows by setting each colour in turn. The
 * body cases are table-driven, each named after what it proves; further tests cover escaping, the
 * word look-up, ContainsAlpha, state between calls and long input.
 */
#include "syntax/CRTFSyntax.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Deliberately not in alphabetical order: the look-up must not depend on how the table was stored.
const QStringList ReservedWords = {QStringLiteral("Then"),  QStringLiteral("If"),     QStringLiteral("Dim"),
                                   QStringLiteral("As"),    QStringLiteral("String"), QStringLiteral("Me"),
                                   QStringLiteral("Print"), QStringLiteral("Rem"),    QStringLiteral("End"),
                                   QStringLiteral("Sub"),   QStringLiteral("Else")};

// Default colours are black normal text, navy keywords, black identifiers and green comments. Code
// uses font f2 at fs20, ten points, since RTF font sizes are in half points.
const std::string DefaultHeader =
    R"({\rtf1\ansi\ansicpg1252\deff0\deftab720{\fonttbl{\f0\fswiss MS Sans Serif;}{\f1\froman\fcharset2 Symbol;})"
    R"({\f2\fDontcare Courier New;}{\f3\fswiss Arial;}{\f4\fDontcare Courier New;}{\f5\fswiss MS Sans Serif;}})"
    R"({\colortbl\red0\green0\blue0;\red0\green0\blue128;\red0\green0\blue0;\red0\green128\blue0;})"
    R"(\deflang1033\horzdoc{\*\fchars }{\*\lchars }\pard\f2\fs20\cf0)";

// Every body ends with two paragraph marks and the code font with the normal colour.
const std::string BodyEnd = R"(\par \par \f2\cf0 )";

class CRTFSyntaxTest : public ::testing::Test
{
protected:
    std::string Body(const char* code) { return m_syntax.GenerateBody(QString::fromUtf8(code)).toStdString(); }
    std::string Document(const char* code) { return m_syntax.Generate(QString::fromUtf8(code)).toStdString(); }

    CRTFSyntax m_syntax{ReservedWords};
};

} // namespace

TEST_F(CRTFSyntaxTest, HeaderWithDefaultOptions)
{
    EXPECT_EQ(m_syntax.GetHeader().toStdString(), DefaultHeader);
}

TEST_F(CRTFSyntaxTest, HeaderCarriesFontAndColorComponents)
{
    m_syntax.SetCodeFontName(QStringLiteral("Lucida Console"));
    m_syntax.SetCodeFontSize(12);
    m_syntax.SetCodeNormalColor(0x00123456);  // blue 0x12, green 0x34, red 0x56
    m_syntax.SetCodeKeywordColor(0x00FF0000); // pure blue
    m_syntax.SetCodeIdentifierColor(0x000000FF);
    m_syntax.SetCodeCommentColor(0x0000FF00);
    const std::string header = m_syntax.GetHeader().toStdString();
    EXPECT_NE(header.find(R"({\f2\fDontcare Lucida Console;})"), std::string::npos) << header;
    // The four setters fill the colour table in the order normal, keyword, identifier, comment, so
    // 0x123456 becomes red 86, green 52, blue 18.
    EXPECT_NE(header.find(R"({\colortbl\red86\green52\blue18;\red0\green0\blue255;\red255\green0\blue0;)"
                          R"(\red0\green255\blue0;})"),
              std::string::npos)
        << header;
    // Size 12 is written as fs24, in half points.
    EXPECT_TRUE(header.ends_with(R"(\pard\f2\fs24\cf0)")) << header;
}

TEST_F(CRTFSyntaxTest, ColorComponents)
{
    EXPECT_EQ(CRTFSyntax::GetRedValue(0x00123456), 0x56);
    EXPECT_EQ(CRTFSyntax::GetGreenValue(0x00123456), 0x34);
    EXPECT_EQ(CRTFSyntax::GetBlueValue(0x00123456), 0x12);
    // System colours keep their low bytes only; the display resolves them elsewhere.
    EXPECT_EQ(CRTFSyntax::GetRedValue(static_cast<qint32>(0x80000005u)), 5);
    EXPECT_EQ(CRTFSyntax::GetBlueValue(static_cast<qint32>(0x80000005u)), 0);
}

TEST_F(CRTFSyntaxTest, BodyOfIfThenLine)
{
    // In a body, the colour goes back to cf0 after each coloured token, and a line end writes \par
    // followed by \cf0.
    EXPECT_EQ(Body("If x Then\r\n"), R"(\f2\cf1 If\cf0  \cf2 x\cf0  \cf1 Then\par \cf0 )" + BodyEnd);
}

TEST_F(CRTFSyntaxTest, DocumentOfIfThenLine)
{
    // A document is the header followed by the tokens, without the body's leading \f2. It closes
    // with \plain and the default font and size inside a final brace.
    EXPECT_EQ(Document("If x Then\r\n"),
              DefaultHeader + R"(\cf1 If\cf0  \cf2 x\cf0  \cf1 Then\par )" + R"(\par \plain\f2\fs20\cf0 })");
}

TEST_F(CRTFSyntaxTest, DocumentColorsEveryMemberKeywordNormal)
{
    // The preview makes no exception for Debug: Print after a dot is normal text there.
    EXPECT_EQ(Document("Debug.Print x\r\n"),
              DefaultHeader + R"(\cf2 Debug\cf0 .\cf0 Print\cf0  \cf2 x\par \par \plain\f2\fs20\cf0 })");
}

TEST_F(CRTFSyntaxTest, DocumentWritesEveryColorCode)
{
    // Unlike a body, the document restates the normal colour before every token.
    EXPECT_EQ(Document("x = 12 + y\r\n"),
              DefaultHeader + R"(\cf2 x\cf0  = \cf0 12\cf0  + \cf2 y\par \par \plain\f2\fs20\cf0 })");
}

struct BodyCase
{
    // Becomes the gtest case name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* code;
    const char* body; // without the closing \par \par \f2\cf0
};

class CRTFSyntaxBodyTest : public CRTFSyntaxTest, public ::testing::WithParamInterface<BodyCase>
{
};

// Across the table: words in the reserved-word table are cf1, spelled as in the table whatever
// case was typed, and other words are cf2 as typed. A word after an exact . or ! is normal text,
// except after Debug. An apostrophe or Rem starts a cf3 comment to the line end. Strings run to
// the closing quote, with doubled quotes staying inside, or to the line end. Braces and
// backslashes are escaped.
TEST_P(CRTFSyntaxBodyTest, GeneratesExactBody)
{
    const BodyCase& c = GetParam();
    EXPECT_EQ(Body(c.code), c.body + BodyEnd) << "code: " << c.code;
}

// clang-format off
const BodyCase BodyCases[] = {
    {"EmptyText", "", R"(\f2)"},
    {"KeywordSpellingFromTable", "if X then\r\n", R"(\f2\cf1 If\cf0  \cf2 X\cf0  \cf1 Then\par \cf0 )"},
    {"KeywordsInUpperCase", "DIM s AS STRING\r\n",
     R"(\f2\cf1 Dim\cf0  \cf2 s\cf0  \cf1 As\cf0  \cf1 String\par \cf0 )"},
    {"UnknownWordIsIdentifier", "Debug.Print x\r\n", R"(\f2\cf2 Debug\cf0 .\cf1 Print\cf0  \cf2 x\par \cf0 )"},
    {"DebugInAnyCase", "DEBUG.print x\r\n", R"(\f2\cf2 DEBUG\cf0 .\cf1 Print\cf0  \cf2 x\par \cf0 )"},
    {"MemberAfterDotIsNormal", "Me.Print x\r\n", R"(\f2\cf1 Me\cf0 .Print\cf0  \cf2 x\par \cf0 )"},
    {"MemberAfterBangIsNormal", "rs!Print = 1\r\n", R"(\f2\cf2 rs\cf0 !Print\cf0  = 1\par \cf0 )"},
    {"DebugAfterBang", "Debug!Print x\r\n", R"(\f2\cf2 Debug\cf0 !\cf1 Print\cf0  \cf2 x\par \cf0 )"},
    // Only a separator of exactly "." or "!" marks a member.
    {"DotWithBlankIsNotMember", "x. Print\r\n", R"(\f2\cf2 x\cf0 . \cf1 Print\par \cf0 )"},
    {"WholeLineComment", "' a remark, it's here\r\n", R"(\f2\cf3 ' a remark, it's here\par \cf0 )"},
    {"CommentAfterCode", "x = 1 ' note\r\n", R"(\f2\cf2 x\cf0  = 1\cf0  \cf3 ' note\par \cf0 )"},
    {"RemLine", "Rem If this Then\r\nx\r\n", R"(\f2\cf3 Rem If this Then\par \cf0 \cf2 x\par \cf0 )"},
    {"RemKeepsTypedSpelling", "rem low (case)\r\n", R"(\f2\cf3 rem low (case)\par \cf0 )"},
    {"RemarkIsNotRem", "Remark = 2\r\n", R"(\f2\cf2 Remark\cf0  = 2\par \cf0 )"},
    {"NumberIsNormal", "x1 = 42\r\n", R"(\f2\cf2 x1\cf0  = 42\par \cf0 )"},
    {"StringWithApostrophe", "s = \"it's\" & t\r\n", R"(\f2\cf2 s\cf0  = "it's"\cf0  & \cf2 t\par \cf0 )"},
    // String literals as the language reads them: a doubled quote stays inside, any other quote closes.
    {"StringWithDoubledQuote", "s = \"a\"\"b\"\r\n", R"(\f2\cf2 s\cf0  = "a""b"\par \cf0 )"},
    {"StringsSeparatedByComma", "Foo(\"a\",\"bc\")\r\n", R"(\f2\cf2 Foo\cf0 ("a"\cf0 ,"bc"\cf0 )\par \cf0 )"},
    {"KeywordAfterQuoteOnlyString", "If s = \"\"\"\" Then x = 1\r\n",
     R"(\f2\cf1 If\cf0  \cf2 s\cf0  = """"\cf0  \cf1 Then\cf0  \cf2 x\cf0  = 1\par \cf0 )"},
    {"IdentifierBetweenQuoteOnlyStrings", "j = \"\"\"\" & v & \"\"\"\"\r\n",
     R"(\f2\cf2 j\cf0  = """"\cf0  & \cf2 v\cf0  & """"\par \cf0 )"},
    {"DoubledQuotesAtBothEnds", "s = \"\"\"a\"\"\" Then\r\n", R"(\f2\cf2 s\cf0  = """a"""\cf0  \cf1 Then\par \cf0 )"},
    {"EmptyStringsSideBySide", "Foo \"\", \"\" Then\r\n", R"(\f2\cf2 Foo\cf0  ""\cf0 , ""\cf0  \cf1 Then\par \cf0 )"},
    {"UnterminatedStringEndsAtLineEnd", "s = \"abc\r\nx\r\n", R"(\f2\cf2 s\cf0  = "abc\par \cf0 \cf2 x\par \cf0 )"},
    {"UnterminatedAfterDoubledQuote", "s = \"\"\" Then\r\nIf\r\n",
     R"(\f2\cf2 s\cf0  = """ Then\par \cf0 \cf1 If\par \cf0 )"},
    {"BracesInString", "s = \"{x}\"\r\n", R"(\f2\cf2 s\cf0  = "\{x\}"\par \cf0 )"},
    {"BackslashOperator", "a = b \\ c\r\n", R"(\f2\cf2 a\cf0  = \cf2 b\cf0  \\ \cf2 c\par \cf0 )"},
    {"BraceOutsideString", "x = {y}\r\n", R"(\f2\cf2 x\cf0  = \{\cf2 y\cf0 \}\par \cf0 )"},
    {"LeadingBackslash", "\\x\r\n", R"(\f2\cf3 \cf0 \\\cf2 x\par \cf0 )"},
    {"NonAsciiPassesThrough", "é = \"€\"\r\n", R"(\f2\cf2 é\cf0  = "€"\par \cf0 )"},
    // Indentation: an empty token coloured by the previous token's kind, then the blanks.
    {"IndentAfterKeyword", "If x Then\r\n    y\r\n",
     R"(\f2\cf1 If\cf0  \cf2 x\cf0  \cf1 Then\par \cf0 \cf1 \cf0     \cf2 y\par \cf0 )"},
    {"IndentAfterComment", "' c\r\n  y\r\n", R"(\f2\cf3 ' c\par \cf0 \cf3 \cf0   \cf2 y\par \cf0 )"},
    {"EmptyLine", "a\r\n\r\nb\r\n", R"(\f2\cf2 a\par \cf0 \par \cf0 \cf2 b\par \cf0 )"},
    // The last character is shown whatever it is.
    {"LastSingleCharacterWord", "x = 1", R"(\f2\cf2 x\cf0  = 1\cf0 )"},
    {"SingleCharacterText", "x", R"(\f2\cf2 x\cf0 )"},
    {"LastCharacterApostrophe", "x '", R"(\f2\cf2 x\cf0  \cf3 '\cf0 )"},
    {"LastCharacterQuote", "s = \"", R"(\f2\cf2 s\cf0  = "\cf0 )"},
    {"LastCharacterAfterLineEnd", "a\r\nb", R"(\f2\cf2 a\par \cf0 \cf2 b\cf0 )"},
    {"WordRunsThroughLastCharacter", "x = 12", R"(\f2\cf2 x\cf0  = 12\cf0 )"},
    {"SeparatorRunsThroughLastCharacter", "Foo()", R"(\f2\cf2 Foo\cf0 ())"},
    // Bare line ends are line ends too, so Unix text keeps its lines and the scan always moves on.
    {"BareLineFeeds", "a\nb\n", R"(\f2\cf2 a\par \cf0 \cf2 b\par \cf0 )"},
    {"BareCarriageReturns", "a\rb\r", R"(\f2\cf2 a\par \cf0 \cf2 b\par \cf0 )"},
    {"CommentEndsAtBareLineFeed", "' c\nx = 1\n", R"(\f2\cf3 ' c\par \cf0 \cf2 x\cf0  = 1\par \cf0 )"},
    {"TabIsPartOfAWord", "\tIf\r\n", "\\f2\\cf2 \tIf\\par \\cf0 "},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, CRTFSyntaxBodyTest, ::testing::ValuesIn(BodyCases),
                         [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(CRTFSyntaxEscapeTest, EscapesBackslashesAndBraces)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* escaped;
    };
    const Case cases[] = {
        {u"", u""},
        {u"plain", u"plain"},
        {u"{", u"\\{"},
        {u"\\", u"\\\\"},
        {u"\\x", u"\\\\x"},
        {u"a}b{c", u"a\\}b\\{c"},
        {u"\\{}\\", u"\\\\\\{\\}\\\\"},
        {u"é€", u"é€"},
    };
    // SetText stores its argument escaped, so Text returns the RTF form: each backslash and brace
    // gains a backslash, and other characters, non-ASCII included, stay as they are.
    CRTFSyntax syntax;
    for (const Case& c : cases) {
        syntax.SetText(QString::fromUtf16(c.text));
        EXPECT_EQ(syntax.Text(), QString::fromUtf16(c.escaped)) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(CRTFSyntaxWordsTest, EmptyTableFindsNoKeyword)
{
    // A default-built CRTFSyntax has no table, so If and Then are identifiers and Rem does not
    // start a comment.
    CRTFSyntax syntax;
    EXPECT_EQ(syntax.GenerateBody(QStringLiteral("If x Then\r\nRem y\r\n")).toStdString(),
              R"(\f2\cf2 If\cf0  \cf2 x\cf0  \cf2 Then\par \cf0 \cf2 Rem\cf0  \cf2 y\par \cf0 )" + BodyEnd);
}

TEST(CRTFSyntaxWordsTest, EveryTableWordIsFound)
{
    // A larger table exercises every branch of the search, first and last entries included.
    QStringList words;
    // 26 capitals times six second letters (a, f, k, p, u, z) give 156 words, already in sorted
    // order.
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'a'; b <= 'z'; b += 5)
            words << QString(QLatin1Char(a)) + QLatin1Char(b) + QStringLiteral("kw");
    CRTFSyntax syntax(words);
    for (const QString& word : words) {
        // Each word, typed in lower case, must come back as a keyword in the table's spelling.
        const QString body = syntax.GenerateBody(word.toLower() + QStringLiteral("\r\n"));
        EXPECT_EQ(body, QStringLiteral("\\f2\\cf1 ") + word + QStringLiteral("\\par \\cf0 ") +
                            QString::fromStdString(BodyEnd));
    }
    // Zykw sorts between Zukw and Zzkw but is not in the table, so the search must report a miss
    // near the end and leave the word as an identifier.
    EXPECT_EQ(syntax.GenerateBody(QStringLiteral("Zykw\r\n")),
              QStringLiteral("\\f2\\cf2 Zykw\\par \\cf0 ") + QString::fromStdString(BodyEnd));
}

TEST(CRTFSyntaxWordsTest, ContainsAlpha)
{
    // Digits and a minus sign alone do not count; any letter does, and so does #.
    EXPECT_FALSE(CRTFSyntax::ContainsAlpha(u""));
    EXPECT_FALSE(CRTFSyntax::ContainsAlpha(u"0123456789"));
    EXPECT_FALSE(CRTFSyntax::ContainsAlpha(u"-1"));
    EXPECT_TRUE(CRTFSyntax::ContainsAlpha(u"1e5"));
    EXPECT_TRUE(CRTFSyntax::ContainsAlpha(u"x1"));
    EXPECT_TRUE(CRTFSyntax::ContainsAlpha(u"12#"));
}

TEST(CRTFSyntaxStateTest, EachGenerationStartsAfresh)
{
    // The previous token kind must not leak from one text into the next.
    CRTFSyntax syntax(ReservedWords);
    // This text ends on Else, a keyword.
    syntax.GenerateBody(QStringLiteral("x = 1\r\nElse\r\n"));
    // A fresh body starts as if the last token were a comment, so the indentation's empty token is
    // cf3; a kind carried over from Else would have made it cf1.
    EXPECT_EQ(syntax.GenerateBody(QStringLiteral("  x\r\n")).toStdString(),
              R"(\f2\cf3 \cf0   \cf2 x\par \cf0 )" + BodyEnd);
}

TEST(CRTFSyntaxLargeTest, LongCodeKeepsEveryLine)
{
    CRTFSyntax syntax(ReservedWords);
    QString code;
    for (int i = 0; i < 20000; ++i)
        code += QStringLiteral("    Dim s%1 As String ' line %1\r\n").arg(i);
    const QString body = syntax.GenerateBody(code);
    // One \par per line plus the two in BodyEnd: 20000 + 2.
    EXPECT_EQ(body.count(QStringLiteral("\\par ")), 20000 + 2);
    // The last line must still be coloured correctly at the end of a long text.
    EXPECT_TRUE(body.contains(QStringLiteral("\\cf2 s19999\\cf0  \\cf1 As\\cf0  \\cf1 String\\cf0  "
                                             "\\cf3 ' line 19999\\par \\cf0 ")));
}

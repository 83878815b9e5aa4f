/*
 * Tests CTokenizer by running text through it and comparing the "type:token" strings it yields
 * against expected lists. One table of cases covers separators, quoted phrases, line ends and
 * empty input. A second test checks keyword matching, where lower and mixed case words match an
 * upper-case list.
 */
#include "syntax/CTokenizer.h"

#include <gtest/gtest.h>

namespace
{
// Sets the keywords before the text, then calls GetNextToken until it returns false. Type and
// token are joined with a colon so that one string comparison checks both.
QStringList Tokens(const QString& text, const QStringList& keywords = {})
{
    CTokenizer t;
    t.SetKeyWords(keywords);
    t.SetText(text);
    QStringList out;
    QString token, type;
    while (t.GetNextToken(token, type))
        out << type + QLatin1Char(':') + token;
    return out;
}
} // namespace

// CrLf tokens carry empty text. A phrase cut by a line end keeps its CR, and the CrLf token comes
// after it.
TEST(CTokenizer, SplitsSearchTextsIntoTheirTokens)
{
    struct Case
    {
        const char* name;
        QString text;
        QStringList tokens;
    } cases[] = {
        {"words, blanks and parentheses", QStringLiteral("find (this or that) now"),
         {"None:find", "Sep: ", "Sep:(", "None:this", "Sep: ", "None:or", "Sep: ", "None:that", "Sep:)", "Sep: ",
          "None:now"}},
        {"backslashes in a phrase are doubled", QStringLiteral("\"a\\b\""), {"String:\"a\\\\b\""}},
        {"a doubled quote stays inside the phrase", QStringLiteral("\"say \"\"hi\"\" now\" x"),
         {"String:\"say \"\"hi\"\" now\"", "Sep: ", "None:x"}},
        {"a phrase closed at the last character", QStringLiteral("a \"b c\""), {"None:a", "Sep: ", "String:\"b c\""}},
        {"an unclosed phrase runs to the end", QStringLiteral("\"open"), {"String:\"open"}},
        {"a closing parenthesis last", QStringLiteral("find (x)"), {"None:find", "Sep: ", "Sep:(", "None:x", "Sep:)"}},
        {"a one-letter word last", QStringLiteral("sort a"), {"None:sort", "Sep: ", "None:a"}},
        {"CR LF is one token", QStringLiteral("a\r\nb"), {"None:a", "CrLf:", "None:b"}},
        {"CR alone too", QStringLiteral("a\rb"), {"None:a", "CrLf:", "None:b"}},
        {"a phrase stops at a line end", QStringLiteral("\"ab\r\ncd"), {"String:\"ab\r", "CrLf:", "None:cd"}},
        {"nothing", QString(), {}},
    };
    // Each failing case is reported under its name, so one bad case does not hide the others.
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.name;
}

TEST(CTokenizer, KeywordsAreFoundByBinarySearchInUpperCase)
{
    const QStringList keywords = {QStringLiteral("AND"), QStringLiteral("NOT"), QStringLiteral("OR")};
    EXPECT_EQ(Tokens(QStringLiteral("x or not y"), keywords),
              QStringList({"None:x", "Sep: ", "Keyword:or", "Sep: ", "Keyword:not", "Sep: ", "None:y"}));
    CTokenizer t;
    // A fresh tokenizer with no keyword list must find nothing.
    EXPECT_FALSE(t.FindKeyWord(QStringLiteral("and"))) << "an empty list finds nothing";
    t.SetKeyWords(keywords);
    for (const char* w : {"and", "AND", "Not", "or"})
        EXPECT_TRUE(t.FindKeyWord(QString::fromLatin1(w))) << w;
    // Prefixes, longer words and the empty string must not match.
    for (const char* w : {"an", "nor", "", "xor"})
        EXPECT_FALSE(t.FindKeyWord(QString::fromLatin1(w))) << w;
}

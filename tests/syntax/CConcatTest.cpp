/*
 * Tests CConcat, a growable text buffer: Length is the text held, BufferLength the room reserved,
 * and Text a copy of what was appended. The growth cases show the buffer grows when an append
 * would fill it exactly or overflow it, by GrowthStep or by the append's own length if that is
 * longer. SetText reserves exactly the text it is given, and later appends grow from there.
 */
#include "syntax/CConcat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CConcatTest, NewBufferIsEmpty)
{
    CConcat buffer;
    EXPECT_TRUE(buffer.Text().isEmpty());
    EXPECT_EQ(buffer.Length(), 0);
    EXPECT_EQ(buffer.BufferLength(), 0);
}

TEST(CConcatTest, GrowsInStepsOfAtLeastTheStep)
{
    struct Case
    {
        const char* name;
        std::vector<qsizetype> appendLengths;
        qsizetype expectedBufferLength;
    };
    // With a step of 50000: 49999+1 reaches 50000 exactly and grows to 100000; 60000 alone grows 0
    // to 60000, and one more character then finds it full and adds a step, giving 110000.
    const Case cases[] = {
        {"first small append pads to one step", {3}, 50000},
        {"appends within the padding do not grow", {3, 100, 1000}, 50000},
        {"filling to one short of the end does not grow", {49999}, 50000},
        // Reaching the buffer's length exactly counts as full.
        {"filling exactly to the end grows", {49999, 1}, 100000},
        {"an append longer than the step grows by its own length", {60000}, 60000},
        {"after a long append the next one grows by a step", {60000, 1}, 110000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConcat buffer;
        qsizetype total = 0;
        for (qsizetype n : c.appendLengths) {
            buffer.Append(QString(n, QLatin1Char('x')));
            total += n;
        }
        EXPECT_EQ(buffer.BufferLength(), c.expectedBufferLength);
        EXPECT_EQ(buffer.Length(), total);
        EXPECT_EQ(buffer.Text(), QString(total, QLatin1Char('x')));
    }
}

TEST(CConcatTest, ManyAppendsKeepOrderAcrossGrowth)
{
    CConcat buffer;
    std::u16string expected;
    for (int i = 0; i < 40000; ++i) {
        const QString piece = QString::number(i) + QLatin1Char(i % 7 == 0 ? '\n' : ',');
        buffer.Append(piece);
        expected += piece.toStdU16String();
    }
    // 40000 pieces of up to six characters pass one step, so the buffer grows at least once while
    // the order is checked.
    EXPECT_GT(buffer.BufferLength(), CConcat::GrowthStep);
    EXPECT_EQ(buffer.Text().toStdU16String(), expected);
}

TEST(CConcatTest, SetTextReplacesAndAppendsContinueAfterIt)
{
    CConcat buffer;
    buffer.Append(u"discarded");
    buffer.SetText(QStringLiteral("hello"));
    EXPECT_EQ(buffer.Text(), QStringLiteral("hello"));
    EXPECT_EQ(buffer.BufferLength(), 5);
    buffer.Append(u" world");
    EXPECT_EQ(buffer.Text(), QStringLiteral("hello world"));
    // SetText reserved exactly five characters, so the append found no room and added one step.
    EXPECT_EQ(buffer.BufferLength(), 5 + CConcat::GrowthStep);
}

TEST(CConcatTest, TextIsASnapshot)
{
    CConcat buffer;
    buffer.Append(u"abc");
    const QString snapshot = buffer.Text();
    buffer.Append(u"def");
    EXPECT_EQ(snapshot, QStringLiteral("abc"));
    EXPECT_EQ(buffer.Text(), QStringLiteral("abcdef"));

    // A snapshot taken while the buffer is exactly full shares nothing either.
    CConcat full;
    full.SetText(QStringLiteral("xyz"));
    const QString fullSnapshot = full.Text();
    full.Append(u"!");
    EXPECT_EQ(fullSnapshot, QStringLiteral("xyz"));
    EXPECT_EQ(full.Text(), QStringLiteral("xyz!"));
}

TEST(CConcatTest, EmptyAppendAddsNothing)
{
    CConcat buffer;
    buffer.Append(u"");
    EXPECT_TRUE(buffer.Text().isEmpty());
    buffer.Append(u"a");
    buffer.Append(u"");
    EXPECT_EQ(buffer.Text(), QStringLiteral("a"));
}

/*
 * Unit tests for the item key helpers, the conversions between blank text, null variants and
 * yes/no flags, CItemDetails field copying, and the CTreeItems keyed collection. The CTreeItems
 * test runs a single collection through adds, lookups by key and by position, removals and a
 * re-add, and checks the resulting iteration order.
 */
#include "app/CQuarryError.h"
#include "store/CItemDetails.h"
#include "store/CTreeItems.h"
#include "store/modItemKeys.h"

#include <gtest/gtest.h>

TEST(ItemKeys, MakeReadAndTellTheLibrary)
{
    EXPECT_EQ(MakeKey(120, true), QStringLiteral("I120"));
    EXPECT_EQ(MakeKey(7, false), QStringLiteral("U7"));
    EXPECT_EQ(MakeKey(-1, false), QStringLiteral("U-1"));
    // "None" and the empty string both read as index 0 and not internal, the same as "U0", so
    // index 0 alone cannot tell them apart; the largest qint32 must survive the round trip.
    struct Case
    {
        QString key;
        qint32 index;
        bool internal;
    } cases[] = {
        {QStringLiteral("I120"), 120, true}, {QStringLiteral("U7"), 7, false},  {QStringLiteral("None"), 0, false},
        {QString(), 0, false},               {QStringLiteral("U0"), 0, false},  {QStringLiteral("I2147483647"), 2147483647, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetIndex(c.key), c.index) << c.key.toStdString();
        EXPECT_EQ(IsInternal(c.key), c.internal) << c.key.toStdString();
    }
}

TEST(ItemKeys, BlankTextIsStoredAsNull)
{
    // Whitespace-only text counts as blank and becomes an invalid QVariant, while text with
    // content keeps its surrounding spaces.
    EXPECT_FALSE(NullIfZLS(QStringLiteral("   ")).isValid());
    EXPECT_FALSE(NullIfZLS(QString()).isValid());
    EXPECT_EQ(NullIfZLS(QStringLiteral(" a ")).toString(), QStringLiteral(" a "));
    EXPECT_EQ(ZLSIfNull(QVariant()), QString());
    EXPECT_EQ(ZLSIfNull(QVariant(QStringLiteral("x"))), QStringLiteral("x"));
    // Any nonzero value, -1 included, reads as yes, and a null variant reads as no.
    EXPECT_TRUE(YesNo(QVariant(-1)));
    EXPECT_TRUE(YesNo(QVariant(1)));
    EXPECT_FALSE(YesNo(QVariant(0)));
    EXPECT_FALSE(YesNo(QVariant()));
}

TEST(ItemDetails, AssignToCopiesEveryField)
{
    CItemDetails a;
    a.Title = QStringLiteral("t");
    a.Description = QStringLiteral("d");
    a.CategoryID = 3;
    a.InternalCategory = true;
    a.Type = 4;
    a.Code = QStringLiteral("c");
    a.Notes = QStringLiteral("n");
    a.Example = QStringLiteral("e");
    a.ParentID = QStringLiteral("12");
    a.Declaration = true;
    a.InternalCodeParent = true;
    a.ReadOnly = true;
    CItemDetails b;
    // Every field of a is set away from its default, so any field that AssignTo does not copy
    // shows up as a mismatch.
    a.AssignTo(b);
    EXPECT_EQ(b.Title, a.Title);
    EXPECT_EQ(b.Description, a.Description);
    EXPECT_EQ(b.CategoryID, 3);
    EXPECT_TRUE(b.InternalCategory);
    EXPECT_EQ(b.Type, 4);
    EXPECT_EQ(b.Code, a.Code);
    EXPECT_EQ(b.Notes, a.Notes);
    EXPECT_EQ(b.Example, a.Example);
    EXPECT_EQ(b.ParentID, QStringLiteral("12"));
    EXPECT_TRUE(b.Declaration);
    EXPECT_TRUE(b.InternalCodeParent);
    EXPECT_TRUE(b.ReadOnly);
}

TEST(TreeItems, KeysAreUniqueButEmptyKeysAreNot)
{
    CTreeItems items;
    CTreeItem a;
    a.lngItemID(1);
    a.strTitle(QStringLiteral("first"));
    CTreeItem b;
    b.lngItemID(2);
    items.Add(a, QStringLiteral("I1"));
    // Adding without a key twice is allowed; only non-empty keys must be unique.
    items.Add(b);
    items.Add(b);
    try {
        items.Add(b, QStringLiteral("I1"));
        FAIL() << "a duplicate key must fail";
    } catch (const CQuarryError& e) {
        EXPECT_EQ(e.Number(), QuarryErr::DuplicateKey);
    }
    // The rejected duplicate did not change the count, which stays at three.
    EXPECT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Item(QStringLiteral("I1")).strTitle(), QStringLiteral("first"));
    // Item(int) counts positions from 1, and position 2 holds the first copy of b.
    EXPECT_EQ(items.Item(2).lngItemID(), 2);
    // Item returns a reference, so a change made through the key is seen through the position.
    items.Item(QStringLiteral("I1")).fExpanded(true);
    EXPECT_TRUE(items.Item(1).fExpanded());

    // Removing an unknown key or an out-of-range position does nothing.
    items.Remove(QStringLiteral("missing"));
    items.Remove(99);
    EXPECT_EQ(items.Count(), 3);
    items.Remove(1);
    EXPECT_FALSE(items.Contains(QStringLiteral("I1")));
    items.Add(a, QStringLiteral("I1"));  // the key is free again
    QList<qint32> order;
    for (CTreeItem& item : items)
        order << item.lngItemID();
    // The re-added a goes to the end, after both copies of b.
    EXPECT_EQ(order, QList<qint32>({2, 2, 1}));
    EXPECT_EQ(items.Item(QStringLiteral("I1")).lngItemID(), 1);
}

/*
 * Tests CHistoryList, a bounded back-and-forward list of QVariant keys. Scripted walks of adds and
 * single steps check, after each step, the value returned, the current entry and both enabled
 * flags. Other tests cover how the limit slides old entries out, steps of several entries,
 * enumeration of both sides, reads by index, value types, lowering the limit, and negative
 * arguments that raise CQuarryError. Entries are read at indexes from 1 upward, and index 0 holds
 * the last entry that slid out of reach.
 */
#include "app/CQuarryError.h"
#include "browse/CHistoryList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Readable in failure messages; an empty entry shows as "<empty>".
std::string Show(const QVariant& v)
{
    // Back and Forward return an invalid QVariant when they cannot move, and so does GetItem
    // outside the list; all of these show as "<empty>".
    return v.isValid() ? v.toString().toStdString() : std::string("<empty>");
}

std::vector<std::string> Show(const QVariantList& list)
{
    std::vector<std::string> out;
    for (const QVariant& v : list)
        out.push_back(Show(v));
    return out;
}

// A list with a limit of 10 entries; a list constructed without one has a limit of 0, which keeps
// only the latest entry.
CHistoryList MainWindowHistory()
{
    CHistoryList history;
    history.SetMaxItems(10);
    return history;
}
} // namespace

// One step of a walk: "<" is Back(1), ">" is Forward(1), anything else is added as a key.
struct HistoryStep
{
    const char* action;
    // Adds use "" here because the value is never compared for them.
    const char* returns; // what Back/Forward hands back; ignored for an add
    const char* current;
    // back and forward are the expected BackEnabled and ForwardEnabled results after the step.
    bool back;
    bool forward;
};

struct HistoryCase
{
    const char* name;
    std::vector<HistoryStep> steps;
};

TEST(CHistoryListTest, WalksMatchTheExpectedKeysAndButtons)
{
    const char* empty = "<empty>";
    // Adding the current key again changes nothing, not even the entries ahead. Adding any other
    // key cuts off everything ahead of the current entry and appends the new one.
    const HistoryCase cases[] = {
        {"a single item leaves both ways closed",
         {{"A", "", "A", false, false}, {"<", empty, "A", false, false}, {">", empty, "A", false, false}}},
        {"back and forward move without changing the list",
         {{"A", "", "A", false, false},
          {"B", "", "B", true, false},
          {"C", "", "C", true, false},
          {"<", "B", "B", true, true},
          {"<", "A", "A", false, true},
          {"<", empty, "A", false, true},
          {">", "B", "B", true, true},
          {">", "C", "C", true, false},
          {">", empty, "C", true, false},
          {"<", "B", "B", true, true}}},
        {"adding after going back drops what lay ahead",
         {{"A", "", "A", false, false},
          {"B", "", "B", true, false},
          {"C", "", "C", true, false},
          {"<", "B", "B", true, true},
          {"D", "", "D", true, false},
          {">", empty, "D", true, false},
          {"<", "B", "B", true, true},
          {"<", "A", "A", false, true},
          {">", "B", "B", true, true},
          {">", "D", "D", true, false}}},
        {"adding at the very start drops everything after it",
         {{"A", "", "A", false, false},
          {"B", "", "B", true, false},
          {"C", "", "C", true, false},
          {"<", "B", "B", true, true},
          {"<", "A", "A", false, true},
          {"E", "", "E", true, false},
          {"<", "A", "A", false, true},
          {">", "E", "E", true, false}}},
        {"a key shown again is a new entry, not a jump to the old one",
         {{"A", "", "A", false, false},
          {"B", "", "B", true, false},
          {"A", "", "A", true, false},
          {"<", "B", "B", true, true},
          {"<", "A", "A", false, true},
          {">", "B", "B", true, true},
          {">", "A", "A", true, false}}},
        {"the same key twice in a row is kept once",
         {{"A", "", "A", false, false},
          {"A", "", "A", false, false},
          {"B", "", "B", true, false},
          {"B", "", "B", true, false},
          {"<", "A", "A", false, true}}},
        {"the current key shown again keeps what lies ahead",
         {{"A", "", "A", false, false},
          {"B", "", "B", true, false},
          {"<", "A", "A", false, true},
          {"A", "", "A", false, true},
          {">", "B", "B", true, false}}},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list for each case, so one walk's entries cannot leak into the next.
        CHistoryList history = MainWindowHistory();
        EXPECT_FALSE(history.BackEnabled());
        EXPECT_FALSE(history.ForwardEnabled());
        int n = 0;
        for (const HistoryStep& s : c.steps) {
            // The trace names the step number and its action, so a failing step can be found
            // inside its walk.
            SCOPED_TRACE("step " + std::to_string(++n) + " " + s.action);
            const std::string action = s.action;
            if (action == "<")
                EXPECT_EQ(Show(history.Back(1)), s.returns);
            else if (action == ">")
                EXPECT_EQ(Show(history.Forward(1)), s.returns);
            else
                history.Add(QString::fromStdString(action));
            EXPECT_EQ(Show(history.CurrentItem()), s.current);
            EXPECT_EQ(history.BackEnabled(), s.back);
            EXPECT_EQ(history.ForwardEnabled(), s.forward);
        }
    }
}

// With 12 adds against a limit of 10, Back reaches I3 after nine steps from I12. I2 sits in slot 0
// where Back cannot reach it, and I1 is gone.
TEST(CHistoryListTest, TwelveItemsLeaveTheTenMostRecentWithNineStepsBack)
{
    CHistoryList history = MainWindowHistory();
    for (int i = 1; i <= 12; ++i)
        history.Add(QStringLiteral("I%1").arg(i));
    for (int i = 11; i >= 3; --i) {
        ASSERT_TRUE(history.BackEnabled()) << "before stepping back to I" << i;
        EXPECT_EQ(Show(history.Back(1)), "I" + std::to_string(i));
    }
    EXPECT_FALSE(history.BackEnabled());
    EXPECT_EQ(Show(history.Back(1)), "<empty>");
    EXPECT_EQ(Show(history.CurrentItem()), "I3");
    // The slot Back cannot reach holds the entry that slid out of reach; the two oldest are gone.
    EXPECT_EQ(Show(history.GetItem(0)), "I2");
    for (int i = 4; i <= 12; ++i)
        EXPECT_EQ(Show(history.Forward(1)), "I" + std::to_string(i));
    EXPECT_FALSE(history.ForwardEnabled());
}

// The limit only counts once adding after going back has cut off the entries ahead.
TEST(CHistoryListTest, AFullListKeepsSlidingAfterGoingBack)
{
    CHistoryList history = MainWindowHistory();
    for (int i = 1; i <= 10; ++i)
        history.Add(QStringLiteral("I%1").arg(i));
    history.Back(1);
    history.Back(1);
    // Current is I8: adding drops I9 and I10, so nothing has to slide yet.
    history.Add(QStringLiteral("N1"));
    history.Add(QStringLiteral("N2"));
    // N3 makes an eleventh entry, so I1 slides into slot 0 out of Back's reach, and I2 becomes the
    // oldest reachable entry.
    history.Add(QStringLiteral("N3"));
    QVariantList back;
    history.EnumerateBack(back);
    EXPECT_EQ(Show(back), (std::vector<std::string>{"N2", "N1", "I8", "I7", "I6", "I5", "I4", "I3", "I2"}));
    EXPECT_EQ(Show(history.GetItem(0)), "I1");
}

// With a limit of 0, B replaces A, so the current entry and slot 0 both hold B and neither way
// opens.
TEST(CHistoryListTest, WithoutALimitOnlyTheLatestEntryIsKept)
{
    CHistoryList history;
    EXPECT_EQ(history.MaxItems(), 0);
    history.Add(QStringLiteral("A"));
    history.Add(QStringLiteral("B"));
    EXPECT_EQ(Show(history.CurrentItem()), "B");
    EXPECT_EQ(Show(history.GetItem(0)), "B");
    EXPECT_FALSE(history.BackEnabled());
    EXPECT_FALSE(history.ForwardEnabled());
}

// Current starts at E, index 5. Back 3 lands on index 2, which is B. Asking for more steps than
// exist returns the current entry and leaves it in place; only a closed way returns an empty
// value.
TEST(CHistoryListTest, MultipleStepsMoveOnlyWhenTheWayIsLongEnough)
{
    struct Case
    {
        const char* name;
        int backFirst; // single steps back before the call
        bool forward;
        int steps;
        const char* returns;
        const char* current;
    };
    // The list holds A B C D E at indexes 1 to 5.
    const Case cases[] = {
        {"back three from the end", 0, false, 3, "B", "B"},
        {"back to the first entry", 0, false, 4, "A", "A"},
        {"back further than the list stays put", 0, false, 6, "E", "E"},
        {"forward two from the start", 4, true, 2, "C", "C"},
        {"forward to the last entry", 4, true, 4, "E", "E"},
        {"forward further than the list stays put", 4, true, 5, "A", "A"},
        {"back when the way is closed", 4, false, 1, "<empty>", "A"},
        {"forward when the way is closed", 0, true, 1, "<empty>", "E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHistoryList history = MainWindowHistory();
        for (const char* key : {"A", "B", "C", "D", "E"})
            history.Add(QString::fromLatin1(key));
        for (int i = 0; i < c.backFirst; ++i)
            history.Back(1);
        // backFirst single steps run first, so the forward cases start from A at index 1.
        const QVariant got = c.forward ? history.Forward(c.steps) : history.Back(c.steps);
        EXPECT_EQ(Show(got), c.returns);
        EXPECT_EQ(Show(history.CurrentItem()), c.current);
    }
}

TEST(CHistoryListTest, EnumerationListsBothSidesNearestFirstWithoutMoving)
{
    CHistoryList history = MainWindowHistory();
    // The lists start with a stale entry to show that each enumeration clears its output before
    // filling it.
    QVariantList back{QStringLiteral("stale")};
    QVariantList forward{QStringLiteral("stale")};
    history.EnumerateBack(back);
    history.EnumerateForward(forward);
    EXPECT_TRUE(back.isEmpty());
    EXPECT_TRUE(forward.isEmpty());

    for (const char* key : {"A", "B", "C", "D", "E"})
        history.Add(QString::fromLatin1(key));
    history.Back(1);
    history.Back(1);
    // After two steps back from E, the current entry is C: the back side lists B then A, and the
    // forward side lists D then E, nearest first.
    history.EnumerateBack(back);
    history.EnumerateForward(forward);
    EXPECT_EQ(Show(back), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(Show(forward), (std::vector<std::string>{"D", "E"}));
    EXPECT_EQ(Show(history.CurrentItem()), "C");
}

// Slot 0 is empty here because fewer entries than the limit have been added, so nothing has slid
// out yet.
TEST(CHistoryListTest, GetItemReadsByIndexAndIsEmptyOutsideTheList)
{
    CHistoryList history = MainWindowHistory();
    for (const char* key : {"A", "B", "C"})
        history.Add(QString::fromLatin1(key));
    history.Back(1);
    // Going back does not shorten the list: every entry stays readable.
    EXPECT_EQ(Show(history.GetItem(1)), "A");
    EXPECT_EQ(Show(history.GetItem(2)), "B");
    EXPECT_EQ(Show(history.GetItem(3)), "C");
    EXPECT_EQ(Show(history.GetItem(0)), "<empty>");
    EXPECT_EQ(Show(history.GetItem(-1)), "<empty>");
    EXPECT_EQ(Show(history.GetItem(5)), "<empty>");
    EXPECT_EQ(Show(history.GetItem(1000)), "<empty>");
}

// An int entry comes back as an int QVariant, not as text, so the comparison covers its type as
// well as its value.
TEST(CHistoryListTest, EntriesKeepTheirValueType)
{
    CHistoryList history = MainWindowHistory();
    history.Add(42);
    history.Add(QStringLiteral("U7"));
    EXPECT_EQ(history.Back(1), QVariant(42));
    EXPECT_EQ(history.Forward(1), QVariant(QStringLiteral("U7")));
}

TEST(CHistoryListTest, LoweringTheLimitKeepsTheListUsable)
{
    CHistoryList history = MainWindowHistory();
    for (int i = 1; i <= 8; ++i)
        history.Add(QStringLiteral("I%1").arg(i));
    // After the lower limit of 3, no entries lie ahead, adding X leaves exactly two steps back,
    // and index 4 reads as empty.
    history.SetMaxItems(3);
    EXPECT_EQ(history.MaxItems(), 3);
    EXPECT_FALSE(history.ForwardEnabled());
    history.Add(QStringLiteral("X"));
    EXPECT_EQ(Show(history.CurrentItem()), "X");
    QVariantList back;
    history.EnumerateBack(back);
    EXPECT_EQ(back.size(), 2);
    EXPECT_EQ(Show(history.GetItem(4)), "<empty>");
}

TEST(CHistoryListTest, NegativeArgumentsAreRefused)
{
    CHistoryList history = MainWindowHistory();
    history.Add(QStringLiteral("A"));
    history.Add(QStringLiteral("B"));
    // The unary + turns each captureless lambda into a plain function pointer, so the braced list
    // has a single element type.
    for (auto call : {+[](CHistoryList& h) { h.SetMaxItems(-1); }, +[](CHistoryList& h) { h.Back(-1); },
                      +[](CHistoryList& h) { h.Forward(-1); }}) {
        try {
            call(history);
            ADD_FAILURE() << "no error raised";
        } catch (const CQuarryError& e) {
            EXPECT_EQ(e.Number(), QuarryErr::InvalidArgument);
        }
    }
    // The refused calls leave both the current entry and the limit of 10 as they were.
    EXPECT_EQ(Show(history.CurrentItem()), "B");
    EXPECT_EQ(history.MaxItems(), 10);
}

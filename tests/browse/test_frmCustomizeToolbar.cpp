/*
 * Tests the toolbar layout text, a comma list of button ids in which a leading minus hides a
 * button, both as pure functions and through the customize dialog. ApplyLayout merges saved text
 * into a default list, and EncodeLayout writes the result back. The table cases check that order
 * and hidden marks survive while unknown, repeated or malformed ids are dropped. The dialog tests
 * run frmCustomizeToolbar::Customize under a modal script of clicks and check the layout written
 * back on OK or left alone on Cancel.
 */
#include "browse/frmCustomizeToolbar.h"
#include "browse/ui/modToolbarIcons.h"
#include "platform/ui/CModalRunner.h"

#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using Entry = frmCustomizeToolbar::Entry;

namespace
{
// A small toolbar, by button index: 2 Back, 3 Forward, 5 Refresh, 14 Search, 34 Print (hidden by default).
QList<Entry> Defaults()
{
    const std::pair<int, const char*> buttons[] = {
        {2, "Back"}, {3, "Forward"}, {5, "Refresh"}, {14, "Search"}, {34, "Print"}};
    QList<Entry> entries;
    for (const auto& [id, icon] : buttons)
        entries.append({id, QStringLiteral("Button %1").arg(id), ToolbarIcon(QString::fromLatin1(icon)), true});
    // Only Print, the last entry, starts hidden, which is why the encoded defaults read
    // 2,3,5,14,-34.
    entries.last().Visible = false;
    return entries;
}

struct LayoutCase
{
    const char* what;
    const char* saved;
    const char* expected;
};

// In the expected results, a button missing from the saved text is placed right after its default
// predecessor. For "14,2", 34 follows 14, then 3 and 5 follow 2, giving 14,-34,2,3,5. For
// "5,-3,34", 2 has no predecessor and goes first, and 14 follows 5.
const LayoutCase LayoutCases[] = {
    {"empty gives the defaults", "", "2,3,5,14,-34"},
    {"hidden buttons stay hidden", "2,-3,5,14,-34", "2,-3,5,14,-34"},
    {"hidden by default can be shown", "2,3,5,14,34", "2,3,5,14,34"},
    {"reordered", "14,2,-34,5,3", "14,2,-34,5,3"},
    {"unknown ids are dropped", "2,4,3,-99,5,14,-34", "2,3,5,14,-34"},
    {"new ids follow their default predecessor", "14,2", "14,-34,2,3,5"},
    {"a new first button goes in front", "5,-3,34", "2,5,14,-3,34"},
    {"repeats keep the first", "3,2,-3,2", "3,5,14,-34,2"},
    {"spaces around ids", " 14 , - 2 ,3", "14,-34,-2,3,5"},
    {"everything hidden", "-2,-3,-5,-14,-34", "-2,-3,-5,-14,-34"},
    {"separators only", ",,, ,", "2,3,5,14,-34"},
    {"lone and doubled hidden marks", "-,--3,-", "2,3,5,14,-34"},
    {"not numbers", "Back,Forward,2x,0x3,+5,5.0", "2,3,5,14,-34"},
    {"garbled text", "\x01\xff;2|3", "2,3,5,14,-34"},
    {"too large", "99999999999999999999,14", "2,3,5,14,-34"},
};

QList<int> Ids(const QList<Entry>& entries)
{
    QList<int> ids;
    for (const Entry& entry : entries)
        ids << entry.Id;
    return ids;
}
} // namespace

TEST(ToolbarLayout, SavedLayoutsApplyRobustly)
{
    const QList<Entry> defaults = Defaults();
    for (const LayoutCase& c : LayoutCases) {
        SCOPED_TRACE(c.what);
        // Every case is applied to the same unchanged defaults.
        const QList<Entry> applied = frmCustomizeToolbar::ApplyLayout(defaults, QString::fromLatin1(c.saved));
        const QString encoded = frmCustomizeToolbar::EncodeLayout(applied);
        EXPECT_EQ(encoded.toStdString(), c.expected);
        // Every default button exactly once, whatever the text said.
        QList<int> sorted = Ids(applied);
        std::sort(sorted.begin(), sorted.end());
        // The default ids are already ascending, so comparing the sorted applied ids with them
        // proves that each default appears exactly once.
        EXPECT_EQ(sorted, Ids(defaults));
        // Captions and pictures come from the defaults, not from the saved text.
        for (const Entry& entry : applied) {
            EXPECT_EQ(entry.Caption, QStringLiteral("Button %1").arg(entry.Id));
            EXPECT_FALSE(entry.Icon.isNull());
        }
        // What was saved once reads back the same.
        EXPECT_EQ(frmCustomizeToolbar::EncodeLayout(frmCustomizeToolbar::ApplyLayout(defaults, encoded)).toStdString(),
                  encoded.toStdString());
    }
}

TEST(ToolbarLayout, NoDefaultsGiveNothingWhateverTheText)
{
    // With no defaults, every saved id is unknown, so nothing is applied; an empty list encodes to
    // an empty string.
    EXPECT_TRUE(frmCustomizeToolbar::ApplyLayout({}, QStringLiteral("2,-3")).isEmpty());
    EXPECT_EQ(frmCustomizeToolbar::EncodeLayout({}), QString());
}

// The dialog driven as a user drives it, through the modal runner.
class CustomizeToolbarTest : public ::testing::Test
{
protected:
    void TearDown() override { CModalRunner::SetScript({}); }

    // Finds the row whose item holds the button id under Qt::UserRole, or returns -1 when no row
    // does.
    static int RowOf(frmCustomizeToolbar& dialog, int id)
    {
        for (int row = 0; row < dialog.lvButtons->count(); ++row) {
            if (dialog.lvButtons->item(row)->data(Qt::UserRole).toInt() == id)
                return row;
        }
        return -1;
    }

    static void Uncheck(frmCustomizeToolbar& dialog, int id)
    {
        dialog.lvButtons->item(RowOf(dialog, id))->setCheckState(Qt::Unchecked);
    }

    static void Select(frmCustomizeToolbar& dialog, int id) { dialog.lvButtons->setCurrentRow(RowOf(dialog, id)); }

    // Runs the dialog over a saved layout with a script of user actions; the last action closes it.
    bool Run(QString& layout, const std::function<void(frmCustomizeToolbar&)>& actions)
    {
        // shownAtStart records the layout the dialog holds before any action. The result returned
        // is whatever the last click left.
        CModalRunner::SetScript([&](QDialog& dialog) {
            auto& customize = dynamic_cast<frmCustomizeToolbar&>(dialog);
            shownAtStart = customize.Layout();
            actions(customize);
            return customize.result();
        });
        // layout is read as the saved text, and the tests expect it to be overwritten only when OK
        // closes the dialog.
        return frmCustomizeToolbar::Customize(defaults, layout, nullptr);
    }

    QList<Entry> defaults = Defaults();
    QString shownAtStart;
};

TEST_F(CustomizeToolbarTest, OKReturnsTheEditedLayout)
{
    // Unchecking 3 hides it, and moving 14 up swaps it with -5, so the text becomes
    // 2,-3,14,-5,-34.
    QString layout = QStringLiteral("2,3,-5,14,-34");
    const bool confirmed = Run(layout, [](frmCustomizeToolbar& d) {
        Uncheck(d, 3);
        Select(d, 14);
        d.cmdMoveUp->click();
        d.cmdOK->click();
    });
    EXPECT_EQ(shownAtStart, QStringLiteral("2,3,-5,14,-34"));
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(layout, QStringLiteral("2,-3,14,-5,-34"));
}

TEST_F(CustomizeToolbarTest, CancelLeavesTheLayoutAlone)
{
    // The layout must be unchanged after Cancel, even though a button was unchecked and another
    // moved.
    QString layout = QStringLiteral("14,2");
    const bool confirmed = Run(layout, [](frmCustomizeToolbar& d) {
        Uncheck(d, 2);
        Select(d, 5);
        d.cmdMoveUp->click();
        d.cmdCancel->click();
    });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(layout, QStringLiteral("14,2"));
}

TEST_F(CustomizeToolbarTest, RestoreDefaultsUndoesEverything)
{
    // After a move and then Restore defaults, OK writes the encoding of the defaults, not the
    // edited order.
    QString layout = QStringLiteral("34,-14,5");
    const bool confirmed = Run(layout, [](frmCustomizeToolbar& d) {
        Select(d, 2);
        d.cmdMoveDown->click();
        d.cmdRestoreDefaults->click();
        d.cmdOK->click();
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(layout, frmCustomizeToolbar::EncodeLayout(defaults));
}

TEST_F(CustomizeToolbarTest, MovesStopAtTheEnds)
{
    // An empty layout opens in the default order 2,3,5,14,-34, with Back first and Print last.
    QString layout;
    const bool confirmed = Run(layout, [](frmCustomizeToolbar& d) {
        Select(d, 2);
        EXPECT_FALSE(d.cmdMoveUp->isEnabled());
        EXPECT_TRUE(d.cmdMoveDown->isEnabled());
        d.cmdMoveUp->click(); // disabled: nothing moves
        Select(d, 34);
        EXPECT_TRUE(d.cmdMoveUp->isEnabled());
        EXPECT_FALSE(d.cmdMoveDown->isEnabled());
        d.cmdMoveDown->click();
        // The moved button stays selected, so it can be moved again.
        Select(d, 5);
        // 5 starts at row 2, so two moves up bring it to row 0, where Move up turns off; the saved
        // text becomes 5,2,3,14,-34.
        d.cmdMoveUp->click();
        d.cmdMoveUp->click();
        EXPECT_EQ(d.lvButtons->currentRow(), 0);
        EXPECT_FALSE(d.cmdMoveUp->isEnabled());
        d.cmdOK->click();
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(layout, QStringLiteral("5,2,3,14,-34"));
}

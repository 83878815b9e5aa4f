#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "app/CRegistry.h"
#include "browse/CHistoryList.h"
#include "browse/frmQuarry.h"
#include "browse/ucDetailInformation.h"
#include "browse/ucDetailPane.h"
#include "browse/ucDetails.h"
#include "browse/ucItems.h"
#include "browse/ucQuarry.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QSignalSpy>
#include <QTreeWidget>

// The central control and the main window over the small fixture libraries.
class NavigationTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        COptions::Reset();
        LibraryFixture::SetUp();
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                                QStringLiteral("Ann"), CRegistry::KindText);
        provider = std::make_unique<CDataProvider>();
        Database& ic = *provider->InternalDatabase();
        trim = MakeKey(IdOf(ic, QStringLiteral("TrimNulls")), true);
        count = MakeKey(IdOf(ic, QStringLiteral("CountChars")), true);
        mod = MakeKey(IdOf(ic, QStringLiteral("modStrings")), true);
        cls = MakeKey(IdOf(ic, QStringLiteral("CBuilder")), true);
        append = MakeKey(IdOf(ic, QStringLiteral("Append")), true);
        length = MakeKey(IdOf(ic, QStringLiteral("Length")), true);
        strings = MakeKey(IdOf(ic, QStringLiteral("Strings")), true);
        ic.Execute(QStringLiteral("SELECT 1"));
    }
    void TearDown() override
    {
        window.reset();
        provider.reset();
        COptions::Reset();
        LibraryFixture::TearDown();
    }
    frmQuarry& Window()
    {
        if (!window)
            window = std::make_unique<frmQuarry>(provider.get());
        return *window;
    }
    // A user module with one procedure, under the built-in category.
    QString AddUserProcedure(const QString& title)
    {
        Database& uc = *provider->UserDatabase();
        const qint32 cat = GetIndex(strings);
        const qint32 umod = AddRow(uc, ItemType::Module, QStringLiteral("modMine"), cat, true, cat, true, false);
        return MakeKey(AddRow(uc, ItemType::Procedure, title, umod, false, cat, true, false, false, 1,
                              QStringLiteral("Sub ") + title + QStringLiteral("()\r\nEnd Sub")),
                       false);
    }

    ScriptedPrompter prompter;
    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<frmQuarry> window;
    QString trim, count, mod, cls, append, length, strings;
};

TEST_F(NavigationTest, ShowingAnItemFillsThePaneOnceAndRecordsIt)
{
    ucQuarry* central = Window().Central();
    QSignalSpy shown(central, &ucQuarry::ItemClick);
    central->SyncToCategoryKey(trim, true);
    central->SyncToCategoryKey(trim, true);
    EXPECT_EQ(shown.count(), 1) << "the key on show is not shown again";
    EXPECT_EQ(central->SelectedKey(), trim);
    EXPECT_EQ(central->KeyOnShow(), trim);
    EXPECT_EQ(provider->CurrentItemID(), GetIndex(trim));
    EXPECT_TRUE(central->DetailPane()->CodeRTF().contains(QStringLiteral("TrimNulls")));
    EXPECT_EQ(central->DetailPane()->Title(), QStringLiteral("TrimNulls"));
    EXPECT_EQ(Window().History()->CurrentItem().toString(), trim);
    EXPECT_FALSE(Window().History()->BackEnabled());
}

TEST_F(NavigationTest, BackAndForwardMoveWithoutRecording)
{
    ucQuarry* central = Window().Central();
    for (const QString& key : {trim, count, mod})
        central->SyncToCategoryKey(key, true);
    CHistoryList& history = *Window().History();
    EXPECT_TRUE(history.BackEnabled());
    Window().MoveBack();
    EXPECT_EQ(central->KeyOnShow(), count);
    EXPECT_TRUE(history.ForwardEnabled());
    Window().MoveForward();
    EXPECT_EQ(central->KeyOnShow(), mod);
    EXPECT_FALSE(history.ForwardEnabled());
    Window().MoveBack();
    // Showing a new item after going back drops what lay ahead.
    central->SyncToCategoryKey(cls, true);
    EXPECT_FALSE(history.ForwardEnabled());
    EXPECT_EQ(history.Back(1).toString(), count);
}

TEST_F(NavigationTest, AClassShowsItsMembersAndMembersShareTheClassExample)
{
    ucQuarry* central = Window().Central();
    provider->InternalDatabase();  // the fixture's class has members Length and Append
    central->SyncToCategoryKey(cls, true);
    const QString classCode = central->DetailPane()->CodeRTF();
    EXPECT_TRUE(classCode.startsWith(QStringLiteral("{\\rtf")));
    central->SyncToCategoryKey(append, true);
    const QString exampleAfterFirst = central->DetailPane()->ExampleRtf();
    central->SyncToCategoryKey(length, true);
    EXPECT_EQ(central->DetailPane()->ExampleRtf(), exampleAfterFirst);
}

TEST_F(NavigationTest, PlainViewShowsPlainCode)
{
    COptions::Instance().SetSyntaxHighlight(0);
    ucQuarry* central = Window().Central();
    central->SyncToCategoryKey(trim, true);
    central->DetailPane()->SetView(1);
    EXPECT_EQ(central->DetailPane()->Code(),
              QStringLiteral("Public Function TrimNulls(s As String) As String\r\nEnd Function"));
    central->SyncToCategoryKey(mod, true);
    EXPECT_TRUE(central->DetailPane()->Code().contains(QStringLiteral("Option Explicit")));
    EXPECT_TRUE(central->DetailPane()->Code().contains(QStringLiteral("CountChars")));
}

TEST_F(NavigationTest, VanishedItemOffersARefresh)
{
    const QString mine = AddUserProcedure(QStringLiteral("Gone"));
    ucQuarry* central = Window().Central();
    central->SyncToCategoryKey(trim, true);
    // Another user deletes it after our tree was loaded.
    provider->UserDatabase()->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE ItemID = ?"), {GetIndex(mine)});
    prompter.answers << Msg::No;
    central->SyncToCategoryKey(mine, true);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text,
              QStringLiteral("The item cannot be found.\r\n\r\nIt may have been added or deleted after you started "
                             "this program.\r\nWould you like to refresh Quarry?"));
    EXPECT_EQ(prompter.messages.first().style & 0x7, Msg::YesNo);
    EXPECT_EQ(central->KeyOnShow(), trim) << "nothing new was shown";
    EXPECT_TRUE(central->DetailPane()->CodeRTF().isEmpty());
    EXPECT_EQ(Window().History()->CurrentItem().toString(), trim);
}

TEST_F(NavigationTest, UserItemInTheBuiltInViewSwitchesToBoth)
{
    const QString mine = AddUserProcedure(QStringLiteral("Mine"));
    COptions::Instance().SetCodeBase(0);
    frmQuarry& w = Window();
    EXPECT_EQ(w.CodeBase(), 0);
    w.Central()->SyncToCategoryKey(mine, true);
    EXPECT_EQ(w.CodeBase(), 2);
    EXPECT_EQ(COptions::Instance().CodeBase(), 2);
    EXPECT_EQ(w.Central()->KeyOnShow(), mine);
    EXPECT_EQ(w.Central()->SelectedKey(), mine);
}

TEST_F(NavigationTest, RefreshShowsTheSameItemAgainOrTheEmptyRoot)
{
    ucQuarry* central = Window().Central();
    const QString mine = AddUserProcedure(QStringLiteral("Fresh"));
    central->SyncToCategoryKey(trim, true);
    central->RefreshDatabase();
    EXPECT_EQ(central->KeyOnShow(), trim);
    EXPECT_TRUE(central->Items()->SelectNodeKey(mine)) << "rows added since the start appear after a refresh";

    // User-only view of an empty library: a single root " (User)".
    provider->UserDatabase()->Execute(QStringLiteral("DELETE FROM tblItemDetails"));
    Window().ShowCodeBase(1);
    central->RefreshDatabase();
    auto* tree = central->Items()->findChild<QTreeWidget*>();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("No User Code Exists (User)"));
}

TEST_F(NavigationTest, StartShowsTheRememberedItemAndUnloadRemembersTheSelection)
{
    COptions::Instance().SetCurrentKey(count);
    frmQuarry& w = Window();
    EXPECT_EQ(w.Central()->KeyOnShow(), count);
    w.Central()->SyncToCategoryKey(append, true);
    w.close();
    EXPECT_EQ(COptions::Instance().CurrentKey(), append);
}

/*
 * Checks the central browse control's edit-permission checks, its no-permission message, and how
 * it handles an item deleted from under it. SetUp writes a user name and a code base option,
 * builds a data provider, and adds two user modules under the built-in Strings item. One module is
 * created by "ann"; the other is created by "Bob" and marked read-only. The window is then built
 * over the provider. Each test puts one of those items on show with SyncToCategoryKey and then
 * calls the permission wrappers or ItemVanished, while a ScriptedPrompter records every message
 * and supplies the queued answers.
 */
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "app/CRegistry.h"
#include "browse/frmQuarry.h"
#include "browse/ucItems.h"
#include "browse/ucQuarry.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/modItemKeys.h"

// The central control's side of editing: the permission rules for the item on show, their message, and what
// happens when the item vanished under an edit.
class ucQuarryEditingTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        // The options cache is dropped before the fixture writes its settings, so values cached by
        // an earlier test are read afresh.
        COptions::Reset();
        LibraryFixture::SetUp();
        // The first test expects the item created by "ann" to be editable by this user "Ann", so
        // the creator comparison ignores letter case.
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                                QStringLiteral("Ann"), CRegistry::KindText);
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("CodeBase"), 2,
                                CRegistry::KindNumber);
        provider = std::make_unique<CDataProvider>();
        Database& uc = *provider->UserDatabase();
        // The id of the built-in Strings item, read from the internal database; both new modules
        // are added under it.
        const qint32 strings = IdOf(*provider->InternalDatabase(), QStringLiteral("Strings"));
        mine = AddRow(uc, ItemType::Module, QStringLiteral("modMine"), strings, true, strings, true, false);
        theirs = AddRow(uc, ItemType::Module, QStringLiteral("modTheirs"), strings, true, strings, true, false);
        uc.Execute(QStringLiteral("UPDATE tblItemDetails SET CreatedBy = 'ann' WHERE ItemID = ?"), {mine});
        // This item differs from the user's in both creator and the ReadOnly flag, and the first
        // test expects both wrappers to refuse it.
        uc.Execute(QStringLiteral("UPDATE tblItemDetails SET CreatedBy = 'Bob', ReadOnly = -1 WHERE ItemID = ?"),
                   {theirs});
        // The window is built only after the rows exist.
        window = std::make_unique<frmQuarry>(provider.get());
    }
    void TearDown() override
    {
        // The window is released before the provider because it was handed the provider's raw
        // pointer.
        window.reset();
        provider.reset();
        COptions::Reset();
        LibraryFixture::TearDown();
    }
    ucQuarry& Central() { return *window->Central(); }

    ScriptedPrompter prompter;
    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<frmQuarry> window;
    qint32 mine = 0;
    qint32 theirs = 0;
};

TEST_F(ucQuarryEditingTest, WrappersJudgeTheItemOnShowForTheUser)
{
    // Syncing makes the item the one on show; the wrappers take no argument and judge whichever
    // item that is.
    Central().SyncToCategoryKey(MakeKey(mine, false), true);
    EXPECT_TRUE(Central().VerifyAddEditPermission());
    EXPECT_TRUE(Central().VerifyDeletePermission());
    Central().SyncToCategoryKey(MakeKey(theirs, false), true);
    EXPECT_FALSE(Central().VerifyAddEditPermission());
    EXPECT_FALSE(Central().VerifyDeletePermission());

    // The message goes through the prompter, so exactly one record is expected, carrying the help
    // topic and the help-button style bit.
    Central().ShowNoPermission();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text, QStringLiteral("You do not have permission to modify this item. Press "
                                                             "[OK] to continue, or [Help] for more information."));
    EXPECT_EQ(prompter.messages.first().helpTopic, 267);
    EXPECT_TRUE(prompter.messages.first().style & Msg::HelpButton);
}

TEST_F(ucQuarryEditingTest, AVanishedItemIsRemovedOnNoAndReloadedOnYes)
{
    const QString key = MakeKey(theirs, false);
    Central().SyncToCategoryKey(key, true);
    ASSERT_TRUE(Central().Items()->Node(key) != nullptr);
    // The row is deleted straight in the database, behind the control's back, so its tree node
    // still exists when ItemVanished runs.
    provider->UserDatabase()->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE ItemID = ?"), {theirs});

    // The answer is queued before the call because ItemVanished asks its question through the
    // prompter.
    prompter.answers << Msg::No;
    Central().ItemVanished();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.first().text.endsWith(QStringLiteral("Would you like to refresh Quarry?")));
    // On No, the node for the vanished item is taken out of the tree.
    EXPECT_FALSE(Central().Items()->Node(key) != nullptr);

    // Yes reloads the tree from the file, which no longer has the other deleted item either.
    const QString mineKey = MakeKey(mine, false);
    // A second item is put on show and then deleted the same way, this time answering Yes.
    Central().SyncToCategoryKey(mineKey, true);
    provider->UserDatabase()->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE ItemID = ?"), {mine});
    prompter.answers << Msg::Yes;
    Central().ItemVanished();
    EXPECT_FALSE(Central().Items()->Node(mineKey) != nullptr);
}

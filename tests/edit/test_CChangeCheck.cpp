/*
 * Tests CChangeCheck against a real library file that is opened twice. Ann works through a
 * CDataProvider, while a second, separate connection (bob) writes and reads the same row directly
 * with SQL. Each test calls Remember first, then advances the fixture clock or has Bob save. It
 * then calls Save with a callback that performs Ann's write. Finally it checks the Result, the
 * questions put through the ScriptedPrompter, and the notes that Bob's connection reads back.
 */
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/CQuarryError.h"
#include "edit/CChangeCheck.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

// The change check around an edit dialog, with another user saving on the same file at each awkward moment.
class ChangeCheckTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        dp = std::make_unique<CDataProvider>();
        dp->SetClock([this]() { return now; });
        CItemDetails d;
        d.Title = QStringLiteral("Shared");
        d.Notes = QStringLiteral("original");
        id = dp->AddCategory(d, QStringLiteral("ann"));
        dp->SetCurrentItemDetail(id, false);
        // A second connection to the same file, so Bob's writes reach the file without passing
        // through Ann's provider.
        bob = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    }
    void TearDown() override
    {
        bob.reset();
        dp.reset();
        LibraryFixture::TearDown();
    }
    // DateModified is offset from the fixture clock by the given seconds, so each of Bob's saves
    // carries a later stamp than the one Remember recorded. ModifiedBy supplies the name that
    // appears in the question, as the second test checks.
    void BobSaves(const QString& notes, int second)
    {
        bob->Execute(QStringLiteral("UPDATE tblItemDetails SET Notes = ?, ModifiedBy = 'Bob', DateModified = ? "
                                    "WHERE ItemID = ?"),
                     {notes, now.addSecs(second), id});
    }
    QString Notes()
    {
        return bob->OpenRecordset(QStringLiteral("SELECT Notes FROM tblItemDetails WHERE ItemID = ?"),
                                  RecordsetType::Snapshot, {id})
            ->Field(0)
            .toString();
    }
    // What Ann's dialog saves.
    std::function<void(const QDateTime&)> AnnWrites(const QString& notes)
    {
        // The returned callback receives the stamp that Save expects on the row and hands it to
        // UpdateCategory for comparison.
        return [this, notes](const QDateTime& expected) {
            CItemDetails d;
            d.Title = QStringLiteral("Shared");
            d.Notes = notes;
            dp->UpdateCategory(d, QStringLiteral("ann"), expected);
        };
    }

    ScriptedPrompter prompter;
    std::unique_ptr<CDataProvider> dp;
    std::unique_ptr<Database> bob;
    qint32 id = 0;
    QDateTime now = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
};

TEST_F(ChangeCheckTest, NobodyElseSavedSoNothingIsAsked)
{
    CChangeCheck check(*dp);
    ASSERT_TRUE(check.Remember());
    EXPECT_EQ(check.Remembered(), now) << "the first edit compares DateCreated";
    // Ann's own save stamps the row with now+10 s, and the next check remembers that time.
    now = now.addSecs(10);
    EXPECT_EQ(check.Save(AnnWrites(QStringLiteral("ann's"))), CChangeCheck::Result::Written);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(Notes(), QStringLiteral("ann's"));

    // The next edit compares DateModified.
    CChangeCheck again(*dp);
    ASSERT_TRUE(again.Remember());
    EXPECT_EQ(again.Remembered(), now);
    now = now.addSecs(30);
    EXPECT_EQ(again.Save(AnnWrites(QStringLiteral("again"))), CChangeCheck::Result::Written);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(ChangeCheckTest, ASaveByAnotherUserIsNamedAndKeptOnNo)
{
    CChangeCheck check(*dp);
    ASSERT_TRUE(check.Remember());
    BobSaves(QStringLiteral("bob's"), 10);
    // Answering No keeps Bob's notes. The same check can still be saved again, and the later Yes
    // overwrites them after one fresh question.
    prompter.answers << Msg::No;
    EXPECT_EQ(check.Save(AnnWrites(QStringLiteral("ann's"))), CChangeCheck::Result::Discarded);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text,
              QStringLiteral("This record has been changed by Bob.\r\nDo you want to overwrite their changes"));
    EXPECT_EQ(Notes(), QStringLiteral("bob's"));

    prompter.messages.clear();
    prompter.answers << Msg::Yes;
    EXPECT_EQ(check.Save(AnnWrites(QStringLiteral("ann's"))), CChangeCheck::Result::Written);
    EXPECT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(Notes(), QStringLiteral("ann's"));
}

// The moment the check in the dialog flow alone would miss: Bob saves after Ann answered, before her write.
TEST_F(ChangeCheckTest, ASaveBetweenTheQuestionAndTheWriteIsAskedAboutToo)
{
    CChangeCheck check(*dp);
    ASSERT_TRUE(check.Remember());
    BobSaves(QStringLiteral("bob's first"), 10);
    // Yes lets Ann's write go ahead. Bob then saves again at +20 s, inside the callback, so the
    // expected stamp no longer matches and a second question is asked. No ends the save as
    // Discarded.
    prompter.answers << Msg::Yes << Msg::No;
    bool bobSavedAgain = false;
    // The flag limits Bob to one extra save, however many times Save calls the callback.
    const auto write = [&](const QDateTime& expected) {
        if (!bobSavedAgain) {
            bobSavedAgain = true;
            BobSaves(QStringLiteral("bob's second"), 20);
        }
        AnnWrites(QStringLiteral("ann's"))(expected);
    };
    EXPECT_EQ(check.Save(write), CChangeCheck::Result::Discarded);
    EXPECT_EQ(prompter.messages.size(), 2) << "the second save is asked about as well";
    EXPECT_EQ(Notes(), QStringLiteral("bob's second")) << "never overwritten without a question";
}

TEST_F(ChangeCheckTest, AnItemDeletedMeanwhileIsReportedGoneAndNothingIsWritten)
{
    CChangeCheck check(*dp);
    ASSERT_TRUE(check.Remember());
    bob->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE ItemID = ?"), {id});
    EXPECT_EQ(check.Save(AnnWrites(QStringLiteral("ann's"))), CChangeCheck::Result::Vanished);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(bob->OpenRecordset(QStringLiteral("SELECT count(*) FROM tblItemDetails"), RecordsetType::Snapshot)
                  ->Field(0)
                  .toInt(),
              0);
    // Once the row is gone, a new check has nothing to remember and Remember reports failure.
    CChangeCheck late(*dp);
    EXPECT_FALSE(late.Remember());
}

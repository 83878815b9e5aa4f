/*
 * Exercises CDataProvider's writes on a real user library: adds, updates, deletes, bookmarks,
 * duplicate checks and permissions. WritingFixture swaps the provider's clock, retry wait and
 * random source for test-held ones, so stamps come from the field now, each requested wait lands
 * in waits, and onWait can act on the n-th wait. LockFromAnotherUser opens a second connection
 * that keeps a write transaction open, which is how the retry and failure tests make the provider
 * meet a lock. WritingTest cases use the fixture's default library; WritingOnBothTest cases take
 * the backend as a test parameter.
 */
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/CQuarryError.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"
#include "syntax/CRTFSyntax.h"

#include <QFile>

namespace
{
// Has a non-zero millisecond part, so the exact DateCreated and DateModified comparisons also
// prove milliseconds survive the round trip.
const QDateTime T0(QDate(2026, 12, 1), QTime(9, 0, 0, 123));

// Parent -1 is the default, which is also what a category reads back as its ParentID; the two
// flags say whether the parent and category ids belong to the built-in library, as the CBuilder
// case in the permissions test uses them.
CItemDetails Details(const QString& title, int type, qint32 parent = -1, bool internalParent = false,
                     qint32 category = 0, bool internalCategory = false)
{
    CItemDetails d;
    d.Title = title;
    d.Description = QStringLiteral("about ") + title;
    d.Type = type;
    d.ParentID = QString::number(parent);
    d.InternalCodeParent = internalParent;
    d.CategoryID = category;
    d.InternalCategory = internalCategory;
    return d;
}
} // namespace

// The store's writes on a real user library, with the clock and the retry wait in the test's hands.
class WritingFixture : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // When the base fixture skipped the test, nothing else is set up and dp stays null.
        if (IsSkipped())
            return;
        dp = std::make_unique<CDataProvider>();
        // Captures this, so assigning now in a test moves the provider's clock for every later
        // write.
        dp->SetClock([this]() { return now; });
        // Instead of sleeping, the retry wait records the requested milliseconds and hands onWait
        // the 1-based number of waits so far; a test releases the lock from there.
        dp->SetRetryWait([this](int ms) {
            waits << ms;
            if (onWait)
                onWait(int(waits.size()));
        });
        // Always the top of the range, which makes every retry wait the same length; the conflict
        // test sees 500 ms each time.
        dp->SetRandomSource([](int bound) { return bound - 1; });
    }
    void TearDown() override
    {
        // The second connection goes first, then the provider. The busy timeout is put back
        // because LockFromAnotherUser lowered it on the shared engine instance.
        other.reset();
        dp.reset();
        DbEngine::Instance().SetBusyTimeoutMs(2000);
        LibraryFixture::TearDown();
    }
    // A row of the user library read afresh.
    QVariant Column(qint32 id, const char* column)
    {
        auto rs = dp->UserDatabase()->OpenRecordset(
            QStringLiteral("SELECT %1 FROM tblItemDetails WHERE ItemID = ?").arg(QLatin1String(column)),
            RecordsetType::Snapshot, {id});
        return rs->Eof() ? QVariant() : rs->Field(0);
    }
    int Count(const QString& sql, const QVariantList& params = {})
    {
        // Takes the first field of the first row, which is all a single count(*) query returns.
        return dp->UserDatabase()->OpenRecordset(sql, RecordsetType::Snapshot, params)->Field(0).toInt();
    }
    // Another user on the same file, holding its write lock until released.
    void LockFromAnotherUser()
    {
        // At five milliseconds, a write that meets this lock gives up almost at once, so the
        // provider reaches its retry path quickly.
        DbEngine::Instance().SetBusyTimeoutMs(5);
        other = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        other->BeginTrans();
        // The update matches no row. The bookmark insert leaves a written row in the open
        // transaction, and only Rollback on other ends the lock.
        other->Execute(QStringLiteral("UPDATE tblItemDetails SET Notes = Notes WHERE 0"));
        other->Execute(QStringLiteral("INSERT INTO tblBookMarks ([Key], User) VALUES ('zU999', 'lock')"));
    }

    ScriptedPrompter prompter;
    std::unique_ptr<CDataProvider> dp;
    std::unique_ptr<Database> other;
    QDateTime now = T0;
    // The length of every retry wait asked for, in order.
    QList<int> waits;
    // Called after each recorded wait with the count so far; when empty, a wait does nothing more.
    std::function<void(int)> onWait;
};

// What depends on how the library locks (a file locks the whole file, a server single rows) or on its file.
class WritingTest : public WritingFixture
{
};

// The writes that behave alike in a file and on a server.
class WritingOnBothTest : public WritingFixture, public ::testing::WithParamInterface<StoreBackend>
{
protected:
    void SetUp() override
    {
        // Set before the fixture's SetUp, so the library opened there is of the parameter's
        // backend.
        m_backend = GetParam();
        WritingFixture::SetUp();
    }
};
QUARRY_ON_BOTH_BACKENDS(WritingOnBothTest);

TEST_P(WritingOnBothTest, AddsWriteTheirColumnsAndColourTheCode)
{
    const qint32 cat = dp->AddCategory(Details(QStringLiteral("Mine"), ItemType::Category), QStringLiteral("ann"));
    // A category is filed under itself and has no parent. An add sets only the creation stamp, so
    // both modified columns read back as Null.
    EXPECT_EQ(Column(cat, "CategoryID").toInt(), cat);
    EXPECT_EQ(Column(cat, "ParentID").toInt(), -1);
    EXPECT_EQ(Column(cat, "CreatedBy").toString(), QStringLiteral("ann"));
    EXPECT_EQ(Column(cat, "DateCreated").toDateTime(), T0);
    EXPECT_FALSE(Column(cat, "ModifiedBy").isValid());
    EXPECT_FALSE(Column(cat, "DateModified").isValid());

    CItemDetails m = Details(QStringLiteral("modMine"), ItemType::Module, cat, false, cat, false);
    m.Example = QStringLiteral("Call Tidy");
    const qint32 mod = dp->AddClassModule(m, true, QStringLiteral("ann"));
    // The expected RTF is generated with the provider's own reserved words, so the stored
    // colouring must equal a fresh generation of the same text.
    CRTFSyntax syntax(dp->ReservedWords());
    EXPECT_EQ(Column(mod, "ExampleRtf").toString(), syntax.GenerateBody(m.Example));
    EXPECT_EQ(Column(mod, "InternalCode").toInt(), 0);

    CItemDetails p = Details(QStringLiteral("Tidy"), ItemType::Procedure, mod, false, cat, false);
    p.Code = QStringLiteral("Public Sub Tidy()\r\nEnd Sub\r\n");
    p.Notes = QStringLiteral("   ");  // blank text is stored as Null
    const qint32 proc = dp->AddProcedureMember(p, true, true, false, QStringLiteral("ann"));
    EXPECT_EQ(Column(proc, "Code").toString(), p.Code);
    EXPECT_EQ(Column(proc, "CodeRTF").toString(), syntax.GenerateBody(p.Code));
    EXPECT_FALSE(Column(proc, "Notes").isValid());
    EXPECT_FALSE(Column(proc, "Example").isValid());
    EXPECT_EQ(Column(proc, "ParentID").toInt(), mod);
    // No lock was met, so no retry wait was asked for.
    EXPECT_TRUE(waits.isEmpty());
}

TEST_P(WritingOnBothTest, UpdatesStampTheEditorAndLeaveWhatTheyAreNotGiven)
{
    const qint32 cat = dp->AddCategory(Details(QStringLiteral("Mine"), ItemType::Category), QStringLiteral("ann"));
    CItemDetails p = Details(QStringLiteral("Tidy"), ItemType::Procedure, cat, false, cat, false);
    p.Code = QStringLiteral("Sub Tidy()\r\nEnd Sub");
    p.Notes = QStringLiteral("first");
    const qint32 proc = dp->AddProcedureMember(p, true, true, false, QStringLiteral("ann"));
    const QString rtf = Column(proc, "CodeRTF").toString();

    now = T0.addSecs(60);
    p.Code = QStringLiteral("changed, but not written");
    p.Notes = QStringLiteral("second");
    p.Title = QStringLiteral("Tidied");
    // The update works on the provider's current item, so the procedure is selected first.
    dp->SetCurrentItemDetail(proc, false);
    // With the first flag false, Code and CodeRTF keep their stored values although p.Code
    // changed. Title and notes are written, and the creation stamp is kept.
    dp->UpdateProcedureMember(p, false, true, false, QStringLiteral("bob"));
    EXPECT_EQ(Column(proc, "Code").toString(), QStringLiteral("Sub Tidy()\r\nEnd Sub"));
    EXPECT_EQ(Column(proc, "CodeRTF").toString(), rtf);
    EXPECT_EQ(Column(proc, "Notes").toString(), QStringLiteral("second"));
    EXPECT_EQ(Column(proc, "Title").toString(), QStringLiteral("Tidied"));
    EXPECT_EQ(Column(proc, "CreatedBy").toString(), QStringLiteral("ann"));
    EXPECT_EQ(Column(proc, "DateCreated").toDateTime(), T0);
    EXPECT_EQ(Column(proc, "ModifiedBy").toString(), QStringLiteral("bob"));
    EXPECT_EQ(Column(proc, "DateModified").toDateTime(), T0.addSecs(60));

    // Two saves within one tick of the clock still leave different stamps.
    dp->UpdateProcedureMember(p, false, true, false, QStringLiteral("bob"));
    // now is still T0+60s, equal to the stored stamp, so the new stamp is moved on by one
    // millisecond to T0+60s+1ms.
    EXPECT_EQ(Column(proc, "DateModified").toDateTime(), T0.addSecs(60).addMSecs(1));
}

// The change check and the write are one step: a save by another user after the check is never overwritten.
TEST_P(WritingOnBothTest, AnUpdateChecksTheStampInsideItsOwnWrite)
{
    const qint32 cat = dp->AddCategory(Details(QStringLiteral("Mine"), ItemType::Category), QStringLiteral("ann"));
    dp->SetCurrentItemDetail(cat, false);
    // Ann's check reads T0, because the item has only a creation stamp.
    const QDateTime checked = CDataProvider::StampOf(*dp->CurrentItemDetails());
    EXPECT_EQ(checked, T0);

    // Bob saves after Ann's check.
    auto bob = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    // Bob writes straight through a second connection and stamps T0+5s, which differs from the T0
    // Ann holds.
    bob->Execute(QStringLiteral("UPDATE tblItemDetails SET Notes = 'bob was here', ModifiedBy = 'bob', "
                                "DateModified = ? WHERE ItemID = ?"),
                 {T0.addSecs(5), cat});
    CItemDetails d = Details(QStringLiteral("Mine"), ItemType::Category);
    d.Notes = QStringLiteral("ann's notes");
    try {
        dp->UpdateCategory(d, QStringLiteral("ann"), checked);
        FAIL() << "Bob's save must not be overwritten";
    } catch (const CQuarryError& e) {
        EXPECT_EQ(e.Number(), QuarryErr::StampChanged);
    }
    EXPECT_EQ(Column(cat, "Notes").toString(), QStringLiteral("bob was here"));
    EXPECT_FALSE(dp->UserDatabase()->InTransaction());

    // Asked again with the stamp Bob left, Ann's save goes through.
    dp->UpdateCategory(d, QStringLiteral("ann"), CDataProvider::StampOf(*dp->CurrentItemDetails()));
    EXPECT_EQ(Column(cat, "Notes").toString(), QStringLiteral("ann's notes"));
}

TEST_F(WritingTest, ConflictsAreRetriedAfterARandomWaitAndWrittenOnce)
{
    const qint32 cat = dp->AddCategory(Details(QStringLiteral("Mine"), ItemType::Category), QStringLiteral("ann"));
    dp->SetCurrentItemDetail(cat, false);
    // The lock holds through two waits and is rolled back during the third, so attempts one to
    // three fail and the fourth writes.
    LockFromAnotherUser();
    onWait = [this](int n) {
        if (n == 3)
            other->Rollback();
    };
    CItemDetails d = Details(QStringLiteral("Mine"), ItemType::Category);
    d.Notes = QStringLiteral("after the lock");
    dp->UpdateCategory(d, QStringLiteral("ann"));
    EXPECT_EQ(waits, QList<int>({500, 500, 500})) << "three locks, three waits from the random source";
    EXPECT_EQ(Column(cat, "Notes").toString(), QStringLiteral("after the lock"));

    // An add that meets the lock twice is saved once.
    waits.clear();
    // other is reused: a new transaction with another bookmark row takes the lock again.
    other->BeginTrans();
    other->Execute(QStringLiteral("INSERT INTO tblBookMarks ([Key], User) VALUES ('zU998', 'lock')"));
    // Released on the second wait, so the add meets the lock twice and writes on its third
    // attempt. Exactly one row titled Second shows the failed attempts left nothing behind.
    onWait = [this](int n) {
        if (n == 2)
            other->Rollback();
    };
    const qint32 added = dp->AddCategory(Details(QStringLiteral("Second"), ItemType::Category), QStringLiteral("ann"));
    EXPECT_EQ(waits.size(), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Title = 'Second'")), 1);
    EXPECT_EQ(Column(added, "Title").toString(), QStringLiteral("Second"));
}

TEST_F(WritingTest, FiveConflictsFailTheWriteAndSaveNothing)
{
    // The lock is never released during the add, so each attempt meets it.
    LockFromAnotherUser();
    try {
        dp->AddCategory(Details(QStringLiteral("Never"), ItemType::Category), QStringLiteral("ann"));
        FAIL() << "an add that never got through must not return an id";
    } catch (const CQuarryError& e) {
        EXPECT_EQ(e.Number(), QuarryErr::RowLocked);
    }
    // A wait comes between attempts but not after the last one, hence one fewer wait than
    // attempts.
    EXPECT_EQ(waits.size(), CDataProvider::WriteAttempts - 1);
    // The lock is ended before counting, so the count sees only what the provider itself wrote.
    other->Rollback();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Title = 'Never'")), 0);
    EXPECT_FALSE(dp->UserDatabase()->InTransaction());
}

TEST_P(WritingOnBothTest, DuplicateChecksLookInBothLibrariesWithTheTitleBound)
{
    Database& ic = *dp->InternalDatabase();
    const qint32 strings = IdOf(ic, QStringLiteral("Strings"));
    // The title holds a double quote, a semicolon and comment dashes; the class title holds an
    // apostrophe, a percent sign and an underscore. With these, a lookup finds only the exact
    // title.
    const qint32 cat = dp->AddCategory(Details(QStringLiteral("Say \"Hi\"; --"), ItemType::Category),
                                       QStringLiteral("ann"));
    CItemDetails c = Details(QStringLiteral("It's 100%_done"), ItemType::Class, cat, false, cat, false);
    dp->AddClassModule(c, false, QStringLiteral("ann"));

    // "It's 100%%" would match the stored class if % were a LIKE wildcard. "same number, other
    // library" asks the built-in library about the user category's id and finds nothing.
    struct Case
    {
        const char* name;
        bool found;
        bool expected;
    } cases[] = {
        {"title with a double quote", dp->CategoryExists(QStringLiteral("Say \"Hi\"; --")), true},
        {"letter case ignored", dp->CategoryExists(QStringLiteral("say \"hi\"; --")), true},
        {"built-in category", dp->CategoryExists(QStringLiteral("Strings")), true},
        {"no such category", dp->CategoryExists(QStringLiteral("Say")), false},
        {"wildcards are not wildcards", dp->ClassOrModuleExists(QStringLiteral("It's 100%%"), cat, false), false},
        {"user class", dp->ClassOrModuleExists(QStringLiteral("It's 100%_done"), cat, false), true},
        {"same number, other library", dp->ClassOrModuleExists(QStringLiteral("It's 100%_done"), cat, true), false},
        {"built-in class under its category", dp->ClassOrModuleExists(QStringLiteral("CBuilder"), strings, true), true},
        {"built-in procedure", dp->MemberOrProcedureExists(QStringLiteral("TrimNulls"),
                                                           IdOf(ic, QStringLiteral("modStrings")), true),
         true},
        {"a class is not a procedure", dp->MemberOrProcedureExists(QStringLiteral("CBuilder"), strings, true), false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.found, k.expected) << k.name;
}

TEST_P(WritingOnBothTest, DeletingACategoryTakesEverythingFiledUnderItAndTheirBookmarks)
{
    const QString ann = QStringLiteral("ann");
    const qint32 cat = dp->AddCategory(Details(QStringLiteral("Doomed"), ItemType::Category), ann);
    const qint32 keep = dp->AddCategory(Details(QStringLiteral("Kept"), ItemType::Category), ann);
    const qint32 mod = dp->AddClassModule(Details(QStringLiteral("modDoomed"), ItemType::Module, cat, false, cat), false, ann);
    const qint32 proc =
        dp->AddProcedureMember(Details(QStringLiteral("Gone"), ItemType::Procedure, mod, false, cat), true, true, true, ann);
    const qint32 kept =
        dp->AddProcedureMember(Details(QStringLiteral("Stays"), ItemType::Procedure, keep, false, keep), true, true, true, ann);
    // proc depends on mod, and the kept procedure depends on proc, so the second row names a
    // deleted item only as its DependencyID.
    dp->UserDatabase()->Execute(
        QStringLiteral("INSERT INTO tblDependencies (ItemID, DependencyID, InternalDependency) VALUES (?, ?, 0), (?, ?, 0)"),
        {proc, mod, kept, proc});
    // Each user bookmarks proc, the category and the kept procedure. The keys are a one-letter
    // prefix plus MakeKey of the item, and the B prefix on the category shows a bookmark goes with
    // its item under either prefix.
    for (const QString& user : {ann, QStringLiteral("bob")}) {
        dp->AddUserBookMark(user, QStringLiteral("a") + MakeKey(proc, false), QString(), QString());
        dp->AddUserBookMark(user, QStringLiteral("B") + MakeKey(cat, false), QString(), QString());
        dp->AddUserBookMark(user, QStringLiteral("a") + MakeKey(kept, false), QString(), QString());
    }
    dp->SetCurrentItemDetail(cat, false);
    dp->DeleteCurrentItem();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE ItemID IN (?, ?, ?)"), {cat, mod, proc}), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE ItemID IN (?, ?)"), {keep, kept}), 2);
    // Six bookmarks before the delete. Four are on deleted items (proc and the category, for both
    // users), leaving two.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblBookMarks")), 2) << "only the bookmarks on Stays remain";
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblDependencies")), 0) << "rows naming deleted items go too";
}

TEST_P(WritingOnBothTest, DeletingAClassTakesItsMembersOnly)
{
    const QString ann = QStringLiteral("ann");
    const qint32 cat = dp->AddCategory(Details(QStringLiteral("Cat"), ItemType::Category), ann);
    const qint32 cls = dp->AddClassModule(Details(QStringLiteral("CThing"), ItemType::Class, cat, false, cat), false, ann);
    // A second class holding a member of the same title shows the delete follows ParentID, not the
    // title.
    const qint32 other = dp->AddClassModule(Details(QStringLiteral("COther"), ItemType::Class, cat, false, cat), false, ann);
    dp->AddProcedureMember(Details(QStringLiteral("Go"), ItemType::Member, cls, false, cat), true, true, true, ann);
    const qint32 stays =
        dp->AddProcedureMember(Details(QStringLiteral("Go"), ItemType::Member, other, false, cat), true, true, true, ann);
    dp->SetCurrentItemDetail(cls, false);
    dp->DeleteCurrentItem();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE ParentID = ?"), {cls}), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE ItemID IN (?, ?, ?)"), {cat, other, stays}), 3);
}

TEST_P(WritingOnBothTest, BookmarksAreKeptPerUserAndRemovedByExactItem)
{
    const QString note = QStringLiteral("a \"quoted\" note; it's 50% -- done");
    dp->AddUserBookMark(QStringLiteral("ann"), QStringLiteral("aU12"), QStringLiteral("Say \"Hi\""), note);
    dp->AddUserBookMark(QStringLiteral("bob"), QStringLiteral("aU12"), QStringLiteral("bob's"), QString());
    // Keys that share aU12's digits or letters but differ from it; each is stored as its own row.
    for (const char* key : {"BU12", "aU120", "aU1200", "aI12", "bu12"})
        dp->AddUserBookMark(QStringLiteral("ann"), QString::fromLatin1(key), QString(), QString());
    auto ann = dp->UserBookMarks(QStringLiteral("ann"));
    int annRows = 0;
    for (; !ann->Eof(); ann->MoveNext()) {
        ++annRows;
        if (ann->Field(QStringLiteral("Key")).toString() == QLatin1String("aU12")) {
            EXPECT_EQ(ann->Field(QStringLiteral("Title")).toString(), QStringLiteral("Say \"Hi\""));
            EXPECT_EQ(ann->Field(QStringLiteral("Note")).toString(), note);
        }
    }
    // Ann's six rows are aU12 and the five look-alikes; Bob's row is not among them.
    EXPECT_EQ(annRows, 6);

    // Bob's update touches only Bob's aU12, so exactly one row is renamed.
    dp->UpdateUserBookMark(QStringLiteral("bob"), QStringLiteral("aU12"), QStringLiteral("renamed"), QStringLiteral("n"));
    dp->DeleteUserBookMark(QStringLiteral("ann"), QStringLiteral("aI12"));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblBookMarks WHERE Title = 'renamed'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tblBookMarks WHERE [Key] = 'aI12'")), 0);

    // Removes the keys for item 12 for all users: both aU12 rows, BU12 and bu12. aU120 and aU1200,
    // whose numbers only start with 12, stay.
    dp->RemoveBookMarks(12);
    QStringList left;
    auto rs = dp->UserDatabase()->OpenRecordset(QStringLiteral("SELECT [Key] FROM tblBookMarks ORDER BY [Key]"),
                                                RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext())
        left << rs->Field(0).toString();
    EXPECT_EQ(left, QStringList({QStringLiteral("aU120"), QStringLiteral("aU1200")}));
}

// Whatever a user types is stored and read back exactly.
TEST_P(WritingOnBothTest, AwkwardTextIsStoredExactly)
{
    QString mess;
    // Code points stay in 1..0xD7FF, below the surrogates and never zero, so each is one valid
    // UTF-16 unit. For example, i=1 gives 7919+1=7920, and i=7 gives 55433 mod 55295 + 1 = 139.
    for (int i = 1; i < 600; ++i)
        mess += QChar(i % 0xD7FF == 0 ? 1 : (i * 7919) % 0xD7FF + 1);
    const QStringList texts = {
        QStringLiteral("\""),      QStringLiteral("'"),       QStringLiteral("%"),   QStringLiteral("_"),
        QStringLiteral("*"),       QStringLiteral("--"),      QStringLiteral(";"),   QStringLiteral("a\"b'c%d_e*f--g;h"),
        QStringLiteral("'); DROP TABLE tblItemDetails; --"), mess, QString(100000, QLatin1Char('x')),
        QStringLiteral("  padded  "), QStringLiteral("line\r\nbreaks\nmixed\r"),
    };
    for (const QString& text : texts) {
        CItemDetails d = Details(text, ItemType::Category);
        d.Notes = text;
        // The same text serves as title, notes and creator, then as the bookmark's user, title and
        // note.
        const qint32 id = dp->AddCategory(d, text);
        EXPECT_EQ(Column(id, "Title").toString(), text) << text.left(40).toStdString();
        EXPECT_EQ(Column(id, "Notes").toString(), text);
        EXPECT_EQ(Column(id, "CreatedBy").toString(), text);
        EXPECT_TRUE(dp->CategoryExists(text));
        dp->AddUserBookMark(text, QStringLiteral("a") + MakeKey(id, false), text, text);
        auto bm = dp->UserBookMarks(text);
        ASSERT_FALSE(bm->Eof());
        EXPECT_EQ(bm->Field(QStringLiteral("Note")).toString(), text);
    }
    // Still there (a server names it in lower case).
    EXPECT_TRUE(dp->UserDatabase()->TableNames().contains(QStringLiteral("tblItemDetails"), Qt::CaseInsensitive));
}

TEST_F(WritingTest, AReadOnlyLibraryRefusesEveryWrite)
{
    // The provider is dropped before the permission change and made again, so the new one opens a
    // read-only file and reports UserReadOnly.
    dp.reset();
    QFile::setPermissions(UCPath(), QFileDevice::ReadOwner);
    dp = std::make_unique<CDataProvider>();
    ASSERT_TRUE(dp->UserReadOnly());
    // ADD_FAILURE, unlike FAIL, does not return, so the loop still tries the next write.
    const std::function<void()> writes[] = {
        [&]() { dp->AddCategory(Details(QStringLiteral("x"), ItemType::Category), QStringLiteral("ann")); },
        [&]() { dp->AddUserBookMark(QStringLiteral("ann"), QStringLiteral("aI1"), QString(), QString()); },
        [&]() { dp->RemoveBookMarks(1); },
    };
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "a write went through";
        } catch (const CQuarryError& e) {
            EXPECT_EQ(e.Number(), QuarryErr::ReadOnly);
            EXPECT_TRUE(e.Description().contains(UCPath()));
        }
    }
    // Makes the file writable again for the fixture's TearDown.
    QFile::setPermissions(UCPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Who may add under, edit and delete what: the creator's read-only mark binds everybody else, up the parents and
// down the children.
TEST_P(WritingOnBothTest, PermissionsFollowTheCreatorsReadOnlyMark)
{
    Database& ic = *dp->InternalDatabase();
    const qint32 strings = IdOf(ic, QStringLiteral("Strings"));
    const QString a = QStringLiteral("Ann");
    const QString b = QStringLiteral("Bob");
    CItemDetails locked = Details(QStringLiteral("LockedCat"), ItemType::Category);
    locked.ReadOnly = true;
    // Ann creates a read-only category with a module in it. Bob creates an open category, which
    // holds Ann's class with Bob's read-only member inside.
    const qint32 lockedCat = dp->AddCategory(locked, a);
    const qint32 lockedMod =
        dp->AddClassModule(Details(QStringLiteral("modIn"), ItemType::Module, lockedCat, false, lockedCat), false, a);
    const qint32 openCat = dp->AddCategory(Details(QStringLiteral("OpenCat"), ItemType::Category), b);
    const qint32 cls = dp->AddClassModule(Details(QStringLiteral("CMine"), ItemType::Class, openCat, false, openCat), false, a);
    CItemDetails guarded = Details(QStringLiteral("Guarded"), ItemType::Member, cls, false, openCat);
    guarded.ReadOnly = true;
    const qint32 member = dp->AddProcedureMember(guarded, true, true, true, b);
    // A user member whose parent is the built-in CBuilder class and whose category is the built-in
    // Strings, both flagged as built-in ids.
    const qint32 underBuiltIn =
        dp->AddProcedureMember(Details(QStringLiteral("Extra"), ItemType::Member, IdOf(ic, QStringLiteral("CBuilder")),
                                       true, strings, true),
                               true, true, true, b);

    struct Case
    {
        const char* name;
        qint32 id;
        bool internal;
        QString user;
        bool addEdit;
        bool del;
    } cases[] = {
        {"built-in category", strings, true, a, true, true},
        {"own read-only item, name in capitals", lockedCat, false, QStringLiteral("ANN"), true, true},
        {"another's read-only item", lockedCat, false, b, false, false},
        {"child of another's read-only item", lockedMod, false, b, false, false},
        {"another's open item", openCat, false, a, true, false},  // Bob's read-only member is filed in it
        {"class holding another's read-only member", cls, false, a, true, false},
        {"that member, by its creator", member, false, b, true, true},
        {"that member, by another", member, false, a, false, false},
        {"user member under a built-in class", underBuiltIn, false, a, true, true},
        {"no such item", 99999, false, a, false, false},
    };
    // User names compare without case ("ANN"). Another user's read-only mark blocks add, edit and
    // delete on the item and its children, while a read-only item filed below blocks only deleting
    // what holds it. An unknown id allows nothing.
    for (const Case& c : cases) {
        EXPECT_EQ(dp->VerifyAddEditPermission(c.id, c.internal, c.user), c.addEdit) << c.name;
        EXPECT_EQ(dp->VerifyDeletePermission(c.id, c.internal, c.user), c.del) << c.name;
    }
}

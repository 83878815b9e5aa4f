/*
 * Tests the command-line copy-library command against a server-backed fixture, moving a user
 * library between a file and the server's library and back. SetUp builds a file library with
 * awkward text, a gap in its ItemIDs, and one row in each side table. Each test runs the tool
 * through Quarry, reads its status, out and err, and compares libraries by their printed rows
 * (Rows) or, for files, by a SHA-256 of the bytes (Digest). The cases cover a plain round trip, a
 * copy larger than one statement, a refusal to overwrite a target that holds rows unless --replace
 * is given, sources that are not libraries, a copy that fails half-way, and the check command
 * reading the server library.
 */
#include "CliProcess.h"
#include "LibraryFixture.h"

#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace
{
// Every row of the tables a copy carries, as text, in key order: two libraries that print alike hold the same.
QStringList Rows(const QString& location)
{
    auto db = DbEngine::Instance().OpenDatabase(location, false, true);
    QStringList rows;
    for (const char* sql :
         {"SELECT ItemID, Type, ParentID, InternalCodeParent, CategoryID, InternalCategory, InternalCode, Declaration, "
          "ProcType, Title, Description, Code, Notes, CreatedBy, DateCreated, ReadOnly FROM tblItemDetails ORDER BY "
          "ItemID",
          "SELECT ItemID, DependencyID, InternalDependency FROM tblDependencies ORDER BY ItemID, DependencyID",
          "SELECT ItemID, Dependency FROM tblOtherDependencies ORDER BY DepID",
          "SELECT [Key], [User], Title, [Note] FROM tblBookMarks ORDER BY [Key]"}) {
        // Each query's fields come back in SELECT order, so every printed row has a fixed column
        // order whatever the backend.
        auto rs = db->OpenRecordset(QString::fromLatin1(sql), RecordsetType::Snapshot, {}, true);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList fields;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const QVariant v = rs->Field(i);
                // A null prints as <null> so it cannot match an empty string. Date-times are moved
                // to UTC with milliseconds, so the same instant prints alike from a file and from
                // the server.
                fields << (v.isNull()                           ? QStringLiteral("<null>")
                           : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toUTC().toString(Qt::ISODateWithMs)
                                                                : v.toString());
            }
            rows << fields.join(QLatin1Char('|'));
        }
    }
    return rows;
}

QByteArray Digest(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty digest, so two missing files compare equal.
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}
} // namespace

// A user library file with awkward contents, copied to the test server's library and back.
class CopyLibraryTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        // Set before LibraryFixture::SetUp is called. If that marks the test skipped, no library
        // is built.
        m_backend = StoreBackend::Server;
        LibraryFixture::SetUp();
        if (IsSkipped())
            return;
        source = Folder() + QStringLiteral("team.mdb");
        BuildUserLibrary(source);
        auto db = DbEngine::Instance().OpenDatabase(source, false, false);
        // Parent -1 makes the category a top-level item.
        const qint32 cat = AddRow(*db, ItemType::Category, QStringLiteral("Tools"), -1, false, -1, false, false);
        // The title holds a quote, a percent sign, a semicolon, a comment marker and non-ASCII
        // letters, all of which must survive the copy.
        const qint32 mod =
            AddRow(*db, ItemType::Module, QStringLiteral("Odd \"q\" 50% *;-- Größe"), cat, false, cat, false, false);
        // The code text holds CRLF line breaks and an apostrophe.
        const qint32 proc = AddRow(*db, ItemType::Procedure, QStringLiteral("Run"), mod, false, cat, false, false,
                                   false, 1, QStringLiteral("Sub Run()\r\n  ' it's\r\nEnd Sub"));
        // A gap in the numbering, which the copy keeps.
        db->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE ItemID = ?"),
                    {AddRow(*db, ItemType::Procedure, QStringLiteral("Gone"), mod, false, cat, false, false)});
        // Four items remain after the delete, which is the tblItemDetails count the first test
        // expects.
        AddRow(*db, ItemType::Procedure, QStringLiteral("Last"), mod, false, cat, false, false);
        // The Notes text holds a tab, a backslash, a control character and Cyrillic. The date
        // carries milliseconds, which Rows prints. ReadOnly is set to -1.
        db->Execute(QStringLiteral("UPDATE tblItemDetails SET Notes = ?, CreatedBy = 'Ann', DateCreated = ?, "
                                   "ReadOnly = -1 WHERE ItemID = ?"),
                    {QStringLiteral("a\tb\\c \x01 Щ"), QDateTime::fromMSecsSinceEpoch(1786000000123), proc});
        db->Execute(QStringLiteral("INSERT INTO tblDependencies (ItemID, DependencyID, InternalDependency) VALUES "
                                   "(?, 3, -1)"),
                    {proc});
        db->Execute(QStringLiteral("INSERT INTO tblOtherDependencies (ItemID, Dependency) VALUES (?, 'kernel32')"),
                    {proc});
        // Note is left out, so a null must come back as <null>.
        db->Execute(QStringLiteral("INSERT INTO tblBookMarks ([Key], [User], Title) VALUES ('U3', 'Ann', 'x')"));
    }
    QString source;
};

TEST_F(CopyLibraryTest, AFileGoesToTheServerAndBackWithEveryRowAsItWas)
{
    const QStringList rows = Rows(source);
    // Four items, plus one row each from tblDependencies, tblOtherDependencies and tblBookMarks.
    ASSERT_EQ(rows.size(), 7);
    const Ran up = Quarry({QStringLiteral("copy-library"), source, m_serverUrl});
    ASSERT_EQ(up.status, 0) << up.err.toStdString();
    // The tool reports a count for each table. The deleted item is not counted, so the count is 4,
    // not 5.
    EXPECT_TRUE(up.out.contains(QStringLiteral("tblItemDetails\t4"))) << up.out.toStdString();
    EXPECT_EQ(Rows(m_serverUrl), rows);

    const QString back = Folder() + QStringLiteral("back.mdb");
    const Ran down = Quarry({QStringLiteral("copy-library"), m_serverUrl, back});
    ASSERT_EQ(down.status, 0) << down.err.toStdString();
    EXPECT_EQ(Rows(back), rows);

    // The server numbers new items after the copied ones.
    auto db = DbEngine::Instance().OpenDatabase(m_serverUrl, false, false);
    // With numbering from 1, the highest copied ItemID is 5. A new row numbered above that shows
    // the server hands out IDs past the copied ones instead of reusing them.
    EXPECT_GT(AddRow(*db, ItemType::Category, QStringLiteral("New"), -1, false, -1, false, false), 5);
}

// Rows go many to a statement: a library of several statements' worth, and a last statement that is not full.
TEST_F(CopyLibraryTest, ALibraryOfManyRowsGoesAcrossWhole)
{
    {
        auto db = DbEngine::Instance().OpenDatabase(source, false, false);
        // The several hundred inserts go in one transaction and are committed before Rows or the
        // tool reads the file.
        db->BeginTrans();
        const qint32 cat = AddRow(*db, ItemType::Category, QStringLiteral("Many"), -1, false, -1, false, false);
        for (int i = 0; i < 457; ++i) {
            const qint32 id = AddRow(*db, ItemType::Procedure, QStringLiteral("P%1").arg(i), cat, false, cat, false,
                                     false, false, 1, QStringLiteral("Sub P%1()\r\nEnd Sub").arg(i));
            // Each procedure depends on the ID just below its own, so the dependency table grows
            // as large as the item table.
            db->Execute(QStringLiteral("INSERT INTO tblDependencies (ItemID, DependencyID, InternalDependency) "
                                       "VALUES (?, ?, 0)"),
                        {id, id - 1});
        }
        db->CommitTrans();
    }
    const QStringList rows = Rows(source);
    const Ran up = Quarry({QStringLiteral("copy-library"), source, m_serverUrl});
    ASSERT_EQ(up.status, 0) << up.err.toStdString();
    EXPECT_EQ(Rows(m_serverUrl), rows);
    const QString back = Folder() + QStringLiteral("back.mdb");
    const Ran down = Quarry({QStringLiteral("copy-library"), m_serverUrl, back});
    ASSERT_EQ(down.status, 0) << down.err.toStdString();
    EXPECT_EQ(Rows(back), rows);
}

TEST_F(CopyLibraryTest, ATargetThatHoldsRowsIsLeftAsItWasUnlessReplaceIsGiven)
{
    const QString back = Folder() + QStringLiteral("back.mdb");
    // Both targets are filled first, so each one holds rows before the refused copy is tried.
    ASSERT_EQ(Quarry({QStringLiteral("copy-library"), source, m_serverUrl}).status, 0);
    ASSERT_EQ(Quarry({QStringLiteral("copy-library"), m_serverUrl, back}).status, 0);
    {
        auto db = DbEngine::Instance().OpenDatabase(source, false, false);
        // The source now differs from both targets. A replace that kept old rows, or did nothing,
        // would fail the final comparison.
        AddRow(*db, ItemType::Category, QStringLiteral("Later"), -1, false, -1, false, false);
    }
    const QStringList newer = Rows(source);
    const QStringList older = Rows(m_serverUrl);
    const QByteArray backBefore = Digest(back);

    // Each case pairs a target with its own test of "unchanged": rows for the server, and every
    // byte for the file.
    struct Case
    {
        QString target;
        std::function<bool()> unchanged;
    } cases[] = {
        {m_serverUrl, [&] { return Rows(m_serverUrl) == older; }},
        {back, [&] { return Digest(back) == backBefore; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const Ran refused = Quarry({QStringLiteral("copy-library"), source, c.target});
        // Status 4 is a refusal to write over a target that holds rows. The message must point the
        // user to --replace.
        EXPECT_EQ(refused.status, 4);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("--replace"))) << refused.err.toStdString();
        EXPECT_TRUE(c.unchanged());
        const Ran replaced = Quarry({QStringLiteral("copy-library"), QStringLiteral("--replace"), source, c.target});
        EXPECT_EQ(replaced.status, 0) << replaced.err.toStdString();
        // The target must equal the newer source exactly, with no rows left over from before.
        EXPECT_EQ(Rows(c.target), newer) << "replaced, not added to";
    }
}

TEST_F(CopyLibraryTest, NothingIsMadeFromASourceThatIsNoLibrary)
{
    const QString target = Folder() + QStringLiteral("made.mdb");
    QFile text(Folder() + QStringLiteral("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just text");
    text.close();
    // A library file with a column of a name no library has: names go into the copy's statements as text.
    const QString odd = Folder() + QStringLiteral("odd.mdb");
    BuildUserLibrary(odd);
    DbEngine::Instance()
        .OpenDatabase(odd, false, false)
        ->Execute(QStringLiteral("ALTER TABLE tblBookMarks ADD COLUMN \"a]b, Title) VALUES (1); --\" TEXT"));
    struct Case
    {
        QString from;
        int status;
    } cases[] = {
        {Folder() + QStringLiteral("missing.mdb"), 3},
        {text.fileName(), 3},
        {odd, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toStdString());
        const Ran r = Quarry({QStringLiteral("copy-library"), c.from, target});
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        // No failed case may leave a target behind. This also keeps the target absent for the next
        // case.
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // With only a source path, the tool fails on its arguments with status 2.
    EXPECT_EQ(Quarry({QStringLiteral("copy-library"), source}).status, 2) << "a target is needed";
}

// The target's old rows go only when the whole copy has gone in: a row the server cannot take, met half-way, leaves
// it as it was.
TEST_F(CopyLibraryTest, ARowTheServerRefusesLeavesItsLibraryAsItWas)
{
    ASSERT_EQ(Quarry({QStringLiteral("copy-library"), source, m_serverUrl}).status, 0);
    const QStringList before = Rows(m_serverUrl);
    {
        // A file keeps text in a number column; the server will not.
        auto db = DbEngine::Instance().OpenDatabase(source, false, false);
        // This row lies before the bad one, so part of the copy has already gone in when the
        // server refuses.
        AddRow(*db, ItemType::Category, QStringLiteral("Copied first"), -1, false, -1, false, false);
        // ItemID gets text, which the file stores but the server's number column refuses.
        db->Execute(QStringLiteral("INSERT INTO tblDependencies (ItemID, DependencyID) VALUES ('not a number', 1)"));
    }
    const Ran r = Quarry({QStringLiteral("copy-library"), QStringLiteral("--replace"), source, m_serverUrl});
    // Even with --replace, the failure gives status 4, and the server keeps its rows from before,
    // without "Copied first".
    EXPECT_EQ(r.status, 4) << r.err.toStdString();
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_EQ(Rows(m_serverUrl), before);
}

// The check of both libraries, with the user library on the server the settings name.
TEST_F(CopyLibraryTest, CheckReadsAUserLibraryOnTheServer)
{
    ASSERT_EQ(Quarry({QStringLiteral("copy-library"), source, m_serverUrl}).status, 0);
    // check takes no paths. It works from the settings, whose user library is now on the server.
    const Ran r = Quarry({QStringLiteral("check")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("postgresql://"))) << r.out.toStdString();
}

/*
 * Builds a throwaway source library, runs the `mkcodebase` generator over it as a separate
 * process, and reads back from the generated database which procedure depends on which. `Generate`
 * writes the reserved-words file, one `.bas` file per module and a `category.json` that lists
 * them, then runs the generator and keeps its standard error. `Dependencies` may be called only
 * after a successful `Generate`, because it opens the file the generator wrote into `out`. Each
 * test gets a new fixture and so a new temporary directory, so files never carry over between
 * tests.
 */
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The library generator run over a small library of its own, written for the case at hand.
class DependencyGenerator : public ::testing::Test
{
protected:
    // Writes text as UTF-8 under `data/`, creating any missing folders first. An `ASSERT_TRUE`
    // here returns only from this helper, not from the test, so the test goes on after a failed
    // open.
    void Write(const QString& name, const QString& text)
    {
        const QString path = m_dir.path() + QStringLiteral("/data/") + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // Writes one category holding the given modules and runs the generator; false when it refused the library.
    // `manifest` adds entries to a procedure's manifest record.
    bool Generate(const QStringList& modules, const QMap<QString, QString>& manifest = {})
    {
        // Rewritten on every call, so every run of the generator sees the same two reserved words.
        Write(QStringLiteral("reserved_words.txt"), QStringLiteral("Dim\nAs\n"));
        // Each module's file name comes from its `VB_Name` attribute. Code without the attribute
        // yields an empty capture and a file named just `.bas`.
        static const QRegularExpression nameAttr(QStringLiteral("VB_Name = \"(\\w+)\""));
        // The keyword must be followed by a space. `End Function` at a line end therefore adds no
        // procedure, while every `Sub X` or `Function X` header does.
        static const QRegularExpression proc(QStringLiteral("(?:Sub|Function) (\\w+)"));
        QStringList records;
        for (const QString& code : modules) {
            const QString file = nameAttr.match(code).captured(1) + QStringLiteral(".bas");
            Write(QStringLiteral("library/01/") + file, code);
            QStringList procs;
            for (auto it = proc.globalMatch(code); it.hasNext();) {
                const QString name = it.next().captured(1);
                // The manifest text is pasted inside the procedure's object, so it must start with
                // a comma. `FromManifest` becomes `"FromManifest": {"description": "d", "depends":
                // ["modB.Other"]}`. A procedure not in the map gets an empty value and only its
                // description.
                procs << QStringLiteral("\"%1\": {\"description\": \"d\"%2}").arg(name, manifest.value(name));
            }
            // One module record holds the file name and an object keyed by every procedure found
            // in that module's code.
            records << QStringLiteral("{\"file\": \"%1\", \"description\": \"m\", \"procedures\": {%2}}")
                           .arg(file, procs.join(QStringLiteral(", ")));
        }
        // All modules go into the single category folder `01`, in the order they were passed.
        Write(QStringLiteral("library/01/category.json"),
              QStringLiteral("{\"title\": \"T\", \"description\": \"d\", \"modules\": [%1]}")
                  .arg(records.join(QStringLiteral(", "))));
        QProcess gen;
        // `QUARRY_BINARY_DIR` has to expand to a string literal for this concatenation to compile.
        gen.start(QStringLiteral(QUARRY_BINARY_DIR "/mkcodebase"),
                  {QStringLiteral("--source"), m_dir.path() + QStringLiteral("/data"), QStringLiteral("--out"),
                   m_dir.path() + QStringLiteral("/out")});
        // An `EXPECT` lets the helper still collect the exit state and errors when the generator
        // runs past 60 seconds.
        EXPECT_TRUE(gen.waitForFinished(60000));
        // Kept for the failure messages of both tests and for the refusal text that the second
        // test checks.
        m_errors = QString::fromUtf8(gen.readAllStandardError());
        // A crash counts as a refusal just like a non-zero exit code.
        return gen.exitStatus() == QProcess::NormalExit && gen.exitCode() == 0;
    }

    // Each procedure of the generated library with the items it depends on, as "module.item" sorted and joined.
    QMap<QString, QString> Dependencies()
    {
        // Opens the database the generator wrote into `out`, using the connect string it requires.
        auto db = DbEngine::Instance().OpenDatabase(m_dir.path() + QStringLiteral("/out/") + ICDBFileName, false, true,
                                                    QStringLiteral(";PWD=58KM"));
        QMap<QString, QStringList> lists;
        // Seeds an entry for every item of the selected type whose `Declaration` is 0. Procedures
        // with no dependencies therefore still appear, with an empty value, as `modA.Helper` does
        // in the expected map.
        auto items = db->OpenRecordset(QStringLiteral("SELECT p.Title || '.' || i.Title FROM tblItemDetails i JOIN "
                                                      "tblItemDetails p ON i.ParentID = p.ItemID WHERE i.Type = 4 "
                                                      "AND i.Declaration = 0"),
                                       RecordsetType::Snapshot);
        for (; !items->Eof(); items->MoveNext())
            lists.insert(items->Field(0).toString(), {});
        // Joins each dependency row to the titles of both items and of their parents, giving pairs
        // such as `modA.CallsB` → `modB.PublicB`.
        auto rs = db->OpenRecordset(
            QStringLiteral("SELECT p.Title || '.' || i.Title, m.Title || '.' || d.Title FROM tblDependencies x "
                           "JOIN tblItemDetails i ON x.ItemID = i.ItemID JOIN tblItemDetails p ON i.ParentID = "
                           "p.ItemID JOIN tblItemDetails d ON x.DependencyID = d.ItemID JOIN tblItemDetails m ON "
                           "d.ParentID = m.ItemID"),
            RecordsetType::Snapshot);
        // `operator[]` creates an entry for a depending item that the first query did not seed, so
        // such an item still shows up.
        for (; !rs->Eof(); rs->MoveNext())
            lists[rs->Field(0).toString()] << rs->Field(1).toString();
        QMap<QString, QString> out;
        for (auto it = lists.begin(); it != lists.end(); ++it) {
            // Sorting makes the result independent of row order. For example, `modA.Helper,
            // modB.(Declarations), modB.PrivateB, modB.PublicB` comes out in that order because
            // `(` sorts before letters.
            it->sort();
            out.insert(it.key(), it->join(QStringLiteral(", ")));
        }
        return out;
    }

    // Removed with the fixture, which ends each test.
    QTemporaryDir m_dir;
    QString m_errors;
};

// Covers case-insensitive lookup, shadowing by parameters, literals and comments, private
// visibility, qualified calls and manifest-declared dependencies in one generated library.
TEST_F(DependencyGenerator, NamesResolveTheWayTheLanguageSeesThem)
{
    // `ASSERT` stops the test before `Dependencies` opens a database that a refused run never
    // wrote, and the generator's errors are streamed into the failure message.
    ASSERT_TRUE(Generate({QStringLiteral("Attribute VB_Name = \"modA\"\n"
                                         "Option Explicit\n"
                                         "Private Const LIMIT As Long = 10\n\n"
                                         "Public Function UsesConst() As Long\n"
                                         "    UsesConst = limit\n"
                                         "End Function\n\n"
                                         "Public Function Shadows(ByVal Limit As Long) As Long\n"
                                         "    Dim s As String\n"
                                         "    s = \"LIMIT\" ' LIMIT\n"
                                         "    Shadows = Limit + Shadows(0)\n"
                                         "End Function\n\n"
                                         "Private Function Helper() As Long\n"
                                         "    Helper = 1\n"
                                         "End Function\n\n"
                                         "Public Function CallsB() As Long\n"
                                         "    CallsB = PublicB() + Helper()\n"
                                         "End Function\n\n"
                                         "Public Function Qualified() As Long\n"
                                         "    Qualified = modB.PublicB()\n"
                                         "End Function\n\n"
                                         "Public Function FromManifest() As Long\n"
                                         "End Function\n"),
                          QStringLiteral("Attribute VB_Name = \"modB\"\n"
                                         "Option Explicit\n"
                                         "Private Const LIMIT As Long = 20\n\n"
                                         "Public Function PublicB() As Long\n"
                                         "    PublicB = LIMIT + PrivateB()\n"
                                         "End Function\n\n"
                                         "Private Function PrivateB() As Long\n"
                                         "End Function\n\n"
                                         "Public Function Other() As Long\n"
                                         "End Function\n\n"
                                         "Public Function CallsHelper() As Long\n"
                                         "    CallsHelper = Helper()\n"
                                         "End Function\n")},
                         {{QStringLiteral("FromManifest"), QStringLiteral(", \"depends\": [\"modB.Other\"]")}}))
        << m_errors.toStdString();
    const QMap<QString, QString> expected = {
        {QStringLiteral("modA.UsesConst"), QStringLiteral("modA.(Declarations)")},
        // a parameter of the same name and the procedure's own name are no dependencies
        {QStringLiteral("modA.Shadows"), QString()},
        {QStringLiteral("modA.Helper"), QString()},
        // another module's private helper and declarations come along with its public procedure
        {QStringLiteral("modA.CallsB"),
         QStringLiteral("modA.Helper, modB.(Declarations), modB.PrivateB, modB.PublicB")},
        {QStringLiteral("modA.Qualified"), QStringLiteral("modB.(Declarations), modB.PrivateB, modB.PublicB")},
        {QStringLiteral("modA.FromManifest"), QStringLiteral("modB.Other")},
        // a module's own private names hide those of other modules
        {QStringLiteral("modB.PublicB"), QStringLiteral("modB.(Declarations), modB.PrivateB")},
        {QStringLiteral("modB.PrivateB"), QString()},
        {QStringLiteral("modB.Other"), QString()},
        // private procedures of other modules are out of sight
        {QStringLiteral("modB.CallsHelper"), QString()},
    };
    // Turns a map into one `key: value` line per entry in key order, so a mismatch shows as a
    // readable diff of the two texts.
    auto lines = [](const QMap<QString, QString>& map) {
        QString out;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out += it.key() + QStringLiteral(": ") + it.value() + QLatin1Char('\n');
        return out.toStdString();
    };
    // Compares the whole map, so a missing, extra or wrong procedure fails the test.
    EXPECT_EQ(lines(Dependencies()), lines(expected));
}

// `LIMIT` in modA and `Limit()` in modB are the same name once case is ignored, and both are
// public, so modC's use of it cannot be resolved.
TEST_F(DependencyGenerator, RefusesANameTwoModulesMakePublic)
{
    EXPECT_FALSE(Generate({QStringLiteral("Attribute VB_Name = \"modA\"\n"
                                          "Public Const LIMIT As Long = 10\n"),
                           QStringLiteral("Attribute VB_Name = \"modB\"\n"
                                          "Public Function Limit() As Long\n"
                                          "End Function\n"),
                           QStringLiteral("Attribute VB_Name = \"modC\"\n"
                                          "Public Function UsesLimit() As Long\n"
                                          "    UsesLimit = Limit\n"
                                          "End Function\n")}));
    // The message names the user as `module.procedure` and the name in lower case.
    EXPECT_TRUE(m_errors.contains(QStringLiteral("modC.UsesLimit uses limit"))) << m_errors.toStdString();
}

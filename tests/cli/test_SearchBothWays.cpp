// The command line's search and the window's search, for one table of criteria: the same items in the same order.
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "app/CRegistry.h"
#include "browse/frmQuarry.h"
#include "browse/ucQuarry.h"
#include "platform/ui/CModalRunner.h"
#include "search/frmSearch.h"
#include "search/ucQueryResults.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/DbEngine.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QProcess>
#include <QPushButton>

namespace
{
// One row of the table. args go to the command, and the other fields set the search dialog through
// Fill. The fields after text have defaults, so a brace-initialised row can stop after the last
// field it needs.
struct Criterion
{
    const char* name;
    QStringList args; // after "quarry search"
    QString text;
    bool code = false, description = false, example = false, notes = false, wholeWords = false;
    QString category = QString();
    QString createdBy = QString();
    QDate createdSince = QDate();
    QDate createdUntil = QDate();
};

// Runs the built command with DISPLAY and QT_QPA_PLATFORM removed from its environment, so it has
// no display settings to use. It waits up to 120000 ms, passes the exit code back through status
// and returns the first tab-separated field of each non-empty output line.
QStringList CommandLineKeys(const Criterion& c, int& status)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUARRY_EXE), QStringList{QStringLiteral("search")} + c.args);
    p.waitForFinished(120000);
    status = p.exitCode();
    QStringList keys;
    for (const QString& line :
         QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        keys << line.section(QLatin1Char('\t'), 0, 0);
    return keys;
}

// Sets every control the query reads, including unchecking the modified-by and modified-date
// filters that the criterion has no fields for, so each control has a known value.
void Fill(frmSearch& f, const Criterion& c)
{
    f.cboQuery->setEditText(c.text);
    f.chkCode->setChecked(c.code);
    f.chkDescription->setChecked(c.description);
    f.chkExample->setChecked(c.example);
    f.chkNotes->setChecked(c.notes);
    f.chkWholeWords->setChecked(c.wholeWords);
    // An empty category picks entry 0. A name not in the list makes findText return -1, and that
    // index leaves the combo with no current item.
    f.cboCategory->setCurrentIndex(c.category.isEmpty() ? 0 : f.cboCategory->findText(c.category));
    f.chkCreatedBy->setChecked(!c.createdBy.isEmpty());
    if (!c.createdBy.isEmpty())
        f.cboCreatedBy->setCurrentIndex(f.cboCreatedBy->findText(c.createdBy));
    f.chkModifiedBy->setChecked(false);
    f.chkModifyDate->setChecked(false);
    // The end date is applied only together with the start date; createdUntil is ignored when
    // createdSince is invalid.
    f.chkCreateDate->setChecked(c.createdSince.isValid());
    if (c.createdSince.isValid()) {
        f.dtpCreatedStart->setDate(c.createdSince);
        f.dtpCreatedEnd->setDate(c.createdUntil);
    }
}
} // namespace

class SearchBothWaysTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        COptions::Reset();
        LibraryFixture::SetUp();
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                                QStringLiteral("Ann"), CRegistry::KindText);
        auto ic = DbEngine::Instance().OpenDatabase(ICPath(), false, true, QStringLiteral(";PWD=") + GetICDBPassword());
        const qint32 strings = IdOf(*ic, QStringLiteral("Strings"));
        ic->Close();
        auto uc = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        Database& db = *uc;
        // The procedure Mine calls TrimNulls for the code criterion. Its notes, description and
        // creator hold quotes, a semicolon, a per cent and dashes, and the creator is passed whole
        // in the --created-by= form.
        const qint32 cat = AddRow(db, ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
        const qint32 mod = AddRow(db, ItemType::Module, QStringLiteral("modMine"), cat, false, cat, false, false);
        const qint32 mine = AddRow(db, ItemType::Procedure, QStringLiteral("Mine"), mod, false, cat, false, false,
                                   false, 1, QStringLiteral("Sub Mine()\r\n  TrimNulls s\r\nEnd Sub"));
        db.Execute(
            QStringLiteral("UPDATE tblItemDetails SET Notes = ?, Description = ?, CreatedBy = ?, DateCreated = ? "
                           "WHERE ItemID = ?"),
            {QStringLiteral("50% done; it's \"quoted\""), QStringLiteral("Mine's own helper"),
             QStringLiteral("O'Brien; --"), QDateTime(QDate(2025, 6, 1), QTime(12, 0)), mine});
        // CMine's Example is what the examples criterion finds. The members Go and GoOn let "go"
        // as a whole word and "go" as part of a word give different results.
        const qint32 cls = AddRow(db, ItemType::Class, QStringLiteral("CMine"), cat, false, cat, false, false);
        db.Execute(QStringLiteral("UPDATE tblItemDetails SET Example = ? WHERE ItemID = ?"),
                   {QStringLiteral("Dim c As New CMine"), cls});
        AddRow(db, ItemType::Member, QStringLiteral("Go"), cls, false, cat, false, false, false, 2,
               QStringLiteral("Public Sub Go()\r\nEnd Sub"));
        AddRow(db, ItemType::Member, QStringLiteral("GoOn"), cls, false, cat, false, false, false, 2,
               QStringLiteral("Public Sub GoOn()\r\nEnd Sub"));
        // A module under the built-in Strings category holds the oddly titled procedure for the
        // phrase, star and non-ASCII criteria, and TrimAll for the word "trim".
        const qint32 odd = AddRow(db, ItemType::Module, QStringLiteral("modOdd"), strings, true, strings, true, false);
        AddRow(db, ItemType::Procedure, QStringLiteral("Odd \"q\" 50% *;-- Größe"), odd, false, strings, true, false,
               false, 1, QStringLiteral("Sub Odd()\r\n' Größe\r\nEnd Sub"));
        AddRow(db, ItemType::Procedure, QStringLiteral("TrimAll"), odd, false, strings, true, false, false, 1,
               QStringLiteral("Sub TrimAll()\r\nEnd Sub"));
        uc->Close();
    }
    void TearDown() override
    {
        CModalRunner::SetScript({});
        window.reset();
        provider.reset();
        COptions::Reset();
        LibraryFixture::TearDown();
    }

    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<frmQuarry> window;
};

TEST_F(SearchBothWaysTest, TheCommandFindsWhatTheSearchDialogFinds)
{
    const auto words = [](const char* text) { return QString::fromUtf8(text); };
    Criterion criteria[] = {
        {"one word", {words("trim")}, words("trim")},
        {"OR", {words("trim OR mine")}, words("trim OR mine")},
        {"parentheses and NOT",
         {words("(trim"), words("OR"), words("count)"), words("AND NOT nulls")},
         words("(trim OR count) AND NOT nulls")},
        {"a phrase with a quote and a per cent", {words("\"q\" 50%")}, words("\"q\" 50%")},
        {"code", {words("--code"), words("trimnulls")}, words("trimnulls"), true},
        {"descriptions", {words("own"), words("--description")}, words("own"), false, true},
        {"notes", {words("done"), words("--notes")}, words("done"), false, false, false, true},
        {"examples", {words("new"), words("--example")}, words("new"), false, false, true},
        {"whole words", {words("go"), words("--whole-words")}, words("go"), false, false, false, false, true},
        {"parts of words", {words("go")}, words("go")},
        {"one category",
         {words("mod"), words("--category"), words("Strings")},
         words("mod"),
         false,
         false,
         false,
         false,
         false,
         words("Strings")},
        {"a creator",
         {words("m"), words("--created-by=O'Brien; --")},
         words("m"),
         false,
         false,
         false,
         false,
         false,
         QString(),
         words("O'Brien; --")},
        {"a range of days",
         {words("m"), words("--created-since"), words("2025-05-31"), words("--created-until"), words("2025-06-01")},
         words("m"),
         false,
         false,
         false,
         false,
         false,
         QString(),
         QString(),
         QDate(2025, 5, 31),
         QDate(2025, 6, 1)},
        {"a day range that misses",
         {words("m"), words("--created-since=2025-06-02"), words("--created-until=2025-12-31")},
         words("m"),
         false,
         false,
         false,
         false,
         false,
         QString(),
         QString(),
         QDate(2025, 6, 2),
         QDate(2025, 12, 31)},
        {"letters beyond ASCII", {words("--code"), words("größe")}, words("größe"), true},
        {"a star and a semicolon", {words("*;--")}, words("*;--")},
        {"nothing", {words("zzz")}, words("zzz")},
    };
    // The command first, with no library open here; then the window on the same files.
    QList<QStringList> fromCommand;
    QList<int> statuses;
    // Status starts at -1, so a criterion whose command never set it stands out.
    for (const Criterion& c : criteria) {
        int status = -1;
        fromCommand << CommandLineKeys(c, status);
        statuses << status;
    }

    // The prompter and window are created only after every command has finished.
    ScriptedPrompter prompter;
    provider = std::make_unique<CDataProvider>();
    window = std::make_unique<frmQuarry>(provider.get());
    window->show();
    const Criterion* current = nullptr;
    // Any dialog other than frmSearch, or a dialog opened while no criterion is current, is
    // rejected untouched.
    CModalRunner::SetScript([&current](QDialog& d) {
        auto* f = qobject_cast<frmSearch*>(&d);
        if (!f || !current)
            return int(QDialog::Rejected);
        Fill(*f, *current);
        f->cmdQuery->click();
        return d.result();
    });
    int found = 0;
    for (qsizetype i = 0; i < qsizetype(std::size(criteria)); ++i) {
        current = &criteria[i];
        // Each trigger opens the search dialog for the current criterion, and the keys are then
        // read from the results view in its displayed order.
        window->MenuItem(52)->trigger();
        ucQueryResults* results = window->Central()->QueryResults();
        QStringList keys;
        for (int row = 0; row < results->Count(); ++row)
            keys << results->Key(row);
        EXPECT_EQ(fromCommand.at(i), keys) << criteria[i].name;
        // The command exits with 1 when it finds nothing and 0 otherwise.
        EXPECT_EQ(statuses.at(i), keys.isEmpty() ? 1 : 0) << criteria[i].name;
        found += int(!keys.isEmpty());
    }
    // The table is worth something only when most criteria find things.
    EXPECT_GE(found, int(std::size(criteria)) - 3);
}

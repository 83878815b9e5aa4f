/*
 * Drives the main window, the search and bookmark dialogs, and the result, bookmark and quick-find
 * panes as a user would. Every dialog shown through CModalRunner goes to DialogScript, which
 * records its caption and runs the next queued step on it. A test therefore queues its steps
 * before it triggers the command that opens the dialog. Message boxes go to the ScriptedPrompter
 * member, whose recorded messages the tests check and whose queued answers reply to questions. The
 * fixture sets the user name Ann, creates a CDataProvider and looks up the keys of built-in items.
 * The window is made only when first used, so items added before that appear in it.
 */
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "app/CRegistry.h"
#include "app/CResourceFile.h"
#include "browse/frmQuarry.h"
#include "browse/ucDetailPane.h"
#include "browse/ucItems.h"
#include "browse/ucQuarry.h"
#include "platform/frmHelp.h"
#include "platform/ui/CModalRunner.h"
#include "search/CQueryHistory.h"
#include "search/frmBookMark.h"
#include "search/frmSearch.h"
#include "search/modBookMarkKeys.h"
#include "search/ucBookMark.h"
#include "search/ucQueryResults.h"
#include "search/ucQuickFind.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace
{
using Step = std::function<int(QDialog&)>;

// Drives the dialogs shown through the modal runner, one step per dialog, and notes what was shown.
struct DialogScript
{
    // Steps are taken in order, one for each dialog shown.
    QList<Step> steps;
    // Receives every dialog's title, even that of a dialog that finds no step left.
    QStringList captions;
    int Run(QDialog& dialog)
    {
        captions << dialog.windowTitle();
        // With no step queued, the dialog is answered Rejected without being touched.
        if (steps.isEmpty())
            return QDialog::Rejected;
        return steps.takeFirst()(dialog);
    }
};

// Types the words into the search dialog, lets adjust set the rest, and presses Search.
Step SearchFor(const QString& text, std::function<void(frmSearch&)> adjust = {})
{
    // Any dialog other than frmSearch is rejected. adjust runs after the text is typed and before
    // Search is clicked, so its changes are part of the search. The step returns whatever result
    // the click left on the dialog.
    return [text, adjust](QDialog& d) {
        auto* f = qobject_cast<frmSearch*>(&d);
        if (!f)
            return int(QDialog::Rejected);
        f->cboQuery->setEditText(text);
        if (adjust)
            adjust(*f);
        f->cmdQuery->click();
        return d.result();
    };
}

Step NameBookMark(const QString& title, const QString& note, QStringList* presets = nullptr)
{
    // If presets is given, the title and note the dialog opened with are appended before they are
    // overwritten.
    return [title, note, presets](QDialog& d) {
        auto* b = qobject_cast<frmBookMark*>(&d);
        if (!b)
            return int(QDialog::Rejected);
        if (presets)
            *presets << b->Title() << b->Note();
        b->txtItemTitle->setText(title);
        b->txtNote->setText(note);
        b->cmdOK->click();
        return d.result();
    };
}

// A column's texts, top to bottom, joined by "|".
std::string Texts(QTreeWidget* list, int column)
{
    // Two rows in the category column, for example, give Strings|Strings.
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts.join(QLatin1Char('|')).toStdString();
}
} // namespace

class SearchUiTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        // Options are reset before the library is set up and again in TearDown, so no test sees
        // another test's options.
        COptions::Reset();
        LibraryFixture::SetUp();
        // Bookmarks are stored and read back for the user name set here, Ann.
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                                QStringLiteral("Ann"), CRegistry::KindText);
        provider = std::make_unique<CDataProvider>();
        Database& ic = *provider->InternalDatabase();
        // trim and count are keys of built-in items, made with true as MakeKey's second argument.
        // strings is the index of the built-in Strings category, under which user modules are
        // filed.
        trim = MakeKey(IdOf(ic, QStringLiteral("TrimNulls")), true);
        count = MakeKey(IdOf(ic, QStringLiteral("CountChars")), true);
        strings = GetIndex(MakeKey(IdOf(ic, QStringLiteral("Strings")), true));
        // Sends every modal dialog to script until TearDown clears the hook.
        CModalRunner::SetScript([this](QDialog& d) { return script.Run(d); });
    }
    void TearDown() override
    {
        // The hook is cleared first, then the window is destroyed before the provider it was built
        // with.
        CModalRunner::SetScript({});
        window.reset();
        provider.reset();
        COptions::Reset();
        LibraryFixture::TearDown();
    }
    frmQuarry& Window()
    {
        // The window is made on first use, so items added before that are in the tree it loads.
        if (!window) {
            window = std::make_unique<frmQuarry>(provider.get());
            window->show();
        }
        return *window;
    }
    ucQuarry& Central() { return *Window().Central(); }
    // A user module with one procedure under the built-in category; made before the window loads its tree.
    QString AddUserProcedure(const QString& title, const QString& module = QStringLiteral("modMine"))
    {
        Database& uc = *provider->UserDatabase();
        // Reuses the module when it exists, since IdOf gives a negative id otherwise. The
        // procedure's key is made with false as MakeKey's second argument, unlike the built-in
        // keys in SetUp.
        qint32 mod = IdOf(uc, module);
        if (mod < 0)
            mod = AddRow(uc, ItemType::Module, module, strings, true, strings, true, false);
        return MakeKey(AddRow(uc, ItemType::Procedure, title, mod, false, strings, true, false, false, 1,
                              QStringLiteral("Sub ") + title + QStringLiteral("()\r\nEnd Sub")),
                       false);
    }
    QStringList StoredBookMarks()
    {
        QStringList keys;
        // Ann's stored bookmark keys, sorted so that the order of storage does not matter.
        auto rs = provider->UserBookMarks(QStringLiteral("Ann"));
        if (!rs->Eof())
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                keys << rs->Field(QStringLiteral("Key")).toString();
        keys.sort();
        return keys;
    }
    QStringList SortedListKeys()
    {
        // The keys the bookmark pane shows, sorted so they can be compared with StoredBookMarks.
        QStringList keys = Central().BookMarks()->Keys();
        keys.sort();
        return keys;
    }
    // Deletes the bookmark of key with the Delete key, answering the question.
    void DeleteWithKey(const QString& key, int answer)
    {
        // The answer is queued before the key press because the confirmation is asked while the
        // key is handled. Focus is set first so that the Delete key reaches the list.
        ucBookMark* marks = Central().BookMarks();
        ASSERT_TRUE(marks->SelectKey(key));
        prompter.answers << answer;
        marks->List()->setFocus();
        QTest::keyClick(marks->List(), Qt::Key_Delete);
    }

    ScriptedPrompter prompter;
    DialogScript script;
    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<frmQuarry> window;
    QString trim, count;
    qint32 strings = -1;
};

TEST_F(SearchUiTest, SearchFillsTheResultsAndAClickedResultIsShown)
{
    const QString mine = AddUserProcedure(QStringLiteral("TrimSpaces"));
    frmQuarry& w = Window();
    // Menu item 52 carries the Find shortcut and, as the caption check shows, opens the Search
    // dialog once for each trigger.
    EXPECT_EQ(w.MenuItem(52)->shortcut(), QKeySequence(QKeySequence::Find));
    script.steps << SearchFor(QStringLiteral("trim"));
    w.MenuItem(52)->trigger();
    ASSERT_EQ(script.captions, QStringList({QStringLiteral("Search")}));

    ucQueryResults* results = Central().QueryResults();
    QTreeWidget* list = results->List();
    EXPECT_EQ(results->CriteriaLabel()->text(), QStringLiteral("trim"));
    // Sorted by category, then as found: the built-in item before the user one.
    EXPECT_EQ(Texts(list, 0), "Strings|Strings");
    EXPECT_EQ(Texts(list, 1), "modStrings.TrimNulls|modMine.TrimSpaces");
    // The result keys are the built-in trim and the user procedure. The first row is current, with
    // the results page (index 0) in front.
    EXPECT_EQ(results->Key(0), trim);
    EXPECT_EQ(results->Key(1), mine);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_EQ(Central().Operations()->currentIndex(), 0);
    // The status panel splits the count between the built-in library and the user library.
    EXPECT_EQ(w.StatusPanel(4)->text(), QStringLiteral("2 items found (1 Adlar Code, 1 User Code)"));
    EXPECT_TRUE(prompter.messages.isEmpty());

    // A click on the user result shows it.
    const QRect row = list->visualItemRect(list->topLevelItem(1));
    // The click goes to the row's centre through the viewport, as a user's click would.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(Central().KeyOnShow(), mine);
    EXPECT_EQ(Central().SelectedKey(), mine);
    EXPECT_EQ(Central().DetailPane()->Title(), QStringLiteral("TrimSpaces"));

    // The toolbar button runs the same command; a member shows its class, a dot and its title.
    script.steps << SearchFor(QStringLiteral("append"));
    // Button 14 opens the same dialog, which takes the next queued step.
    w.Button(14)->trigger();
    EXPECT_EQ(Texts(list, 1), "CBuilder.Append");
    EXPECT_EQ(w.StatusPanel(4)->text(), QStringLiteral("1 item found (1 Adlar Code, 0 User Code)"));

    // Nothing found: said once, and the list and the count are empty.
    script.steps << SearchFor(QStringLiteral("zzz"));
    w.MenuItem(52)->trigger();
    // Nothing found gives a single message and clears the previous results.
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text, QStringLiteral("Query Criteria returned no results."));
    EXPECT_EQ(prompter.messages.first().title, CResourceFile::Instance().strLongAppName());
    EXPECT_EQ(results->Count(), 0);
    EXPECT_EQ(w.StatusPanel(4)->text(), QString());
}

TEST_F(SearchUiTest, EmptyCriteriaAreRefusedAndTheDialogStaysOpen)
{
    bool stillOpen = false;
    // Blanks alone count as empty criteria. The step clicks Search, sees the dialog still visible
    // with OK false, and then cancels it. The earlier criteria label stays, and no history subkey
    // is written.
    script.steps << [&stillOpen](QDialog& d) {
        auto& f = static_cast<frmSearch&>(d);
        f.cboQuery->setEditText(QStringLiteral("   "));
        f.cmdQuery->click();
        stillOpen = f.isVisible() && !f.OK();
        f.cmdCancel->click();
        return d.result();
    };
    Window().MenuItem(52)->trigger();
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text, QStringLiteral("You must enter criteria before searching"));
    EXPECT_EQ(prompter.messages.first().title, CResourceFile::Instance().strLongAppName());
    EXPECT_EQ(Central().QueryResults()->CriteriaLabel()->text(), QStringLiteral("<none defined>"));
    EXPECT_TRUE(CRegistry().EnumerateSubKeys(CQueryHistory::RegistryKey()).isEmpty());
}

TEST_F(SearchUiTest, HistoryKeepsEachSearchOnceNewestFirstAndCompletesAsYouType)
{
    // Three searches: ALPHA, equal to Alpha but for letter case, replaces it at the top, leaving
    // ALPHA and then beta.
    for (const char* text : {"Alpha", "beta", "ALPHA"}) {
        script.steps << SearchFor(QString::fromLatin1(text));
        Window().MenuItem(52)->trigger();
    }
    CQueryHistory stored;
    stored.Load();
    EXPECT_EQ(stored.Entries(), QStringList({QStringLiteral("ALPHA"), QStringLiteral("beta")}));

    // The next dialog offers them, the newest chosen, and completes typed text from them.
    QStringList offered;
    QString current, completed, selected, afterMiss;
    // The step reads the offered entries and the current text, then types into the combo's line
    // edit to watch completion.
    script.steps << [&](QDialog& d) {
        auto& f = static_cast<frmSearch&>(d);
        for (int i = 0; i < f.cboQuery->count(); ++i)
            offered << f.cboQuery->itemText(i);
        current = f.cboQuery->currentText();
        QLineEdit* edit = f.cboQuery->lineEdit();
        edit->clear();
        // B completes to beta with the added eta selected, so further typing replaces it.
        QTest::keyClicks(edit, QStringLiteral("B"));
        completed = edit->text();
        selected = edit->selectedText();
        edit->clear();
        // After a and l the text is completed to ALPHA, its letters taking the entry's case, and x
        // replaces the selected rest, leaving ALx.
        QTest::keyClicks(edit, QStringLiteral("alx"));
        afterMiss = edit->text();
        f.cmdCancel->click();
        return d.result();
    };
    Window().MenuItem(52)->trigger();
    EXPECT_EQ(offered, QStringList({QStringLiteral("ALPHA"), QStringLiteral("beta")}));
    EXPECT_EQ(current, QStringLiteral("ALPHA"));
    EXPECT_EQ(completed, QStringLiteral("beta"));
    EXPECT_EQ(selected, QStringLiteral("eta"));
    EXPECT_EQ(afterMiss, QStringLiteral("ALx")) << "completed to ALPHA at a and l, then x typed over the rest";

    // 25 remembered searches and one more: 21 are kept.
    CQueryHistory many;
    QStringList entries;
    for (int i = 0; i < 25; ++i)
        entries << QStringLiteral("query %1").arg(i);
    // 25 saved entries plus one search: the newest is kept together with query 0 to query 19, 21
    // in all.
    many.SetEntries(entries);
    many.Save();
    script.steps << SearchFor(QStringLiteral("newest"));
    Window().MenuItem(52)->trigger();
    stored.Load();
    ASSERT_EQ(stored.Entries().size(), 21);
    EXPECT_EQ(stored.Entries().first(), QStringLiteral("newest"));
    EXPECT_EQ(stored.Entries().last(), QStringLiteral("query 19"));
}

TEST_F(SearchUiTest, ChoicesAreRememberedAndTheDatesStartAsTheLastFourMonths)
{
    // The first dialog changes the choices and searches, and the second only reads what it opens
    // with. Every choice comes back except the start date, which opens four months before today.
    // The chosen start date is still written under the dialog's settings key in M/d/yyyy form.
    script.steps << SearchFor(QStringLiteral("trim"), [](frmSearch& f) {
        f.chkCode->setChecked(false);
        f.chkExample->setChecked(true);
        f.chkWholeWords->setChecked(true);
        f.chkCreateDate->setChecked(true);
        f.cboCategory->setCurrentIndex(1);
        f.dtpCreatedStart->setDate(QDate(2020, 5, 6));
    });
    Window().MenuItem(52)->trigger();
    const QDate today = QDate::currentDate();
    bool code = true, example = false, whole = false, created = false;
    int category = -1;
    QDate start, end;
    QStringList fields;
    script.steps << [&](QDialog& d) {
        auto& f = static_cast<frmSearch&>(d);
        code = f.chkCode->isChecked();
        example = f.chkExample->isChecked();
        whole = f.chkWholeWords->isChecked();
        created = f.chkCreateDate->isChecked();
        category = f.cboCategory->currentIndex();
        start = f.dtpCreatedStart->date();
        end = f.dtpCreatedEnd->date();
        // GetFields puts Title first, then the fields of the checked boxes. Code is off here, so
        // Example and Description follow.
        fields = f.GetFields();
        f.cmdCancel->click();
        return d.result();
    };
    Window().MenuItem(52)->trigger();
    EXPECT_FALSE(code);
    EXPECT_TRUE(example);
    EXPECT_TRUE(whole);
    EXPECT_TRUE(created);
    EXPECT_EQ(category, 1);
    EXPECT_EQ(start, today.addMonths(-4));
    EXPECT_EQ(end, today);
    EXPECT_EQ(fields,
              QStringList({QStringLiteral("Title"), QStringLiteral("[Example]"), QStringLiteral("[Description]")}));
    EXPECT_EQ(CRegistry().GetKeyValue(QuarryRootKey() + QStringLiteral("\\FormSettings\\frmSearch"),
                                      QStringLiteral("CreatedStart")),
              QVariant(QStringLiteral("5/6/2020")));
}

TEST_F(SearchUiTest, TheViewDecidesWhichLibrariesAreSearchedAndWhichFiltersAreOn)
{
    const QString mine = AddUserProcedure(QStringLiteral("TrimSpaces"));
    // Each code-base view is tried in turn. View 0 finds only the built-in trim and disables the
    // twelve user-library controls. View 1 finds only the user procedure. View 2 finds both, with
    // the controls on. The Code and Description boxes stay enabled in every view.
    struct Case
    {
        int codeBase;
        bool userControls;
        QString keys;
    } cases[] = {{0, false, trim}, {1, true, mine}, {2, true, trim + QLatin1Char('|') + mine}};
    for (const Case& c : cases) {
        Window().ShowCodeBase(c.codeBase);
        QList<bool> enabled;
        // The step fills enabled while the dialog is open, so enabled is read only after the
        // trigger returns.
        script.steps << SearchFor(QStringLiteral("trim"), [&enabled](frmSearch& f) {
            for (QWidget* w :
                 std::initializer_list<QWidget*>{f.fraAdvanced, f.chkCreatedBy, f.cboCreatedBy, f.chkModifiedBy,
                                                 f.cboModifiedBy, f.chkCreateDate, f.dtpCreatedStart, f.dtpCreatedEnd,
                                                 f.chkModifyDate, f.dtpModifiedStart, f.dtpModifiedEnd, f.chkNotes})
                enabled << w->isEnabled();
            enabled << f.chkCode->isEnabled() << f.chkDescription->isEnabled();
        });
        Window().MenuItem(52)->trigger();
        // The first twelve values are the user-library controls. Values 12 and 13 are the Code and
        // Description boxes.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(enabled.value(i), c.userControls) << "view " << c.codeBase << ", control " << i;
        EXPECT_TRUE(enabled.value(12) && enabled.value(13)) << "the field boxes for every library";
        QStringList keys;
        for (int i = 0; i < Central().QueryResults()->Count(); ++i)
            keys << Central().QueryResults()->Key(i);
        EXPECT_EQ(keys.join(QLatin1Char('|')), c.keys) << "view " << c.codeBase;
    }
}

TEST_F(SearchUiTest, DateRangesIncludeTheWholeEndDayAndNamesFilter)
{
    const QString mine = AddUserProcedure(QStringLiteral("TrimLate"));
    const QDate today = QDate::currentDate();
    // The user procedure is moved to 23:59:59.900 today and credited to Bo, so a range finds it
    // only if its end bound covers the whole end day.
    provider->UserDatabase()->Execute(
        QStringLiteral("UPDATE tblItemDetails SET DateCreated = ?, CreatedBy = 'Bo' WHERE ItemID = ?"),
        {QDateTime(today, QTime(23, 59, 59, 900)), GetIndex(mine)});
    QString endBound;
    QStringList names;
    script.steps << SearchFor(QStringLiteral("trim"), [&](frmSearch& f) {
        f.chkCreateDate->setChecked(true);
        f.dtpCreatedStart->setDate(today);
        f.dtpCreatedEnd->setDate(today);
        for (int i = 0; i < f.cboCreatedBy->count(); ++i)
            names << f.cboCreatedBy->itemText(i);
        f.chkCreatedBy->setChecked(true);
        f.cboCreatedBy->setCurrentIndex(f.cboCreatedBy->findText(QStringLiteral("Bo")));
        // CreatedEnd gives the day after the chosen end date in C-locale M/d/yyyy form, so an item
        // at the last moment of the end day still falls before the bound.
        endBound = f.CreatedEnd();
    });
    // View 1 is chosen after the step is queued but before the dialog opens. The dialog then lists
    // the user library's creators, which here is only Bo.
    Window().ShowCodeBase(1);
    Window().MenuItem(52)->trigger();
    EXPECT_EQ(names, QStringList({QStringLiteral("Bo")}));
    EXPECT_EQ(endBound, QLocale::c().toString(today.addDays(1), QStringLiteral("M/d/yyyy")));
    ASSERT_EQ(Central().QueryResults()->Count(), 1);
    EXPECT_EQ(Central().QueryResults()->Key(0), mine);

    // The day before is outside the range.
    script.steps << SearchFor(QStringLiteral("trim"), [&](frmSearch& f) {
        f.chkCreateDate->setChecked(true);
        f.dtpCreatedStart->setDate(today.addDays(-3));
        f.dtpCreatedEnd->setDate(today.addDays(-1));
    });
    Window().MenuItem(52)->trigger();
    EXPECT_EQ(Central().QueryResults()->Count(), 0);
}

TEST_F(SearchUiTest, ResultsSortAscendingByTheClickedColumnAndASecondClickWaits)
{
    // The results pane is used on its own here. A query on the title field with CodeBase 0 gives
    // five rows.
    ucQueryResults results(provider.get());
    results.resize(600, 300);
    results.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&results));
    CSearchRun::Criteria criteria;
    criteria.Fields = {QStringLiteral("Title")};
    criteria.SearchText = QStringLiteral("trim or count or append or strings");
    criteria.CodeBase = 0;
    ASSERT_TRUE(results.ExecuteQuery(criteria));
    QTreeWidget* list = results.List();
    QHeaderView* header = list->header();
    ASSERT_EQ(results.Count(), 5);
    // Two clicks on the header of column 1 both leave the rows ascending, so a second click does
    // not reverse the order.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        EXPECT_EQ(Texts(list, 1), "CBuilder.Append|modStrings|modStrings.CountChars|modStrings.TrimNulls|Strings")
            << "click " << click;
    }

    // A click arriving while the first is handled is ignored.
    QStringList selected;
    QObject::connect(&results, &ucQueryResults::Selected, &results,
                     [&selected](const QString& key) { selected << key; });
    const QPoint second = list->visualItemRect(list->topLevelItem(1)).center();
    // The press and release are posted, not sent, so they are still queued when ItemClick is
    // called for row 0. After it returns, only row 0's key has been selected and Busy is false.
    QCoreApplication::postEvent(list->viewport(),
                                new QMouseEvent(QEvent::MouseButtonPress, second, list->viewport()->mapToGlobal(second),
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(list->viewport(), new QMouseEvent(QEvent::MouseButtonRelease, second,
                                                                  list->viewport()->mapToGlobal(second), Qt::LeftButton,
                                                                  Qt::NoButton, Qt::NoModifier));
    results.ItemClick(list->topLevelItem(0));
    EXPECT_EQ(selected, QStringList({results.Key(0)}));
    EXPECT_FALSE(results.Busy());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(selected, QStringList({results.Key(0), results.Key(1)})) << "once the first is done, clicks count again";
}

TEST_F(SearchUiTest, ColumnWidthsAreRemembered)
{
    {
        // Once the block's panes are gone, their widths are stored, and new panes read them back.
        // The stored value names count columns from 1: column 1 is stored as Column2 and column 0
        // as Column1.
        ucQueryResults results(provider.get());
        results.List()->setColumnWidth(1, 277);
        ucBookMark marks(provider.get());
        marks.List()->setColumnWidth(0, 188);
    }
    ucQueryResults results(provider.get());
    EXPECT_EQ(results.List()->columnWidth(1), 277);
    ucBookMark marks(provider.get());
    EXPECT_EQ(marks.List()->columnWidth(0), 188);
    EXPECT_EQ(CRegistry().GetKeyValue(ucQueryResults::RegistryKey(), QStringLiteral("Column2")).toInt(), 277);
    EXPECT_EQ(CRegistry().GetKeyValue(ucBookMark::RegistryKey(), QStringLiteral("Column1")).toInt(), 188);
}

TEST_F(SearchUiTest, BookMarkLettersAreGivenInOrderAndReusedAfterADelete)
{
    // The add and delete steps check the pane's list and Ann's stored bookmarks after each step. a
    // and b are given, deleting a frees it, the next add takes a again, and the one after that
    // takes c.
    const QString mine = AddUserProcedure(QStringLiteral("TrimSpaces"));
    // Selects the user procedure so that the new-bookmark command applies to it.
    Central().SyncToCategoryKey(mine, true);
    // key is empty when GetIndex of mine is not positive.
    const QString key = GetIndex(mine) > 0 ? mine : QString();
    QStringList presets;
    struct Step
    {
        const char* action;
        QStringList listAfter; // the bookmark keys on the item, in the list and in the store
    };
    const QString a = QStringLiteral("a") + key, b = QStringLiteral("b") + key, c = QStringLiteral("c") + key;
    const Step steps[] = {{"add", {a}}, {"add", {a, b}}, {"delete a", {b}}, {"add", {a, b}}, {"add", {a, b, c}}};
    for (const Step& step : steps) {
        if (QString::fromLatin1(step.action) == QLatin1String("add")) {
            script.steps << NameBookMark(QStringLiteral("Spaces"), QStringLiteral("trims them"), &presets);
            // Menu item 23 opens the New Bookmark dialog, as the caption check below shows.
            Window().MenuItem(23)->trigger();
        } else {
            DeleteWithKey(a, Msg::Yes);
        }
        EXPECT_EQ(SortedListKeys(), step.listAfter) << step.action;
        EXPECT_EQ(StoredBookMarks(), step.listAfter) << step.action;
    }
    EXPECT_EQ(script.captions.first(), QStringLiteral("New Bookmark"));
    // The window starts with the item's title and description.
    EXPECT_EQ(presets.mid(0, 2), QStringList({QStringLiteral("TrimSpaces"), QString()}));
    EXPECT_EQ(Central().Operations()->currentIndex(), 1) << "the bookmarks come to the front";
    // The one message is the confirmation of the single delete; adds ask nothing.
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text, QStringLiteral("Are you sure you want to delete this bookmark?"));

    // Answering No keeps it.
    DeleteWithKey(b, Msg::No);
    EXPECT_EQ(StoredBookMarks(), QStringList({a, b, c}));
}

TEST_F(SearchUiTest, The53rdBookMarkOfAnItemIsRefusedAndOtherItemsAreUnaffected)
{
    // One bookmark goes on trim and 52 on the user procedure. A 53rd on the procedure is refused
    // with a message and stores nothing. trim's next bookmark still gets b, because its first
    // bookmark took a.
    const QString mine = AddUserProcedure(QStringLiteral("TrimSpaces"));
    Window();
    ucBookMark* marks = Central().BookMarks();
    // AddItem adds a bookmark directly, without a dialog.
    ASSERT_TRUE(marks->AddItem(QStringLiteral("other"), trim, QString()));
    for (int i = 0; i < 52; ++i)
        ASSERT_TRUE(marks->AddItem(QStringLiteral("mark %1").arg(i), mine, QString())) << i;
    Central().SyncToCategoryKey(mine, true);
    script.steps << NameBookMark(QStringLiteral("one too many"), QString());
    // Button 30 runs the new-bookmark command for the selected procedure.
    Window().Button(30)->trigger();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text,
              QStringLiteral("Cannot add bookmark. Too many bookmarks already added on this item."));
    EXPECT_EQ(StoredBookMarks().size(), 53);
    EXPECT_EQ(marks->Keys().size(), 53);
    // The item's 52nd bookmark took Z, the last letter.
    EXPECT_TRUE(StoredBookMarks().contains(QStringLiteral("Z") + mine));
    // Another item still gets its next letter.
    ASSERT_TRUE(marks->AddItem(QStringLiteral("again"), trim, QString()));
    EXPECT_TRUE(StoredBookMarks().contains(QStringLiteral("b") + trim));
}

TEST_F(SearchUiTest, ClickingABookMarkShowsItsItemSwitchingTheViewWhenItIsHidden)
{
    // Bo's bookmark is not listed for Ann. In view 0, which holds only the built-in library, a
    // click on the user item's bookmark switches the window to view 2 and shows the item.
    const QString mine = AddUserProcedure(QStringLiteral("TrimSpaces"));
    provider->AddUserBookMark(QStringLiteral("Ann"), QStringLiteral("a") + mine, QStringLiteral("Mine"), QString());
    provider->AddUserBookMark(QStringLiteral("Bo"), QStringLiteral("a") + trim, QStringLiteral("Bo's"), QString());
    Window().ShowCodeBase(0);
    ucBookMark* marks = Central().BookMarks();
    EXPECT_EQ(marks->Keys(), QStringList({QStringLiteral("a") + mine})) << "only this user's bookmarks";
    // Brings the bookmarks page to the front before the click.
    Window().ShowOperationsView(1);
    QTreeWidget* list = marks->List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    EXPECT_EQ(Window().CodeBase(), 2);
    EXPECT_EQ(Central().KeyOnShow(), mine);
    EXPECT_EQ(Central().SelectedKey(), mine);
}

TEST_F(SearchUiTest, TheBookMarksPageIsMadeWhenFirstShownInTheOptionsFontWithTheUsersMarks)
{
    // The bookmarks page does not exist while page 0 is shown. Showing page 1 makes it with the
    // options' bookmark font size and Ann's bookmark, and BookMarks() then returns that same pane.
    provider->AddUserBookMark(QStringLiteral("Ann"), QStringLiteral("a") + trim, QStringLiteral("Trim"), QString());
    COptions::FontDescription font;
    // The font family is taken from the system's fonts; only the size is checked.
    font.FontName = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    font.FontSize = 15;
    COptions::Instance().SetFontBookmarks(font);
    Window().ShowOperationsView(0);
    EXPECT_EQ(Central().Operations()->findChild<ucBookMark*>(), nullptr) << "a hidden page is not made at start";

    Window().ShowOperationsView(1);
    ucBookMark* made = Central().Operations()->findChild<ucBookMark*>();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(Central().BookMarks(), made) << "made once";
    EXPECT_EQ(made->List()->font().pointSize(), 15);
    EXPECT_EQ(made->Keys(), QStringList({QStringLiteral("a") + trim}));
    EXPECT_EQ(made->List()->headerItem()->text(0), CResourceFile::Instance().strTitle());
    // A click on one of its marks shows the item, as from a page made at start.
    Window().ShowCodeBase(2);
    QTreeWidget* list = made->List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    EXPECT_EQ(Central().KeyOnShow(), trim);
}

TEST_F(SearchUiTest, EditingABookMarkChangesItsTitleAndNoteButNeverItsKey)
{
    // Menu item 24 opens Edit Bookmark with the stored title and note. An empty title is refused
    // with a message while the dialog stays open. The step then sets new texts and presses OK. The
    // title and note change in the pane and in the store, quotes included, while the key stays a
    // followed by trim.
    Window();
    ucBookMark* marks = Central().BookMarks();
    ASSERT_TRUE(marks->AddItem(QStringLiteral("Trim"), trim, QStringLiteral("old note")));
    Window().ShowOperationsView(1);
    QStringList presets;
    bool refusedEmpty = false;
    script.steps << [&](QDialog& d) {
        auto& f = static_cast<frmBookMark&>(d);
        presets << f.Title() << f.Note();
        f.txtItemTitle->clear();
        f.cmdOK->click();
        // Read right after the refused OK, when the dialog is still visible and OK is false.
        refusedEmpty = f.isVisible() && !f.OK();
        return NameBookMark(QStringLiteral("Trim \"nulls\""), QStringLiteral("new note"))(d);
    };
    Window().MenuItem(24)->trigger();
    EXPECT_EQ(script.captions, QStringList({QStringLiteral("Edit Bookmark")}));
    EXPECT_EQ(presets, QStringList({QStringLiteral("Trim"), QStringLiteral("old note")}));
    EXPECT_TRUE(refusedEmpty);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text, QStringLiteral("You must enter a name"));
    EXPECT_EQ(Texts(marks->List(), 0), "Trim \"nulls\"");
    EXPECT_EQ(Texts(marks->List(), 1), "new note");
    auto rs = provider->UserBookMarks(QStringLiteral("Ann"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field(QStringLiteral("Key")).toString(), QStringLiteral("a") + trim);
    EXPECT_EQ(rs->Field(QStringLiteral("Title")).toString(), QStringLiteral("Trim \"nulls\""));
    EXPECT_EQ(rs->Field(QStringLiteral("Note")).toString(), QStringLiteral("new note"));

    // Cancel changes nothing.
    script.steps << [](QDialog& d) {
        auto& f = static_cast<frmBookMark&>(d);
        f.txtItemTitle->setText(QStringLiteral("ignored"));
        f.cmdCancel->click();
        return d.result();
    };
    // EditItem opens the same dialog directly; after Cancel the title is unchanged.
    marks->EditItem();
    EXPECT_EQ(Texts(marks->List(), 0), "Trim \"nulls\"");
}

TEST_F(SearchUiTest, BookMarkCommandsFollowTheSelectionAndTheMenu)
{
    frmQuarry& w = Window();
    ucBookMark* marks = Central().BookMarks();
    // Gives the enabled state of menu items 24 and 25 and buttons 31 and 32, in that order. All
    // four are on only while the bookmarks page is shown and a bookmark is selected.
    auto commandsOn = [&w]() {
        return QList<bool>{w.MenuItem(24)->isEnabled(), w.MenuItem(25)->isEnabled(), w.Button(31)->isEnabled(),
                           w.Button(32)->isEnabled()};
    };
    const QList<bool> on{true, true, true, true}, off{false, false, false, false};
    w.ShowOperationsView(1);
    EXPECT_EQ(commandsOn(), off) << "no bookmarks";
    ASSERT_TRUE(marks->AddItem(QStringLiteral("Trim"), trim, QString()));
    // Adding a bookmark selects it, which turns all four commands on.
    EXPECT_EQ(commandsOn(), on) << "the new bookmark is selected";
    w.ShowOperationsView(0);
    EXPECT_EQ(commandsOn(), off) << "the bookmarks are not on show";
    w.ShowOperationsView(1);
    marks->List()->clearSelection();
    EXPECT_EQ(commandsOn(), off) << "nothing selected";

    // The list's own menu: edit and delete only with a selection; New raises the command of the main window.
    marks->ShowContextMenu(QPoint(0, 0));
    EXPECT_TRUE(marks->MenuItem(ucBookMark::MenuAdd)->isEnabled());
    EXPECT_FALSE(marks->MenuItem(ucBookMark::MenuEdit)->isEnabled());
    EXPECT_FALSE(marks->MenuItem(ucBookMark::MenuDelete)->isEnabled());
    marks->ContextMenu()->hide();
    marks->SelectKey(QStringLiteral("a") + trim);
    marks->ShowContextMenu(QPoint(0, 0));
    EXPECT_TRUE(marks->MenuItem(ucBookMark::MenuEdit)->isEnabled());
    marks->ContextMenu()->hide();
    // With count selected in the tree, the menu's Add runs the new-bookmark command for that item,
    // which takes the letter a.
    Central().SyncToCategoryKey(count, true);
    script.steps << NameBookMark(QStringLiteral("Count"), QString());
    marks->MenuItem(ucBookMark::MenuAdd)->trigger();
    QStringList both{QStringLiteral("a") + count, QStringLiteral("a") + trim};
    both.sort();
    EXPECT_EQ(StoredBookMarks(), both);
    // Yes is queued before the menu's Delete asks its question.
    prompter.answers << Msg::Yes;
    marks->SelectKey(QStringLiteral("a") + count);
    marks->MenuItem(ucBookMark::MenuDelete)->trigger();
    EXPECT_EQ(StoredBookMarks(), QStringList({QStringLiteral("a") + trim}));
}

TEST_F(SearchUiTest, QuickFindListsTitlesAsTypedAndShowsTheChosenItem)
{
    const QString mine = AddUserProcedure(QStringLiteral("Trim"));
    frmQuarry& w = Window();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ucQuickFind* find = w.QuickFind();
    ASSERT_NE(find, nullptr);
    // Ctrl+K on the main window puts the focus in quick find. Typing then lists matching titles in
    // a popup, user items alongside built-in ones.
    QTest::keyClick(&w, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(find->hasFocus());

    // After tr, the user Trim and the built-in TrimNulls begin with the text and come first,
    // followed by two titles that hold it, four in all.
    QTest::keyClicks(find, QStringLiteral("tr"));
    EXPECT_TRUE(find->PopupVisible());
    // Titles that begin with it, then the ones holding it: modStrings and Strings.
    EXPECT_EQ(find->ShownKeys().mid(0, 2), QStringList({mine, trim}));
    EXPECT_EQ(find->ShownKeys().size(), 4);
    QTest::keyClicks(find, QStringLiteral("im"));
    // The exact title first, then the one that begins with it.
    EXPECT_EQ(find->ShownKeys(), QStringList({mine, trim}));
    // The second column shows the parent module and the library's name.
    EXPECT_EQ(find->Popup()->topLevelItem(0)->text(1), QStringLiteral("modMine  \u00b7  User Code"));
    // Down moves to the second row, and Return shows that item and closes the popup.
    QTest::keyClick(find, Qt::Key_Down);
    EXPECT_EQ(find->CurrentKey(), trim);
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_FALSE(find->PopupVisible());
    EXPECT_EQ(Central().KeyOnShow(), trim);

    // Escape closes the list and keeps the text; nothing matching shows no list.
    find->setFocus();
    // Up reopens the popup for the text already typed.
    QTest::keyClick(find, Qt::Key_Up);
    EXPECT_TRUE(find->PopupVisible());
    QTest::keyClick(find, Qt::Key_Escape);
    EXPECT_FALSE(find->PopupVisible());
    EXPECT_EQ(find->text(), QStringLiteral("trim"));
    // trimzz matches nothing, so no popup appears.
    QTest::keyClicks(find, QStringLiteral("zz"));
    EXPECT_FALSE(find->PopupVisible());
}

TEST_F(SearchUiTest, HelpOpensThePagesOfSearchingAndBookmarks)
{
    // A help hook records the topic each Help button asks for: the search dialog's first, then the
    // bookmark dialog's. Both steps press Help and then reject, and no bookmark is added. TopicUrl
    // maps each topic to its page under qrc:/help.
    QList<int> topics;
    SetHelpViewer([&topics](int topic) { topics << topic; });
    script.steps << [](QDialog& d) {
        static_cast<frmSearch&>(d).cmdHelp->click();
        return int(QDialog::Rejected);
    };
    Window().MenuItem(52)->trigger();
    Central().SyncToCategoryKey(trim, true);
    script.steps << [](QDialog& d) {
        static_cast<frmBookMark&>(d).cmdHelp->click();
        return int(QDialog::Rejected);
    };
    Window().MenuItem(23)->trigger();
    SetHelpViewer({});
    EXPECT_EQ(topics, QList<int>({235, 118}));
    for (int topic : topics)
        EXPECT_EQ(frmHelp::TopicUrl(topic), QUrl(QStringLiteral("qrc:/help/%1.html").arg(topic)));
    EXPECT_TRUE(StoredBookMarks().isEmpty()) << "a closed window adds nothing";
}

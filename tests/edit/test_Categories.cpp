/*
 * Drives the category dialog through the main window with scripted steps. Each test queues a step
 * with Next, then triggers an add or an edit from the central view, a menu item or a toolbar
 * button. It then reads back the stored columns, the tree node text and the item on show. The
 * cases cover name checks, note stamping, renames, the None placeholder, switching code base,
 * cancelling, pasting, and text that must come back unchanged. The NotesStamp test stands apart
 * and checks the table date formatter directly, without a window.
 */
#include "EditFixture.h"

#include "browse/ucDetailPane.h"
#include "edit/frmCategory.h"
#include "edit/ui/CItemTextBox.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QtTest/QTest>

class CategoryTest : public EditFixture
{
};

TEST_F(CategoryTest, TheNameIsRefusedWhenBlankOrTakenAndKeptAsTypedOtherwise)
{
    Open();
    // The row is added after Open; the duplicate check still finds it, so "mine" is refused
    // regardless of letter case.
    AddRow(User(), ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
    struct Try
    {
        QString name;
        QString message; // empty: accepted
    } tries[] = {
        {QStringLiteral("   "), QStringLiteral("You must enter a name")},
        {QStringLiteral("Strings"), QStringLiteral("This category already exists. Please choose a different name.")},
        {QStringLiteral("mine"), QStringLiteral("This category already exists. Please choose a different name.")},
        {QStringLiteral("  Spaced  "), QString()},
    };
    Next<frmCategory>([&](frmCategory& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("New Category"));
        EXPECT_EQ(d.HelpTopic(), 101);
        // All tries run inside one dialog. Each refused name must leave the dialog open with focus
        // back in the name box, so the next try reuses it. Only the last, accepted name closes the
        // dialog.
        for (const Try& t : tries) {
            prompter.messages.clear();
            // Focus is moved elsewhere first, so the focus check after a refusal proves that the
            // dialog itself moved focus back to the name.
            d.txtDescription->setFocus();
            d.txtName->setText(t.name);
            d.cmdOK->click();
            if (t.message.isEmpty()) {
                EXPECT_TRUE(prompter.messages.isEmpty());
                EXPECT_TRUE(d.OK());
            } else {
                EXPECT_FALSE(d.OK()) << t.name.toStdString();
                EXPECT_TRUE(d.isVisible()) << "the dialog stays";
                EXPECT_EQ(d.focusWidget(), d.txtName) << t.name.toStdString();
                EXPECT_EQ(prompter.messages.size(), 1);
                EXPECT_EQ(prompter.messages.value(0).text, t.message);
            }
        }
        // The result after the last accepted try becomes the modal result, which lets AddCategory
        // store the row.
        return d.result();
    });
    Central().AddCategory();
    const qint32 id = UserId(QStringLiteral("  Spaced  "));
    // Leading and trailing blanks are kept. The tree shows the title, one space, then the library
    // tag, which gives three spaces before "(User)".
    ASSERT_GT(id, 0) << "stored with its blanks";
    EXPECT_EQ(NodeText(MakeKey(id, false)), QStringLiteral("  Spaced   (User)"));
    EXPECT_EQ(Central().KeyOnShow(), MakeKey(id, false));
    EXPECT_EQ(Column(id, QStringLiteral("CreatedBy")).toString(), QStringLiteral("Ann"));
}

TEST_F(CategoryTest, NotesAreStampedWithTheDateOfTheStringTable)
{
    Open();
    Next<frmCategory>([](frmCategory& d) {
        EXPECT_TRUE(d.chkUpdateNotes->isChecked()) << "the option SaveInNotes is on by default";
        d.txtName->setText(QStringLiteral("Stamped"));
        d.txtNotes->setPlainText(QStringLiteral("First line"));
        return ClickOK(d);
    });
    Central().AddCategory();
    const qint32 id = UserId(QStringLiteral("Stamped"));
    // The stamp combines the user name option with the fixed stamp clock set in the fixture,
    // joined to the typed notes by CRLF.
    EXPECT_EQ(Column(id, QStringLiteral("Notes")).toString(),
              QStringLiteral("First line\r\nCreated by: Ann on 03/09/1999 4:05:07 PM"));

    // An edit appends its own line below the earlier ones; without the box the notes stay as they are.
    Next<frmCategory>([](frmCategory& d) { return ClickOK(d); });
    Central().EditCategory();
    // The stamp clock is fixed, so the Modified line carries the same time as the Created line.
    EXPECT_EQ(Column(id, QStringLiteral("Notes")).toString(),
              QStringLiteral("First line\r\nCreated by: Ann on 03/09/1999 4:05:07 PM\r\nModified by: Ann on 03/09/1999 "
                             "4:05:07 PM"));
    Next<frmCategory>([](frmCategory& d) {
        d.chkUpdateNotes->setChecked(false);
        d.txtNotes->setPlainText(QStringLiteral("Replaced"));
        return ClickOK(d);
    });
    Central().EditCategory();
    EXPECT_EQ(Column(id, QStringLiteral("Notes")).toString(), QStringLiteral("Replaced"));
}

TEST(NotesStamp, TheTableFormatReadsAsTheProgramAlwaysWroteIt)
{
    // After h, mm reads as minutes. The cases cover the 12-hour edges: hour 0 prints as 12 AM,
    // hour 12 as 12 PM, and a single h leaves 9 unpadded. The final check uses nn for minutes and
    // hh without AMPM, which prints 21.
    const QString format = QStringLiteral("mm/dd/yyyy h:mm:ss AMPM");
    struct Case
    {
        QDateTime moment;
        QString expected;
    } cases[] = {
        {QDateTime(QDate(1999, 3, 9), QTime(16, 5, 7)), QStringLiteral("03/09/1999 4:05:07 PM")},
        {QDateTime(QDate(2026, 12, 31), QTime(0, 0, 0)), QStringLiteral("12/31/2026 12:00:00 AM")},
        {QDateTime(QDate(2026, 1, 2), QTime(12, 30, 59)), QStringLiteral("01/02/2026 12:30:59 PM")},
        {QDateTime(QDate(2026, 1, 2), QTime(9, 7, 1)), QStringLiteral("01/02/2026 9:07:01 AM")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTableDate(c.moment, format), c.expected);
    EXPECT_EQ(FormatTableDate(QDateTime(QDate(2026, 1, 2), QTime(21, 7, 1)), QStringLiteral("yyyy-mm-dd hh:nn")),
              QStringLiteral("2026-01-02 21:07"));
}

TEST_F(CategoryTest, EditingKeepsOrChangesTheNameAndTheTreeAndPaneFollow)
{
    // Both rows are added before Open, so the tree built at Open already holds them.
    const qint32 mine =
        AddRow(User(), ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
    AddRow(User(), ItemType::Category, QStringLiteral("Other"), -1, false, 0, false, false, false, 0);
    Open();
    const QString key = MakeKey(mine, false);
    Show(key);

    // The same name needs no test; only a change of letter case meets the category itself and is refused.
    Next<frmCategory>([&](frmCategory& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Category"));
        EXPECT_EQ(d.HelpTopic(), 106);
        EXPECT_EQ(d.Title(), QStringLiteral("Mine"));
        d.txtName->setText(QStringLiteral("MINE"));
        d.cmdOK->click();
        // MINE differs from Mine only in case, so the check meets the category itself and refuses
        // it. Restoring the exact name then passes without a second message.
        EXPECT_FALSE(d.OK());
        EXPECT_EQ(prompter.messages.size(), 1);
        d.txtName->setText(QStringLiteral("Mine"));
        d.txtDescription->setText(QStringLiteral("Kept name"));
        return ClickOK(d);
    });
    Central().EditItem();
    EXPECT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(Column(mine, QStringLiteral("Description")).toString(), QStringLiteral("Kept name"));

    Next<frmCategory>([](frmCategory& d) {
        // Quotes, an accented letter, a percent sign and underscores check that the name is stored
        // and displayed literally.
        d.txtName->setText(QStringLiteral("Renamed \"é\" 100% _x_"));
        d.chkReadOnly->setChecked(true);
        return ClickOK(d);
    });
    // This second edit is reached through the window's menu rather than the central view.
    window->MenuItem(19)->trigger();
    EXPECT_EQ(Column(mine, QStringLiteral("Title")).toString(), QStringLiteral("Renamed \"é\" 100% _x_"));
    // A checked box is stored as -1.
    EXPECT_EQ(Column(mine, QStringLiteral("ReadOnly")).toInt(), -1);
    EXPECT_EQ(Column(mine, QStringLiteral("ModifiedBy")).toString(), QStringLiteral("Ann"));
    EXPECT_EQ(NodeText(key), QStringLiteral("Renamed \"é\" 100% _x_ (User)"));
    EXPECT_EQ(Central().DetailPane()->Title(), QStringLiteral("Renamed \"é\" 100% _x_"));
    EXPECT_EQ(Central().KeyOnShow(), key);
    EXPECT_TRUE(window->MenuItem(19)->isEnabled()) << "the enabling is the category's again";
}

TEST_F(CategoryTest, TheFirstCategoryReplacesTheNonePlaceholder)
{
    // The options are reset after the new CodeBase value is written, so Open reads the changed
    // setting.
    SetOption(QStringLiteral("CodeBase"), 1);
    COptions::Reset();
    Open();
    ASSERT_NE(Tree().Node(QStringLiteral("None")), nullptr);
    Next<frmCategory>([](frmCategory& d) {
        d.txtName->setText(QStringLiteral("First"));
        return ClickOK(d);
    });
    window->Button(20)->trigger();
    EXPECT_EQ(Tree().Node(QStringLiteral("None")), nullptr);
    EXPECT_EQ(NodeText(MakeKey(UserId(QStringLiteral("First")), false)), QStringLiteral("First (User)"));
    // After the add, the placeholder is gone and the new category is the only node.
    EXPECT_EQ(Tree().NodeCount(), 1);
}

TEST_F(CategoryTest, WithOnlyTheBuiltInLibraryShownBothAreShownFirst)
{
    SetOption(QStringLiteral("CodeBase"), 0);
    COptions::Reset();
    Open();
    Show(BuiltIn(QStringLiteral("Files")));
    Next<frmCategory>([&](frmCategory& d) {
        // The window's code base has already changed when the step runs, and it stays changed
        // afterwards, so the new user category can be shown alongside the built-in Files node.
        EXPECT_EQ(window->CodeBase(), 2) << "switched before the dialog opens";
        d.txtName->setText(QStringLiteral("Seen"));
        return ClickOK(d);
    });
    window->MenuItem(7)->trigger();
    EXPECT_EQ(window->CodeBase(), 2);
    const QString key = MakeKey(UserId(QStringLiteral("Seen")), false);
    EXPECT_EQ(Central().KeyOnShow(), key);
    EXPECT_NE(Tree().Node(BuiltIn(QStringLiteral("Files"))), nullptr);
}

TEST_F(CategoryTest, CancelAndEscapeWriteNothing)
{
    Open();
    // The row count before the attempts, compared after both rejected dialogs.
    const long before =
        User()
            .OpenRecordset(QStringLiteral("SELECT count(*) FROM tblItemDetails"), RecordsetType::Snapshot)
            ->Field(0)
            .toInt();
    Next<frmCategory>([](frmCategory& d) {
        d.txtName->setText(QStringLiteral("Never"));
        // Cancel here and Escape in the next step both leave a rejected result, so neither
        // AddCategory call writes a row. The shown list proves that both dialogs did appear.
        d.cmdCancel->click();
        return d.result();
    });
    Next<frmCategory>([](frmCategory& d) {
        EXPECT_EQ(d.focusWidget(), d.txtName) << "the dialog opens in its name box";
        d.txtName->setText(QStringLiteral("Never"));
        QTest::keyClick(d.txtName, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    Central().AddCategory();
    Central().AddCategory();
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(User()
                  .OpenRecordset(QStringLiteral("SELECT count(*) FROM tblItemDetails"), RecordsetType::Snapshot)
                  ->Field(0)
                  .toInt(),
              before);

    // Enter in the name box is OK.
    Next<frmCategory>([](frmCategory& d) {
        d.txtName->setText(QStringLiteral("By Enter"));
        // Return in the name box acts as the OK button, so the row is stored.
        QTest::keyClick(d.txtName, Qt::Key_Return);
        return d.result();
    });
    Central().AddCategory();
    EXPECT_GT(UserId(QStringLiteral("By Enter")), 0);
}

TEST_F(CategoryTest, PastingIntoTheNotesTakesThePlainTextOnly)
{
    Open();
    // The clipboard takes ownership of the mime data. It carries both HTML and plain text, so the
    // paste has to pick one.
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>bold</b> and <i>more</i>"));
    mime->setText(QStringLiteral("bold and more"));
    QGuiApplication::clipboard()->setMimeData(mime);
    Next<frmCategory>([](frmCategory& d) {
        d.txtName->setText(QStringLiteral("Pasted"));
        d.txtNotes->setPlainText(QStringLiteral("[]"));
        QTextCursor c = d.txtNotes->textCursor();
        // The caret is placed between the brackets so the pasted text must land inside them. The
        // stamp is switched off so the stored notes are exactly what was edited.
        c.setPosition(1);
        d.txtNotes->setTextCursor(c);
        QTest::keyClick(d.txtNotes, Qt::Key_V, Qt::ControlModifier);
        d.chkUpdateNotes->setChecked(false);
        return ClickOK(d);
    });
    Central().AddCategory();
    EXPECT_EQ(Column(UserId(QStringLiteral("Pasted")), QStringLiteral("Notes")).toString(),
              QStringLiteral("[bold and more]"));
}

TEST_F(CategoryTest, LongAndForeignTextIsStoredAndShownExactly)
{
    Open();
    const QString title = QStringLiteral("Ärger ß Щука 'q' \"dq\" 50% a_b");
    QString description;
    // Builds a description of more than 40000 characters in mixed scripts, so any length limit
    // along the way would show up as a mismatch.
    for (int i = 0; description.size() < 40000; ++i)
        description += QStringLiteral("Größe %1 Щ ").arg(i);
    // CRLF line ends, an empty line, leading spaces and a non-breaking space must all be stored
    // and read back unchanged.
    const QString notes = QStringLiteral("line é\r\n\r\n  indented\u00a0nbsp\r\nlast");
    Next<frmCategory>([&](frmCategory& d) {
        d.txtName->setText(title);
        d.txtDescription->setText(description);
        d.txtNotes->SetText(notes);
        d.chkUpdateNotes->setChecked(false);
        return ClickOK(d);
    });
    Central().AddCategory();
    const qint32 id = UserId(title);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Column(id, QStringLiteral("Description")).toString(), description);
    EXPECT_EQ(Column(id, QStringLiteral("Notes")).toString(), notes);
    EXPECT_EQ(NodeText(MakeKey(id, false)), title + QStringLiteral(" (User)"));

    // And they come back into the edit dialog as they are.
    Next<frmCategory>([&](frmCategory& d) {
        // The edit dialog must load the same long and foreign text it stored, and saving it again
        // must not alter the description.
        EXPECT_EQ(d.Title(), title);
        EXPECT_EQ(d.Description(), description);
        EXPECT_EQ(d.txtNotes->Text(), notes);
        return ClickOK(d);
    });
    Central().EditCategory();
    EXPECT_EQ(Column(id, QStringLiteral("Description")).toString(), description);
}

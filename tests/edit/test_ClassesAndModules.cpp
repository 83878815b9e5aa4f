/*
 * Drives the class/module dialog through the main window. The fixture adds two user categories and
 * a class under the first, then opens the window. Each test queues scripted dialog steps before
 * triggering an add or an edit. Count and Column read the file back to check rows, types, parents
 * and stored example text. The last test builds the dialog directly for Save As and runs it
 * through CModalRunner with its own script, instead of going through the window.
 */
#include "EditFixture.h"

#include "browse/ucDetailPane.h"
#include "edit/frmClassModule.h"
#include "edit/ui/CItemTextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest/QTest>

class ClassModuleTest : public EditFixture
{
protected:
    void SetUp() override
    {
        EditFixture::SetUp();
        cat = AddRow(User(), ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
        other = AddRow(User(), ItemType::Category, QStringLiteral("Other"), -1, false, 0, false, false, false, 0);
        cls = AddRow(User(), ItemType::Class, QStringLiteral("CThing"), cat, false, cat, false, false);
        Open();
    }
    // Adds through the dialog under the item on show, cancelling when the name is refused.
    void Add(const QString& name, bool asClass = false)
    {
        Next<frmClassModule>([=](frmClassModule& d) {
            d.txtName->setText(name);
            if (asClass)
                d.optClass->setChecked(true);
            d.cmdOK->click();
            // A refused name keeps the dialog open. Cancelling then closes it with a rejected
            // result, so no row is written and the next queued step still meets the next dialog.
            if (!d.OK())
                d.cmdCancel->click();
            return d.result();
        });
        Central().AddClassModule();
    }
    int Count(const QString& title)
    {
        // Counts across every category, so the same title under two categories gives 2.
        return User()
            .OpenRecordset(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE Title = ?"),
                           RecordsetType::Snapshot, {title})
            ->Field(0)
            .toInt();
    }
    qint32 cat = 0, other = 0, cls = 0;
};

TEST_F(ClassModuleTest, ClassesAndModulesShareOneNameSpacePerCategory)
{
    Show(MakeKey(cat, false));
    // CThing already exists under Mine, so this add is refused and the count stays 1. Under Other
    // the same name is accepted.
    Add(QStringLiteral("CThing"));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text,
              QStringLiteral("Class or module name already exists. Please choose a different name."));
    EXPECT_EQ(Count(QStringLiteral("CThing")), 1);

    Show(MakeKey(other, false));
    Add(QStringLiteral("CThing"));
    EXPECT_EQ(Count(QStringLiteral("CThing")), 2);
    auto rs = User().OpenRecordset(QStringLiteral("SELECT ItemID FROM tblItemDetails WHERE Title = 'CThing' AND "
                                                  "ParentID = ?"),
                                   RecordsetType::Snapshot, {other});
    ASSERT_FALSE(rs->Eof());
    const qint32 added = rs->Field(0).toInt();
    EXPECT_EQ(Column(added, QStringLiteral("Type")).toInt(), ItemType::Module) << "a module unless Class is picked";
    EXPECT_EQ(Column(added, QStringLiteral("CategoryID")).toInt(), other);
    EXPECT_EQ(NodeText(MakeKey(added, false)), QStringLiteral("CThing (User)"));
    // The new node hangs under Other's node and becomes the item on show.
    EXPECT_EQ(Tree().Node(MakeKey(added, false))->parent(), Tree().Node(MakeKey(other, false)));
    EXPECT_EQ(Central().KeyOnShow(), MakeKey(added, false));
    EXPECT_TRUE(window->MenuItem(9)->isEnabled()) << "a member may now be added to it";
}

// A built-in category carries no category of its own in the file; the new item must name the built-in one, or
// it would belong to whatever user category has the same number.
TEST_F(ClassModuleTest, AClassInABuiltInCategoryIsAUserItemFiledThere)
{
    const QString strings = BuiltIn(QStringLiteral("Strings"));
    Show(strings);
    Add(QStringLiteral("CAdded"), true);
    const qint32 id = UserId(QStringLiteral("CAdded"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(Column(id, QStringLiteral("Type")).toInt(), ItemType::Class);
    // GetIndex gives the built-in category's number. Parent and category both hold it, and the -1
    // columns beside them are what set it apart from the user row that has the same number.
    EXPECT_EQ(Column(id, QStringLiteral("ParentID")).toInt(), GetIndex(strings));
    EXPECT_EQ(Column(id, QStringLiteral("InternalCodeParent")).toInt(), -1);
    EXPECT_EQ(Column(id, QStringLiteral("CategoryID")).toInt(), GetIndex(strings));
    EXPECT_EQ(Column(id, QStringLiteral("InternalCategory")).toInt(), -1);
    EXPECT_EQ(Column(id, QStringLiteral("InternalCode")).toInt(), 0);
    EXPECT_EQ(Tree().Node(MakeKey(id, false))->parent(), Tree().Node(strings));

    // The user category that has the built-in one's number takes nothing of it along when it goes.
    const qint32 twin = GetIndex(strings);
    // The assertion checks that a user category really shares the built-in number before relying
    // on it for the deletion.
    ASSERT_EQ(Column(twin, QStringLiteral("Type")).toInt(), ItemType::Category) << "fixture: user category " << twin;
    provider->SetCurrentItemDetail(twin, false);
    // Deleting that user category must leave the new class in place, since the class is filed
    // under the built-in category.
    provider->DeleteCurrentItem();
    EXPECT_EQ(UserId(QStringLiteral("CAdded")), id);
}

TEST_F(ClassModuleTest, TheTypeIsOfferedOnlyWhenAdding)
{
    Show(MakeKey(cat, false));
    Next<frmClassModule>([](frmClassModule& d) {
        // When adding, the type frame is shown with Module preselected, and the category combo
        // stays hidden.
        EXPECT_TRUE(d.fraType->isVisible());
        EXPECT_TRUE(d.optModule->isChecked());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("New Class/Module"));
        EXPECT_EQ(d.HelpTopic(), 102);
        EXPECT_FALSE(d.cboCategory->isVisible());
        EXPECT_EQ(d.focusWidget(), d.txtName);
        d.txtName->setText(QStringLiteral("CNew"));
        d.optClass->setChecked(true);
        return ClickOK(d);
    });
    Central().AddClassModule();
    const qint32 id = UserId(QStringLiteral("CNew"));
    EXPECT_EQ(Column(id, QStringLiteral("Type")).toInt(), ItemType::Class);

    Next<frmClassModule>([](frmClassModule& d) {
        EXPECT_FALSE(d.fraType->isVisible());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Class/Module"));
        EXPECT_EQ(d.HelpTopic(), 107);
        d.optModule->setChecked(true); // even if it were reached, the edit does not write a type
        return ClickOK(d);
    });
    Central().EditItem();
    // The type stays Class after the edit, despite the Module choice made in the dialog.
    EXPECT_EQ(Column(id, QStringLiteral("Type")).toInt(), ItemType::Class);
}

TEST_F(ClassModuleTest, AnUntouchedExampleIsNotWritten)
{
    Show(MakeKey(cat, false));
    Next<frmClassModule>([](frmClassModule& d) {
        d.txtName->setText(QStringLiteral("modPlain"));
        return ClickOK(d);
    });
    Central().AddClassModule();
    const qint32 id = UserId(QStringLiteral("modPlain"));
    // Null rather than empty: an example that was never typed is not written at all.
    EXPECT_TRUE(Column(id, QStringLiteral("Example")).isNull());
    EXPECT_TRUE(Column(id, QStringLiteral("ExampleRtf")).isNull());

    // An edit that leaves the example alone leaves its stored columns alone too.
    User().Execute(QStringLiteral("UPDATE tblItemDetails SET Example = 'x = 1', ExampleRtf = 'kept as stored' WHERE "
                                  "ItemID = ?"),
                   {id});
    // Direct SQL puts in an example together with a marker ExampleRtf, which reveals whether the
    // edit rewrites that column.
    Next<frmClassModule>([](frmClassModule& d) {
        EXPECT_EQ(d.txtExample->Text(), QStringLiteral("x = 1"));
        // Loading stored text into the box must not count as a change.
        EXPECT_FALSE(d.ExampleChanged());
        d.txtDescription->setText(QStringLiteral("described"));
        return ClickOK(d);
    });
    Central().EditClassOrModule();
    EXPECT_EQ(Column(id, QStringLiteral("Description")).toString(), QStringLiteral("described"));
    EXPECT_EQ(Column(id, QStringLiteral("ExampleRtf")).toString(), QStringLiteral("kept as stored"));

    // A typed example is written with its coloured text.
    Next<frmClassModule>([](frmClassModule& d) {
        // Page 1 holds the example. Typing with key clicks makes it a real edit that
        // ExampleChanged reports.
        d.tabNotes->setCurrentIndex(1);
        d.txtExample->moveCursor(QTextCursor::End);
        QTest::keyClicks(d.txtExample, QStringLiteral(" Dim y"));
        EXPECT_TRUE(d.ExampleChanged());
        return ClickOK(d);
    });
    Central().EditClassOrModule();
    EXPECT_EQ(Column(id, QStringLiteral("Example")).toString(), QStringLiteral("x = 1 Dim y"));
    // The stored rich text is regenerated from the edited code, and it now carries a colour code
    // before Dim.
    EXPECT_TRUE(Column(id, QStringLiteral("ExampleRtf")).toString().contains(QStringLiteral("\\cf1 Dim")));
}

TEST_F(ClassModuleTest, TabInsertsBlanksAndCtrlTabSwitchesPages)
{
    // With a tab width of 3, Tab at position 1 inserts three blanks, giving "a   b" with the caret
    // at 1+3 = 4.
    COptions::Instance().SetTabWidth(3);
    Show(MakeKey(cat, false));
    Next<frmClassModule>([](frmClassModule& d) {
        d.tabNotes->setCurrentIndex(1);
        d.txtExample->setPlainText(QStringLiteral("ab"));
        QTextCursor c = d.txtExample->textCursor();
        c.setPosition(1);
        d.txtExample->setTextCursor(c);
        QTest::keyClick(d.txtExample, Qt::Key_Tab);
        EXPECT_EQ(d.txtExample->Text(), QStringLiteral("a   b"));
        EXPECT_EQ(d.txtExample->textCursor().position(), 4) << "the caret after the blanks";

        // With a selection the blanks go where it starts and the selected text stays.
        c.setPosition(4);
        c.setPosition(5, QTextCursor::KeepAnchor);
        d.txtExample->setTextCursor(c);
        QTest::keyClick(d.txtExample, Qt::Key_Tab);
        EXPECT_EQ(d.txtExample->Text(), QStringLiteral("a      b"));
        EXPECT_EQ(d.txtExample->textCursor().position(), 7);

        QTest::keyClick(d.txtExample, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(d.tabNotes->currentIndex(), 0) << "Ctrl+Tab goes to the notes";
        EXPECT_EQ(d.focusWidget(), d.txtNotes);
        QTest::keyClick(d.txtNotes, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(d.tabNotes->currentIndex(), 1);
        EXPECT_EQ(d.txtNotes->Text(), QString()) << "Ctrl+Tab types nothing";
        d.cmdCancel->click();
        return d.result();
    });
    Central().AddClassModule();
    // Only this dialog was run, so cancelling raised no further dialog.
    EXPECT_EQ(shown, QStringList({QStringLiteral("frmClassModule")}));
}

TEST_F(ClassModuleTest, ARenameIsCheckedAgainstTheCategoryAndTheSameNameIsNot)
{
    // The module is added after Open, so RefreshDatabase is needed to bring it into the tree
    // before Show.
    const qint32 module = AddRow(User(), ItemType::Module, QStringLiteral("modThing"), cat, false, cat, false, false);
    Central().RefreshDatabase();
    const QString key = MakeKey(module, false);
    Show(key);
    Next<frmClassModule>([&](frmClassModule& d) {
        // Its own name is no clash, whatever the category holds.
        EXPECT_EQ(d.Title(), QStringLiteral("modThing"));
        d.cmdOK->click();
        EXPECT_TRUE(d.OK());
        return d.result();
    });
    Central().EditClassOrModule();
    EXPECT_TRUE(prompter.messages.isEmpty());

    Next<frmClassModule>([&](frmClassModule& d) {
        d.txtName->setText(QStringLiteral("CThing"));
        d.cmdOK->click();
        EXPECT_FALSE(d.OK()) << "a sibling has that name";
        d.txtName->setText(QStringLiteral("modRenamed"));
        return ClickOK(d);
    });
    Central().EditClassOrModule();
    EXPECT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(Column(module, QStringLiteral("Title")).toString(), QStringLiteral("modRenamed"));
    EXPECT_EQ(NodeText(key), QStringLiteral("modRenamed (User)"));
    EXPECT_EQ(Central().DetailPane()->Title(), QStringLiteral("modRenamed"));
}

TEST_F(ClassModuleTest, SaveAsOffersTheCategoriesOfBothLibraries)
{
    frmClassModule d(*provider);
    d.SetInternalCode(true);
    d.SetCallContext(CItemDialog::ContextSaveAs);
    d.SetSaveAs(true);
    d.SetTitle(QStringLiteral("CBuilder"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Save As Class/Module"));
    EXPECT_EQ(d.HelpTopic(), 104);
    // With Save As set, the title set next comes back with _USR appended.
    EXPECT_EQ(d.Title(), QStringLiteral("CBuilder_USR"));
    const QStringList keys = d.CategoryKeys();
    // Four keys in all: the two built-in categories, in either order, then two user keys.
    ASSERT_EQ(keys.size(), 4);
    EXPECT_TRUE(keys.mid(0, 2).contains(BuiltIn(QStringLiteral("Strings"))));
    EXPECT_TRUE(keys.mid(0, 2).contains(BuiltIn(QStringLiteral("Files"))));
    EXPECT_FALSE(IsInternal(keys.at(2)) || IsInternal(keys.at(3)));
    d.SetParentKey(MakeKey(other, false));
    EXPECT_EQ(d.cboCategory->currentText(), QStringLiteral("Other"));
    // This script replaces the fixture's for this one modal run. It picks the first entry and
    // emits activated by hand, because setCurrentIndex alone does not emit that signal.
    CModalRunner::SetScript([](QDialog& dialog) {
        auto& dlg = static_cast<frmClassModule&>(dialog);
        EXPECT_TRUE(dlg.cboCategory->isVisible());
        EXPECT_TRUE(dlg.txtTabWidth->isVisible());
        dlg.cboCategory->setCurrentIndex(0);
        Q_EMIT dlg.cboCategory->activated(0);
        return int(QDialog::Rejected);
    });
    CModalRunner::Exec(d);
    // The parent key follows the chosen entry even though the dialog ended as rejected.
    EXPECT_EQ(d.ParentKey(), keys.at(0));
}

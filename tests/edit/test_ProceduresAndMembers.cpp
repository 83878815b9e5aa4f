/*
 * Drives the procedure/member dialog from menus, toolbar buttons and central commands over a user
 * library built for each test. The fixture creates a category holding a module with the procedure
 * Foo, and a class with a declarations section and a member, all created by Ann, then opens the
 * window. Each test queues a script for the next frmProcedureMember with Next, triggers the
 * command, and reads the result back from tblItemDetails and the tree. The tests cover how the
 * parent and the property box decide the item type, one declarations section per parent, renaming
 * inside the code when the name box is left, saving only changed columns, concurrent edits,
 * permissions and the Save As mode.
 */
#include "EditFixture.h"

#include "browse/ucDetailPane.h"
#include "browse/ucDetails.h"
#include "edit/frmProcedureMember.h"
#include "edit/ui/CItemTextBox.h"
#include "store/engine/DbEngine.h"
#include "store/modDatabasePaths.h"
#include "syntax/CRtfReader.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>

namespace
{
// The user leaves a box for another (Tab, or a click elsewhere).
void Leave(QWidget* from, QWidget* to)
{
    // Focus moves to the target first, and then a FocusOut with the Tab reason is delivered
    // directly to the box being left, which starts the dialog's handling for leaving that box.
    to->setFocus(Qt::TabFocusReason);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(from, &out);
}

// Foo appears in the Sub line and twice in the comment, once inside FooBar. Renaming to Bar gives
// "Bar does BarBar", so the rename also replaces the name inside longer words and comments.
const QString FooCode = QStringLiteral("Public Sub Foo()\r\n  ' Foo does FooBar\r\nEnd Sub");
} // namespace

class ProcedureTest : public EditFixture
{
protected:
    // The rows are added before Open so the tree is built with all of them. The class holds both
    // the declarations row decl and the member Go, and Foo sits in the module. Every row's
    // category is cat.
    void SetUp() override
    {
        EditFixture::SetUp();
        Database& uc = User();
        cat = AddRow(uc, ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
        mod = AddRow(uc, ItemType::Module, QStringLiteral("modMine"), cat, false, cat, false, false);
        cls = AddRow(uc, ItemType::Class, QStringLiteral("CMine"), cat, false, cat, false, false);
        decl = AddRow(uc, ItemType::Member, QStringLiteral("(Declarations)"), cls, false, cat, false, false, true, 0,
                      QStringLiteral("Private m_x As Long"));
        member = AddRow(uc, ItemType::Member, QStringLiteral("Go"), cls, false, cat, false, false, false, 1,
                        QStringLiteral("Public Sub Go()\r\nEnd Sub"));
        foo = AddRow(uc, ItemType::Procedure, QStringLiteral("Foo"), mod, false, cat, false, false, false, 1, FooCode);
        uc.Execute(QStringLiteral("UPDATE tblItemDetails SET CreatedBy = 'Ann'"));
        Open();
    }
    qint32 cat = 0, mod = 0, cls = 0, decl = 0, member = 0, foo = 0;
};

// Each case shows the parent, adds an item through menu item 9 and checks the saved row and its
// tree node. A module parent gives a Procedure and disables the property box. A class parent gives
// a Member, or a Property when the box is checked. Each new item goes under its parent in category
// cat and becomes the item on show.
TEST_F(ProcedureTest, TheParentAndThePropertyBoxDecideTheType)
{
    struct Row
    {
        const char* name;
        qint32 parent;
        bool property;
        int type;
        const char* image;
        bool propertyEnabled;
    } rows[] = {
        {"ModProc", mod, false, ItemType::Procedure, "Procedure", false},
        {"ClsMember", cls, false, ItemType::Member, "Member", true},
        {"ClsProperty", cls, true, ItemType::Property, "Property", true},
    };
    for (const Row& r : rows) {
        Show(MakeKey(r.parent, false));
        Next<frmProcedureMember>([&](frmProcedureMember& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("New Member/Procedure"));
            EXPECT_EQ(d.HelpTopic(), 103);
            EXPECT_EQ(d.chkProperty->isEnabled(), r.propertyEnabled) << r.name;
            d.txtName->setText(QString::fromLatin1(r.name));
            if (r.property)
                d.chkProperty->setChecked(true);
            return ClickOK(d);
        });
        window->MenuItem(9)->trigger();
        const qint32 id = UserId(QString::fromLatin1(r.name));
        ASSERT_GT(id, 0) << r.name;
        EXPECT_EQ(Column(id, QStringLiteral("Type")).toInt(), r.type) << r.name;
        EXPECT_EQ(Column(id, QStringLiteral("ParentID")).toInt(), r.parent) << r.name;
        EXPECT_EQ(Column(id, QStringLiteral("CategoryID")).toInt(), cat) << r.name;
        const QTreeWidgetItem* node = Tree().Node(MakeKey(id, false));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(ucItems::NodeImage(node), QString::fromLatin1(r.image)) << r.name;
        EXPECT_EQ(node->parent(), Tree().Node(MakeKey(r.parent, false))) << r.name;
        EXPECT_EQ(Central().KeyOnShow(), MakeKey(id, false)) << r.name;
    }
}

// Two passes through toolbar button 28. The first checks the box, so the member is saved as a
// Property. The second unchecks it, so the item is a Member again. Each pass expects the box to
// start in the opposite state, and the tree image follows the saved type.
TEST_F(ProcedureTest, CheckingPropertyMakesAMemberAPropertyAndBack)
{
    const QString key = MakeKey(member, false);
    Show(key);
    for (bool property : {true, false}) {
        Next<frmProcedureMember>([&](frmProcedureMember& d) {
            EXPECT_TRUE(d.chkProperty->isEnabled());
            EXPECT_EQ(d.chkProperty->isChecked(), !property);
            d.chkProperty->setChecked(property);
            return ClickOK(d);
        });
        window->Button(28)->trigger();
        EXPECT_EQ(Column(member, QStringLiteral("Type")).toInt(), property ? ItemType::Property : ItemType::Member);
        EXPECT_EQ(ucItems::NodeImage(Tree().Node(key)),
                  property ? QStringLiteral("Property") : QStringLiteral("Member"));
    }
}

// The declaration box is enabled only when the parent has no section yet, or when the item being
// edited is that section.
TEST_F(ProcedureTest, OneDeclarationsSectionPerParent)
{
    // The class has one: the box is off when adding there.
    Show(MakeKey(cls, false));
    Next<frmProcedureMember>([](frmProcedureMember& d) {
        EXPECT_FALSE(d.chkDeclaration->isEnabled());
        d.cmdCancel->click();
        return d.result();
    });
    Central().AddProcedureMember();

    // Its own section keeps the box on and checked, and its name fixed.
    Show(MakeKey(decl, false));
    Next<frmProcedureMember>([](frmProcedureMember& d) {
        EXPECT_TRUE(d.chkDeclaration->isEnabled());
        EXPECT_TRUE(d.chkDeclaration->isChecked());
        EXPECT_FALSE(d.txtName->isEnabled());
        EXPECT_EQ(d.Title(), QStringLiteral("(Declarations)"));
        EXPECT_FALSE(d.chkProperty->isEnabled());
        return ClickOK(d);
    });
    Central().EditItem();
    // The saved row keeps -1 in Declaration, the same value the later query uses to find a
    // section.
    EXPECT_EQ(Column(decl, QStringLiteral("Declaration")).toInt(), -1);
    EXPECT_EQ(ucItems::NodeImage(Tree().Node(MakeKey(decl, false))), QStringLiteral("Declarations"));

    // The module has none: checking the box names the item and makes it the module's section.
    Show(MakeKey(mod, false));
    Next<frmProcedureMember>([](frmProcedureMember& d) {
        EXPECT_TRUE(d.chkDeclaration->isEnabled());
        d.txtName->setText(QStringLiteral("Typed"));
        d.chkDeclaration->setChecked(true);
        EXPECT_EQ(d.Title(), QStringLiteral("(Declarations)"));
        EXPECT_FALSE(d.txtName->isEnabled());
        d.txtCode->SetText(QStringLiteral("Option Explicit"));
        return ClickOK(d);
    });
    Central().AddProcedureMember();
    auto rs = User().OpenRecordset(QStringLiteral("SELECT ItemID, Title, Code FROM tblItemDetails WHERE ParentID = ? "
                                                  "AND Declaration = -1"),
                                   RecordsetType::Snapshot, {mod});
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Field(1).toString(), QStringLiteral("(Declarations)"));
    EXPECT_EQ(rs->Field(2).toString(), QStringLiteral("Option Explicit"));
    EXPECT_EQ(ucItems::NodeImage(Tree().Node(MakeKey(rs->Field(0).toInt(), false))), QStringLiteral("Declarations"));
}

// A built-in module with a declarations section, and a user module with the same number that has none.
class DeclarationTwinTest : public ProcedureTest
{
protected:
    // 500 is the ID given to a module in the built-in library and to another module in the user
    // library, so the two share a number.
    static constexpr qint32 Twin = 500;
    void BeforeOpen() override
    {
        // Runs before the window opens, so the built-in library file already holds the module
        // under the Strings category, with a declarations section, when the tree is built. The
        // file is opened with its password appended to the connect string.
        auto ic =
            DbEngine::Instance().OpenDatabase(ICPath(), false, false, QStringLiteral(";PWD=") + GetICDBPassword());
        const qint32 strings = IdOf(*ic, QStringLiteral("Strings"));
        ic->Execute(
            QStringLiteral("INSERT INTO tblItemDetails (ItemID, Type, Title, ParentID, InternalCodeParent, "
                           "CategoryID, InternalCategory, InternalCode) VALUES (?, 3, 'modBuiltInTwin', ?, -1, ?, "
                           "-1, -1)"),
            {Twin, strings, strings});
        AddRow(*ic, ItemType::Procedure, QStringLiteral("(Declarations)"), Twin, true, strings, true, true, true, 0,
               QStringLiteral("Option Explicit"));
        ic->Close();
    }
};

// The user module with the shared number has no section, so the box is enabled even though the
// built-in module with the same ID has one. The built-in module itself has its section, so the box
// is disabled there. shown counts the dialogs that appeared.
TEST_F(DeclarationTwinTest, TheDeclarationBoxAsksTheParentItselfNotItsNumber)
{
    User().Execute(QStringLiteral("INSERT INTO tblItemDetails (ItemID, Type, Title, ParentID, InternalCodeParent, "
                                  "CategoryID, InternalCategory, InternalCode, CreatedBy) VALUES (?, 3, 'modTwin', ?, "
                                  "0, ?, 0, 0, 'Ann')"),
                   {Twin, cat, cat});
    Central().RefreshDatabase();
    Show(MakeKey(Twin, false));
    Next<frmProcedureMember>([](frmProcedureMember& d) {
        EXPECT_TRUE(d.chkDeclaration->isEnabled());
        d.cmdCancel->click();
        return d.result();
    });
    Central().AddProcedureMember();
    EXPECT_EQ(shown.size(), 1);

    // The built-in module itself has its section.
    Show(MakeKey(Twin, true));
    Next<frmProcedureMember>([](frmProcedureMember& d) {
        EXPECT_FALSE(d.chkDeclaration->isEnabled());
        d.cmdCancel->click();
        return d.result();
    });
    Central().AddProcedureMember();
    EXPECT_EQ(shown.size(), 2);
}

// Typing changes nothing. Leaving the name box replaces every occurrence of the old name in the
// code and marks the code as changed. A second leave with the same name leaves the code as it is,
// because the running name is already Bar.
TEST_F(ProcedureTest, RenamingInTheNameBoxRenamesEveryOccurrenceInTheCode)
{
    const QString key = MakeKey(foo, false);
    Show(key);
    Next<frmProcedureMember>([](frmProcedureMember& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Member/Procedure"));
        EXPECT_EQ(d.HelpTopic(), 108);
        EXPECT_EQ(d.Title(), QStringLiteral("Foo")) << "no suffix when editing";
        d.txtName->setText(QStringLiteral("Bar"));
        EXPECT_EQ(d.Code(), FooCode) << "nothing happens while the name is typed";
        Leave(d.txtName, d.txtDescription);
        EXPECT_EQ(d.Code(), QStringLiteral("Public Sub Bar()\r\n  ' Bar does BarBar\r\nEnd Sub"));
        EXPECT_TRUE(d.CodeChanged());
        // Leaving again without a change does nothing more.
        Leave(d.txtName, d.txtDescription);
        EXPECT_EQ(d.RunningName(), QStringLiteral("Bar"));
        return ClickOK(d);
    });
    // After the save the title, the code and the tree text all use the new name. The Code page and
    // the Details page are refreshed at once without showing the item again.
    Central().EditProcedureOrMember();
    const QString renamed = QStringLiteral("Public Sub Bar()\r\n  ' Bar does BarBar\r\nEnd Sub");
    EXPECT_EQ(Column(foo, QStringLiteral("Title")).toString(), QStringLiteral("Bar"));
    EXPECT_EQ(Column(foo, QStringLiteral("Code")).toString(), renamed);
    EXPECT_EQ(NodeText(key), QStringLiteral("Bar (User)"));
    // The Code page and the Details page show the saved item at once.
    EXPECT_EQ(CRtfReader::PlainText(Central().DetailPane()->CodeRTF()).trimmed(), renamed.trimmed());
    EXPECT_TRUE(Central().DetailPane()->Details()->ModifiedBy().contains(QStringLiteral("Ann")));
    EXPECT_TRUE(window->MenuItem(21)->isEnabled());
}

// Return in the name box applies the rename to the code and accepts the dialog, so the script just
// returns the dialog's result.
TEST_F(ProcedureTest, EnterInTheNameBoxRenamesTheCodeToo)
{
    Show(MakeKey(foo, false));
    Next<frmProcedureMember>([](frmProcedureMember& d) {
        d.txtName->setText(QStringLiteral("Baz"));
        QTest::keyClick(d.txtName, Qt::Key_Return);
        return d.result();
    });
    Central().EditItem();
    EXPECT_EQ(Column(foo, QStringLiteral("Code")).toString(),
              QStringLiteral("Public Sub Baz()\r\n  ' Baz does BazBar\r\nEnd Sub"));
}

// A new item has no running name, so leaving the name box the first time only records X. The
// second leave replaces X with Y everywhere, including the assignment line.
TEST_F(ProcedureTest, ANewProceduresFirstNameLeavesTheTypedCodeAlone)
{
    Show(MakeKey(mod, false));
    Next<frmProcedureMember>([](frmProcedureMember& d) {
        EXPECT_EQ(d.Title(), QString()) << "a new name box starts empty";
        d.txtCode->SetText(QStringLiteral("Sub X()\r\n   X = 1\r\nEnd Sub"));
        d.txtName->setText(QStringLiteral("X"));
        Leave(d.txtName, d.txtCode);
        EXPECT_EQ(d.Code(), QStringLiteral("Sub X()\r\n   X = 1\r\nEnd Sub")) << "no running name yet";
        d.txtName->setText(QStringLiteral("Y"));
        Leave(d.txtName, d.txtCode);
        EXPECT_EQ(d.Code(), QStringLiteral("Sub Y()\r\n   Y = 1\r\nEnd Sub"));
        return ClickOK(d);
    });
    Central().AddProcedureMember();
    EXPECT_EQ(Column(UserId(QStringLiteral("Y")), QStringLiteral("Code")).toString(),
              QStringLiteral("Sub Y()\r\n   Y = 1\r\nEnd Sub"));
}

// What the dialog did not change is not written: a change another process made meanwhile to those columns stays.
TEST_F(ProcedureTest, UntouchedCodeAndNotesAreNotWritten)
{
    Show(MakeKey(foo, false));
    Next<frmProcedureMember>([&](frmProcedureMember& d) {
        d.chkUpdateNotes->setChecked(false);
        d.txtDescription->setText(QStringLiteral("only this"));
        // This write goes straight to the database while the dialog is open and stands for another
        // process. The dialog then reports neither code nor notes as changed, so the save writes
        // only the description and keeps the other three columns.
        User().Execute(QStringLiteral("UPDATE tblItemDetails SET Code = 'other', CodeRTF = 'other rtf', Notes = "
                                      "'other notes' WHERE ItemID = ?"),
                       {foo});
        EXPECT_FALSE(d.CodeChanged());
        EXPECT_FALSE(d.NotesChanged());
        return ClickOK(d);
    });
    Central().EditProcedureOrMember();
    EXPECT_EQ(Column(foo, QStringLiteral("Description")).toString(), QStringLiteral("only this"));
    EXPECT_EQ(Column(foo, QStringLiteral("Code")).toString(), QStringLiteral("other"));
    EXPECT_EQ(Column(foo, QStringLiteral("CodeRTF")).toString(), QStringLiteral("other rtf"));
    EXPECT_EQ(Column(foo, QStringLiteral("Notes")).toString(), QStringLiteral("other notes"));

    // With the update box checked the notes count as changed.
    Next<frmProcedureMember>([](frmProcedureMember& d) {
        // With the update box checked, a line with the user's name and a time from the fixture's
        // clock is appended to the notes read from the database, while the code stays untouched.
        EXPECT_TRUE(d.chkUpdateNotes->isChecked());
        EXPECT_TRUE(d.NotesChanged());
        return ClickOK(d);
    });
    Central().EditProcedureOrMember();
    EXPECT_EQ(Column(foo, QStringLiteral("Notes")).toString(),
              QStringLiteral("other notes\r\nModified by: Ann on 03/09/1999 4:05:07 PM"));
    EXPECT_EQ(Column(foo, QStringLiteral("Code")).toString(), QStringLiteral("other"));
}

// A name that differs from the existing one only in letter case is refused. The dialog stays
// visible, the focus stays in the description box, and neither the title nor the code is saved.
TEST_F(ProcedureTest, ChangingOnlyTheLetterCaseOfTheNameIsRefused)
{
    Show(MakeKey(foo, false));
    Next<frmProcedureMember>([&](frmProcedureMember& d) {
        d.txtName->setText(QStringLiteral("FOO"));
        d.txtDescription->setFocus();
        d.cmdOK->click();
        EXPECT_FALSE(d.OK());
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), d.txtDescription) << "the focus stays where it is";
        d.cmdCancel->click();
        return d.result();
    });
    Central().EditProcedureOrMember();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text,
              QStringLiteral("Procedure or Member name already exists. Please choose a different name."));
    EXPECT_EQ(Column(foo, QStringLiteral("Title")).toString(), QStringLiteral("Foo"));
    EXPECT_EQ(Column(foo, QStringLiteral("Code")).toString(), FooCode);
}

// Non-ASCII letters, quotes, a percent sign, a tab, a non-breaking space and a trailing line break
// all survive the save exactly. Opening the item again shows the same code, with no change
// reported.
TEST_F(ProcedureTest, NamesAndCodeBeyondASCIIAreKeptExactly)
{
    Show(MakeKey(mod, false));
    const QString name = QStringLiteral("Größe_Щ \"q\" 5%");
    const QString code = QStringLiteral("Sub Größe_Щ()\r\n\tMsgBox \"é 100% _\"\r\n  ' ß\u00a0x\r\nEnd Sub\r\n");
    Next<frmProcedureMember>([&](frmProcedureMember& d) {
        d.txtName->setText(name);
        d.txtCode->SetText(code);
        d.chkUpdateNotes->setChecked(false);
        d.txtNotes->SetText(QStringLiteral("Ärger"));
        return ClickOK(d);
    });
    Central().AddProcedureMember();
    const qint32 id = UserId(name);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Column(id, QStringLiteral("Code")).toString(), code);
    EXPECT_EQ(Column(id, QStringLiteral("Notes")).toString(), QStringLiteral("Ärger"));
    EXPECT_EQ(NodeText(MakeKey(id, false)), name + QStringLiteral(" (User)"));
    Next<frmProcedureMember>([&](frmProcedureMember& d) {
        EXPECT_EQ(d.Code(), code);
        EXPECT_FALSE(d.CodeChanged());
        return ClickOK(d);
    });
    Central().EditProcedureOrMember();
    EXPECT_EQ(Column(id, QStringLiteral("Code")).toString(), code);
}

// A second connection stands for another user. It writes Bob's change with a time 5 seconds after
// the fixture's clock, so the save sees a newer change by someone else and asks. Answering No
// keeps Bob's row and leaves the tree text unchanged.
TEST_F(ProcedureTest, AnotherUsersSaveIsAskedAboutAndAVanishedItemReported)
{
    const QString key = MakeKey(foo, false);
    Show(key);
    auto bob = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
    Next<frmProcedureMember>([&](frmProcedureMember& d) {
        bob->Execute(QStringLiteral("UPDATE tblItemDetails SET Description = 'bob', ModifiedBy = 'Bob', DateModified "
                                    "= ? WHERE ItemID = ?"),
                     {now.addSecs(5), foo});
        d.txtName->setText(QStringLiteral("Mine"));
        return ClickOK(d);
    });
    prompter.answers << Msg::No;
    Central().EditProcedureOrMember();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text,
              QStringLiteral("This record has been changed by Bob.\r\nDo you want to overwrite their changes"));
    EXPECT_EQ(Column(foo, QStringLiteral("Title")).toString(), QStringLiteral("Foo"));
    EXPECT_EQ(Column(foo, QStringLiteral("Description")).toString(), QStringLiteral("bob"));
    EXPECT_EQ(NodeText(key), QStringLiteral("Foo (User)"));

    // The item is then deleted by the other connection while the dialog is open. The save reports
    // that it cannot be found, and the item's node is removed from the tree.
    prompter.messages.clear();
    Next<frmProcedureMember>([&](frmProcedureMember& d) {
        bob->Execute(QStringLiteral("DELETE FROM tblItemDetails WHERE ItemID = ?"), {foo});
        return ClickOK(d);
    });
    prompter.answers << Msg::No;
    Central().EditProcedureOrMember();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.first().text.startsWith(QStringLiteral("The item cannot be found.")));
    EXPECT_EQ(Tree().Node(key), nullptr);
}

// The class becomes Bob's and read-only. Adding under it and editing its member are both refused
// with a message carrying the same help topic, and no dialog is shown.
TEST_F(ProcedureTest, NoDialogWithoutPermission)
{
    User().Execute(QStringLiteral("UPDATE tblItemDetails SET CreatedBy = 'Bob', ReadOnly = -1 WHERE ItemID = ?"),
                   {cls});
    Show(MakeKey(cls, false));
    Central().AddProcedureMember();
    Show(MakeKey(member, false));
    Central().EditProcedureOrMember();
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(prompter.messages.size(), 2);
    EXPECT_EQ(prompter.messages.at(0).helpTopic, 267);
    EXPECT_EQ(prompter.messages.at(1).helpTopic, 267);
}

// Save As arrives with its own flow; its mode of the dialog makes the copy's code from the source's.
TEST_F(ProcedureTest, SaveAsModeMakesTheCodeFromTheSourceWithTheNewName)
{
    // The source's name Trim appears in the header line and in the assignment line, so the Save As
    // copy has two places to rename.
    const QString source = QStringLiteral("Public Function Trim(s)\r\n  ' strips\r\n  Trim = s\r\nEnd Function");
    // The dialog is built directly, with no window command. Given a built-in parent and the Save
    // As context, it appends _USR to the title and to each occurrence of the name in the code, and
    // it makes the code box read-only.
    frmProcedureMember d(*provider);
    d.SetParentKey(BuiltIn(QStringLiteral("modStrings")));
    d.SetInternalCode(true);
    d.SetCallContext(CItemDialog::ContextSaveAs);
    d.SetCode(source);
    d.SetTitle(QStringLiteral("Trim"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Save As Member/Procedure"));
    EXPECT_EQ(d.HelpTopic(), 105);
    EXPECT_EQ(d.Title(), QStringLiteral("Trim_USR"));
    EXPECT_EQ(d.Code(), QStringLiteral("Public Function Trim_USR(s)\r\n  ' strips\r\n  Trim_USR = s\r\nEnd Function"));
    EXPECT_TRUE(d.txtCode->isReadOnly());

    // The tab width reindents the code. A new name is put into the source's code, not into the
    // code already shown. The read-only box ignores typing. An empty width is refused when the box
    // is left, and the focus comes back to it. The box keeps digits only. Clicking Include
    // Comments unchecks it, but the code keeps its comments.
    CModalRunner::SetScript([&](QDialog&) {
        EXPECT_TRUE(d.txtTabWidth->isVisible());
        EXPECT_TRUE(d.chkIncludeComments->isVisible());
        d.txtTabWidth->setText(QStringLiteral("4"));
        EXPECT_EQ(d.Code(),
                  QStringLiteral("Public Function Trim_USR(s)\r\n    ' strips\r\n    Trim_USR = s\r\nEnd Function"));
        // The name is put into the source's code, never into the code on show.
        d.txtName->setText(QStringLiteral("Cut"));
        Leave(d.txtName, d.txtDescription);
        EXPECT_EQ(d.Code(), QStringLiteral("Public Function Cut(s)\r\n    ' strips\r\n    Cut = s\r\nEnd Function"));
        // The box cannot be typed into.
        QTest::keyClicks(d.txtCode, QStringLiteral("typed"));
        QTest::keyClick(d.txtCode, Qt::Key_Tab);
        EXPECT_FALSE(d.Code().contains(QStringLiteral("typed")));
        // An empty tab width is refused when it is left.
        d.txtTabWidth->setText(QString());
        Leave(d.txtTabWidth, d.txtName);
        EXPECT_EQ(d.focusWidget(), d.txtTabWidth);
        QTest::keyClicks(d.txtTabWidth, QStringLiteral("x1"));
        EXPECT_EQ(d.TabWidth(), QStringLiteral("1")) << "digits only";
        EXPECT_EQ(d.Code(), QStringLiteral("Public Function Cut(s)\r\n ' strips\r\n Cut = s\r\nEnd Function"));
        d.chkIncludeComments->click();
        EXPECT_EQ(d.Code(), QStringLiteral("Public Function Cut(s)\r\n ' strips\r\n Cut = s\r\nEnd Function"))
            << "the dialog keeps comments whatever the box says";
        return ClickOK(d);
    });
    // The script runs inside Exec. Afterwards the single message is the refusal of the empty tab
    // width, the dialog ended with OK, and IncludeComments reports the unchecked box even though
    // the code kept its comments.
    CModalRunner::Exec(d);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text, QStringLiteral("You must specify a tab width"));
    EXPECT_TRUE(d.OK());
    EXPECT_FALSE(d.IncludeComments());
}

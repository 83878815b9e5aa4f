/*
 * Tests deleting items and Save As through the central pane of a fully opened edit window, over a
 * user library built in SetUp and the built-in library the fixture supplies. SetUp writes one
 * category holding a class, with a member and a property, and a module holding one procedure, then
 * gives all six rows one creator name. Each test calls Open, queues prompter answers or dialog
 * steps with Next before the command that raises them, then calls the command. It then checks rows
 * through UserRows, BookMarkRows and Column, and nodes through Tree(). Several counts below assume
 * exactly SetUp's six rows.
 */
#include "EditFixture.h"

#include "edit/frmClassModule.h"
#include "edit/frmProcedureMember.h"
#include "edit/ui/CItemTextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

// Deleting items with everything under them, and Save As of classes, modules, procedures and members, in the real
// window over small real libraries.
class DeleteSaveAsTest : public EditFixture
{
protected:
    // Each AddRow after the first passes the id returned for its parent, so rows are written
    // parent first. The category takes -1 as its parent and 0 as its category.
    void SetUp() override
    {
        EditFixture::SetUp();
        Database& uc = User();
        cat = AddRow(uc, ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
        cls = AddRow(uc, ItemType::Class, QStringLiteral("CMine"), cat, false, cat, false, false);
        member = AddRow(uc, ItemType::Member, QStringLiteral("Go"), cls, false, cat, false, false, false, 1,
                        QStringLiteral("Public Sub Go()\r\nEnd Sub"));
        prop = AddRow(uc, ItemType::Property, QStringLiteral("Size"), cls, false, cat, false, false, false, 1,
                      QStringLiteral("Public Property Get Size() As Long\r\nEnd Property"));
        mod = AddRow(uc, ItemType::Module, QStringLiteral("modMine"), cat, false, cat, false, false);
        foo = AddRow(uc, ItemType::Procedure, QStringLiteral("Foo"), mod, false, cat, false, false, false, 1,
                     QStringLiteral("Public Sub Foo()\r\n  Call Foo\r\nEnd Sub"));
        // With no WHERE clause the UPDATE stamps all six rows. The read-only test later restamps a
        // single row with another creator.
        uc.Execute(QStringLiteral("UPDATE tblItemDetails SET CreatedBy = 'Ann'"));
    }
    // Counts every row of the user library's item table. The count comes back as field 0 of a
    // snapshot recordset.
    qint64 UserRows()
    {
        return User()
            .OpenRecordset(QStringLiteral("SELECT count(*) FROM tblItemDetails"), RecordsetType::Snapshot)
            ->Field(0)
            .toLongLong();
    }
    // Counts bookmark rows the same way, so a delete can be checked for removing the bookmarks of
    // every item it takes.
    qint64 BookMarkRows()
    {
        return User()
            .OpenRecordset(QStringLiteral("SELECT count(*) FROM tblBookmarks"), RecordsetType::Snapshot)
            ->Field(0)
            .toLongLong();
    }
    // Ids returned by AddRow in SetUp. They stay zero until SetUp has run.
    qint32 cat = 0, cls = 0, member = 0, prop = 0, mod = 0, foo = 0;
};

TEST_F(DeleteSaveAsTest, DeletingAClassTakesItsNodesAndTheirBookmarks)
{
    Open();
    // Bookmarks are keyed by "a" followed by the item key. Two target items under the class and
    // one targets the module's procedure, so a full cascade leaves exactly one.
    provider->AddUserBookMark(QStringLiteral("Ann"), QStringLiteral("a") + MakeKey(cls, false), QStringLiteral("C"),
                              QString());
    provider->AddUserBookMark(QStringLiteral("Bob"), QStringLiteral("a") + MakeKey(member, false), QStringLiteral("G"),
                              QString());
    provider->AddUserBookMark(QStringLiteral("Ann"), QStringLiteral("a") + MakeKey(foo, false), QStringLiteral("F"),
                              QString());
    // Showing the member first makes the tree hold its node, so the later check that the node is
    // gone means something. Showing the class afterwards makes it the item DeleteItem acts on.
    Show(MakeKey(member, false));
    Show(MakeKey(cls, false));
    ASSERT_NE(Tree().Node(MakeKey(member, false)), nullptr);

    // The first confirmation is answered No. The second DeleteItem finds the answer queue empty,
    // and the assertions after it show that this prompt counts as confirmed.
    prompter.answers << Msg::No;
    Central().DeleteItem();
    EXPECT_EQ(UserRows(), 6) << "No deletes nothing";

    Central().DeleteItem();
    ASSERT_EQ(prompter.messages.size(), 2);
    EXPECT_EQ(prompter.messages.last().text, QStringLiteral("Are you sure you want to delete this item?"));
    EXPECT_EQ(prompter.messages.last().title, QStringLiteral("Quarry"));
    // Masking with 0x7 compares only the button set of the style, leaving any other flags aside.
    EXPECT_EQ(prompter.messages.last().style & 0x7, Msg::YesNo);
    // The class and both of its children must be gone from the tree and from the table. Column
    // yields an invalid value once the row no longer exists.
    for (qint32 id : {cls, member, prop}) {
        EXPECT_EQ(Tree().Node(MakeKey(id, false)), nullptr) << id;
        EXPECT_FALSE(Column(id, QStringLiteral("Title")).isValid()) << id;
    }
    EXPECT_EQ(BookMarkRows(), 1) << "only the bookmark on the module's procedure is left";
    EXPECT_NE(Tree().Node(MakeKey(foo, false)), nullptr);
    // After the delete the pane must follow the tree's new selection rather than keep the key of a
    // removed item.
    EXPECT_EQ(Central().KeyOnShow(), Tree().SelectedKey()) << "the pane shows the node the tree selects now";
}

TEST_F(DeleteSaveAsTest, DeletingTheLastUserCategoryShowsThePlaceholder)
{
    // Both the fixture's codeBase and the stored option are set to 1. COptions::Reset drops the
    // values already read, so Open picks up the new setting.
    codeBase = 1;
    SetOption(QStringLiteral("CodeBase"), 1);
    COptions::Reset();
    Open();
    Show(MakeKey(cat, false));
    // Deleting the only category takes all six rows. That leaves the tree with the single
    // placeholder node and the pane with no key and no item.
    Central().DeleteItem();
    EXPECT_EQ(UserRows(), 0);
    ASSERT_EQ(Tree().NodeCount(), 1);
    EXPECT_EQ(NodeText(QStringLiteral("None")), QStringLiteral("No User Code Exists"));
    EXPECT_TRUE(Central().KeyOnShow().isEmpty());
    EXPECT_EQ(Central().ItemOnShow(), nullptr);
}

TEST_F(DeleteSaveAsTest, DeletingAnotherUsersReadOnlyItemIsRefused)
{
    // Only the procedure is restamped with a different creator and ReadOnly -1. The refusal is
    // then expected from one message alone, with the row kept.
    User().Execute(QStringLiteral("UPDATE tblItemDetails SET CreatedBy = 'Bob', ReadOnly = -1 WHERE ItemID = ?"),
                   {foo});
    Open();
    Show(MakeKey(foo, false));
    Central().DeleteItem();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.first().text.startsWith(QStringLiteral("You do not have permission")));
    EXPECT_TRUE(Column(foo, QStringLiteral("Title")).isValid());
}

TEST_F(DeleteSaveAsTest, SaveAsOfABuiltInClassCopiesItsChildrenThenTheUsersOnes)
{
    const QString builder = QStringLiteral("CBuilder");
    Open();
    // Built-in ids come from the internal database. The user child below hangs under that built-in
    // class with its internal flags set, so Save As has to gather children from both libraries.
    const qint32 builtInClass = IdOf(*provider->InternalDatabase(), builder);
    const qint32 strings = IdOf(*provider->InternalDatabase(), QStringLiteral("Strings"));
    // A user procedure added under the built-in class.
    const qint32 extra = AddRow(User(), ItemType::Member, QStringLiteral("Extra"), builtInClass, true, strings, true,
                                false, false, 1, QStringLiteral("Public Sub Extra()\r\nEnd Sub"));
    Show(MakeKey(builtInClass, true));
    QString proposed;
    bool categoryShown = false;
    // The step reads the name the dialog proposes and whether the category box is shown. It then
    // moves the copy into the user category by looking up that category's position in
    // CategoryKeys.
    Next<frmClassModule>([&](frmClassModule& d) {
        proposed = d.txtName->text();
        categoryShown = d.cboCategory->isVisibleTo(&d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Save As Class/Module"));
        // Filed in the user's own category instead of the built-in one.
        const int index = int(d.CategoryKeys().indexOf(MakeKey(cat, false)));
        d.cboCategory->setCurrentIndex(index);
        // In Qt, setCurrentIndex does not emit activated, so the signal is emitted by hand to run
        // the dialog's handler as a user's pick would.
        Q_EMIT d.cboCategory->activated(index);
        return ClickOK(d);
    });
    Central().SaveAs();
    EXPECT_EQ(proposed, QStringLiteral("CBuilder_USR"));
    EXPECT_TRUE(categoryShown);

    const qint32 copy = UserId(QStringLiteral("CBuilder_USR"));
    ASSERT_GT(copy, 0);
    EXPECT_EQ(Column(copy, QStringLiteral("Type")).toInt(), ItemType::Class);
    EXPECT_EQ(Column(copy, QStringLiteral("ParentID")).toInt(), cat);
    // The copy and, in the loop below, each of its children carry 0 in their internal columns, so
    // everything written belongs to the user library alone.
    EXPECT_EQ(Column(copy, QStringLiteral("InternalCode")).toInt(), 0);
    auto children = User().OpenRecordset(
        QStringLiteral("SELECT Title, Type, CategoryID, InternalCategory, InternalCodeParent FROM tblItemDetails "
                       "WHERE ParentID = ? ORDER BY ItemID"),
        RecordsetType::Snapshot, {copy});
    QStringList titles;
    for (; !children->Eof(); children->MoveNext()) {
        titles << children->Field(0).toString() + QLatin1Char(':') + children->Field(1).toString();
        EXPECT_EQ(children->Field(2).toInt(), cat) << "filed in the chosen category";
        EXPECT_EQ(children->Field(3).toInt(), 0);
        EXPECT_EQ(children->Field(4).toInt(), 0);
    }
    // Titles are paired with their stored type values. Ordering by ItemID shows the built-in
    // children were written before the user's child.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Append:6"), QStringLiteral("Length:7"), QStringLiteral("Extra:6")}))
        << "built-in children first, then the user's";
    EXPECT_TRUE(Column(extra, QStringLiteral("Title")).isValid()) << "the source's user child stays";
    EXPECT_EQ(Central().KeyOnShow(), MakeKey(copy, false));
    // Under the test runner the window may never be shown, so the tree's visibility is only
    // required when the window itself is visible.
    EXPECT_TRUE(Tree().isVisible() || !window->isVisible()) << "the tree is shown again";
    ASSERT_NE(Tree().Node(MakeKey(copy, false)), nullptr);

    // Deleting the category the copy was filed in takes the copy and its children along.
    Show(MakeKey(cat, false));
    // Deleting the category must cascade through the copy to the children written under it. The
    // query counts user children still pointing at the copy.
    Central().DeleteItem();
    EXPECT_FALSE(Column(copy, QStringLiteral("Title")).isValid());
    EXPECT_EQ(User()
                  .OpenRecordset(QStringLiteral("SELECT count(*) FROM tblItemDetails WHERE ParentID = ? AND "
                                                "InternalCodeParent = 0"),
                                 RecordsetType::Snapshot, {copy})
                  ->Field(0)
                  .toInt(),
              0);
}

TEST_F(DeleteSaveAsTest, SaveAsOfAProcedureRenamesItInItsCode)
{
    Open();
    Show(MakeKey(foo, false));
    // The dialog is accepted unchanged, so the proposed name, the source title with "_USR"
    // appended, is used.
    Next<frmProcedureMember>([](frmProcedureMember& d) { return ClickOK(d); });
    Central().SaveAs();
    const qint32 copy = UserId(QStringLiteral("Foo_USR"));
    ASSERT_GT(copy, 0);
    // Foo calls itself, so the rename must rewrite both the Sub line and the Call line. Its CRLF
    // line breaks must be kept.
    EXPECT_EQ(Column(copy, QStringLiteral("Code")).toString(),
              QStringLiteral("Public Sub Foo_USR()\r\n  Call Foo_USR\r\nEnd Sub"));
    EXPECT_EQ(Column(copy, QStringLiteral("ParentID")).toInt(), mod) << "a sibling of the source";
    EXPECT_EQ(Column(copy, QStringLiteral("Type")).toInt(), ItemType::Procedure);
    EXPECT_EQ(Column(foo, QStringLiteral("Title")).toString(), QStringLiteral("Foo"));
    EXPECT_NE(Tree().Node(MakeKey(copy, false)), nullptr);
}

TEST_F(DeleteSaveAsTest, SaveAsOfAPropertyFollowsThePropertyBox)
{
    struct Row
    {
        const char* name;
        bool property;
        int type;
    };
    // The same property is copied twice: once with the box left unchecked, which should give a
    // member, and once checked, which should give a property.
    for (const Row& r : {Row{"left unchecked", false, ItemType::Member}, Row{"checked", true, ItemType::Property}}) {
        SCOPED_TRACE(r.name);
        // The window is rebuilt for each row so the second copy starts from the same fresh window
        // as the first. The distinct suffixes let UserId find each copy on its own.
        window.reset();
        Open();
        Show(MakeKey(prop, false));
        const QString suffix = r.property ? QStringLiteral("_P") : QStringLiteral("_M");
        Next<frmProcedureMember>([&](frmProcedureMember& d) {
            EXPECT_TRUE(d.chkProperty->isEnabled());
            EXPECT_FALSE(d.chkProperty->isChecked()) << "the box starts as the dialog loads it";
            d.chkProperty->setChecked(r.property);
            d.txtName->setText(QStringLiteral("Size") + suffix);
            return ClickOK(d);
        });
        Central().SaveAs();
        const qint32 copy = UserId(QStringLiteral("Size") + suffix);
        ASSERT_GT(copy, 0);
        EXPECT_EQ(Column(copy, QStringLiteral("Type")).toInt(), r.type);
    }
}

TEST_F(DeleteSaveAsTest, SaveAsOfACategoryDoesNothing)
{
    Open();
    // A category has no Save As, so no dialog may appear and the row count must not change.
    Show(MakeKey(cat, false));
    const qint64 before = UserRows();
    Central().SaveAs();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(UserRows(), before);
}

TEST_F(DeleteSaveAsTest, CancelledSaveAsWritesNothing)
{
    Open();
    Show(BuiltIn(QStringLiteral("CBuilder")));
    // Returning Rejected without clicking cancels the dialog. Exactly one dialog is shown and none
    // of SetUp's six rows change.
    Next<frmClassModule>([](frmClassModule&) { return int(QDialog::Rejected); });
    Central().SaveAs();
    EXPECT_EQ(shown, QStringList{QStringLiteral("frmClassModule")});
    EXPECT_EQ(UserRows(), 6);
}

TEST_F(DeleteSaveAsTest, SaveAsOfADeclarationsSectionYieldsAnOrdinaryProcedure)
{
    Open();
    const qint32 builtInModule = IdOf(*provider->InternalDatabase(), QStringLiteral("modStrings"));
    // The declarations section belongs to a built-in module, which already has one. The dialog
    // therefore disables the declaration box, and the copy becomes an ordinary procedure.
    Show(BuiltIn(QStringLiteral("(Declarations)")));
    bool declarationEnabled = true;
    bool tabWidthShown = false;
    Next<frmProcedureMember>([&](frmProcedureMember& d) {
        declarationEnabled = d.chkDeclaration->isEnabled();
        tabWidthShown = d.txtTabWidth->isVisibleTo(&d);
        d.txtName->setText(QStringLiteral("Setup"));
        return ClickOK(d);
    });
    Central().SaveAs();
    EXPECT_FALSE(declarationEnabled) << "the module has its declarations section already";
    EXPECT_TRUE(tabWidthShown) << "built-in code may be re-indented";
    const qint32 copy = UserId(QStringLiteral("Setup"));
    ASSERT_GT(copy, 0);
    EXPECT_EQ(Column(copy, QStringLiteral("Type")).toInt(), ItemType::Procedure);
    EXPECT_EQ(Column(copy, QStringLiteral("Declaration")).toInt(), 0);
    // The copy stays a child of the built-in module, with InternalCodeParent -1 marking that
    // parent as built-in. It keeps the section's code as it was.
    EXPECT_EQ(Column(copy, QStringLiteral("ParentID")).toInt(), builtInModule);
    EXPECT_EQ(Column(copy, QStringLiteral("InternalCodeParent")).toInt(), -1);
    EXPECT_EQ(Column(copy, QStringLiteral("Code")).toString(), QStringLiteral("Option Explicit"));
}

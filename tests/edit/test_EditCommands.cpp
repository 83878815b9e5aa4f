/*
 * Tests the window's edit commands: which dialog each menu entry, toolbar button and tree
 * context-menu entry opens for each kind of item, and how enabling follows adds and edits. It also
 * covers refusals over a read-only library file, dialogs that remember their size, and code-box
 * colouring compared character by character with the RTF page. The last test covers a stored tab
 * width outside the allowed range. EditCommandsTest writes a category, a class and a member and
 * opens the window in SetUp. ReadOnlyLibraryTest writes its row in BeforeOpen instead, before the
 * file loses write permission.
 */
#include "EditFixture.h"

#include "edit/frmCategory.h"
#include "edit/frmClassModule.h"
#include "edit/frmProcedureMember.h"
#include "edit/ui/CCodeHighlighter.h"
#include "edit/ui/CItemTextBox.h"
#include "store/engine/DbEngine.h"
#include "syntax/CRTFSyntax.h"
#include "syntax/CRtfReader.h"

#include <QAction>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest/QTest>

class EditCommandsTest : public EditFixture
{
protected:
    void SetUp() override
    {
        EditFixture::SetUp();
        Database& uc = User();
        cat = AddRow(uc, ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
        cls = AddRow(uc, ItemType::Class, QStringLiteral("CMine"), cat, false, cat, false, false);
        member = AddRow(uc, ItemType::Member, QStringLiteral("Go"), cls, false, cat, false, false, false, 1,
                        QStringLiteral("Public Sub Go()\r\nEnd Sub"));
        Open();
    }
    // Queues a step that rejects whatever dialog comes next and hands back its result, so the
    // command ends without writing anything.
    void CancelNext()
    {
        steps << [](QDialog& d) {
            d.reject();
            return d.result();
        };
    }
    qint32 cat = 0, cls = 0, member = 0;
};

// Every way to a dialog: the menu entry, the toolbar button and the tree's context menu.
TEST_F(EditCommandsTest, MenusButtonsAndTheTreeMenuOpenTheDialogOfTheItem)
{
    // The way a command is issued. For Menu and Button, index is the window's action index; for
    // TreeMenu it is the tree's menu id.
    enum Via
    {
        Menu,
        Button,
        TreeMenu
    };
    struct Row
    {
        Via via;
        int index;
        QString key;
        const char* dialog;
    } rows[] = {
        {Menu, 7, MakeKey(member, false), "frmCategory"},
        {Button, 20, MakeKey(member, false), "frmCategory"},
        {Menu, 8, BuiltIn(QStringLiteral("Strings")), "frmClassModule"},
        {Button, 21, MakeKey(cat, false), "frmClassModule"},
        {TreeMenu, ucItems::MenuAddClassModule, MakeKey(cat, false), "frmClassModule"},
        {Menu, 9, BuiltIn(QStringLiteral("CBuilder")), "frmProcedureMember"},
        {Button, 22, MakeKey(cls, false), "frmProcedureMember"},
        {TreeMenu, ucItems::MenuAddProcedureMember, MakeKey(cls, false), "frmProcedureMember"},
        {Menu, 19, MakeKey(cat, false), "frmCategory"},
        {Button, 26, MakeKey(cat, false), "frmCategory"},
        {Menu, 20, MakeKey(cls, false), "frmClassModule"},
        {Button, 27, MakeKey(cls, false), "frmClassModule"},
        {Menu, 21, MakeKey(member, false), "frmProcedureMember"},
        {Button, 28, MakeKey(member, false), "frmProcedureMember"},
        {TreeMenu, ucItems::MenuEdit, MakeKey(cat, false), "frmCategory"},
        {TreeMenu, ucItems::MenuEdit, MakeKey(cls, false), "frmClassModule"},
        {TreeMenu, ucItems::MenuEdit, MakeKey(member, false), "frmProcedureMember"},
    };
    // Each row shows its item, clears the list of shown dialogs and queues one cancel. It then
    // expects exactly that dialog and no message. The steps are cleared afterwards so an unused
    // step cannot reach the next row.
    for (const Row& r : rows) {
        Show(r.key);
        shown.clear();
        CancelNext();
        switch (r.via) {
        case Menu:
            // Triggering a disabled QAction does nothing, so asserting that it is enabled keeps a
            // disabled entry apart from one that opens the wrong dialog.
            ASSERT_TRUE(window->MenuItem(r.index)->isEnabled()) << r.index;
            window->MenuItem(r.index)->trigger();
            break;
        case Button:
            ASSERT_TRUE(window->Button(r.index)->isEnabled()) << r.index;
            window->Button(r.index)->trigger();
            break;
        case TreeMenu:
            Tree().MenuSelect(r.index);
            break;
        }
        EXPECT_EQ(shown, QStringList({QString::fromLatin1(r.dialog)})) << r.via << " " << r.index;
        EXPECT_TRUE(prompter.messages.isEmpty()) << r.index;
        steps.clear();
    }
    // A built-in item is never edited, whatever asks.
    Show(BuiltIn(QStringLiteral("TrimNulls")));
    shown.clear();
    Central().EditItem();
    Central().EditProcedureOrMember();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(EditCommandsTest, TheEnablingFollowsEveryAddAndEdit)
{
    Show(MakeKey(cat, false));
    Next<frmClassModule>([](frmClassModule& d) {
        d.txtName->setText(QStringLiteral("CNext"));
        return ClickOK(d);
    });
    // The dialog accepts the new name, and the new item is then on show. The enabling checks below
    // read the window's state for that item.
    window->MenuItem(8)->trigger();
    // A user module is on show now.
    EXPECT_FALSE(window->MenuItem(8)->isEnabled());
    EXPECT_TRUE(window->MenuItem(9)->isEnabled());
    EXPECT_TRUE(window->Button(22)->isEnabled());
    EXPECT_TRUE(window->MenuItem(20)->isEnabled());
    EXPECT_FALSE(window->MenuItem(19)->isEnabled());

    // The procedure added next becomes the item on show, so the checks that follow see the
    // enabling for a user procedure.
    Next<frmProcedureMember>([](frmProcedureMember& d) {
        d.txtName->setText(QStringLiteral("DoIt"));
        return ClickOK(d);
    });
    window->Button(22)->trigger();
    EXPECT_FALSE(window->MenuItem(9)->isEnabled());
    EXPECT_TRUE(window->MenuItem(21)->isEnabled());
    EXPECT_TRUE(window->Button(28)->isEnabled());
    EXPECT_TRUE(window->MenuItem(12)->isEnabled()) << "print";
    EXPECT_TRUE(window->MenuItem(42)->isEnabled()) << "back to the module";
}

class ReadOnlyLibraryTest : public EditCommandsTest
{
protected:
    // Opens the user library straight through DbEngine, since the window is not open yet. The file
    // is closed before its permissions are cut to read-only for everyone.
    void BeforeOpen() override
    {
        // The rows are made before the file goes read-only.
        auto uc = DbEngine::Instance().OpenDatabase(UCPath(), false, false);
        cat = AddRow(*uc, ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
        uc->Close();
        QFile::setPermissions(UCPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    // Calls EditFixture::SetUp rather than EditCommandsTest::SetUp, so no rows are written to the
    // read-only file.
    void SetUp() override
    {
        EditFixture::SetUp();
        Open();
    }
    void TearDown() override
    {
        // Owner write permission comes back before the base TearDown runs, so the file can be
        // handled there as usual.
        QFile::setPermissions(UCPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EditCommandsTest::TearDown();
    }
};

TEST_F(ReadOnlyLibraryTest, ARefusalComesBeforeAnyDialog)
{
    ASSERT_TRUE(provider->UserReadOnly());
    Show(MakeKey(cat, false));
    // Three menu entries plus the tree's Edit entry each give one refusal. That makes four
    // messages in all, each before any dialog would open.
    for (int index : {7, 8, 19})
        window->MenuItem(index)->trigger();
    Tree().MenuSelect(ucItems::MenuEdit);
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(prompter.messages.size(), 4);
    for (const auto& m : prompter.messages)
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("The User Code cannot be changed"))) << m.text.toStdString();
}

TEST_F(EditCommandsTest, ADialogComesBackAtTheSizeItWasLeft)
{
    Show(MakeKey(cat, false));
    // The first opening is resized and cancelled. The second opening must come back at that size,
    // so the size is kept even when the dialog is cancelled.
    steps << [](QDialog& d) {
        d.resize(777, 555);
        d.reject();
        return d.result();
    };
    steps << [](QDialog& d) {
        EXPECT_EQ(d.size(), QSize(777, 555));
        d.reject();
        return d.result();
    };
    Central().EditCategory();
    Central().EditCategory();
    EXPECT_EQ(shown.size(), 2);
}

// The code box colours what is typed with the Code page's colours, character by character.
TEST_F(EditCommandsTest, TheCodeBoxColoursAsTheCodePageShows)
{
    COptions& options = COptions::Instance();
    // The box and the CRTFSyntax page below are given the same four colours and the provider's
    // reserved words. Any difference found is then the colouring's own.
    options.SetCodeIdentifierColor(0x0000C0);
    options.SetCodeKeywordColor(0x800000);
    options.SetCodeCommentColor(0x008000);
    options.SetCodeNormalColor(0x404040);
    CItemTextBox box;
    const QStringList words = provider->ReservedWords();
    box.MakeCodeBox(words);
    ASSERT_NE(box.Highlighter(), nullptr);
    EXPECT_EQ(box.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(QFontInfo(box.font()).fixedPitch());

    // The code holds a non-ASCII identifier, a comment with braces, a string with doubled quotes
    // and a backslash, and a keyword inside a string. These exercise both the RTF escaping and the
    // detection of strings and comments.
    const QString code =
        QStringLiteral("Public Function Größe(s As String) ' a {note}\r\n  Dim x: x = \"End \"\"q\"\" \\\" & "
                       "Debug.Print(12)\r\nEnd Function");
    box.SetText(code);

    CRTFSyntax syntax(words);
    syntax.SetCodeIdentifierColor(options.CodeIdentifierColor());
    syntax.SetCodeKeywordColor(options.CodeKeywordColor());
    syntax.SetCodeCommentColor(options.CodeCommentColor());
    syntax.SetCodeNormalColor(options.CodeNormalColor());
    QTextDocument page;
    // GetHeader opens the RTF group, so a closing brace is added after the body.
    CRtfReader::Fill(page, syntax.GetHeader() + syntax.GenerateBody(code) + QStringLiteral("}"));

    int compared = 0;
    QSet<QRgb> colours;
    int pagePos = 0;
    // Walks the box's characters block by block while pagePos follows the same character in the
    // page. A character's colour is taken from the last format range covering it.
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        const QList<QTextLayout::FormatRange> formats = block.layout()->formats();
        for (int i = 0; i < block.length() - 1; ++i, ++pagePos) {
            QColor typed;
            for (const auto& f : formats) {
                if (i >= f.start && i < f.start + f.length)
                    typed = f.format.foreground().color();
            }
            QTextCursor at(&page);
            // QTextCursor::charFormat reports the format of the character before the cursor, so
            // the cursor is placed one past the character compared.
            at.setPosition(pagePos + 1);
            ASSERT_EQ(page.characterAt(pagePos), block.text().at(i)) << pagePos;
            const QColor shownColour = at.charFormat().foreground().color();
            EXPECT_EQ(typed.rgb(), shownColour.rgb())
                << "at " << pagePos << " '" << QString(block.text().at(i)).toStdString() << "'";
            colours.insert(typed.rgb());
            ++compared;
        }
        // Each block ends in one separator that is not compared, which is also why the inner loop
        // stops at length minus one.
        ++pagePos; // the line end
    }
    // The three lines are joined by two CRLF pairs, and none of those four characters is compared.
    // For example, a ten-character code with two breaks would compare six.
    EXPECT_EQ(compared, code.size() - 4);
    EXPECT_EQ(colours.size(), 4) << "normal, keyword, identifier and comment all occur";
}

// Settings are outside input: a tab width nobody would choose is not typed into the code.
TEST_F(EditCommandsTest, AStoredTabWidthOutOfRangeGivesWayToTheDefault)
{
    // A stored width of 100000 is out of range. A Tab typed into the code box must then give two
    // spaces rather than that many.
    COptions::Instance().SetTabWidth(100000);
    Show(MakeKey(cls, false));
    Next<frmProcedureMember>([](frmProcedureMember& d) {
        QTest::keyClick(d.txtCode, Qt::Key_Tab);
        EXPECT_EQ(d.Code(), QStringLiteral("  "));
        d.cmdCancel->click();
        return d.result();
    });
    Central().AddProcedureMember();
    EXPECT_EQ(shown.size(), 1);
}

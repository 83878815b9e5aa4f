/*
 * Tests importing class, module and form source files, and components of an open project, through
 * frmImport. It also covers the non-code warning dialog, the dialog's refusals, rollback after a
 * failed write, the preview file and switching the view to show both libraries. Source texts are
 * built as CRLF-ended lines, and Write puts them in a temporary folder. Import queues a step that
 * picks a file through the browse button and confirms, then runs ImportClassModule. Children reads
 * the written items back in id order, and CodeLines reads the same file through the parser, so
 * every line can be checked against the items. TearDown clears the component chooser and shell
 * launcher hooks so one test's replacements do not reach the next.
 */
#include "EditFixture.h"

#include "app/CQuarryError.h"
#include "edit/frmImport.h"
#include "edit/frmImportWarning.h"
#include "exchange/CAdlarParser.h"
#include "exchange/CImportPlan.h"
#include "platform/Shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>

namespace
{
const QString CRLF = QStringLiteral("\r\n");

// Every line, the last one too, is followed by CRLF, so each source ends with a line break.
QByteArray Source(std::initializer_list<const char*> lines)
{
    QByteArray text;
    for (const char* l : lines)
        text += QByteArray(l) + "\r\n";
    return text;
}

// A module with an attribute line, two declaration lines, a commented function split over a
// continuation line, and a Sub whose comment contains "End Sub". The comment checks that the split
// does not end the procedure there.
const QByteArray ModuleSource =
    Source({"Attribute VB_Name = \"modText\"", "Option Explicit", "Private Const Sep As String = \":\"", "",
            "' Joins two texts with the separator.", "Public Function Both(ByVal a As String, _",
            "    ByVal b As String) As String", "    Both = a & Sep & b", "End Function", "", "Public Sub Clear()",
            "    ' nothing to do: End Sub", "End Sub"});

// A class header block and attributes, then a Get and a Let for one property with a Sub between
// them. The two property parts must be merged across that Sub.
const QByteArray ClassSource =
    Source({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END", "Attribute VB_Name = \"CValue\"",
            "Attribute VB_Exposed = False", "Public Property Get Value() As Long", "Attribute Value.VB_UserMemId = 0",
            "    Value = m_lng", "End Property", "", "Public Sub Reset()", "End Sub", "",
            "Public Property Let Value(ByVal lng As Long)", "    m_lng = lng", "End Property"});

// A form with a nested control block before its attribute and code lines, so the import sees
// non-code data ahead of the code.
const QByteArray FormSource =
    Source({"VERSION 5.00", "Begin VB.Form frmAsk", "   Caption = \"Ask\"", "   Begin VB.CommandButton cmdOK",
            "      Caption = \"OK\"", "   End", "End", "Attribute VB_Name = \"frmAsk\"", "Option Explicit",
            "Private Sub cmdOK_Click()", "    Unload Me", "End Sub"});
// With QUARRY_SCREENSHOTS naming a folder (run under Xvfb with the xcb platform), the window or dialog at a step
// of these tests is shown and saved there as a picture; without it nothing is shown.
void Snap(QWidget& widget, const char* name)
{
    // Without the variable the function returns before showing anything. Otherwise it processes
    // events five times so the widget is painted before it is grabbed.
    const QString folder = qEnvironmentVariable("QUARRY_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    widget.show();
    widget.raise();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}
} // namespace

class ImportTest : public EditFixture
{
protected:
    void SetUp() override
    {
        EditFixture::SetUp();
        cat = AddRow(User(), ItemType::Category, QStringLiteral("Mine"), -1, false, 0, false, false, false, 0);
        Open();
        Show(MakeKey(cat, false));
    }
    void TearDown() override
    {
        frmImport::SetComponentChooser({});
        Shell::SetLauncher(nullptr);
        EditFixture::TearDown();
    }
    // An open failure is only reported through EXPECT, and the path is returned either way.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Picks the file through the browse button and confirms; a refused dialog is cancelled.
    void Import(const QString& path, const QString& name = QString())
    {
        // If validation leaves the dialog open after OK, Cancel closes it, so the command always
        // gets a finished dialog. The lambda copies path and name.
        Next<frmImport>([=, this](frmImport& d) {
            // The queued path is what the file chooser behind the browse button returns.
            prompter.files << path;
            d.cmdBrowseFile->click();
            if (!name.isEmpty())
                d.txtItemName->setText(name);
            d.cmdOK->click();
            if (!d.OK())
                d.cmdCancel->click();
            return d.result();
        });
        Central().ImportClassModule();
    }
    struct Child
    {
        qint32 id;
        QString title;
        int type;
        bool declaration;
        QString code;
        QString description;
    };
    // The children of a user item in the order they were written.
    QList<Child> Children(qint32 parent)
    {
        QList<Child> list;
        // InternalCodeParent = 0 keeps only user children, and ItemID order is the order in which
        // the import wrote them. ZLSIfNull turns null columns into empty strings.
        auto rs = User().OpenRecordset(QStringLiteral("SELECT ItemID, Title, Type, Declaration, Code, Description FROM "
                                                      "tblItemDetails WHERE ParentID = ? AND InternalCodeParent = 0 "
                                                      "ORDER BY ItemID"),
                                       RecordsetType::Snapshot, {parent});
        for (; !rs->Eof(); rs->MoveNext())
            list.append({rs->Field(0).toInt(), ZLSIfNull(rs->Field(1)), rs->Field(2).toInt(), YesNo(rs->Field(3)),
                         ZLSIfNull(rs->Field(4)), ZLSIfNull(rs->Field(5))});
        return list;
    }
    int Rows()
    {
        return User()
            .OpenRecordset(QStringLiteral("SELECT count(*) FROM tblItemDetails"), RecordsetType::Snapshot)
            ->Field(0)
            .toInt();
    }
    // The code part of a file: what the parser reads, every line.
    static QStringList CodeLines(const QString& path)
    {
        // Reads the file through the parser's code module, the reference every split is compared
        // against.
        CAdlarParser parser;
        parser.SetCodeFile(path);
        return parser.CodeModule().AllLines();
    }

    QTemporaryDir files;
    qint32 cat = 0;
};

TEST_F(ImportTest, AModuleFileBecomesAModuleWithItsDeclarationsAndProcedures)
{
    const QString path = Write(QStringLiteral("modText.bas"), ModuleSource);
    Next<frmImport>([&](frmImport& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Import Class or Module"));
        EXPECT_EQ(d.txtItemName->text(), QStringLiteral("modNew"));
        EXPECT_EQ(d.CategoryID(), cat) << "the category on show is preselected";
        EXPECT_FALSE(d.InternalCategory());
        EXPECT_FALSE(d.optProject->isEnabled()) << "no project to import from";
        // Class is ticked first so the test can show that browsing a .bas file switches the choice
        // to module.
        d.optClass->setChecked(true);
        prompter.files << path;
        d.cmdBrowseFile->click();
        EXPECT_TRUE(d.optFile->isChecked());
        EXPECT_EQ(d.txtItemName->text(), QStringLiteral("modText"));
        EXPECT_TRUE(d.optModule->isChecked()) << "a .bas file proposes a module";
        Snap(d, "import-1-bas-dialog");
        return ClickOK(d);
    });
    Central().ImportClassModule();
    EXPECT_TRUE(prompter.messages.isEmpty()) << "a module has no non-code data to warn of";

    const qint32 id = UserId(QStringLiteral("modText"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(Column(id, QStringLiteral("Type")).toInt(), ItemType::Module);
    EXPECT_EQ(Column(id, QStringLiteral("ParentID")).toInt(), cat);
    EXPECT_EQ(Column(id, QStringLiteral("CategoryID")).toInt(), cat);
    // New rows take the creator name the fixture uses for the current user.
    EXPECT_EQ(Column(id, QStringLiteral("CreatedBy")).toString(), QStringLiteral("Ann"));

    const QList<Child> children = Children(id);
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children.at(0).title, QStringLiteral("(Declarations)"));
    EXPECT_TRUE(children.at(0).declaration);
    // The attribute line is left out. The blank line after the constant stays as the section's
    // trailing line break.
    EXPECT_EQ(children.at(0).code, QStringLiteral("Option Explicit\r\nPrivate Const Sep As String = \":\"\r\n"));
    EXPECT_EQ(children.at(1).title, QStringLiteral("Both"));
    EXPECT_EQ(children.at(1).type, ItemType::Procedure);
    EXPECT_TRUE(children.at(1).code.startsWith(QStringLiteral("' Joins two texts")));
    // The description is built from the signature: the continuation lines are joined onto one
    // line, each argument gets an empty description and the return type follows.
    EXPECT_EQ(children.at(1).description,
              QStringLiteral("Both\r\n\r\nDeclaration\r\nPublic Function Both(ByVal a As String, ByVal b As String) "
                             "As String\r\n\r\nArguments\r\na - \r\nb - \r\n\r\nReturns\r\nString"));
    EXPECT_EQ(children.at(2).description, QStringLiteral("Clear\r\n\r\nDeclaration\r\nPublic Sub Clear()\r\n\r\n"
                                                         "Arguments\r\nNone\r\nReturns\r\nNothing"));

    // Every line of the file's code is in exactly one item, in order.
    QStringList joined;
    for (const Child& c : children)
        joined << c.code;
    // Joining each item's code with CRLF must give the parser's lines exactly, so no line is lost
    // or repeated where one item ends and the next begins.
    EXPECT_EQ(joined.join(CRLF), CodeLines(path).join(CRLF));

    // The tree holds the new module with its items, sorted, and shows it.
    const QString key = MakeKey(id, false);
    ASSERT_NE(Tree().Node(key), nullptr);
    EXPECT_EQ(Tree().Node(key)->parent(), Tree().Node(MakeKey(cat, false)));
    ASSERT_EQ(Tree().Node(key)->childCount(), 3);
    // Tree labels of user items end in " (User)".
    EXPECT_EQ(Tree().Node(key)->child(0)->text(0), QStringLiteral("(Declarations) (User)"));
    EXPECT_EQ(Tree().Node(key)->child(1)->text(0), QStringLiteral("Both (User)"));
    EXPECT_EQ(Central().KeyOnShow(), key);
    Tree().Node(key)->setExpanded(true);
    Snap(*window, "import-2-bas-imported");
}

TEST_F(ImportTest, AClassKeepsEachPropertyAsOneItemAndWarnsOfItsHeader)
{
    const QString path = Write(QStringLiteral("CValue.cls"), ClassSource);
    Next<frmImport>([&](frmImport& d) {
        prompter.files << path;
        d.cmdBrowseFile->click();
        EXPECT_TRUE(d.optClass->isChecked()) << "any extension but .bas proposes a class";
        return ClickOK(d);
    });
    Next<frmImportWarning>([](frmImportWarning& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Import Warning"));
        EXPECT_TRUE(w.lblWarning->text().startsWith(QStringLiteral("The item you are importing contains non-code")));
        // Ticking the box and confirming must set WarnOnImport to 0 for later imports.
        w.chkDontShow->setChecked(true);
        w.cmdOK->click();
        return w.result();
    });
    Central().ImportClassModule();
    EXPECT_EQ(shown, QStringList({QStringLiteral("frmImport"), QStringLiteral("frmImportWarning")}));
    EXPECT_EQ(COptions::Instance().WarnOnImport(), 0) << "the ticked box turns the warning off";

    const qint32 id = UserId(QStringLiteral("CValue"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(Column(id, QStringLiteral("Type")).toInt(), ItemType::Class);
    const QList<Child> children = Children(id);
    ASSERT_EQ(children.size(), 2) << "no declarations item without declarations";
    EXPECT_EQ(children.at(0).title, QStringLiteral("Reset"));
    EXPECT_EQ(children.at(0).type, ItemType::Member);
    EXPECT_EQ(children.at(1).title, QStringLiteral("Value"));
    EXPECT_EQ(children.at(1).type, ItemType::Property);
    // The Get and the Let become one property item, in file order, with the blank line between
    // them. The Attribute line inside the Get is dropped.
    EXPECT_EQ(children.at(1).code, QStringLiteral("Public Property Get Value() As Long\r\n    Value = m_lng\r\n"
                                                  "End Property\r\n\r\nPublic Property Let Value(ByVal lng As Long)"
                                                  "\r\n    m_lng = lng\r\nEnd Property"));
    EXPECT_EQ(children.at(1).description, QStringLiteral("Value\r\n\r\nArguments\r\nNone"));

    // Merged or not, every code line is in exactly one item.
    QStringList lines;
    for (const Child& c : children)
        lines << c.code.split(CRLF);
    QStringList expected = CodeLines(path);
    // Merging takes the Let out of file order, so both lists are sorted and compared as
    // collections of lines.
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);

    // With the warning off, a form comes in without it.
    Import(Write(QStringLiteral("frmAsk.frm"), FormSource));
    EXPECT_EQ(shown.size(), 3);
    const qint32 form = UserId(QStringLiteral("frmAsk"));
    ASSERT_GT(form, 0);
    ASSERT_NE(Tree().Node(MakeKey(form, false)), nullptr);
    Tree().Node(MakeKey(form, false))->setExpanded(true);
    Snap(*window, "import-4-form-imported");
}

TEST_F(ImportTest, CancellingTheWarningWritesNothing)
{
    const int before = Rows();
    Next<frmImport>([&](frmImport& d) {
        d.SetFile(Write(QStringLiteral("frmAsk.frm"), FormSource));
        return ClickOK(d);
    });
    Next<frmImportWarning>([](frmImportWarning& w) {
        Snap(w, "import-3-form-warning");
        // Cancelling the warning must abandon the import after the file has been read, with no
        // rows written and the option left at -1.
        w.cmdCancel->click();
        return w.result();
    });
    Central().ImportClassModule();
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(COptions::Instance().WarnOnImport(), -1) << "the box was not ticked: warn again next time";
}

TEST_F(ImportTest, TheDialogRefusesWhatCannotBeImported)
{
    AddRow(User(), ItemType::Module, QStringLiteral("modTaken"), cat, false, cat, false, false);
    const QString good = Write(QStringLiteral("modGood.bas"), ModuleSource);
    struct Case
    {
        const char* name;
        QString itemName;
        QString file;
        QString message;
    };
    const Case cases[] = {
        {"blank name", QStringLiteral("   "), good, QStringLiteral("You must enter a name")},
        {"name taken in the category", QStringLiteral("modTaken"), good,
         QStringLiteral("Class or module name already exists. Please choose a different name.")},
        {"missing file", QStringLiteral("modNew"), files.filePath(QStringLiteral("gone.bas")),
         QStringLiteral("The selected file does not exist. Please specify a valid filename.")},
    };
    // Each case uses a dialog built directly on the provider and clicks OK. It expects exactly one
    // message and the dialog not accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.messages.clear();
        frmImport dialog(*provider);
        dialog.SetCategory(cat, false);
        dialog.txtFileName->setText(c.file);
        dialog.txtItemName->setText(c.itemName);
        dialog.cmdOK->click();
        EXPECT_FALSE(dialog.OK());
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages.first().text, c.message);
    }
}

TEST_F(ImportTest, ABinaryFileIsRefusedWithItsNameAndNothingIsWritten)
{
    const int before = Rows();
    // Content the importer must take as binary. The message has to name the file in the platform's
    // own separators.
    const QString path = Write(QStringLiteral("frmAsk.frx"), QByteArray("\x01\x02\x00\x00lt\x00", 7));
    Import(path, QStringLiteral("frmBinary"));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.first().text.contains(QStringLiteral("binary"))) << "says what is wrong";
    EXPECT_TRUE(prompter.messages.first().text.contains(QDir::toNativeSeparators(path)));
    EXPECT_EQ(Rows(), before);
}

// A failure part-way through (here the library refuses one row) leaves the library and the tree as they were.
TEST_F(ImportTest, AFailedImportLeavesNothingBehind)
{
    // The trigger aborts the insert of the module's last procedure, after the module and its
    // earlier items are written. The error must propagate while rows and tree nodes return to
    // their earlier counts.
    User().Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblItemDetails WHEN NEW.Title = 'Clear' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const int before = Rows();
    const int nodes = Tree().Node(MakeKey(cat, false))->childCount();
    EXPECT_THROW(Import(Write(QStringLiteral("modText.bas"), ModuleSource)), CQuarryError);
    EXPECT_EQ(Rows(), before) << "the module and its items before the refused one are gone too";
    EXPECT_EQ(UserId(QStringLiteral("modText")), -1);
    EXPECT_EQ(Tree().Node(MakeKey(cat, false))->childCount(), nodes);
}

TEST_F(ImportTest, AComponentOfTheOpenProjectIsImportedThroughItsLines)
{
    // The chooser hook replaces the project browse. SetProjectComponent receives the display text,
    // item name, component type, project index and item index that the assertions then read back.
    const auto lines = std::make_shared<CParseTextLines>(
        QStringList{QStringLiteral("Private m_n As Long"), QStringLiteral("Public Property Get Count() As Long"),
                    QStringLiteral("    Count = m_n"), QStringLiteral("End Property")});
    frmImport::SetComponentChooser([lines](frmImport& d) {
        d.SetProjectComponent(lines, QStringLiteral("Project1 - CCounter"), QStringLiteral("CCounter"), 2, 1, 3);
        return true;
    });
    Next<frmImport>([](frmImport& d) {
        EXPECT_TRUE(d.cmdBrowseProject->isEnabled());
        d.cmdBrowseProject->click();
        EXPECT_EQ(d.ImportFrom(), frmImport::FromProject);
        EXPECT_EQ(d.txtProjectItem->text(), QStringLiteral("Project1 - CCounter"));
        EXPECT_EQ(d.ItemName(), QStringLiteral("CCounter"));
        EXPECT_TRUE(d.optClass->isChecked()) << "component type 2 is a class";
        EXPECT_EQ(d.ProjectIndex(), 1);
        EXPECT_EQ(d.ItemIndex(), 3);
        Snap(d, "import-5-component-dialog");
        return ClickOK(d);
    });
    Central().ImportClassModule();
    const qint32 id = UserId(QStringLiteral("CCounter"));
    ASSERT_GT(id, 0);
    const QList<Child> children = Children(id);
    ASSERT_EQ(children.size(), 2);
    // The component's lines have no blank line, so the declarations item is the single variable
    // line with no trailing break.
    EXPECT_EQ(children.at(0).code, QStringLiteral("Private m_n As Long"));
    EXPECT_EQ(children.at(1).title, QStringLiteral("Count"));
    EXPECT_EQ(children.at(1).type, ItemType::Property);
    Tree().Node(MakeKey(id, false))->setExpanded(true);
    Snap(*window, "import-6-component-imported");
}

TEST_F(ImportTest, PreviewWritesTheSplitCodeAndOpensTheTextEditor)
{
    QList<Shell::Launch> launches;
    // The launcher is replaced so the preview is recorded instead of opening an editor.
    Shell::SetLauncher([&launches](const Shell::Launch& l) {
        launches << l;
        return true;
    });
    const QString path = Write(QStringLiteral("CValue.cls"), ClassSource);
    frmImport dialog(*provider);
    dialog.SetFile(path);
    dialog.cmdPreview->click();
    ASSERT_EQ(launches.size(), 1);
    // The launch may name the preview file as its target or pass it as an argument, so either is
    // accepted.
    EXPECT_TRUE(launches.first().Target.contains(QStringLiteral("quarry-import-preview.txt")) ||
                launches.first().Arguments.join(QLatin1Char(' ')).contains(QStringLiteral("quarry-import-preview")));
    QString message;
    QFile preview(frmImport::PreviewFileName(&message));
    // In a folder of the user's own: no other user can read it or have put something in its place.
    const QFileInfo folder(QFileInfo(preview.fileName()).absolutePath());
    // The folder must grant nothing to group or others.
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions())
        << folder.absoluteFilePath().toStdString();
    ASSERT_TRUE(preview.open(QIODevice::ReadOnly));
    // The file holds the code lines, each followed by CRLF.
    EXPECT_EQ(QString::fromUtf8(preview.readAll()), CodeLines(path).join(CRLF) + CRLF)
        << "each part followed by a line break, the parts together the whole code";
    EXPECT_TRUE(prompter.messages.isEmpty());
    preview.remove();
}

TEST_F(ImportTest, ImportingWhileOnlyBuiltInCodeIsShownShowsBothLibraries)
{
    // Only built-in code is shown. After the import the option must be 2, and the new module on
    // show.
    COptions::Instance().SetCodeBase(0);
    window->ShowCodeBase(0);
    Import(Write(QStringLiteral("modText.bas"), ModuleSource));
    EXPECT_EQ(COptions::Instance().CodeBase(), 2);
    const qint32 id = UserId(QStringLiteral("modText"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(Central().KeyOnShow(), MakeKey(id, false));
}

TEST_F(ImportTest, AnotherUsersReadOnlyItemRefusesTheImport)
{
    const qint32 theirs = AddRow(User(), ItemType::Module, QStringLiteral("modTheirs"), cat, false, cat, false, false);
    User().Execute(QStringLiteral("UPDATE tblItemDetails SET CreatedBy = 'Bob', ReadOnly = -1 WHERE ItemID = ?"),
                   {theirs});
    // The window is rebuilt so it reads the restamped row. The import is refused before any
    // dialog, with one message carrying help topic 267.
    window.reset();
    Open();
    Show(MakeKey(theirs, false));
    Central().ImportClassModule();
    EXPECT_TRUE(shown.isEmpty()) << "no dialog";
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().helpTopic, 267);
}

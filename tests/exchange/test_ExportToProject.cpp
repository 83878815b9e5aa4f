/*
 * Drives the export-to-project window, the import's project chooser and the export window's
 * Project button against scripted hosts. The tests check what each one lists, the name it
 * proposes, which refusals reach the prompter and what ends up in the host's components or on
 * disk. ExportToProjectTest shares one in-memory host across the steps of a test.
 * ExportWindowProjectTest adds a library and a data provider and writes a real project into a
 * temporary folder. Options are reset before and after every test so no setting leaks from one to
 * the next.
 */
#include "LibraryFixture.h"
#include "MemoryHost.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "exchange/frmExport.h"
#include "exchange/frmExportToProject.h"
#include "exchange/frmProjectList.h"
#include "exchange/host/CFileHost.h"
#include "platform/ui/CModalRunner.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/modItemKeys.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace
{
// Joins the first two columns of each top-level row as "name|type", for example "modMain|Module",
// so a whole list compares against one QStringList.
QStringList Rows(const QTreeWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        rows << list.topLevelItem(i)->text(0) + QLatin1Char('|') + list.topLevelItem(i)->text(1);
    return rows;
}

// Matches the first column exactly and case-sensitively, and returns nullptr when no row has that
// name.
QTreeWidgetItem* RowNamed(QTreeWidget& list, const QString& name)
{
    const QList<QTreeWidgetItem*> found = list.findItems(name, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}
} // namespace

// The export-to-project window against a host in memory: two projects, one with a component of every listed type
// and one of a type that is not listed.
class ExportToProjectTest : public ::testing::Test
{
protected:
    // Billing holds six components in this order, and the positions below count from it: modMain
    // 1, CInvoice 2, Billing.res 3, Notes.txt 4, frmMain 5 and Strange 6, whose type 42 matches
    // none of the named types. Tools holds only modTools.
    void SetUp() override
    {
        COptions::Reset();
        MemoryHost::Project& first = host.Add(QStringLiteral("Billing"));
        // modMain gets five lines whose first two are declarations, so the append test can show
        // where new declarations land.
        first.Add(QStringLiteral("modMain"), VBHost::StdModule,
                  {QStringLiteral("Option Explicit"), QStringLiteral("Private x As Long"), QString(),
                   QStringLiteral("Sub Main()"), QStringLiteral("End Sub")});
        first.Add(QStringLiteral("CInvoice"), VBHost::ClassModule);
        first.Add(QStringLiteral("Billing.res"), VBHost::ResFile);
        first.Add(QStringLiteral("Notes.txt"), VBHost::RelatedDocument);
        first.Add(QStringLiteral("frmMain"), VBHost::VBForm);
        first.Add(QStringLiteral("Strange"), 42);
        host.Add(QStringLiteral("Tools")).Add(QStringLiteral("modTools"), VBHost::StdModule);
    }
    void TearDown() override { COptions::Reset(); }

    SettingsSandbox settings;
    // Every message a window shows is recorded in prompter.messages, and queued answers are handed
    // back in order.
    ScriptedPrompter prompter;
    MemoryHost::Host host;
};

TEST_F(ExportToProjectTest, ListsTheProjectsAndTheComponentsOfTheChosenOne)
{
    frmExportToProject w;
    w.SetVBInstance(&host);
    // The combo lists the projects in host order and starts on the first one.
    ASSERT_EQ(w.cboProject->count(), 2);
    EXPECT_EQ(w.cboProject->itemText(1), QStringLiteral("Tools"));
    EXPECT_EQ(w.cboProject->currentIndex(), 0);
    // Strange is left out because its type has no label, so only five of Billing's six components
    // are listed, each with its type label.
    EXPECT_EQ(Rows(*w.lvProjectItems),
              QStringList({QStringLiteral("modMain|Module"), QStringLiteral("CInvoice|Class Module"),
                           QStringLiteral("Billing.res|Resource file"), QStringLiteral("Notes.txt|Other"),
                           QStringLiteral("frmMain|Form")}));
    // The list is refilled from the activated signal, which setCurrentIndex alone does not raise,
    // so the test emits it as a user's pick would.
    w.cboProject->setCurrentIndex(1);
    Q_EMIT w.cboProject->activated(1);
    EXPECT_EQ(Rows(*w.lvProjectItems), QStringList{QStringLiteral("modTools|Module")});

    // The import's chooser lists only what has procedures to read, and reports positions in the project.
    frmProjectList chooser;
    chooser.SetVBInstance(&host);
    // Only modules, classes and forms are offered here; the resource file and the related document
    // drop out.
    EXPECT_EQ(Rows(*chooser.lvProjectItems),
              QStringList({QStringLiteral("modMain|Module"), QStringLiteral("CInvoice|Class Module"),
                           QStringLiteral("frmMain|Form")}));
    QTreeWidgetItem* form = RowNamed(*chooser.lvProjectItems, QStringLiteral("frmMain"));
    chooser.lvProjectItems->setCurrentItem(form);
    // Double-clicking the row accepts the chooser, so OK() turns true without a button press.
    Q_EMIT chooser.lvProjectItems->itemDoubleClicked(form, 0);
    EXPECT_TRUE(chooser.OK());
    // Project and item indexes are one-based and count every component of the project, listed or
    // not: frmMain is fifth in Billing although it is only the third row shown.
    EXPECT_EQ(chooser.ProjectIndex(), 1);
    EXPECT_EQ(chooser.ProjectName(), QStringLiteral("Billing"));
    EXPECT_EQ(chooser.ItemIndex(), 5);
    EXPECT_EQ(chooser.ItemName(), QStringLiteral("frmMain"));
    EXPECT_EQ(chooser.ItemType(), VBHost::VBForm);
}

TEST_F(ExportToProjectTest, TheItemTypeDecidesWhatMayBeDone)
{
    // SetItemType proposes a module name from the title, so a procedure titled TrimNulls gets
    // TrimNullsmod, and appending stays allowed.
    frmExportToProject procedure;
    procedure.SetVBInstance(&host);
    procedure.SetTitle(QStringLiteral("TrimNulls"));
    procedure.SetItemType(ItemType::Procedure);
    EXPECT_EQ(procedure.txtTitle->text(), QStringLiteral("TrimNullsmod"));
    EXPECT_TRUE(procedure.optAppend->isEnabled());

    // This window is given no host, so proposing a title does not need one; a title in parentheses
    // is kept as it is.
    frmExportToProject declarations;
    declarations.SetTitle(QStringLiteral("(Declarations)"));
    declarations.SetItemType(ItemType::Procedure);
    EXPECT_EQ(declarations.txtTitle->text(), QStringLiteral("(Declarations)"));

    // A class can only become a new component, so append and the component list are disabled and
    // insert-new is forced on.
    frmExportToProject cls;
    cls.SetVBInstance(&host);
    cls.SetTitle(QStringLiteral("CStack"));
    cls.SetItemType(ItemType::Class);
    EXPECT_FALSE(cls.optAppend->isEnabled());
    EXPECT_FALSE(cls.lvProjectItems->isEnabled());
    EXPECT_TRUE(cls.optInsertNew->isChecked());
    cls.SetCode(QStringLiteral("Private m As Long"));
    // Inserting adds the class as Billing's seventh component, after Strange, with the title as
    // its name and the class type.
    cls.cmdInsert->click();
    EXPECT_EQ(cls.Action(), frmExportToProject::ActionInserted);
    MemoryHost::Project& billing = *host.projects.at(0);
    ASSERT_EQ(billing.ComponentCount(), 7);
    EXPECT_EQ(billing.components.back()->name, QStringLiteral("CStack"));
    EXPECT_EQ(billing.components.back()->type, VBHost::ClassModule);
}

TEST_F(ExportToProjectTest, EveryRefusalSaysWhyAndLeavesTheWindowOpen)
{
    // Each case gives the refusal's name, the item type, the title to try, whether to append and
    // to which row, and the exact message expected.
    const struct
    {
        const char* name;
        int itemType;
        QString title;
        bool append;
        QString appendTo;
        QString message;
    } cases[] = {
        {"illegal name", ItemType::Procedure, QStringLiteral("my mod"), false, QString(),
         QStringLiteral("The name you specified is not a legal name. Please choose another one.")},
        {"module name taken", ItemType::Procedure, QStringLiteral("modMain"), false, QString(),
         QStringLiteral("You cannot replace an existing item. Please specify a new module name.")},
        {"class name taken", ItemType::Class, QStringLiteral("CInvoice"), false, QString(),
         QStringLiteral("You cannot replace an existing item. Please specify a new class name.")},
        {"nothing to append to", ItemType::Procedure, QStringLiteral("x"), true, QString(),
         QStringLiteral("You must select an item to append to")},
        {"resource file", ItemType::Procedure, QStringLiteral("x"), true, QStringLiteral("Billing.res"),
         QStringLiteral("You cannot append to this type of item")},
        {"related document", ItemType::Procedure, QStringLiteral("x"), true, QStringLiteral("Notes.txt"),
         QStringLiteral("You cannot append to this type of item")},
    };
    for (const auto& c : cases) {
        prompter.messages.clear();
        // Each case gets a fresh window but shares the host, so a refusal that wrote anything
        // would show up as a seventh component.
        frmExportToProject w;
        w.SetVBInstance(&host);
        w.SetTitle(c.title);
        w.SetCode(QStringLiteral("Sub X()\r\nEnd Sub"));
        w.SetItemType(c.itemType);
        // SetItemType has already replaced the title with a proposed one, for example modMain with
        // modMainmod, which would no longer collide. Writing the title back makes each case test
        // the name it lists.
        w.txtTitle->setText(c.title);
        if (c.append) {
            w.optAppend->setChecked(true);
            // With no row named, nothing is selected, which is the nothing-to-append-to case.
            if (!c.appendTo.isEmpty())
                w.lvProjectItems->setCurrentItem(RowNamed(*w.lvProjectItems, c.appendTo));
        }
        w.cmdInsert->click();
        // A refusal is reported exactly once, and the window ends cancelled with Billing still at
        // six components.
        ASSERT_EQ(prompter.messages.size(), 1) << c.name;
        EXPECT_EQ(prompter.messages.at(0).text, c.message) << c.name;
        EXPECT_EQ(w.Action(), frmExportToProject::ActionCancelled) << c.name;
        EXPECT_EQ(host.projects.at(0)->ComponentCount(), 6) << c.name;
    }
}

TEST_F(ExportToProjectTest, AppendingPutsDependenciesAfterTheDeclarationsAndTheProcedureAtTheEnd)
{
    frmExportToProject w;
    w.SetVBInstance(&host);
    w.SetTitle(QStringLiteral("Twice"));
    w.SetDeclarations(QStringLiteral("Private Const Rate = 2"));
    w.SetCode(QStringLiteral("Function Twice(x)\r\nEnd Function"));
    w.SetItemType(ItemType::Procedure);
    w.lvProjectItems->setCurrentItem(RowNamed(*w.lvProjectItems, QStringLiteral("modMain")));
    // The switch to append follows the click on a row, so the click signal is emitted after the
    // row is made current.
    Q_EMIT w.lvProjectItems->itemClicked(w.lvProjectItems->currentItem(), 0);
    EXPECT_TRUE(w.optAppend->isChecked()) << "choosing a component means appending to it";
    w.cmdInsert->click();
    EXPECT_EQ(w.Action(), frmExportToProject::ActionInserted);
    // The new constant follows modMain's two declaration lines, ahead of the blank line and Sub
    // Main. The procedure, split at its CRLF, closes the module.
    EXPECT_EQ(
        host.projects.at(0)->components.at(0)->module.lines,
        QStringList({QStringLiteral("Option Explicit"), QStringLiteral("Private x As Long"),
                     QStringLiteral("Private Const Rate = 2"), QString(), QStringLiteral("Sub Main()"),
                     QStringLiteral("End Sub"), QStringLiteral("Function Twice(x)"), QStringLiteral("End Function")}));
}

// From the export window's Project button into a project on disk.
class ExportWindowProjectTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        // Options are reset before the library fixture sets up, and the provider is built only
        // after it.
        COptions::Reset();
        LibraryFixture::SetUp();
        provider = std::make_unique<CDataProvider>();
    }
    void TearDown() override
    {
        // The modal script is cleared first so no later test has its dialogs answered by this one.
        // The provider is released before the library fixture is torn down.
        CModalRunner::SetScript({});
        provider.reset();
        COptions::Reset();
        LibraryFixture::TearDown();
    }
    // Loads the window as an export of the library's TrimNulls procedure: its id is looked up in
    // the internal database and made into the key, while the code text is passed separately.
    void Fill(frmExport& w, VBHost::Host* host)
    {
        const qint32 trim = IdOf(*provider->InternalDatabase(), QStringLiteral("TrimNulls"));
        w.SetVBInstance(host);
        w.SetInternalCode(true);
        w.SetKey(MakeKey(trim, true));
        w.SetTitle(QStringLiteral("TrimNulls"));
        w.SetCode(QStringLiteral("Public Function TrimNulls(s As String) As String\r\nEnd Function"));
        w.SetItemType(ItemType::Procedure);
    }
    ScriptedPrompter prompter;
    std::unique_ptr<CDataProvider> provider;
};

TEST_F(ExportWindowProjectTest, WithoutAProjectTheButtonSaysSo)
{
    // A host with no project still enables the Project button; only the click tells the user that
    // a project must be open.
    MemoryHost::Host empty;
    frmExport w(*provider);
    Fill(w, &empty);
    EXPECT_TRUE(w.cmdProject->isEnabled());
    w.cmdProject->click();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.at(0).text, QStringLiteral("You must have a project open to export items."));

    frmExport none(*provider);
    // With no host at all, the button is disabled from the start.
    Fill(none, nullptr);
    EXPECT_FALSE(none.cmdProject->isEnabled());
}

TEST_F(ExportWindowProjectTest, ANewModuleIsWrittenBesideTheProjectAndTheWindowCloses)
{
    QTemporaryDir dir;
    // A project file with no components, written and closed before CFileHost reads it.
    const QByteArray vbp = "Type=Exe\r\nName=\"Demo\"\r\n";
    {
        QFile f(dir.path() + QStringLiteral("/Demo.vbp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(vbp);
    }
    QString message;
    std::unique_ptr<CFileHost> host = CFileHost::Open(dir.path() + QStringLiteral("/Demo.vbp"), &message);
    ASSERT_TRUE(host) << message.toStdString();
    frmExport w(*provider);
    Fill(w, host.get());
    // The window is shown so that a false isVisible afterwards proves the export closed it.
    w.show();
    QString proposed;
    // CModalRunner runs this script in place of showing the export-to-project dialog. It records
    // the proposed title, presses Insert and returns the dialog's result as a user would.
    CModalRunner::SetScript([&](QDialog& d) {
        auto& p = dynamic_cast<frmExportToProject&>(d);
        proposed = p.txtTitle->text();
        p.cmdInsert->click();
        return p.result();
    });
    w.cmdProject->click();
    EXPECT_EQ(proposed, QStringLiteral("TrimNullsmod"));
    EXPECT_FALSE(w.isVisible());
    QFile module(dir.path() + QStringLiteral("/TrimNullsmod.bas"));
    ASSERT_TRUE(module.open(QIODevice::ReadOnly));
    // The module holds CountChars ahead of TrimNulls even though Fill passed only TrimNulls' code,
    // so the extra function comes from the library data behind the key.
    EXPECT_EQ(module.readAll(), QByteArray("Attribute VB_Name = \"TrimNullsmod\"\r\n"
                                           "Public Function CountChars() As Long\r\n"
                                           "End Function\r\n"
                                           "Public Function TrimNulls(s As String) As String\r\n"
                                           "End Function\r\n"));
    QFile project(dir.path() + QStringLiteral("/Demo.vbp"));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    // The new Module line goes between Type and Name, and the other two lines keep their bytes.
    EXPECT_EQ(project.readAll(), QByteArray("Type=Exe\r\nModule=TrimNullsmod; TrimNullsmod.bas\r\nName=\"Demo\"\r\n"));
}

TEST_F(ExportToProjectTest, TextTheProjectFilesCannotHoldIsNamedAndTheUserMayStop)
{
    // Cancel runs first on purpose: the host is shared across both passes, and after an OK insert
    // Greetmod would exist, so a later pass would hit a taken name instead.
    for (int answer : {Msg::Cancel, Msg::OK}) {
        prompter.messages.clear();
        prompter.answers.enqueue(answer);
        frmExportToProject w;
        w.SetVBInstance(&host);
        w.SetTitle(QStringLiteral("Greet"));
        // The message box text is made of characters that the project files cannot hold.
        w.SetCode(QStringLiteral("Sub Greet()\r\n  MsgBox \"\u041F\u0440\u0438\u0432\u0435\u0442\"\r\nEnd Sub"));
        w.SetItemType(ItemType::Procedure);
        w.cmdInsert->click();
        ASSERT_EQ(prompter.messages.size(), 1);
        // The warning quotes the offending text, and the queued answer decides the outcome: Cancel
        // leaves six components, while OK inserts the seventh anyway.
        EXPECT_TRUE(prompter.messages.at(0).text.contains(QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442")));
        EXPECT_EQ(w.Action(), answer == Msg::OK ? int(frmExportToProject::ActionInserted)
                                                : int(frmExportToProject::ActionCancelled));
        EXPECT_EQ(host.projects.at(0)->ComponentCount(), answer == Msg::OK ? 7 : 6);
    }
}

/*
 * Drives the main window's export and copy commands end to end over a user database built in
 * SetUp: a module whose procedure Twice relies on a separate (Declarations) row, a plain module
 * with Lone, and a class CStack with an example and a member Push. Each test picks an item and a
 * detail page with Show, queues a reaction to every modal window through Script, then triggers a
 * menu or toolbar action. It then checks the clipboard, any written files, what the prompter
 * recorded, and the names of the windows shown, in order.
 */
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "app/CRegistry.h"
#include "browse/frmQuarry.h"
#include "browse/ucDetailInformation.h"
#include "browse/ucDetailPane.h"
#include "browse/ucQuarry.h"
#include "exchange/frmExport.h"
#include "exchange/frmQueryCopy.h"
#include "platform/ui/CModalRunner.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/modItemKeys.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

// Export and Copy from the main window, on a user module whose procedure needs the module's declarations, and a
// user class with an example and a member.
class ExportCopyTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        // Options are reset before the fixture sets up. The user name and code base are written to
        // the registry before the provider and window exist.
        COptions::Reset();
        LibraryFixture::SetUp();
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                                QStringLiteral("Ann"), CRegistry::KindText);
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("CodeBase"), 2,
                                CRegistry::KindNumber);
        provider = std::make_unique<CDataProvider>();
        Database& uc = *provider->UserDatabase();
        // The id of the internal database's Strings row is passed to each AddRow call below.
        const qint32 strings = IdOf(*provider->InternalDatabase(), QStringLiteral("Strings"));
        module = AddRow(uc, ItemType::Module, QStringLiteral("modRates"), strings, true, strings, true, false);
        // The tests expect this row to be offered as Twice's only dependency, and its text to come
        // before Twice's code.
        AddRow(uc, ItemType::Procedure, QStringLiteral("(Declarations)"), module, false, strings, true, false, true, 0,
               QStringLiteral("Private Const Rate = 2"));
        twice = AddRow(uc, ItemType::Procedure, QStringLiteral("Twice"), module, false, strings, true, false, false, 1,
                       QStringLiteral("Public Function Twice(x)\r\n  Twice = x * Rate\r\nEnd Function"));
        // modPlain gets no declarations row, so Lone is the item without dependencies.
        const qint32 plain =
            AddRow(uc, ItemType::Module, QStringLiteral("modPlain"), strings, true, strings, true, false);
        lone = AddRow(uc, ItemType::Procedure, QStringLiteral("Lone"), plain, false, strings, true, false, false, 1,
                      QStringLiteral("Public Sub Lone()\r\nEnd Sub"));
        cls = AddRow(uc, ItemType::Class, QStringLiteral("CStack"), strings, true, strings, true, false);
        // The class example is written straight into the details table; Push's example tab is
        // expected to show this text because Push belongs to CStack.
        uc.Execute(QStringLiteral("UPDATE tblItemDetails SET Example = 'Dim s As New CStack' WHERE ItemID = ?"), {cls});
        push = AddRow(uc, ItemType::Member, QStringLiteral("Push"), cls, false, strings, true, false, false, 2,
                      QStringLiteral("Public Sub Push(v)\r\nEnd Sub"));
        window = std::make_unique<frmQuarry>(provider.get());
    }
    void TearDown() override
    {
        // The script is cleared first because its lambda captures this fixture. The window then
        // goes before the provider it was built with.
        CModalRunner::SetScript({});
        window.reset();
        provider.reset();
        COptions::Reset();
        LibraryFixture::TearDown();
    }
    ucQuarry& Central() { return *window->Central(); }
    void Show(qint32 id, int page)
    {
        // Selects the item's key in the central view, then switches the detail view to the given
        // page; the commands act on what that page holds.
        Central().SyncToCategoryKey(MakeKey(id, false), true);
        window->ShowDetailView(page);
    }
    // Every modal window shown is named in order; the queued action is run on it.
    void Script(std::function<void(QDialog&)> act)
    {
        // The int returned is the dialog's own result after the action, so the button the action
        // clicks decides how the modal call ends.
        CModalRunner::SetScript([this, act](QDialog& dialog) {
            shown << dialog.objectName();
            act(dialog);
            return dialog.result();
        });
    }

    ScriptedPrompter prompter;
    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<frmQuarry> window;
    QStringList shown;
    // Row ids filled in by SetUp; they are zero until then.
    qint32 module = 0, twice = 0, lone = 0, cls = 0, push = 0;
};

TEST_F(ExportCopyTest, ExportingAProcedureToTheClipboardBringsItsDeclarationsFirst)
{
    Show(twice, 1);
    // Only frmExport may open. Its clipboard button must put the declarations text, a CRLF, then
    // Twice's code on the clipboard.
    Script([](QDialog& d) { dynamic_cast<frmExport&>(d).cmdClipboard->click(); });
    window->MenuItem(2)->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("frmExport")});
    EXPECT_EQ(
        QApplication::clipboard()->text(),
        QStringLiteral("Private Const Rate = 2\r\nPublic Function Twice(x)\r\n  Twice = x * Rate\r\nEnd Function"));
}

TEST_F(ExportCopyTest, TheExportWindowIsFilledFromTheItemOnShow)
{
    Show(twice, 1);
    QString caption;
    QStringList deps;
    bool project = true;
    bool options = true;
    // Everything is read while the dialog is up, and then Cancel closes it. project and options
    // start true, so a dialog that never opens fails the two checks.
    Script([&](QDialog& d) {
        auto& w = dynamic_cast<frmExport&>(d);
        caption = w.windowTitle();
        for (int i = 0; i < w.lstDependencies->count(); ++i)
            deps << w.lstDependencies->item(i)->text();
        project = w.cmdProject->isEnabled();
        options = w.chkComments->isEnabled();
        w.cmdCancel->click();
    });
    window->Button(17)->trigger();
    EXPECT_EQ(caption, QStringLiteral("Export Twice"));
    EXPECT_EQ(deps, QStringList{QStringLiteral("(Declarations)")});
    EXPECT_FALSE(project) << "no project is open";
    EXPECT_FALSE(options) << "user code is never re-indented";
}

TEST_F(ExportCopyTest, ExportingAClassToAFileWritesTheHeaderOnlyForDotCls)
{
    QTemporaryDir dir;
    Show(cls, 1);
    // endsWith is case-sensitive here, so only CStack.cls gets the class header and attributes;
    // CStack.CLS and CStack.bas are expected to hold just the body.
    const QString names[] = {QStringLiteral("CStack.cls"), QStringLiteral("CStack.CLS"), QStringLiteral("CStack.bas")};
    for (const QString& name : names) {
        // Each pass queues the file name that the save dialog will be answered with.
        prompter.files.enqueue(dir.path() + QLatin1Char('/') + name);
        Script([](QDialog& d) { dynamic_cast<frmExport&>(d).cmdFile->click(); });
        window->MenuItem(2)->trigger();
        QFile f(dir.path() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        const QByteArray body = "\r\nPublic Sub Push(v)\r\nEnd Sub\r\n\r\n";
        if (name.endsWith(QStringLiteral(".cls"))) {
            EXPECT_TRUE(bytes.startsWith("VERSION 1.0 CLASS\r\nBEGIN\r\nMultiUse = -1  'True\r\nEnd\r\n"
                                         "Attribute VB_Name = \"CStack\"\r\n"));
            EXPECT_TRUE(bytes.endsWith("Attribute VB_Ext_KEY = \"Top_Level\" ,\"Yes\"\r\n" + body))
                << bytes.constData();
        } else {
            EXPECT_EQ(bytes, body) << name.toStdString();
        }
    }
    // The save dialog offers the class filter first, and the item's title as the name.
    EXPECT_EQ(prompter.saveFilterIndexes, QList<int>({2, 2, 2}));
    // value(0) gives an empty string rather than failing when nothing was recorded.
    EXPECT_EQ(prompter.saveSuggestions.value(0), QStringLiteral("CStack"));
    EXPECT_EQ(prompter.saveFilters.value(0),
              QStringLiteral("Module (*.bas)|*.bas|Class (*.cls)|*.cls|Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
}

TEST_F(ExportCopyTest, CancellingTheSaveDialogLeavesTheWindowOpenAndNothingWritten)
{
    // No file is queued on the prompter, and the test treats that as a cancelled save dialog. The
    // window is shown first so that isVisible after the file button tells whether it stayed open.
    Show(lone, 1);
    bool stillOpen = false;
    Script([&](QDialog& d) {
        auto& w = dynamic_cast<frmExport&>(d);
        w.show();
        w.cmdFile->click();
        stillOpen = w.isVisible();
        w.cmdCancel->click();
    });
    window->MenuItem(2)->trigger();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(prompter.pickerTitles.size(), 1);
}

TEST_F(ExportCopyTest, CopyingAProcedureWithDependenciesAsksFirst)
{
    Show(twice, 1);
    const QString procedure = QStringLiteral("Public Function Twice(x)\r\n  Twice = x * Rate\r\nEnd Function");
    // Each case presses one of frmQueryCopy's three buttons. Button 2 leaves the clipboard alone,
    // button 0 copies Twice without its declarations, and button 1 opens frmExport, which the
    // script then cancels.
    const struct
    {
        int button;
        QString clipboard;
        QStringList windows;
    } cases[] = {
        {2, QStringLiteral("untouched"), {QStringLiteral("frmQueryCopy")}},
        {0, procedure, {QStringLiteral("frmQueryCopy")}},
        {1, QStringLiteral("untouched"), {QStringLiteral("frmQueryCopy"), QStringLiteral("frmExport")}},
    };
    for (const auto& c : cases) {
        // The clipboard is reset and the window list cleared before each case, so each set of
        // expectations sees only that case.
        QApplication::clipboard()->setText(QStringLiteral("untouched"));
        shown.clear();
        QString name;
        Script([&](QDialog& d) {
            if (auto* q = dynamic_cast<frmQueryCopy*>(&d)) {
                name = q->lblProcedure->text();
                q->cmdAction[c.button]->click();
            } else {
                dynamic_cast<frmExport&>(d).cmdCancel->click();
            }
        });
        window->MenuItem(16)->trigger();
        EXPECT_EQ(name, QStringLiteral("Twice"));
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard) << c.button;
        EXPECT_EQ(shown, c.windows) << c.button;
    }
}

TEST_F(ExportCopyTest, CopyTakesWhatTheTabOnShowHolds)
{
    // Any modal window here fails the test, since none of the three copies may ask anything.
    Script([&](QDialog&) { ADD_FAILURE() << "no question without dependencies"; });
    // A procedure without dependencies: its code at once.
    Show(lone, 1);
    window->Button(16)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Public Sub Lone()\r\nEnd Sub"));
    // The example tab of a member without a selection: the example of its class.
    Show(push, 3);
    window->MenuItem(16)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Dim s As New CStack"));
    // A selection in the code box is what is copied.
    Show(lone, 1);
    ucDetailInformation* code = Central().DetailPane()->CtlCode();
    // In "Public Sub Lone()", a start of 4 and a length of 3 select characters 4 to 6, which are
    // "ic ".
    code->SetSelStart(4);
    code->SetSelLength(3);
    window->MenuItem(16)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ic "));
}

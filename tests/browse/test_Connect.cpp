/*
 * Tests the Connect add-in object against a host held in memory, and the main window's project
 * commands over files on disk. ConnectTest hands Connect::SetWindows three callbacks: one returns
 * the current main window, one makes a new main window and counts loads, and one closes every
 * top-level window and counts unloads. The DisplayOnConnect registry option decides whether
 * connecting opens the window. OpenProjectTest writes a project and a module into a temporary
 * folder and drives the main window's menu items by number, answering their modal dialogs through
 * CModalRunner::SetScript and ScriptedPrompter.
 */
#include "LibraryFixture.h"
#include "MemoryHost.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "app/CQuarryError.h"
#include "app/CRegistry.h"
#include "browse/frmQuarry.h"
#include "browse/ucQuarry.h"
#include "browse/ui/Connect.h"
#include "edit/frmImport.h"
#include "exchange/frmExport.h"
#include "exchange/frmProjectList.h"
#include "exchange/host/CFileHost.h"
#include "platform/Components.h"
#include "platform/ui/CModalRunner.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

// The add-in object against a host in memory that has an Add-Ins bar; the program's windows are a main window
// over small real libraries, loaded when the add-in asks for it.
class ConnectTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        COptions::Reset();
        LibraryFixture::SetUp();
        provider = std::make_unique<CDataProvider>();
        host.hasAddInsBar = true;
        // The host gets one project with a single standard module and an Add-Ins bar, so a menu
        // entry can be added.
        host.Add(QStringLiteral("Billing")).Add(QStringLiteral("modMain"), VBHost::StdModule);
        // The three callbacks find the current main window, load a new one and unload every
        // window; the tests count the last two through loads and unloads.
        Connect::SetWindows({[this]() { return main.get(); },
                             [this]() {
                                 ++loads;
                                 main = std::make_unique<frmQuarry>(provider.get());
                                 return main.get();
                             },
                             [this]() {
                                 ++unloads;
                                 // Every top-level widget is closed, not only the main window,
                                 // which is what the disconnect test checks with its extra dialog.
                                 for (QWidget* w : QApplication::topLevelWidgets())
                                     w->close();
                                 main.reset();
                             }});
    }
    void TearDown() override
    {
        // The callbacks capture this fixture, so they are cleared before the fixture's members are
        // destroyed.
        Connect::SetWindows({});
        main.reset();
        provider.reset();
        COptions::Reset();
        LibraryFixture::TearDown();
    }
    void DisplayOnConnect(bool on)
    {
        COptions::Reset();
        // The option is written as the number 1 or 0 under the Options key.
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("DisplayOnConnect"),
                                on ? 1 : 0, CRegistry::KindNumber);
    }

    ScriptedPrompter prompter;
    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<frmQuarry> main;
    MemoryHost::Host host;
    int loads = 0;
    int unloads = 0;
};

TEST_F(ConnectTest, ConnectingWhileTheHostRunsAddsTheMenuEntryAndOpensTheWindowOnlyWhenAskedTo)
{
    // Each pass clears the buttons and the load count, and disconnects at the end, so the second
    // pass starts from the same state as the first.
    for (bool display : {false, true}) {
        DisplayOnConnect(display);
        host.buttons.clear();
        loads = 0;
        Connect addIn;
        addIn.OnConnection(&host, Connect::AfterStartup);
        ASSERT_EQ(host.buttons.size(), 1u) << display;
        EXPECT_EQ(host.buttons.at(0)->caption, QStringLiteral("&Quarry"));
        EXPECT_TRUE(host.buttons.at(0)->faced);
        EXPECT_EQ(loads, display ? 1 : 0);
        EXPECT_EQ(main != nullptr, display);
        // AddInMode is expected to follow whether the window was opened on connect.
        EXPECT_EQ(Connect::AddInMode(), display);
        if (display) {
            EXPECT_TRUE(main->isVisible());
            EXPECT_EQ(main->VBInstance(), &host);
        }
        addIn.OnDisconnection(0);
    }
}

// The Startup mode still adds the menu entry but loads nothing until the entry is clicked. A
// second click shows the hidden window again instead of loading another one.
TEST_F(ConnectTest, TheMenuEntryBringsUpTheOneMainWindow)
{
    DisplayOnConnect(false);
    Connect addIn;
    addIn.OnConnection(&host, Connect::Startup);
    EXPECT_EQ(loads, 0);
    ASSERT_TRUE(host.buttons.at(0)->click);
    host.buttons.at(0)->click();
    EXPECT_EQ(loads, 1);
    frmQuarry* first = main.get();
    first->hide();
    host.buttons.at(0)->click();
    EXPECT_EQ(loads, 1) << "no second main window";
    EXPECT_EQ(main.get(), first);
    EXPECT_TRUE(main->isVisible());
    // The form name matches whatever the letter case: "FRMQUARRY" finds frmQuarry.
    EXPECT_TRUE(Connect::IsFormLoaded(QStringLiteral("FRMQUARRY")));
    EXPECT_FALSE(Connect::IsFormLoaded(QStringLiteral("frmNothing")));
}

TEST_F(ConnectTest, DisconnectingRemovesTheEntryAndClosesEveryWindow)
{
    Connect addIn;
    addIn.OnConnection(&host, Connect::AfterStartup);
    host.buttons.at(0)->click();
    // A second top-level dialog, to show that disconnecting closes more than the main window.
    QDialog other;
    other.setObjectName(QStringLiteral("frmOther"));
    other.show();
    addIn.OnDisconnection(0);
    EXPECT_TRUE(host.buttons.at(0)->deleted);
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(main, nullptr);
    EXPECT_FALSE(other.isVisible());
    EXPECT_FALSE(Connect::AddInMode());
    EXPECT_EQ(addIn.VBInstance(), nullptr);
}

// In External mode there is no menu entry and the window opens at once. Without an Add-Ins bar
// there is no button either, though the host is still kept.
TEST_F(ConnectTest, AHostStartedForTheAddInOrWithoutAnAddInsBarGetsNoMenuEntry)
{
    Connect external;
    external.OnConnection(&host, Connect::External);
    EXPECT_TRUE(host.buttons.empty());
    EXPECT_EQ(loads, 1) << "the window opens at once";
    external.OnDisconnection(0);

    host.hasAddInsBar = false;
    Connect plain;
    plain.OnConnection(&host, Connect::AfterStartup);
    EXPECT_TRUE(host.buttons.empty());
    EXPECT_EQ(plain.MenuButton(), nullptr);
    EXPECT_EQ(plain.VBInstance(), &host);
}

TEST(Components, CreatesByIdentifierWhateverTheLetterCase)
{
    // After Register the identifier is found whatever its case. An unknown identifier raises
    // CannotCreateObject rather than returning null.
    Connect::Register();
    EXPECT_TRUE(Components::IsRegistered(QStringLiteral("QRRY.connect")));
    EXPECT_NE(Components::CreateObjectAs<Connect>(QStringLiteral("Qrry.Connect")), nullptr);
    try {
        Components::CreateObject(QStringLiteral("No.Such"));
        ADD_FAILURE() << "an unknown identifier made an object";
    } catch (const CQuarryError& e) {
        EXPECT_EQ(e.Number(), Components::CannotCreateObject);
    }
}

// File > Open Project and File > Close Project in the real main window, over a project on disk.
class OpenProjectTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        COptions::Reset();
        LibraryFixture::SetUp();
        provider = std::make_unique<CDataProvider>();
        window = std::make_unique<frmQuarry>(provider.get());
        window->show();
        Write("Demo.vbp", vbp);
        Write("modUtil.bas", module);
    }
    void TearDown() override
    {
        // Clears the dialog script, so that no later dialog runs a lambda that captured this
        // test's locals.
        CModalRunner::SetScript({});
        window.reset();
        provider.reset();
        COptions::Reset();
        LibraryFixture::TearDown();
    }
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile f(project.path() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read(const QString& name)
    {
        QFile f(project.path() + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Both files are read back after the tests to show that their bytes were never changed.
    const QByteArray vbp = "Type=Exe\r\nModule=modUtil; modUtil.bas\r\nName=\"Demo\"\r\n";
    const QByteArray module = "Attribute VB_Name = \"modUtil\"\r\nOption Explicit\r\n";
    ScriptedPrompter prompter;
    QTemporaryDir project;
    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<frmQuarry> window;
};

TEST_F(OpenProjectTest, AnOpenProjectIsWhereTheExportWindowsProjectButtonGoes)
{
    // Item 72 stays disabled until a project is open. Item 71 asks for a file, which the prompter
    // answers from its queue.
    EXPECT_FALSE(window->MenuItem(72)->isEnabled());
    prompter.files.enqueue(project.path() + QStringLiteral("/Demo.vbp"));
    window->MenuItem(71)->trigger();
    ASSERT_NE(window->ProjectHost(), nullptr)
        << (prompter.messages.isEmpty() ? std::string() : prompter.messages.at(0).text.toStdString());
    EXPECT_EQ(window->VBInstance(), window->ProjectHost());
    EXPECT_TRUE(window->MenuItem(72)->isEnabled());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblProject"))->text(), QStringLiteral("Project: Demo"));

    // The built-in TrimNulls item is selected before item 2 opens the export dialog. The script
    // records whether that dialog's project button is enabled and then rejects it.
    const qint32 trim = IdOf(*provider->InternalDatabase(), QStringLiteral("TrimNulls"));
    window->Central()->SyncToCategoryKey(MakeKey(trim, true), true);
    bool projectButton = false;
    CModalRunner::SetScript([&](QDialog& d) {
        projectButton = dynamic_cast<frmExport&>(d).cmdProject->isEnabled();
        d.reject();
        return d.result();
    });
    window->MenuItem(2)->trigger();
    EXPECT_TRUE(projectButton);

    // Closing the project clears both the project host and VBInstance, while the window stays open
    // and the files stay byte for byte as written.
    window->MenuItem(72)->trigger();
    EXPECT_EQ(window->ProjectHost(), nullptr);
    EXPECT_EQ(window->VBInstance(), nullptr);
    EXPECT_TRUE(window->isVisible()) << "the main window was there before the project and stays";
    EXPECT_EQ(Read("Demo.vbp"), vbp);
    EXPECT_EQ(Read("modUtil.bas"), module);
}

TEST_F(OpenProjectTest, AProjectThatCannotBeUsedIsSaidSoAndTheOpenOneStays)
{
    window->OpenProject(project.path() + QStringLiteral("/Demo.vbp"));
    CFileHost* open = window->ProjectHost();
    ASSERT_NE(open, nullptr);
    // Bad.vbp lists a module file that does not exist.
    Write("Bad.vbp", "Type=Exe\r\nModule=modGone; modGone.bas\r\n");
    window->OpenProject(project.path() + QStringLiteral("/Bad.vbp"));
    // Exactly one message comes up, it names the missing file, and the project opened earlier
    // remains in use.
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.at(0).text.contains(QStringLiteral("modGone.bas")));
    EXPECT_EQ(window->ProjectHost(), open);
    EXPECT_EQ(window->VBInstance(), open);
}

// With a project open, File > Import can take a component of it: the project list shows the components, and the
// chosen one's procedures become items of the user's library; the project's files are not touched.
TEST_F(OpenProjectTest, ImportTakesAComponentOfTheOpenProject)
{
    const QByteArray code = "Attribute VB_Name = \"modUtil\"\r\nOption Explicit\r\n\r\n"
                            "Public Function Twice(ByVal N As Long) As Long\r\n    Twice = 2 * N\r\nEnd Function\r\n";
    // The module now holds a function, so the import has a procedure to take besides the
    // declarations.
    Write("modUtil.bas", code);
    COptions::Instance().SetUserName(QStringLiteral("Ann"));
    window->OpenProject(project.path() + QStringLiteral("/Demo.vbp"));
    ASSERT_NE(window->ProjectHost(), nullptr);
    const qint32 strings = IdOf(*provider->InternalDatabase(), QStringLiteral("Strings"));
    window->Central()->SyncToCategoryKey(MakeKey(strings, true), true);

    QStringList listed;
    // One script answers both dialogs. In frmImport, the Browse click opens frmProjectList through
    // the same runner, so the list is answered and closed before ItemName is checked. Any other
    // dialog is rejected.
    CModalRunner::SetScript([&](QDialog& d) {
        if (auto* import = dynamic_cast<frmImport*>(&d)) {
            EXPECT_TRUE(import->optProject->isEnabled());
            import->optProject->setChecked(true);
            import->cmdBrowseProject->click();
            EXPECT_EQ(import->ItemName(), QStringLiteral("modUtil"));
            import->cmdOK->click();
        } else if (auto* list = dynamic_cast<frmProjectList*>(&d)) {
            // Records every component the list shows and then chooses the first one.
            for (int i = 0; i < list->lvProjectItems->topLevelItemCount(); ++i)
                listed << list->lvProjectItems->topLevelItem(i)->text(0);
            list->lvProjectItems->setCurrentItem(list->lvProjectItems->topLevelItem(0));
            list->cmdOK->click();
        } else {
            d.reject();
        }
        return d.result();
    });
    window->MenuItem(3)->trigger();
    EXPECT_EQ(listed, QStringList({QStringLiteral("modUtil")}));
    EXPECT_TRUE(prompter.messages.isEmpty())
        << (prompter.messages.isEmpty() ? std::string() : prompter.messages.at(0).text.toStdString());
    // The user library should now hold only the declarations section and Twice among type 4 rows,
    // and the module file must be unchanged.
    auto rows = provider->UserDatabase()->OpenRecordset(
        QStringLiteral("SELECT Title FROM tblItemDetails WHERE Type = 4 ORDER BY Title"), RecordsetType::Snapshot);
    QStringList titles;
    for (; !rows->Eof(); rows->MoveNext())
        titles << rows->Field(0).toString();
    EXPECT_EQ(titles, QStringList({QStringLiteral("(Declarations)"), QStringLiteral("Twice")}));
    EXPECT_EQ(Read("modUtil.bas"), code);
    EXPECT_EQ(Read("Demo.vbp"), vbp);
}

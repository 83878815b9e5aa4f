#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CRegistry.h"
#include "app/CResourceFile.h"
#include "app/frmLogin.h"
#include "app/frmSplash.h"
#include "browse/frmQuarry.h"
#include "browse/ucDetailPane.h"
#include "browse/ucItems.h"
#include "browse/ucQuarry.h"
#include "modMain.h"
#include "platform/ui/CModalRunner.h"
#include "platform/ui/CQtPrompter.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace
{
// Answers the first-run window: each entry is typed and confirmed in turn.
struct LoginScript
{
    QStringList entries;
    int shown = 0;
    int Run(QDialog& dialog)
    {
        auto* login = qobject_cast<frmLogin*>(&dialog);
        if (!login)
            return QDialog::Rejected;
        ++shown;
        for (const QString& entry : entries) {
            login->txtUserName->setText(entry);
            login->cmdContinue->click();
            if (dialog.result() == QDialog::Accepted)
                return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }
};

QString UserIni()
{
    QFile f(CRegistry::RootFile(CRegistry::CurrentUser));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}
} // namespace

class StartUpTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        COptions::Reset();
        LibraryFixture::SetUp();
        CModalRunner::SetScript([this](QDialog& d) { return login.Run(d); });
    }
    void TearDown() override
    {
        modMain::ShutDown();
        CModalRunner::SetScript({});
        COptions::SetUserNameAsker({});
        LibraryFixture::TearDown();
    }
    ScriptedPrompter prompter;
    LoginScript login;
};

TEST_F(StartUpTest, FirstRunAsksForANameOnceAndWritesEveryDefault)
{
    login.entries = {QStringLiteral("   "), QStringLiteral("Ann Smith")};
    ASSERT_TRUE(modMain::StartUp());
    EXPECT_EQ(login.shown, 1);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first().text, QStringLiteral("You must enter a user name"));
    EXPECT_EQ(COptions::Instance().UserName(), QStringLiteral("Ann Smith"));
    // The defaults are in the settings file at once, before the program ends.
    const QString ini = UserIni();
    for (const char* value : {"UserName=Ann Smith", "CurrentKey=I23", "CodeBase=dword:2", "TabWidth=dword:2",
                              "DefaultSuffix=_USR", "ViewStandardToolBar=dword:-1", "FontName=MS Sans Serif"})
        EXPECT_TRUE(ini.contains(QString::fromLatin1(value))) << value;
    ASSERT_NE(modMain::MainWindow(), nullptr);
    EXPECT_TRUE(modMain::MainWindow()->isVisible());

    // The second start asks nothing and puts the window and its splitters back.
    frmQuarry* first = modMain::MainWindow();
    first->setGeometry(40, 50, 700, 500);
    first->Central()->SetSplitterPositions(180, 210);
    const auto saved = first->Central()->SplitterPositions();
    modMain::ShutDown();
    COptions::Reset();
    ASSERT_TRUE(modMain::StartUp());
    EXPECT_EQ(login.shown, 1);
    frmQuarry* second = modMain::MainWindow();
    EXPECT_EQ(second->geometry().size(), QSize(700, 500));
    EXPECT_EQ(second->Central()->SplitterPositions(), saved);
}

TEST_F(StartUpTest, ClosingTheWelcomeWindowUsesTheLogonNameAndAsksAgainNextTime)
{
    login.entries = {};
    ASSERT_TRUE(modMain::StartUp());
    EXPECT_EQ(login.shown, 1);
    // Items made in this session are stamped with the logon name.
    EXPECT_EQ(COptions::Instance().UserName(), COptions::LogonName());
    modMain::ShutDown();
    COptions::Reset();
    login.entries = {QStringLiteral("Bo")};
    ASSERT_TRUE(modMain::StartUp());
    EXPECT_EQ(login.shown, 2);
    EXPECT_EQ(COptions::Instance().UserName(), QStringLiteral("Bo"));
}

TEST_F(StartUpTest, UserViewOfAnEmptyLibraryShowsTheNoUserCodeRoot)
{
    CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                            QStringLiteral("Ann"), CRegistry::KindText);
    CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("CodeBase"), 1,
                            CRegistry::KindNumber);
    ASSERT_TRUE(modMain::StartUp());
    EXPECT_EQ(login.shown, 0);
    ucItems* tree = modMain::MainWindow()->Central()->Items();
    EXPECT_EQ(tree->NodeCount(), 1);
    EXPECT_EQ(tree->SelectedKey(), QStringLiteral("None"));
    auto* view = tree->findChild<QTreeWidget*>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->topLevelItemCount(), 1);
    EXPECT_EQ(view->topLevelItem(0)->text(0), QStringLiteral("No User Code Exists"));
}

TEST_F(StartUpTest, CancelInTheRelocationDialogueEndsWithoutAWindow)
{
    CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                            QStringLiteral("Ann"), CRegistry::KindText);
    QFile::remove(ICPath());
    prompter.answers << Msg::Cancel;
    EXPECT_FALSE(modMain::StartUp());
    EXPECT_EQ(modMain::MainWindow(), nullptr);
    EXPECT_EQ(modMain::DataProvider(), nullptr);
}

// A user library that is there but cannot be used: its full path and what is wrong are said, and the user may pick
// another folder or leave without a window.
TEST_F(StartUpTest, UnusableUserLibraryIsNamedAndAnotherFolderMayBeChosen)
{
    CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                            QStringLiteral("Ann"), CRegistry::KindText);
    QTemporaryDir good;
    ASSERT_TRUE(QFile::copy(UCPath(), good.path() + QStringLiteral("/qrryuc50.mdb")));
    {
        QFile f(UCPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a library");
    }
    prompter.answers << Msg::Cancel;
    EXPECT_FALSE(modMain::StartUp());
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.first().text.contains(UCPath())) << prompter.messages.first().text.toStdString();
    EXPECT_TRUE(prompter.messages.first().text.contains(QStringLiteral("not a code library")));
    EXPECT_EQ(modMain::MainWindow(), nullptr);

    prompter.messages.clear();
    prompter.folders << good.path();
    ASSERT_TRUE(modMain::StartUp());
    EXPECT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(modMain::DataProvider()->UserDatabaseName(), good.path() + QStringLiteral("/qrryuc50.mdb"));
}

// A user library that cannot be written is shown read-only: said once in the title and the status bar, and every
// command that would write refuses with a message instead of failing.
TEST_F(StartUpTest, ReadOnlyUserLibraryIsShownAsSuchAndRefusesWrites)
{
    CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                            QStringLiteral("Ann"), CRegistry::KindText);
    QFile::setPermissions(UCPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ASSERT_TRUE(modMain::StartUp());
    frmQuarry* main = modMain::MainWindow();
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(main->windowTitle().contains(QStringLiteral("read-only"))) << main->windowTitle().toStdString();
    EXPECT_TRUE(main->StatusPanel(3)->isVisibleTo(main));
    EXPECT_TRUE(main->StatusPanel(3)->text().contains(QStringLiteral("the file is read-only")));

    // Add, edit, delete, save as, import and bookmarks, from the menus and the toolbar.
    for (int menu : {3, 5, 7, 8, 9, 10, 19, 20, 21, 23, 24, 25}) {
        prompter.messages.clear();
        main->MenuItem(menu)->setEnabled(true);
        main->MenuItem(menu)->trigger();
        ASSERT_EQ(prompter.messages.size(), 1) << "menu " << menu;
        EXPECT_TRUE(prompter.messages.first().text.contains(UCPath())) << "menu " << menu;
        EXPECT_TRUE(prompter.messages.first().text.startsWith(QStringLiteral("The User Code cannot be changed")));
    }
    for (int button : {18, 20, 21, 22, 24, 26, 27, 28, 30, 31, 32}) {
        prompter.messages.clear();
        main->Button(button)->setEnabled(true);
        main->Button(button)->trigger();
        EXPECT_EQ(prompter.messages.size(), 1) << "button " << button;
    }
    QFile::setPermissions(UCPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(StartUpTest, AnUnexpectedErrorWritesTheLogAndShowsTheErrorWindow)
{
    CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                            QStringLiteral("Ann"), CRegistry::KindText);
    ASSERT_TRUE(modMain::StartUp());
    QStringList shown;
    CErrHandler::Instance().SetPresenter([&](long number, const QString&, const QString& description) {
        shown << QString::number(number) + description;
    });
    const QString log = Folder() + QStringLiteral("error.log");
    CErrHandler::Instance().SetDestination(log);
    // Another program breaks the user library under us; the next click in the tree meets it.
    modMain::DataProvider()->UserDatabase()->Execute(QStringLiteral("DROP TABLE tblItemDetails"));
    CErrHandler::Guarded([]() { modMain::MainWindow()->Central()->RefreshDatabase(); });
    ASSERT_EQ(shown.size(), 1);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Procedure Stack\r\n---------------\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("01  ucQuarry.RefreshDatabase"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("02    ucQuarry.InitializeQuarry"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[System Information]")));
    CErrHandler::Instance().SetPresenter({});
    CErrHandler::Instance().Reset();
}

namespace
{
void SetOption(const QString& name, const QVariant& value, CRegistry::ValueKind kind)
{
    CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), name, value, kind);
}
} // namespace

// A stored view option out of range (written by hand, or by another version) is taken as its default: the program
// starts, and the menus tick the entry of the default.
TEST_F(StartUpTest, ViewOptionsOutOfRangeStartWithTheirDefaults)
{
    struct Case
    {
        const char* name;
        int stored;
        int expected;
        int tickedEntry; // the View entry that shows it, 0 for none
    } cases[] = {
        {"DetailView", 5, 1, 31},     {"DetailView", 0, 1, 31},      {"DetailView", 4, 4, 34},
        {"CodeBase", 5, 2, 29},       {"CodeBase", -1, 2, 29},       {"CodeBase", 0, 0, 27},
        {"OperationsView", 2, 0, 36}, {"OperationsView", -3, 0, 36}, {"TreeViewStyle", 8, 7, 0},
        {"TreeViewStyle", -1, 7, 0},  {"TreeViewStyle", 3, 3, 0},
    };
    SetOption(QStringLiteral("UserName"), QStringLiteral("Ann"), CRegistry::KindText);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored));
        SetOption(QString::fromLatin1(c.name), c.stored, CRegistry::KindNumber);
        ASSERT_TRUE(modMain::StartUp());
        frmQuarry* main = modMain::MainWindow();
        ASSERT_NE(main, nullptr);
        const COptions& options = COptions::Instance();
        const QString name = QString::fromLatin1(c.name);
        const int read = name == QLatin1String("DetailView")       ? options.DetailView()
                         : name == QLatin1String("CodeBase")       ? options.CodeBase()
                         : name == QLatin1String("OperationsView") ? options.OperationsView()
                                                                   : options.TreeViewStyle();
        EXPECT_EQ(read, c.expected);
        if (c.tickedEntry) {
            EXPECT_TRUE(main->MenuItem(c.tickedEntry)->isChecked());
        }
        if (name == QLatin1String("TreeViewStyle")) {
            EXPECT_EQ(main->Central()->Items()->Style(), c.expected);
        }
        modMain::ShutDown();
        // The default went back into the store in place of the bad value.
        EXPECT_EQ(CRegistry().GetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), name).toInt(), c.expected);
        SetOption(name, c.expected, CRegistry::KindNumber);
    }
}

// The splitters come back where they were left, whatever the size of the window; they are put back once the window
// has its size, not before.
TEST_F(StartUpTest, SplittersComeBackWhereTheyWereLeftInEveryWindowSize)
{
    SetOption(QStringLiteral("UserName"), QStringLiteral("Ann"), CRegistry::KindText);
    struct Case
    {
        const char* name;
        QRect geometry;
        bool maximized;
        int mainPosition;
        int topPosition;
    } cases[] = {
        {"a window of the default size", {30, 40, 700, 500}, false, 180, 210},
        {"a small window", {10, 10, 600, 450}, false, 300, 450},
        {"a large window", {10, 10, 780, 700}, false, 480, 620},
        {"a maximised window", {10, 10, 700, 500}, true, 400, 650},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(modMain::StartUp());
        frmQuarry* first = modMain::MainWindow();
        if (c.maximized)
            first->showMaximized();
        else
            first->setGeometry(c.geometry);
        first->Central()->SetSplitterPositions(c.mainPosition, c.topPosition);
        const auto left = first->Central()->SplitterPositions();
        modMain::ShutDown();
        ASSERT_TRUE(modMain::StartUp());
        EXPECT_EQ(modMain::MainWindow()->isMaximized(), c.maximized);
        EXPECT_EQ(modMain::MainWindow()->Central()->SplitterPositions(), left);
        modMain::ShutDown();
    }
}

// The first item shown at start is already drawn in the code font and colours of the options.
TEST_F(StartUpTest, TheFirstItemShownUsesTheCodeColoursAndFont)
{
    SetOption(QStringLiteral("UserName"), QStringLiteral("Ann"), CRegistry::KindText);
    SetOption(QStringLiteral("CodeKeywordColor"), 0x0000FF, CRegistry::KindNumber); // red, stored as 0x00BBGGRR
    SetOption(QStringLiteral("CodeCommentColor"), 0x00FF00, CRegistry::KindNumber);
    SetOption(QStringLiteral("CodeFontName"), QStringLiteral("Lucida Console"), CRegistry::KindText);
    SetOption(QStringLiteral("CodeFontSize"), 13, CRegistry::KindNumber);
    {
        CDataProvider provider;
        SetOption(QStringLiteral("CurrentKey"),
                  MakeKey(IdOf(*provider.InternalDatabase(), QStringLiteral("TrimNulls")), true), CRegistry::KindText);
    }
    ASSERT_TRUE(modMain::StartUp());
    ucQuarry* central = modMain::MainWindow()->Central();
    ASSERT_EQ(central->DetailPane()->Title(), QStringLiteral("TrimNulls"));
    const QString rtf = central->DetailPane()->CodeRTF();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\red255\\green0\\blue0;"))) << rtf.left(400).toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\red0\\green255\\blue0;}")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Lucida Console;")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs26")));
}

namespace
{
// The program's own prompter for folders, the scripted one for messages.
class FolderPickerPrompter : public ScriptedPrompter
{
public:
    QString BrowseForFolder(const QString& title, const QString& startFolder) override
    {
        pickerTitles << title;
        return CQtPrompter().BrowseForFolder(title, startFolder);
    }
    QString BrowseForLibraryLocation(const QString& title, const QString& startFolder) override
    {
        pickerTitles << title;
        return CQtPrompter().BrowseForLibraryLocation(title, startFolder);
    }
};

// What the user sees and does in a folder picker: reads its title, types the folder and clicks Choose once. A click
// lands where the pointer is, so while a popup holds the pointer the click goes to the popup, as it does on screen.
struct PickerUser
{
    QString folder;
    QString titleSeen;
    bool chosenWithOneClick = false;
    int shown = 0;

    void Use(QDialog& dialog)
    {
        auto* picker = dialog.findChild<QFileDialog*>();
        if (!picker && qobject_cast<QFileDialog*>(&dialog))
            picker = static_cast<QFileDialog*>(&dialog);
        if (!picker)
            return;
        ++shown;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().startsWith(QStringLiteral("Please select")))
                titleSeen = label->text();
        }
        auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = picker->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!name || !buttons)
            return;
        QAbstractButton* choose = buttons->button(QDialogButtonBox::Open);
        // The window system makes the new window the active one (an event still to come), then the user clicks
        // into the name box and types there.
        QCoreApplication::processEvents();
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClicks(name, folder);
        const QPoint at = choose->mapToGlobal(choose->rect().center());
        QWidget* under = QApplication::activePopupWidget();
        if (!under)
            under = choose;
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(at));
        chosenWithOneClick = !dialog.isVisible();
        if (dialog.isVisible())
            dialog.reject();
    }
};
} // namespace

// A library not found where the settings say, with no folder stored at all: the message names the folder it was
// looked for in, and the folder picker says what to choose and takes the folder with one click on Choose.
TEST_F(StartUpTest, MissingLibraryNamesTheFolderAndOneClickChoosesAnother)
{
    SetOption(QStringLiteral("UserName"), QStringLiteral("Ann"), CRegistry::KindText);
    QTemporaryDir elsewhere;
    QTemporaryDir workingFolder;
    ASSERT_TRUE(QFile::rename(ICPath(), elsewhere.path() + QStringLiteral("/qrryic60.mdb")));
    ASSERT_TRUE(QFile::rename(UCPath(), elsewhere.path() + QStringLiteral("/qrryuc50.mdb")));
    const CRegistry machine(CRegistry::LocalMachine);
    machine.DeleteValue(QuarryRootKey() + QStringLiteral("\\Database"), QStringLiteral("ICPath"));
    machine.DeleteValue(QuarryRootKey() + QStringLiteral("\\Database"), QStringLiteral("UCPath"));
    const QString before = QDir::currentPath();
    QDir::setCurrent(workingFolder.path());

    // The file dialog keeps its own settings; they go to the sandbox, not to the user's.
    const QString qtSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings->Folder());
    FolderPickerPrompter picker;
    // A second message would mean the pick failed: leave then rather than ask for ever.
    picker.answers << Msg::OK << Msg::Cancel;
    PickerUser user;
    user.folder = elsewhere.path();
    // The picker may come as a window of its own (a real modal loop) or through the program's runner.
    CModalRunner::SetScript([&](QDialog& d) {
        user.Use(d);
        return qobject_cast<frmLogin*>(&d) ? login.Run(d) : d.result();
    });
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&]() {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && qobject_cast<QFileDialog*>(d))
            user.Use(*d);
    });
    driver.start(0);
    const bool started = modMain::StartUp();
    driver.stop();
    QDir::setCurrent(before);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qtSettings);

    ASSERT_FALSE(picker.messages.isEmpty());
    const QString expectedFolder = QDir::toNativeSeparators(workingFolder.path() + QLatin1Char('/'));
    EXPECT_TRUE(picker.messages.first().text.startsWith(QStringLiteral("Quarry could not locate the Adlar Code in: ") +
                                                        expectedFolder))
        << picker.messages.first().text.toStdString();
    ASSERT_EQ(user.shown, 1);
    EXPECT_EQ(user.titleSeen,
              QStringLiteral("Please select the directory that contains the Quarry Adlar Code you want to use"));
    EXPECT_TRUE(user.chosenWithOneClick);
    ASSERT_TRUE(started);
    EXPECT_EQ(picker.messages.size(), 1) << "the user library was found in the same folder";
    EXPECT_EQ(modMain::DataProvider()->InternalDatabaseName(),
              WithTrailingSeparator(elsewhere.path()) + QStringLiteral("qrryic60.mdb"));
}

// The desktop opens a code file with the program: the Import command starts on that file; an argument that is
// neither a code file nor a project is refused by name.
TEST_F(StartUpTest, AFileGivenOnTheCommandLineStartsTheImportOnItOrIsRefusedByName)
{
    CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                            QStringLiteral("Ann"), CRegistry::KindText);
    ASSERT_TRUE(modMain::StartUp());
    const QString file = Folder() + QStringLiteral("modGiven.bas");
    QStringList seen;
    CModalRunner::SetScript([&](QDialog& d) {
        if (d.objectName() == QLatin1String("frmImport")) {
            seen << d.findChild<QLineEdit*>(QStringLiteral("txtFileName"))->text()
                 << d.findChild<QLineEdit*>(QStringLiteral("txtItemName"))->text();
            d.findChild<QAbstractButton*>(QStringLiteral("cmdCancel"))->click();
        }
        return QDialog::Rejected;
    });
    modMain::OpenStartupRequest(modMain::StartupRequest({file}));
    EXPECT_EQ(seen, QStringList({file, QStringLiteral("modGiven")}));
    EXPECT_TRUE(prompter.messages.isEmpty());

    modMain::OpenStartupRequest(modMain::StartupRequest({QStringLiteral("notes.txt")}));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.first().text.startsWith(QStringLiteral("Quarry cannot open ")));
    EXPECT_TRUE(prompter.messages.first().text.contains(QStringLiteral("notes.txt")));
}

// The user library on show is named in the status bar; one on a server in the title too, by its database and
// server, never with a password.
class StartUpOnServerTest : public StartUpTest
{
protected:
    void SetUp() override
    {
        m_backend = StoreBackend::Server;
        StartUpTest::SetUp();
    }
};

TEST_F(StartUpOnServerTest, TheTitleAndTheStatusBarNameTheLibraryOnTheServer)
{
    CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                            QStringLiteral("Ann"), CRegistry::KindText);
    ASSERT_TRUE(modMain::StartUp());
    frmQuarry* main = modMain::MainWindow();
    const QString shown = m_serverDatabase + QStringLiteral(" on ");
    EXPECT_TRUE(main->windowTitle().contains(QStringLiteral("User Code: ") + shown))
        << main->windowTitle().toStdString();
    auto* label = main->findChild<QLabel*>(QStringLiteral("lblUserLibrary"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisibleTo(main));
    EXPECT_TRUE(label->text().contains(shown)) << label->text().toStdString();
}

TEST_F(StartUpTest, TheStatusBarNamesTheUserLibraryFileAndTheTitleStaysShort)
{
    CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                            QStringLiteral("Ann"), CRegistry::KindText);
    ASSERT_TRUE(modMain::StartUp());
    frmQuarry* main = modMain::MainWindow();
    EXPECT_FALSE(main->windowTitle().contains(QStringLiteral("User Code")));
    auto* label = main->findChild<QLabel*>(QStringLiteral("lblUserLibrary"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(QDir::toNativeSeparators(UCPath()))) << label->text().toStdString();
}

// The user library is not where the settings say; in the picker the user types the team's server library instead of
// choosing a folder, and the window opens on it.
TEST_F(StartUpOnServerTest, ALibraryOnAServerIsTypedIntoThePickerOfTheRelocationLoop)
{
    CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), QStringLiteral("UserName"),
                            QStringLiteral("Ann"), CRegistry::KindText);
    QTemporaryDir empty;
    SetUCDBPath(empty.path() + QLatin1Char('/'));
    FolderPickerPrompter picker;
    // A second message would mean the server was not taken: leave then rather than ask for ever.
    picker.answers << Msg::OK << Msg::Cancel;
    bool offered = false;
    bool enabledWhenTyped = false;
    CModalRunner::SetScript([&](QDialog& d) {
        auto* url = d.findChild<QLineEdit*>(QStringLiteral("txtServerLibrary"));
        auto* use = d.findChild<QPushButton*>(QStringLiteral("cmdUseServer"));
        if (url && use && url->isVisibleTo(&d)) {
            offered = !use->isEnabled();
            QTest::keyClicks(url, m_serverUrl);
            enabledWhenTyped = use->isEnabled();
            QTest::mouseClick(use, Qt::LeftButton);
        }
        return d.result();
    });
    const bool started = modMain::StartUp();
    CModalRunner::SetScript({});
    ASSERT_TRUE(started);
    EXPECT_TRUE(offered) << "Use Server waits for a connection string";
    EXPECT_TRUE(enabledWhenTyped);
    EXPECT_EQ(picker.messages.size(), 1);
    EXPECT_EQ(picker.pickerTitles.value(0),
              QStringLiteral("Please select the directory that contains the Quarry User Code you want to use"));
    EXPECT_TRUE(modMain::DataProvider()->UserDatabase()->IsServer());
    EXPECT_EQ(GetUCDBPath().toStdString(), m_serverUrl.toStdString());
    EXPECT_TRUE(modMain::MainWindow()->windowTitle().contains(m_serverDatabase));
}

TEST(Splash, ShowsThePictureDrawnWhenTheProgramWasBuilt)
{
    const QString name = CResourceFile::Instance().strLongAppName();
    const QImage prebuilt = frmSplash::Prebuilt(name);
    ASSERT_FALSE(prebuilt.isNull()) << "the program holds no splash picture";
    // Drawn for another product name, it is not that product's picture.
    EXPECT_TRUE(frmSplash::Prebuilt(name + QStringLiteral(" Plus")).isNull());

    const QImage drawn =
        frmSplash::Picture(name, QStringLiteral(QUARRY_VERSION)).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(prebuilt, drawn) << "the picture held differs from the picture drawn now";
    frmSplash splash;
    EXPECT_EQ(splash.grab().toImage().convertToFormat(QImage::Format_RGB32), drawn);
}

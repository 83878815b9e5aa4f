#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CRegistry.h"
#include "app/frmLogin.h"
#include "browse/frmQuarry.h"
#include "browse/ucItems.h"
#include "browse/ucQuarry.h"
#include "modMain.h"
#include "platform/ui/CModalRunner.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/modItemKeys.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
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
    CErrHandler::Instance().SetPresenter(
        [&](long number, const QString&, const QString& description) { shown << QString::number(number) + description; });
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

/*
 * Exercises the options dialog opened from the running window. Each test queues a script for the
 * next frmOptions through RunOptions, then checks COptions, the window's syntax colourer, the
 * library folders and the registry list of earlier locations. Two helpers read back what the
 * dialog does not expose: ColourOf finds the colour a word is drawn in, and History collects the
 * numbered registry entries for a setting. A server-backed subclass repeats the location change
 * with a connection string in place of a folder.
 */
#include "EditFixture.h"

#include "browse/ucDetailPane.h"
#include "edit/frmOptions.h"
#include "store/modDatabasePaths.h"
#include "syntax/CRTFSyntax.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest/QTest>

namespace
{
// The colour a word is drawn in, in a document; invalid when the word is not there.
QColor ColourOf(const QTextDocument& doc, const QString& word)
{
    // Walks the blocks and then the fragments in document order and returns the foreground of the
    // first fragment containing word. A word split across two differently formatted fragments is
    // not found.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.text().contains(word))
                return fragment.charFormat().foreground().color();
        }
    }
    return QColor();
}

// Reads the slots 0 to 29 under the root key, each holding a value named after the setting, and
// skips the empty ones. Gaps therefore close up and the list keeps slot order, with slot 0 first;
// slots past 29 are never read.
QStringList History(const QString& name)
{
    QStringList entries;
    const CRegistry registry;
    for (int i = 0; i < 30; ++i) {
        const QString value =
            registry.GetKeyValue(QuarryRootKey() + QStringLiteral("\\%1\\%2").arg(name).arg(i), name).toString();
        if (!value.isEmpty())
            entries << value;
    }
    return entries;
}
} // namespace

// The options dialog in the real window: the samples follow every change at once, and OK applies what it holds.
class OptionsTest : public EditFixture
{
protected:
    // The window and both libraries are open before every test, so each dialog sees the real
    // current settings.
    void SetUp() override
    {
        EditFixture::SetUp();
        Open();
    }
    // Runs the dialog with step and returns what the code pane shows afterwards.
    void RunOptions(std::function<int(frmOptions&)> step)
    {
        // The script has to be queued before SetOptions, because the dialog runs modally inside
        // that call and the script's return value becomes the dialog's result.
        Next<frmOptions>(std::move(step));
        Central().SetOptions();
    }
    // Searches the detail pane's plain-text editors first and then its rich-text editors, and
    // returns the document of the first one whose text contains text, or nullptr when none does.
    const QTextDocument* CodePaneWith(const QString& text)
    {
        for (auto* edit : Central().DetailPane()->findChildren<QPlainTextEdit*>())
            if (edit->toPlainText().contains(text))
                return edit->document();
        for (auto* edit : Central().DetailPane()->findChildren<QTextEdit*>())
            if (edit->toPlainText().contains(text))
                return edit->document();
        return nullptr;
    }
};

// The name, a keyword colour taken from the queued picker colour, the style and the location are
// all changed in the dialog and then discarded by Cancel. Neither the options nor the colourer
// change, no location is added to the history, and no message appears.
TEST_F(OptionsTest, CancelChangesNothing)
{
    const QString before = COptions::Instance().UserName();
    const qint32 keyword = COptions::Instance().CodeKeywordColor();
    const QString folder = GetUCDBFolder();
    prompter.colors << QColor(10, 20, 30);
    RunOptions([](frmOptions& d) {
        d.txtUserName->setText(QStringLiteral("Zed"));
        d.cmdKeywordColor->click();
        d.cboStyle->setCurrentIndex(0);
        d.cboUserCodeLocation->setCurrentText(QStringLiteral("/elsewhere/"));
        d.cmdCancel->click();
        return d.result();
    });
    EXPECT_EQ(COptions::Instance().UserName(), before);
    EXPECT_EQ(COptions::Instance().CodeKeywordColor(), keyword);
    EXPECT_EQ(Central().Syntax()->CodeKeywordColor(), keyword);
    EXPECT_EQ(GetUCDBFolder(), folder);
    EXPECT_TRUE(History(QStringLiteral("UserCodeLocation")).isEmpty());
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// Restore Defaults puts back only the display settings (colours, font and highlighting). The user
// name, the tree style and the code location keep what the dialog held. The location is compared
// in native separators. The Dim colour check shows that the sample is redrawn with the default
// keyword colour.
TEST_F(OptionsTest, RestoreDefaultsTouchesOnlyTheDisplay)
{
    const QString folder = QDir::toNativeSeparators(GetICDBFolder());
    RunOptions([&](frmOptions& d) {
        d.txtUserName->setText(QStringLiteral("Zed"));
        d.cboStyle->setCurrentIndex(2);
        d.chkSyntaxHighlight->setChecked(false);
        prompter.colors << QColor(1, 2, 3) << QColor(4, 5, 6);
        d.cmdKeywordColor->click();
        d.cmdBackColor->click();
        EXPECT_EQ(d.CodeKeywordColor(), COptions::FromQColor(QColor(1, 2, 3)));
        d.cmdRestoreDefaults->click();
        EXPECT_EQ(d.UserName(), QStringLiteral("Zed"));
        EXPECT_EQ(d.TreeViewStyle(), 2);
        EXPECT_EQ(d.CodeLocation(), folder);
        EXPECT_TRUE(d.SyntaxHighlight());
        EXPECT_EQ(d.CodeKeywordColor(), COptions::DefaultCodeKeywordColor);
        EXPECT_EQ(d.CodeBackColor(), COptions::DefaultCodeBackColor);
        EXPECT_EQ(d.CodeFontName(), COptions::DefaultCodeFontName);
        EXPECT_EQ(ColourOf(*d.rtfCodeSample->document(), QStringLiteral("Dim")),
                  COptions::ToQColor(COptions::DefaultCodeKeywordColor))
            << "the sample was drawn again";
        return int(QDialog::Rejected);
    });
}

// The suffix goes onto the sample's Sub name at once. A tab width of 4 indents differently from an
// empty box, and an empty box samples exactly like 2, with two spaces before the comment line.
// Unchecking Include Comments drops the comment line from the sample.
TEST_F(OptionsTest, TheExportSampleFollowsSuffixCommentsAndTabWidth)
{
    RunOptions([&](frmOptions& d) {
        d.txtDefaultSuffix->setText(QStringLiteral("_MINE"));
        d.chkIncludeComments->setChecked(true);
        QStringList lines = d.txtExportSample->toPlainText().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0), QStringLiteral("Sub Example_MINE()"));

        d.txtTabWidth->setText(QStringLiteral("4"));
        const QString four = d.txtExportSample->toPlainText();
        d.txtTabWidth->clear();
        const QString empty = d.txtExportSample->toPlainText();
        d.txtTabWidth->setText(QStringLiteral("2"));
        EXPECT_EQ(empty, d.txtExportSample->toPlainText()) << "an empty box samples with a width of 2";
        EXPECT_NE(four, empty);
        EXPECT_TRUE(empty.contains(QStringLiteral("\n  'This is an example"))) << empty.toStdString();

        d.chkIncludeComments->setChecked(false);
        EXPECT_FALSE(d.txtExportSample->toPlainText().contains(QStringLiteral("This is an example")));

        // The box keeps refusing to be left empty: OK says so and stays.
        d.txtTabWidth->clear();
        // OK with an empty tab width shows one message and leaves the dialog open. Typing "x3"
        // leaves only "3", because the box accepts digits only.
        d.cmdOK->click();
        EXPECT_FALSE(d.OK());
        EXPECT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages.value(0).text, QStringLiteral("You must specify a tab width"));
        QTest::keyClicks(d.txtTabWidth, QStringLiteral("x3"));
        EXPECT_EQ(d.txtTabWidth->text(), QStringLiteral("3")) << "digits only";
        return int(QDialog::Rejected);
    });
}

// The dialog has four tabs. The colour picked on the third tab shows in the sample before OK.
// After OK it is held by COptions and by the colourer, and it is used to draw the keyword Public
// in the code pane of the item, which stays on show.
TEST_F(OptionsTest, AChangedColourShowsInTheSampleAndThenInTheCodePane)
{
    const QString key = BuiltIn(QStringLiteral("TrimNulls"));
    Show(key);
    const QColor chosen(200, 30, 90);
    QColor inSample;
    prompter.colors << chosen;
    RunOptions([&](frmOptions& d) {
        EXPECT_EQ(d.tabOptions->count(), 4);
        d.tabOptions->setCurrentIndex(2);
        d.cmdKeywordColor->click();
        inSample = ColourOf(*d.rtfCodeSample->document(), QStringLiteral("Dim"));
        return ClickOK(d);
    });
    EXPECT_EQ(inSample, chosen);
    EXPECT_EQ(COptions::Instance().CodeKeywordColor(), COptions::FromQColor(chosen));
    EXPECT_EQ(Central().Syntax()->CodeKeywordColor(), COptions::FromQColor(chosen));
    EXPECT_EQ(Central().KeyOnShow(), key);
    const QTextDocument* pane = CodePaneWith(QStringLiteral("TrimNulls"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(ColourOf(*pane, QStringLiteral("Public")), chosen);
}

// A name made only of spaces counts as empty, so OK is refused with a message.
TEST_F(OptionsTest, AnEmptyUserNameIsRefused)
{
    RunOptions([&](frmOptions& d) {
        d.txtUserName->setText(QStringLiteral("   "));
        d.cmdOK->click();
        EXPECT_FALSE(d.OK());
        EXPECT_EQ(prompter.messages.value(0).text, QStringLiteral("You must enter a user name"));
        return int(QDialog::Rejected);
    });
}

// Both library files are copied into moved/ while the databases are closed. The category added
// just before the copy therefore exists in both folders and can stay on show after the move.
TEST_F(OptionsTest, AChangedLocationReopensBothLibrariesAndShowsTheItemAgain)
{
    // The same libraries in another folder: the item on show is there too.
    const QString other = Folder() + QStringLiteral("moved/");
    ASSERT_TRUE(QDir().mkpath(other));
    const qint32 only = AddRow(User(), ItemType::Category, QStringLiteral("OnlyHere"), -1, false, 0, false, false);
    provider->CloseDatabases();
    ASSERT_TRUE(QFile::copy(ICPath(), other + ICDBFileName));
    ASSERT_TRUE(QFile::copy(UCPath(), other + UCDBFileName));
    provider->OpenDatabases();
    Central().RefreshDatabase();
    const QString key = MakeKey(only, false);
    Show(key);
    // A long history: the newest location comes first and the oldest fall off.
    {
        // Fills 25 history slots with old paths, so the test can check how the list is capped once
        // a new location goes in front.
        const CRegistry registry;
        for (int i = 0; i < 25; ++i)
            registry.SetKeyValue(QuarryRootKey() + QStringLiteral("\\UserCodeLocation\\%1").arg(i),
                                 QStringLiteral("UserCodeLocation"), QStringLiteral("/old/%1/").arg(i),
                                 CRegistry::KindText);
    }
    // The first folder picked holds no library, so a message appears and the picker is offered
    // again. The second folder is accepted and shown in native separators. The built-in location
    // box is set to the same folder so that both libraries move.
    prompter.folders << QStringLiteral("/no/such/folder") << other;
    RunOptions([&](frmOptions& d) {
        d.cmdBrowseUserCode->click();
        EXPECT_EQ(prompter.pickerTitles.value(0), QStringLiteral("Please select the User Code location"));
        EXPECT_EQ(prompter.messages.value(0).text,
                  QStringLiteral("No User Code was found in that location, please select another one."));
        EXPECT_EQ(d.UserCodeLocation(), QDir::toNativeSeparators(other));
        d.cboCodeLocation->setCurrentText(QDir::toNativeSeparators(other));
        return ClickOK(d);
    });
    // Both folder settings and the open user database point at the new folder, and the same item
    // is shown and selected again. The history is cut to HistoryLength entries, with the new
    // location in slot 0 and the former slot 0 moved to slot 1.
    EXPECT_EQ(QDir::cleanPath(GetUCDBFolder()), QDir::cleanPath(other));
    EXPECT_EQ(QDir::cleanPath(GetICDBFolder()), QDir::cleanPath(other));
    EXPECT_EQ(QDir::cleanPath(QFileInfo(provider->UserDatabaseName()).absolutePath()), QDir::cleanPath(other));
    EXPECT_EQ(Central().KeyOnShow(), key);
    EXPECT_EQ(Tree().SelectedKey(), key);
    const QStringList history = History(QStringLiteral("UserCodeLocation"));
    EXPECT_EQ(history.size(), frmOptions::HistoryLength);
    EXPECT_EQ(history.value(0), QDir::toNativeSeparators(other));
    EXPECT_EQ(history.value(1), QStringLiteral("/old/0/"));
}

// The user library moved onto a server from the options: the picker hands over a connection string, and neither the
// setting nor the list of earlier locations keeps its password.
class OptionsOnServerTest : public OptionsTest
{
protected:
    void SetUp() override
    {
        // The backend has to be chosen before the base SetUp, because that opens the window and
        // its libraries.
        m_backend = StoreBackend::Server;
        OptionsTest::SetUp();
    }
    // The window starts on the library file; the server's library is where it goes.
    void BeforeOpen() override { SetUCDBPath(Folder()); }
};

// The window starts on the library file. The picker returns the server URL with a password
// parameter appended, and no message appears because the server's library counts as a valid
// location. After OK the user library is on the server, and the stored path and the newest history
// entry equal the URL without the password. No history entry contains it.
TEST_F(OptionsOnServerTest, AConnectionStringPickedIsOpenedAndKeptWithoutItsPassword)
{
    ASSERT_FALSE(provider->UserDatabase()->IsServer());
    prompter.folders << m_serverUrl + QStringLiteral("&password=secret");
    RunOptions([&](frmOptions& d) {
        d.cmdBrowseUserCode->click();
        EXPECT_TRUE(prompter.messages.isEmpty()) << "the server's library is a valid location";
        return ClickOK(d);
    });
    EXPECT_TRUE(provider->UserDatabase()->IsServer());
    EXPECT_EQ(GetUCDBPath().toStdString(), m_serverUrl.toStdString());
    const QStringList history = History(QStringLiteral("UserCodeLocation"));
    ASSERT_FALSE(history.isEmpty());
    EXPECT_EQ(history.first().toStdString(), m_serverUrl.toStdString());
    for (const QString& entry : history)
        EXPECT_FALSE(entry.contains(QStringLiteral("secret"))) << entry.toStdString();
}

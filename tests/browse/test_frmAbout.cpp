/*
 * Opens the About window through frmAbout::Show under a modal script that reads its title and
 * labels, presses OK and records whether that accepted the dialog. It runs once over a real
 * provider and once with none.
 */
#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "browse/frmAbout.h"
#include "platform/ui/CModalRunner.h"
#include "store/CDataProvider.h"

#include <QLabel>
#include <QPushButton>

// The About window over a real built-in library (version 6.0.1, released 12/01/2026 2:05:09 PM).
class AboutTest : public LibraryFixture
{
protected:
    void TearDown() override
    {
        // The script captures a Seen that lives only inside ShowAbout, so it is cleared before
        // anything else can run it.
        CModalRunner::SetScript({});
        LibraryFixture::TearDown();
    }

    struct Seen
    {
        QString title, product, version, dbVersion, date;
        bool shown = false;
        bool closedByOK = false;
    };

    // Shows the window the way the Help menu does, reads what it shows, and presses OK.
    Seen ShowAbout(CDataProvider* provider)
    {
        Seen seen;
        // The lambda fills seen by reference while the dialog is modal; the tests rely on it
        // having run by the time Show returns.
        CModalRunner::SetScript([&seen](QDialog& dialog) {
            auto& about = dynamic_cast<frmAbout&>(dialog);
            seen.shown = about.isVisible();
            seen.title = about.windowTitle();
            seen.product = about.lblProduct->text();
            seen.version = about.lblVersionValue->text();
            seen.dbVersion = about.lblDBVersionValue->text();
            seen.date = about.lblDateValue->text();
            about.cmdOK->click();
            // This is read after the click, so it reflects what OK did to the result.
            seen.closedByOK = about.result() == QDialog::Accepted;
            return about.result();
        });
        frmAbout::Show(provider, nullptr);
        return seen;
    }

    ScriptedPrompter prompter;
};

TEST_F(AboutTest, ShowsProgramAndLibraryVersions)
{
    CDataProvider provider;
    const Seen seen = ShowAbout(&provider);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QStringLiteral("About Quarry"));
    EXPECT_EQ(seen.product, QStringLiteral("Quarry"));
    EXPECT_EQ(seen.version, QStringLiteral(QUARRY_VERSION));
    EXPECT_EQ(seen.dbVersion, QStringLiteral("6.0.1"));
    EXPECT_EQ(seen.date, QStringLiteral("12/01/2026 2:05:09 PM"));
    EXPECT_TRUE(seen.closedByOK);
    // No message of any kind may be shown while the window opens.
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(AboutTest, WithoutALibraryTheLibraryLinesStayBlank)
{
    // With a null provider the program version is still shown, but both library lines stay empty.
    const Seen seen = ShowAbout(nullptr);
    EXPECT_EQ(seen.version, QStringLiteral(QUARRY_VERSION));
    EXPECT_TRUE(seen.dbVersion.isEmpty());
    EXPECT_TRUE(seen.date.isEmpty());
    EXPECT_TRUE(seen.closedByOK);
}

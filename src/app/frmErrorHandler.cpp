/*
 * Builds the modal window shown after an unanticipated error and, through ShowAndEnd, ends the
 * program once that window closes. The constructor creates the widgets, lays them out and connects
 * each button, then LoadResources fills every text from the CErrHandler and CResourceFile
 * singletons, so the handler must already hold the error message, the log's path and the program
 * name when the window is built. Each button handler runs its body inside CErrHandler::Guarded and
 * opens the log, the help, the readme, a mail to support or the support site. ShowAndEnd shows the
 * window, closes every window and posts an exit with code 1.
 */
#include "app/frmErrorHandler.h"

#include "platform/ui/CModalRunner.h"

#include "app/AdlarContact.h"
#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"
#include "platform/Mail.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/frmHelp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Every label in the window wraps, so long paths and messages grow the window's height rather than
// its width.
QLabel* WrappedLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

QPushButton* Button(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default off, a focused button does not take over Enter, which then stays with the
    // Close button that the constructor makes the default.
    button->setAutoDefault(false);
    return button;
}
} // namespace

frmErrorHandler::frmErrorHandler(QWidget* parent)
    : QDialog(parent), m_programFolder(QCoreApplication::applicationDirPath())
{
    QUARRY_PROC("frmErrorHandler.Form_Load");
    setObjectName(QStringLiteral("frmErrorHandler"));
    setModal(true);

    m_lblHeader = WrappedLabel(this, "lblHeader");
    m_txtError = new QPlainTextEdit(this);
    m_txtError->setObjectName(QStringLiteral("txtError"));
    m_txtError->setReadOnly(true);
    // The error text is capped at 90 pixels and scrolls, so a long message cannot push the help
    // rows off the window.
    m_txtError->setMaximumHeight(90);
    m_lblLogFile = WrappedLabel(this, "lblLogFile");
    m_lblLogFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_cmdNotePad = Button(this, "cmdNotePad");
    m_lblHelpFile = WrappedLabel(this, "lblHelpFile");
    m_cmdHelpFile = Button(this, "cmdHelpFile");
    m_lblReadme = WrappedLabel(this, "lblReadme");
    m_cmdReadme = Button(this, "cmdReadme");
    m_lblSupport = WrappedLabel(this, "lblSupport");
    m_cmdSendMail = Button(this, "cmdSendMail");
    m_cmdVisitSite = Button(this, "cmdVisitSite");
    m_cmdClose = Button(this, "cmdClose");
    m_cmdClose->setDefault(true);
    m_cmdHelp = Button(this, "cmdHelp");

    auto* ways = new QGridLayout;
    // Only the label column stretches, so the buttons keep their natural width and the texts take
    // the spare room.
    ways->setColumnStretch(0, 1);
    ways->addWidget(m_lblLogFile, 0, 0);
    ways->addWidget(m_cmdNotePad, 0, 1);
    ways->addWidget(m_lblHelpFile, 1, 0);
    ways->addWidget(m_cmdHelpFile, 1, 1);
    ways->addWidget(m_lblReadme, 2, 0);
    ways->addWidget(m_cmdReadme, 2, 1);
    // The support label spans rows 3 and 4, beside both the mail button and the site button.
    ways->addWidget(m_lblSupport, 3, 0, 2, 1);
    ways->addWidget(m_cmdSendMail, 3, 1);
    ways->addWidget(m_cmdVisitSite, 4, 1);

    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(m_cmdClose);
    closing->addWidget(m_cmdHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblHeader);
    layout->addWidget(m_txtError);
    layout->addLayout(ways);
    layout->addLayout(closing);
    setMinimumWidth(560);

    connect(m_cmdNotePad, &QPushButton::clicked, this, &frmErrorHandler::cmdNotePad_Click);
    connect(m_cmdHelpFile, &QPushButton::clicked, this, &frmErrorHandler::cmdHelpFile_Click);
    connect(m_cmdReadme, &QPushButton::clicked, this, &frmErrorHandler::cmdReadme_Click);
    connect(m_cmdSendMail, &QPushButton::clicked, this, &frmErrorHandler::cmdSendMail_Click);
    connect(m_cmdVisitSite, &QPushButton::clicked, this, &frmErrorHandler::cmdVisitSite_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmErrorHandler::cmdClose_Click);
    connect(m_cmdHelp, &QPushButton::clicked, this, &frmErrorHandler::cmdHelp_Click);

    // Runs last, because it sets texts on widgets that must already exist.
    LoadResources();
}

frmErrorHandler::~frmErrorHandler() = default;

void frmErrorHandler::LoadResources()
{
    QUARRY_PROC("frmErrorHandler.LoadResources");
    const CErrHandler& handler = CErrHandler::Instance();
    const CResourceFile& res = CResourceFile::Instance();
    const QString product = handler.AppName();

    setWindowTitle(res.frmShowError());
    // The product name comes from the error handler, not from the resource file, and is reused in
    // the Close button's text.
    m_lblHeader->setText(product + QStringLiteral(" has encountered the following unanticipated error:"));
    m_txtError->setPlainText(handler.ErrorMessageText());
    // If Destination() is "/tmp/err.log", the label reads "... (located in /tmp/err.log)";
    // toNativeSeparators turns the slashes into backslashes on Windows.
    m_lblLogFile->setText(QStringLiteral("View the error file using NotePad.") + QStringLiteral(" (located in ") +
                          QDir::toNativeSeparators(handler.Destination()) + QLatin1Char(')'));
    m_cmdNotePad->setText(res.cmdNotePad());
    m_lblHelpFile->setText(
        QStringLiteral("To resolve this problem, consult the Troubleshooting section of the online help file."));
    m_cmdHelpFile->setText(QStringLiteral("Open the help file now."));
    m_lblReadme->setText(QStringLiteral("Be sure to check the README.TXT file for additional information not "
                                        "included in the help file or printed documentation."));
    m_cmdReadme->setText(QStringLiteral("View the Readme file now."));
    m_lblSupport->setText(QStringLiteral("For further help, please contact Adlar Technical Support:"));
    m_cmdSendMail->setText(QStringLiteral("Send email now."));
    m_cmdVisitSite->setText(QStringLiteral("Visit the site now."));
    // The Close text is the resource text, a space and the product name.
    m_cmdClose->setText(res.cmdClose() + QLatin1Char(' ') + product);
    m_cmdHelp->setText(res.cmdHelp());
}

void frmErrorHandler::SetProgramFolder(const QString& folder)
{
    QUARRY_PROC("frmErrorHandler.SetProgramFolder");
    m_programFolder = folder;
}

QString frmErrorHandler::ReadmePath() const
{
    QUARRY_PROC("frmErrorHandler.ReadmePath");
    const QDir folder(m_programFolder);
    const QString readme = folder.filePath(QStringLiteral("readme.txt"));
    // readme.txt is preferred when both files exist.
    if (QFileInfo::exists(readme))
        return readme;
    // Programs here ship their readme as README.md.
    const QString markdown = folder.filePath(QStringLiteral("README.md"));
    // When neither file exists the readme.txt path is still returned, so the text editor is asked
    // to open a file that is not there.
    return QFileInfo::exists(markdown) ? markdown : readme;
}

void frmErrorHandler::cmdNotePad_Click()
{
    CErrHandler::Guarded([] {
        QUARRY_PROC("frmErrorHandler.cmdNotePad_Click");
        Shell::OpenInTextEditor(CErrHandler::Instance().Destination());
    });
}

void frmErrorHandler::cmdHelpFile_Click()
{
    CErrHandler::Guarded([] {
        QUARRY_PROC("frmErrorHandler.cmdHelpFile_Click");
        // Both this button and the Help button show the same Troubleshooting topic.
        ShowHelp(HelpTopic::Troubleshooting);
    });
}

void frmErrorHandler::cmdReadme_Click()
{
    CErrHandler::Guarded([this] {
        QUARRY_PROC("frmErrorHandler.cmdReadme_Click");
        Shell::OpenInTextEditor(ReadmePath());
    });
}

void frmErrorHandler::cmdSendMail_Click()
{
    CErrHandler::Guarded([] {
        QUARRY_PROC("frmErrorHandler.cmdSendMail_Click");
        const CErrHandler& handler = CErrHandler::Instance();
        const Mail::MailResult result = Mail::Compose(
            AdlarContact::SupportMail(), handler.AppName() + QStringLiteral(" Error log"), handler.ErrorReport());
        // A successful send and a user's cancel both end quietly; only other failures reach the
        // message box.
        if (result.Ok() || result.Number == QuarryErr::UserCancel)
            return;
        const QString text =
            result.Number == Mail::LoginFailed ? QStringLiteral("Unable to sign on to server") : result.Description;
        Prompter::Current().MsgBox(text, Msg::Exclamation);
    });
}

void frmErrorHandler::cmdVisitSite_Click()
{
    CErrHandler::Guarded([] {
        QUARRY_PROC("frmErrorHandler.cmdVisitSite_Click");
        Shell::OpenUrl(QUrl(AdlarContact::SupportUrl()));
    });
}

void frmErrorHandler::cmdClose_Click()
{
    CErrHandler::Guarded([this] {
        QUARRY_PROC("frmErrorHandler.cmdClose_Click");
        accept();
    });
}

void frmErrorHandler::cmdHelp_Click()
{
    CErrHandler::Guarded([] {
        QUARRY_PROC("frmErrorHandler.cmdHelp_Click");
        ShowHelp(HelpTopic::Troubleshooting);
    });
}

// The number, source and description are not used: the window reads the error from CErrHandler
// instead.
void frmErrorHandler::ShowAndEnd(long, const QString&, const QString&)
{
    QUARRY_PROC("frmErrorHandler.ShowAndEnd");
    // The handler is marked as ending before the window appears.
    CErrHandler::Instance().SetProgramEnding();
    // Whatever the program was doing may have left the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    {
        // The inner block destroys the window before the cursor is restored and before
        // closeAllWindows, so the dialog is no longer among the windows closed.
        frmErrorHandler window;
        CModalRunner::Exec(window);
    }
    // Pops the arrow cursor pushed above, leaving any cursor set earlier on the override stack.
    QGuiApplication::restoreOverrideCursor();
    CloseHelp();
    QApplication::closeAllWindows();
    // Posted, so that it also ends a program whose event loop has not started yet (an error during start-up).
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
}

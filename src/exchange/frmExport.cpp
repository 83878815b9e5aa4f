/*
 * Shows the export window for one item and sends its exported text to a chosen target: the
 * clipboard, a file, a project of the host, a text editor or mail. The caller's setters pass the
 * key, title, code and item type into m_export (a CExportCode) and refresh the widgets from it.
 * Each target button first runs BuildFullCode, which copies the options on screen into m_export
 * and rebuilds the text, and then reads FullText, DeclarationsText or CodeText from it. Every
 * target handler runs through Guarded, so a thrown error reaches CErrHandler instead of leaving
 * the Qt slot. Clipboard, file and a completed project insert close the window; the text editor
 * and mail leave it open.
 */
#include "exchange/frmExport.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "exchange/CExportFile.h"
#include "exchange/CExportTargets.h"
#include "exchange/frmExportToProject.h"
#include "exchange/host/VBHost.h"
#include "platform/Prompter.h"
#include "platform/frmHelp.h"
#include "platform/ui/CModalRunner.h"
#include "platform/ui/CWaitCursor.h"
#include "store/modItemKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace
{
constexpr int HelpTopicExport = 118;

} // namespace

// m_export is built from the provider before any widget exists, so the check boxes and tab width
// below can start from the options it holds.
frmExport::frmExport(CDataProvider& provider, QWidget* parent) : QDialog(parent), m_export(provider)
{
    QUARRY_PROC("frmExport.Form_Load");
    setObjectName(QStringLiteral("frmExport"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left, 1);

    fraDependencies = new QGroupBox(this);
    auto* depLayout = new QVBoxLayout(fraDependencies);
    chkDependencies = new QCheckBox(fraDependencies);
    chkDependencies->setObjectName(QStringLiteral("chkDependencies"));
    lstDependencies = new QListWidget(fraDependencies);
    lstDependencies->setObjectName(QStringLiteral("lstDependencies"));
    lstOtherDependencies = new QListWidget(fraDependencies);
    lstOtherDependencies->setObjectName(QStringLiteral("lstOtherDependencies"));
    depLayout->addWidget(chkDependencies);
    depLayout->addWidget(lstDependencies);
    depLayout->addWidget(lstOtherDependencies);
    left->addWidget(fraDependencies);

    fraOptions = new QGroupBox(this);
    auto* optLayout = new QHBoxLayout(fraOptions);
    chkComments = new QCheckBox(fraOptions);
    chkComments->setObjectName(QStringLiteral("chkComments"));
    lblTabWidth = new QLabel(fraOptions);
    txtTabWidth = new QLineEdit(fraOptions);
    txtTabWidth->setObjectName(QStringLiteral("txtTabWidth"));
    // Digits only, as a 16-bit number holds them.
    txtTabWidth->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), txtTabWidth));
    txtTabWidth->setMaximumWidth(60);
    lblTabWidth->setBuddy(txtTabWidth);
    optLayout->addWidget(chkComments);
    optLayout->addStretch();
    optLayout->addWidget(lblTabWidth);
    optLayout->addWidget(txtTabWidth);
    left->addWidget(fraOptions);

    fraExportTo = new QGroupBox(this);
    auto* buttons = new QVBoxLayout(fraExportTo);
    // Each target button is made with autoDefault off, so a target button does not become the
    // dialog's default button just by taking focus.
    auto addButton = [&](QPushButton*& button, const char* name) {
        button = new QPushButton(fraExportTo);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        buttons->addWidget(button);
    };
    addButton(cmdClipboard, "cmdClipboard");
    addButton(cmdFile, "cmdFile");
    addButton(cmdProject, "cmdProject");
    addButton(cmdNotePad, "cmdNotePad");
    addButton(cmdMailTo, "cmdMailTo");
    buttons->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(fraExportTo, 1);
    cmdHelp = new QPushButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    right->addWidget(cmdHelp);
    right->addWidget(cmdCancel);
    layout->addLayout(right);

    // The Project target stays disabled until SetVBInstance passes a non-null host.
    cmdProject->setEnabled(false);
    chkDependencies->setChecked(m_export.IncludeDependencies());
    chkComments->setChecked(m_export.IncludeComments());
    txtTabWidth->setText(QString::number(m_export.TabWidth()));
    // The dependency list follows the check box here at start and through the toggled connection
    // below afterwards.
    lstDependencies->setEnabled(chkDependencies->isChecked());

    connect(chkDependencies, &QCheckBox::toggled, this, [this](bool on) { lstDependencies->setEnabled(on); });
    // The member function pointer is passed to Guarded, which runs it inside CErrHandler::Guarded.
    connect(cmdClipboard, &QPushButton::clicked, this, [this]() { Guarded(&frmExport::cmdClipboard_Click); });
    connect(cmdFile, &QPushButton::clicked, this, [this]() { Guarded(&frmExport::cmdFile_Click); });
    connect(cmdProject, &QPushButton::clicked, this, [this]() { Guarded(&frmExport::cmdProject_Click); });
    connect(cmdNotePad, &QPushButton::clicked, this, [this]() { Guarded(&frmExport::cmdNotePad_Click); });
    connect(cmdMailTo, &QPushButton::clicked, this, [this]() { Guarded(&frmExport::cmdMailTo_Click); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { Guarded(&frmExport::cmdCancel_Click); });
    // Help opens its topic directly, without Guarded.
    connect(cmdHelp, &QPushButton::clicked, this, []() { ShowHelp(HelpTopicExport); });
    // Runs last because it sets text on every widget made above and takes the window title from
    // m_export.Caption().
    LoadResources();
}

frmExport::~frmExport() = default;

// Wraps the handler in a lambda that calls it on this object, so every button can share one error
// guard.
void frmExport::Guarded(void (frmExport::*handler)())
{
    CErrHandler::Guarded([this, handler]() { (this->*handler)(); });
}

void frmExport::LoadResources()
{
    QUARRY_PROC("frmExport.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    fraDependencies->setTitle(res.lblDependencies());
    fraOptions->setTitle(res.lblOptions());
    fraExportTo->setTitle(res.lblExportTo());
    chkDependencies->setText(res.chkIncludeDependencies());
    chkComments->setText(res.chkIncludeComments());
    lblTabWidth->setText(res.lblTabWidth());
    cmdClipboard->setText(res.cmdClipboard());
    cmdFile->setText(res.cmdFile());
    cmdProject->setText(res.cmdProject());
    cmdNotePad->setText(res.cmdNotePad());
    // The Mail caption is fixed text rather than a resource string, and QIcon::fromTheme gives a
    // null icon when the theme has no "mail-send" entry.
    cmdMailTo->setText(QStringLiteral("&Mail"));
    cmdMailTo->setIcon(QIcon::fromTheme(QStringLiteral("mail-send")));
    cmdHelp->setText(res.cmdHelp());
    cmdCancel->setText(res.cmdCancel());
    setWindowTitle(m_export.Caption());
}

void frmExport::SetVBInstance(VBHost::Host* host)
{
    m_host = host;
    // A null host disables the Project target again.
    cmdProject->setEnabled(host != nullptr);
}

void frmExport::SetInternalCode(bool internal)
{
    m_export.SetInternalCode(internal);
    // The options frame is enabled or disabled according to what m_export reports once the flag is
    // set.
    fraOptions->setEnabled(m_export.OptionsEnabled());
}

void frmExport::SetKey(const QString& key)
{
    QUARRY_PROC("frmExport.Key");
    m_export.SetKey(key);
    // Both lists are cleared before they are filled, so a second call with another key replaces
    // the entries instead of adding to them.
    lstDependencies->clear();
    lstDependencies->addItems(m_export.DependencyTitles());
    lstOtherDependencies->clear();
    lstOtherDependencies->addItems(m_export.OtherDependencies());
}

void frmExport::SetTitle(const QString& title)
{
    m_export.SetTitle(title);
    // The caption is read back from m_export, so the window title reflects the new title.
    setWindowTitle(m_export.Caption());
}

void frmExport::SetCode(const QString& code)
{
    m_export.SetCode(code);
}

void frmExport::SetItemType(int type)
{
    m_export.SetItemType(type);
    // Whether dependencies can be included is decided by m_export for the new item type.
    chkDependencies->setEnabled(m_export.DependenciesBoxEnabled());
}

bool frmExport::BuildFullCode()
{
    QUARRY_PROC("frmExport.BuildFullCode");
    // Only an empty field needs checking: the validator allows up to four digits, so toInt yields
    // 0 to 9999, for example "0008" gives 8.
    if (txtTabWidth->text().isEmpty()) {
        Prompter::Current().MsgBox(CResourceFile::Instance().msgMustSpecifyTabWidth(), Msg::OKOnly | Msg::Exclamation);
        txtTabWidth->setFocus();
        return false;
    }
    // The options are copied from the widgets before the rebuild, so the text always matches what
    // is on screen when the button is pressed.
    m_export.SetIncludeDependencies(chkDependencies->isChecked());
    m_export.SetIncludeComments(chkComments->isChecked());
    m_export.SetTabWidth(txtTabWidth->text().toInt());
    m_export.BuildFullCode();
    return true;
}

void frmExport::cmdClipboard_Click()
{
    QUARRY_PROC("frmExport.cmdClipboard_Click");
    if (!BuildFullCode())
        return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    // The clipboard is cleared first and then receives the full text.
    clipboard->setText(m_export.FullText());
    // The window is hidden and then closed with reject(), the same way every target here closes
    // it.
    hide();
    reject();
}

void frmExport::cmdFile_Click()
{
    QUARRY_PROC("frmExport.cmdFile_Click");
    if (!BuildFullCode())
        return;
    const QString path = Prompter::Current().SaveFileNameAt(QString(), CResourceFile::Instance().strExportFilter(),
                                                            m_export.Title(), m_export.FileTypeChoice());
    // An empty path means the save dialog was cancelled; the export window stays open.
    if (path.isEmpty())
        return;
    ExportFileResult result = WriteExportFile(path, m_export.Title(), m_export.DeclarationsText(), m_export.CodeText());
    // When the text holds characters the file cannot store, the message is shown; OK repeats the
    // write with the extra true argument, Cancel stops with nothing written.
    if (result.Result == ExportFileResult::Unencodable) {
        if (Prompter::Current().MsgBox(result.Message, Msg::OKCancel | Msg::Exclamation) != Msg::OK)
            return;
        result = WriteExportFile(path, m_export.Title(), m_export.DeclarationsText(), m_export.CodeText(), true);
    }
    // Any result other than Written, including a failed second attempt, shows the message and
    // leaves the window open.
    if (result.Result != ExportFileResult::Written) {
        Prompter::Current().MsgBox(result.Message, Msg::OKOnly | Msg::Critical);
        return;
    }
    hide();
    reject();
}

void frmExport::cmdProject_Click()
{
    QUARRY_PROC("frmExport.cmdProject_Click");
    if (!BuildFullCode())
        return;
    // Because BuildFullCode runs first, a missing tab width is reported before a missing project.
    if (!m_host || m_host->ProjectCount() == 0) {
        Prompter::Current().MsgBox(CResourceFile::Instance().msgNoProjectOpen(), Msg::OKOnly | Msg::Exclamation);
        return;
    }
    // SetTitle must come before SetItemType, because frmExportToProject::SetItemType builds a
    // proposed name from the title it already holds.
    frmExportToProject dialog(this);
    dialog.SetVBInstance(m_host);
    dialog.SetTitle(m_export.Title());
    dialog.SetDeclarations(m_export.DeclarationsText());
    dialog.SetCode(m_export.CodeText());
    dialog.SetItemType(m_export.ItemType());
    CModalRunner::Exec(dialog);
    // The child dialog reports ActionCancelled unless its insert succeeded, so only a completed
    // insert closes this window.
    if (dialog.Action() != frmExportToProject::ActionCancelled) {
        hide();
        reject();
    }
}

void frmExport::cmdNotePad_Click()
{
    QUARRY_PROC("frmExport.cmdNotePad_Click");
    if (!BuildFullCode())
        return;
    QString message;
    // The window stays open whether or not the editor opened; only a failure shows its message.
    if (!ExportTargets::OpenInTextEditor(m_export.FullText(), &message))
        Prompter::Current().MsgBox(message, Msg::OKOnly | Msg::Exclamation);
}

void frmExport::cmdMailTo_Click()
{
    QUARRY_PROC("frmExport.cmdMailTo_Click");
    if (!BuildFullCode())
        return;
    // The wait cursor is held for the rest of the method, covering the whole mail call.
    CWaitCursor wait;
    const Mail::MailResult result = ExportTargets::MailText(m_export.Title(), m_export.FullText());
    // Only a failed sign-on is reported; the server's description, when there is one, follows
    // after a blank line.
    if (result.Number == Mail::LoginFailed)
        Prompter::Current().MsgBox(
            QStringLiteral("Unable to sign on to server") +
                (result.Description.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + result.Description),
            Msg::OKOnly);
}

void frmExport::cmdCancel_Click()
{
    QUARRY_PROC("frmExport.cmdCancel_Click");
    // Hidden and closed with reject(), like the other ways out.
    hide();
    reject();
}

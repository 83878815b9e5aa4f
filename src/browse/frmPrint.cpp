/*
 * Asks which parts of a detail pane to print (code, notes, example) and how many copies, then
 * prints them as a single job. The constructor builds the widgets and loads the captions. It then
 * restores the window position and the three choices saved last time. done saves them again, once,
 * on every way out. Setup passes the copy count to and from the printer's setup dialog. PrintIt
 * runs the dialog and, only after Print, collects the chosen panes' documents, repeated once per
 * copy, and hands them to CPrintJob.
 */
#include "browse/frmPrint.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CRegistry.h"
#include "app/CResourceFile.h"
#include "app/ui/CFormPos.h"
#include "browse/ucDetailInformation.h"
#include "browse/ucDetailPane.h"
#include "browse/ui/CPrintJob.h"
#include "browse/ui/PrintModule.h"
#include "platform/Prompter.h"
#include "platform/frmHelp.h"
#include "platform/ui/CModalRunner.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace
{
// Printing has no help page of its own; the general one covers it.
constexpr int HelpTopicPrint = HelpTopic::UsingQuarry;

// Names of the remembered choices among the window's settings.
const QString PrintCodeValue = QStringLiteral("PrintCode");
const QString PrintNotesValue = QStringLiteral("PrintNotes");
const QString PrintExampleValue = QStringLiteral("PrintExample");

bool IsChecked(const QString& stored)
{
    // Any non-zero integer counts as chosen, and text that is not a number reads as 0: " 2 " is
    // chosen, "yes" is not.
    return stored.trimmed().toInt() != 0;
}

QString Stored(const QCheckBox* box)
{
    // Saved as "1" or "0", which IsChecked reads back.
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

frmPrint::frmPrint(QWidget* parent) : QDialog(parent)
{
    QUARRY_PROC("frmPrint.Initialize");
    setObjectName(QStringLiteral("frmPrint"));
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setTextFormat(Qt::PlainText);
    fraInclude = new QGroupBox(this);
    chkCode = new QCheckBox(fraInclude);
    chkCode->setObjectName(QStringLiteral("chkCode"));
    chkNotes = new QCheckBox(fraInclude);
    chkNotes->setObjectName(QStringLiteral("chkNotes"));
    chkExample = new QCheckBox(fraInclude);
    chkExample->setObjectName(QStringLiteral("chkExample"));
    auto* include = new QVBoxLayout(fraInclude);
    include->addWidget(chkCode);
    include->addWidget(chkNotes);
    include->addWidget(chkExample);

    cmdPrint = new QPushButton(this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setDefault(true);
    cmdSetup = new QPushButton(this);
    cmdSetup->setObjectName(QStringLiteral("cmdSetup"));
    cmdHelp = new QPushButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdSetup);
    buttons->addWidget(cmdHelp);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();

    auto* body = new QHBoxLayout;
    body->addWidget(fraInclude, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(body);

    // Every box only re-evaluates whether Print is enabled; the toggled value itself is not used.
    for (QCheckBox* box : {chkCode, chkNotes, chkExample})
        connect(box, &QCheckBox::toggled, this, [this] { CErrHandler::Guarded([this] { chkInclude_Click(); }); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { CErrHandler::Guarded([this] { cmdPrint_Click(); }); });
    connect(cmdSetup, &QPushButton::clicked, this, [this] { CErrHandler::Guarded([this] { cmdSetup_Click(); }); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { CErrHandler::Guarded([this] { cmdHelp_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CErrHandler::Guarded([this] { cmdCancel_Click(); }); });

    LoadResources();
    // Form_Load comes after LoadResources, so adjustSize measures the final captions before the
    // saved position is restored.
    Form_Load();
}

frmPrint::~frmPrint() = default;

void frmPrint::LoadResources()
{
    QUARRY_PROC("frmPrint.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    setWindowTitle(res.frmPrint());
    fraInclude->setTitle(res.lblInclude());
    chkCode->setText(res.chkCode());
    chkNotes->setText(res.chkNotes());
    chkExample->setText(res.chkExample());
    cmdPrint->setText(res.cmdPrint());
    cmdSetup->setText(res.cmdSetup());
    cmdHelp->setText(res.cmdHelp());
    cmdCancel->setText(res.cmdCancel());
}

void frmPrint::Form_Load()
{
    QUARRY_PROC("frmPrint.Form_Load");
    adjustSize();
    const CFormPos pos(this);
    pos.RestoreForm(true);
    // Everything is chosen the first time.
    chkCode->setChecked(IsChecked(pos.GetAdditionalInfo(PrintCodeValue, QStringLiteral("1"))));
    chkNotes->setChecked(IsChecked(pos.GetAdditionalInfo(PrintNotesValue, QStringLiteral("1"))));
    chkExample->setChecked(IsChecked(pos.GetAdditionalInfo(PrintExampleValue, QStringLiteral("1"))));
    // setChecked emits toggled only when the state changes, so a box left unchanged would not
    // update Print. Its state is therefore set here directly.
    cmdPrint->setEnabled(IsPrintEnabled());
}

void frmPrint::Form_Unload()
{
    QUARRY_PROC("frmPrint.Form_Unload");
    // The flag makes any later call return without saving again.
    if (m_fUnloaded)
        return;
    m_fUnloaded = true;
    // All the writes below happen inside one CRegistry batch scope, which lasts until the function
    // returns.
    CRegistry::BatchScope batch;
    const CFormPos pos(this);
    pos.SaveForm();
    pos.SaveAdditionalInfo(PrintCodeValue, Stored(chkCode));
    pos.SaveAdditionalInfo(PrintExampleValue, Stored(chkExample));
    pos.SaveAdditionalInfo(PrintNotesValue, Stored(chkNotes));
}

void frmPrint::done(int result)
{
    QUARRY_PROC("frmPrint.done");
    // Every way out (Print, Cancel, Escape, the close box) comes through here.
    CErrHandler::Guarded([this] { Form_Unload(); });
    QDialog::done(result);
}

bool frmPrint::Code() const
{
    return chkCode->isChecked();
}

void frmPrint::SetCode(bool on)
{
    chkCode->setChecked(on);
}

bool frmPrint::Notes() const
{
    return chkNotes->isChecked();
}

void frmPrint::SetNotes(bool on)
{
    chkNotes->setChecked(on);
}

bool frmPrint::Example() const
{
    return chkExample->isChecked();
}

void frmPrint::SetExample(bool on)
{
    chkExample->setChecked(on);
}

void frmPrint::SetCopies(int copies)
{
    // At least one copy is kept: 0 or a negative count becomes 1.
    m_copies = qMax(1, copies);
}

QString frmPrint::Title() const
{
    return lblTitle->text();
}

void frmPrint::SetTitle(const QString& title)
{
    lblTitle->setText(title);
}

bool frmPrint::IsPrintEnabled() const
{
    // Print is enabled only while at least one part is ticked.
    return chkCode->isChecked() || chkNotes->isChecked() || chkExample->isChecked();
}

void frmPrint::chkInclude_Click()
{
    QUARRY_PROC("frmPrint.chkInclude_Click");
    cmdPrint->setEnabled(IsPrintEnabled());
}

void frmPrint::cmdPrint_Click()
{
    QUARRY_PROC("frmPrint.cmdPrint_Click");
    // PrintIt decides by this action, not by the result of Exec.
    m_action = ActionPrint;
    accept();
}

void frmPrint::cmdSetup_Click()
{
    QUARRY_PROC("frmPrint.cmdSetup_Click");
    QString why;
    // When printing is not available, the reason from Available goes into the message and the
    // setup dialog does not open.
    if (!CPrintJob::Available(&why)) {
        Prompter::Current().MsgBox(CPrintJob::UnavailableMessage(why), Msg::OKOnly);
        return;
    }
    const QuarryPrintModule& module = *PrintModule::Get();
    QPrinter* printer = &CPrintJob::Printer();
    // The setup dialog opens showing the current count; after an earlier setup chose 3, it shows
    // 3.
    module.setCopyCount(printer, m_copies);
    // The unique_ptr deletes the setup dialog when the function returns.
    const std::unique_ptr<QDialog> setup(module.newSetupDialog(printer, this));
    setup->setObjectName(QStringLiteral("dlgPrintSetup"));
    // A cancelled setup keeps the earlier count.
    if (CModalRunner::Exec(*setup) == QDialog::Accepted)
        SetCopies(module.copyCount(printer));
    // The copies are printed into the one job; the printer must not multiply them again.
    module.setCopyCount(printer, 1);
}

void frmPrint::cmdHelp_Click()
{
    QUARRY_PROC("frmPrint.cmdHelp_Click");
    ShowHelp(HelpTopicPrint);
}

void frmPrint::cmdCancel_Click()
{
    QUARRY_PROC("frmPrint.cmdCancel_Click");
    // Clearing the action makes PrintIt return without printing.
    m_action = ActionNone;
    reject();
}

void frmPrint::PrintIt(ucDetailPane& pane, QWidget* parent)
{
    QUARRY_PROC("frmPrint.PrintIt");
    frmPrint dialog(parent);
    dialog.SetTitle(pane.Title());
    // The result of Exec is ignored; only the action set by the buttons decides what happens next.
    CModalRunner::Exec(dialog);
    if (dialog.Action() != ActionPrint)
        return;

    const CResourceFile& res = CResourceFile::Instance();
    struct Choice
    {
        bool chosen;
        int page;
        ucDetailInformation* box;
        QString caption;
    };
    // This fixed order, code then notes then example, is the order of the printed parts, whatever
    // order the boxes were ticked in.
    const Choice choices[] = {
        {dialog.Code(), ucDetailPane::PageCode, pane.CtlCode(), res.strCode()},
        {dialog.Notes(), ucDetailPane::PageNotes, pane.CtlNotes(), res.strNotes()},
        {dialog.Example(), ucDetailPane::PageExample, pane.CtlExample(), res.strExample()},
    };
    QList<CPrintJob::Part> chosen;
    for (const Choice& choice : choices) {
        if (!choice.chosen)
            continue;
        // A page never shown has not received its text yet.
        pane.PushPending(choice.page);
        // The title puts the part's caption before the pane's title: "Notes" and "MyProc" give
        // "Notes MyProc". It is set on the box itself, so it remains there after printing.
        choice.box->SetTitle(choice.caption + QLatin1Char(' ') + pane.Title());
        // The part takes the box's document and the title just set on it.
        chosen.append({choice.box->Document(), choice.box->Title()});
    }
    // One print, one job: every copy of every chosen part, code, notes and example in that order, copy after copy.
    QList<CPrintJob::Part> parts;
    // Each copy repeats the whole chosen set, so 2 copies of code and notes give code, notes,
    // code, notes.
    for (int copy = 0; copy < dialog.Copies(); ++copy)
        parts += chosen;
    CPrintJob::Print(parts, pane.Title());
}

/*
 * Runs the dialog that creates, saves as, or edits a procedure, member, property or declarations
 * section, on top of CItemDialog's name, description, notes and button widgets. The caller sets
 * the internal flag, call context, parent key, code and notes, and then the title, because
 * SetTitle in save as mode rebuilds the code from the code given earlier. Three texts drive name
 * keeping: the former name from SetTitle, the running name last written into the code, and the
 * given code. Focus leaving the name or tab width box reaches its handler through eventFilter, and
 * cmdOK_Click checks that the name is unique under the parent before accepting.
 */
#include "edit/frmProcedureMember.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "edit/ui/CItemTextBox.h"
#include "exchange/modCodeText.h"
#include "platform/Prompter.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
constexpr int HelpTopicNew = 103;
constexpr int HelpTopicSaveAs = 105;
constexpr int HelpTopicEdit = 108;

// Focus that leaves because another window came up (a message, a menu) has not left the box for good.
bool LeftForGood(const QEvent* event)
{
    // The cast is sound only because eventFilter calls this after checking for a FocusOut event.
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
} // namespace

// Class parent with property false gives Member; any other parent type gives Procedure whatever
// property says.
int frmProcedureMember::TypeFor(int parentType, bool property)
{
    if (parentType == ItemType::Class)
        return property ? ItemType::Property : ItemType::Member;
    return ItemType::Procedure;
}

frmProcedureMember::frmProcedureMember(CDataProvider& provider, QWidget* parent)
    : CItemDialog(provider, QStringLiteral("frmProcedureMember"), parent)
{
    QUARRY_PROC("frmProcedureMember.Form_Load");
    const COptions& options = COptions::Instance();
    chkDeclaration = new QCheckBox(this);
    chkDeclaration->setObjectName(QStringLiteral("chkDeclaration"));
    chkProperty = new QCheckBox(this);
    chkProperty->setObjectName(QStringLiteral("chkProperty"));

    tabCode = new QTabWidget(this);
    tabCode->setObjectName(QStringLiteral("tabCode"));
    txtCode = MakeTextBox(QStringLiteral("txtCode"));
    txtCode->MakeCodeBox(Provider().ReservedWords());
    txtNotes = MakeTextBox(QStringLiteral("txtNotes"));
    txtNotes->setFont(options.FontUserNotes().ToQFont());
    tabCode->addTab(txtCode, QString());
    tabCode->addTab(txtNotes, QString());

    chkIncludeComments = new QCheckBox(this);
    chkIncludeComments->setObjectName(QStringLiteral("chkIncludeComments"));
    chkIncludeComments->setChecked(COptions::IsOn(options.IncludeComments()));
    lblTabWidth = new QLabel(this);
    txtTabWidth = new QLineEdit(this);
    txtTabWidth->setObjectName(QStringLiteral("txtTabWidth"));
    // Allows an empty box or one or two digits, so the width is 0 to 99. Empty is allowed while
    // typing; txtTabWidth_LostFocus refuses it when the box is left, and txtTabWidth_Change skips
    // rebuilding while it is empty.
    txtTabWidth->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), txtTabWidth));
    txtTabWidth->setText(QString::number(UsableTabWidth(options.TabWidth())));
    txtTabWidth->setMaximumWidth(48);
    lblTabWidth->setBuddy(txtTabWidth);

    auto* grid = new QGridLayout;
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(txtName, 0, 1);
    grid->addWidget(lblDescription, 1, 0);
    grid->addWidget(txtDescription, 1, 1);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(chkDeclaration);
    kinds->addWidget(chkProperty);
    kinds->addStretch();
    kinds->addWidget(chkIncludeComments);
    kinds->addWidget(lblTabWidth);
    kinds->addWidget(txtTabWidth);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(kinds);
    layout->addWidget(tabCode, 1);
    layout->addWidget(chkReadOnly);
    layout->addWidget(chkUpdateNotes);
    layout->addLayout(ButtonRow());
    setMinimumSize(480, 380);
    resize(720, 560);

    // The re-indenting options make the code again from the code the dialog was given, so they are offered only
    // where the code cannot be typed in (save as of built-in code): anywhere else they would throw typing away.
    chkIncludeComments->hide();
    lblTabWidth->hide();
    txtTabWidth->hide();
    // Until the caller says which item is edited, a new item has no declarations to clash with.
    chkDeclaration->setEnabled(true);

    // Focus-out events from these two boxes reach eventFilter, which routes them to their
    // LostFocus handlers.
    txtName->installEventFilter(this);
    txtTabWidth->installEventFilter(this);
    // m_filling is set while SetCode and SetNotes fill the boxes, so only later edits count as
    // changes.
    connect(txtCode, &QPlainTextEdit::textChanged, this, [this]() {
        if (!m_filling)
            m_codeChanged = true;
    });
    connect(txtNotes, &QPlainTextEdit::textChanged, this, [this]() {
        if (!m_filling)
            m_notesChanged = true;
    });
    // A click counts as a notes change even if it unchecks the box again.
    connect(chkUpdateNotes, &QCheckBox::clicked, this, [this]() { m_notesChanged = true; });
    // toggled also fires on setChecked, so SetDeclaration(true) runs chkDeclaration_Click and
    // locks the name box.
    connect(chkDeclaration, &QCheckBox::toggled, this,
            [this](bool on) { CErrHandler::Guarded([this, on]() { chkDeclaration_Click(on); }); });
    connect(txtTabWidth, &QLineEdit::textChanged, this,
            [this]() { CErrHandler::Guarded([this]() { txtTabWidth_Change(); }); });
    connect(chkIncludeComments, &QCheckBox::clicked, this,
            [this]() { CErrHandler::Guarded([this]() { RegenerateFromGivenCode(); }); });
    connect(txtCode, &CItemTextBox::SwitchTab, this, [this]() { CErrHandler::Guarded([this]() { SwitchTab(); }); });
    connect(txtNotes, &CItemTextBox::SwitchTab, this, [this]() { CErrHandler::Guarded([this]() { SwitchTab(); }); });

    LoadResources();
    // Starts in new mode; the caller may switch modes afterwards.
    SetCallContext(ContextNew);
    txtName->setFocus();
}

void frmProcedureMember::LoadResources()
{
    QUARRY_PROC("frmProcedureMember.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    setWindowTitle(res.frmProcedureMember());
    lblName->setText(res.lblTitle());
    chkDeclaration->setText(res.chkDeclaration());
    chkProperty->setText(res.chkProperty());
    tabCode->setTabText(0, res.strCode());
    tabCode->setTabText(1, res.strNotes());
    chkIncludeComments->setText(res.chkIncludeComments());
    lblTabWidth->setText(res.lblTabWidth());
}

// Save as reads m_internalCode at the moment it is set, so SetInternalCode must be called first
// for the re-indenting options to show.
void frmProcedureMember::SetCallContext(int context)
{
    QUARRY_PROC("frmProcedureMember.CallContext");
    SetCallContextValue(context);
    const CResourceFile& res = CResourceFile::Instance();
    switch (context) {
    case ContextNew:
        SetHelpTopic(HelpTopicNew);
        break;
    case ContextSaveAs:
        SetHelpTopic(HelpTopicSaveAs);
        setWindowTitle(res.frmProcedureMemberSaveAs());
        txtCode->setReadOnly(true);
        chkIncludeComments->setVisible(m_internalCode);
        lblTabWidth->setVisible(m_internalCode);
        txtTabWidth->setVisible(m_internalCode);
        break;
    case ContextEdit:
        SetHelpTopic(HelpTopicEdit);
        setWindowTitle(res.frmProcedureMemberEdit());
        break;
    default:
        break;
    }
}

void frmProcedureMember::SetParentKey(const QString& key)
{
    QUARRY_PROC("frmProcedureMember.ParentKey");
    m_parentKey = key;
    const Recordset* parent = Provider().TempCurrentItemDetail(GetIndex(key), IsInternal(key));
    // With no matching parent record the flag stays false, so the property box is not enabled
    // again when declaration is unchecked.
    m_parentIsClass = !parent->NoMatch() && parent->Field(QStringLiteral("Type")).toInt() == ItemType::Class;
}

void frmProcedureMember::SetTitle(const QString& title)
{
    QUARRY_PROC("frmProcedureMember.Title");
    m_formerName = title;
    // With title "Sort" and default suffix "2", new and save as modes show "Sort2" and editing
    // shows "Sort". The former name stays "Sort" either way, so save as rebuilds the given code
    // with "Sort" replaced by "Sort2".
    txtName->setText(CallContext() == ContextEdit ? title : title + COptions::Instance().DefaultSuffix());
    if (CallContext() == ContextSaveAs && !txtName->text().trimmed().isEmpty())
        RegenerateFromGivenCode();
    // Recording the shown name here means the first focus-out only rewrites the code if the user
    // changed the name.
    m_runningName = txtName->text();
}

QString frmProcedureMember::Code() const
{
    return txtCode->Text();
}

void frmProcedureMember::SetCode(const QString& code)
{
    QUARRY_PROC("frmProcedureMember.Code");
    m_filling = true;
    txtCode->SetText(code);
    m_filling = false;
    // The given code is read back from the box rather than taken from the argument, so later
    // rebuilds start from the text exactly as the box holds it.
    m_givenCode = txtCode->Text();
    m_codeChanged = false;
}

QString frmProcedureMember::Notes() const
{
    return StampedNotes(txtNotes->Text());
}

void frmProcedureMember::SetNotes(const QString& notes)
{
    QUARRY_PROC("frmProcedureMember.Notes");
    m_filling = true;
    txtNotes->SetText(notes);
    m_filling = false;
    m_notesChanged = false;
}

bool frmProcedureMember::NotesChanged() const
{
    return m_notesChanged || chkUpdateNotes->isChecked();
}

bool frmProcedureMember::Declaration() const
{
    return chkDeclaration->isChecked();
}

void frmProcedureMember::SetDeclaration(bool declaration)
{
    QUARRY_PROC("frmProcedureMember.Declaration");
    chkDeclaration->setChecked(declaration);
    // False leaves the enabled state as it was.
    if (declaration)
        chkDeclaration->setEnabled(true);
}

bool frmProcedureMember::Property() const
{
    return chkProperty->isChecked();
}

void frmProcedureMember::SetProperty(bool property)
{
    chkProperty->setChecked(property);
}

bool frmProcedureMember::UpdateDate() const
{
    return chkUpdateNotes->isChecked();
}

void frmProcedureMember::SetUpdateDate(bool update)
{
    chkUpdateNotes->setChecked(update);
}

QString frmProcedureMember::TabWidth() const
{
    return txtTabWidth->text();
}

bool frmProcedureMember::IncludeComments() const
{
    return chkIncludeComments->isChecked();
}

bool frmProcedureMember::eventFilter(QObject* watched, QEvent* event)
{
    // Focus taken by a message box or menu does not count. This stops txtTabWidth_LostFocus from
    // running again when its own message box appears. The event always goes on to the base class.
    if (event->type() == QEvent::FocusOut && LeftForGood(event)) {
        if (watched == txtName)
            CErrHandler::Guarded([this]() { txtName_LostFocus(); });
        else if (watched == txtTabWidth)
            CErrHandler::Guarded([this]() { txtTabWidth_LostFocus(); });
    }
    return CItemDialog::eventFilter(watched, event);
}

QString frmProcedureMember::Beautified(const QString& code) const
{
    // The validator keeps the text to two digits, so the value fits a qint16. Empty text converts
    // to 0.
    return BeautifyCode(code, true, static_cast<qint16>(txtTabWidth->text().toInt()), m_internalCode);
}

void frmProcedureMember::txtName_LostFocus()
{
    QUARRY_PROC("frmProcedureMember.txtName_LostFocus");
    const QString name = txtName->text();
    // If the running name is "Sort" and the box now says "SortAll", edit and new modes replace
    // "Sort" in the current code, typed changes included. Save as always starts again from the
    // given code and the former name, so repeated renames do not pile up. An empty name leaves the
    // code alone.
    if (!name.trimmed().isEmpty() && name != m_runningName) {
        if (CallContext() == ContextSaveAs)
            txtCode->ReplaceText(Beautified(SearchReplaceString(m_givenCode, m_formerName, name)));
        else
            txtCode->ReplaceText(Beautified(SearchReplaceString(txtCode->Text(), m_runningName, name)));
    }
    m_runningName = name;
}

void frmProcedureMember::RegenerateFromGivenCode()
{
    QUARRY_PROC("frmProcedureMember.RegenerateFromGivenCode");
    // Whatever the box holds is discarded. This is acceptable only where the code box is
    // read-only, which is save as mode.
    txtCode->ReplaceText(Beautified(SearchReplaceString(m_givenCode, m_formerName, txtName->text())));
}

void frmProcedureMember::txtTabWidth_Change()
{
    QUARRY_PROC("frmProcedureMember.txtTabWidth_Change");
    // Every accepted keystroke in the width box rebuilds the code, skipping the empty state the
    // validator allows.
    if (!txtTabWidth->text().isEmpty())
        RegenerateFromGivenCode();
}

void frmProcedureMember::txtTabWidth_LostFocus()
{
    QUARRY_PROC("frmProcedureMember.txtTabWidth_LostFocus");
    // The hidden box, in every mode except save as of built-in code, is never checked. Returning
    // the focus keeps the user in the box until a width is given.
    if (!txtTabWidth->isVisible() || !txtTabWidth->text().isEmpty())
        return;
    Prompter::Current().MsgBox(CResourceFile::Instance().msgMustSpecifyTabWidth(), Msg::OKOnly | Msg::Exclamation);
    txtTabWidth->setFocus();
}

void frmProcedureMember::chkDeclaration_Click(bool checked)
{
    QUARRY_PROC("frmProcedureMember.chkDeclaration_Click");
    if (checked) {
        // A declarations section has a fixed name and cannot be a property, so both boxes are
        // locked.
        txtName->setText(DeclarationsTitle());
        txtName->setEnabled(false);
        chkProperty->setEnabled(false);
    } else {
        txtName->setEnabled(true);
        // Under a parent that is not a class, the property box stays disabled.
        chkProperty->setEnabled(m_parentIsClass);
    }
}

void frmProcedureMember::SwitchTab()
{
    QUARRY_PROC("frmProcedureMember.SwitchTab");
    // There are only two tabs, code and notes, so this flips between them and focuses the new
    // page.
    tabCode->setCurrentIndex(tabCode->currentIndex() == 0 ? 1 : 0);
    tabCode->currentWidget()->setFocus();
}

void frmProcedureMember::cmdOK_Click()
{
    QUARRY_PROC("frmProcedureMember.cmdOK_Click");
    // Enter in the name box confirms without leaving it: the code follows the name all the same.
    if (txtName->isEnabled())
        txtName_LostFocus();
    // If no name is given, the dialog stays open.
    if (!NameGiven())
        return;
    // Editing with an unchanged name skips the duplicate check, so the item is not refused because
    // of its own name.
    if (CallContext() == ContextEdit && Title() == m_formerName) {
        Accept();
        return;
    }
    // The name must be unique among members and procedures under the parent. On a clash the dialog
    // stays open after the message.
    if (Provider().MemberOrProcedureExists(Title(), GetIndex(m_parentKey), IsInternal(m_parentKey))) {
        Prompter::Current().MsgBox(CResourceFile::Instance().msgProcedureMemberAlreadyExists(),
                                   Msg::OKOnly | Msg::Exclamation);
        return;
    }
    Accept();
}

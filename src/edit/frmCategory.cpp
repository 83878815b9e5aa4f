/*
 * Builds the category dialog on the shared item dialog, lays out its name, description, notes and
 * option boxes, and refuses a name already used by another category when OK is pressed. The call
 * context chooses the caption and help topic and decides whether SetTitle records the former name,
 * so callers set the context before the title.
 */
#include "edit/frmCategory.h"

#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "edit/ui/CItemTextBox.h"
#include "platform/Prompter.h"
#include "store/CDataProvider.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int HelpTopicNew = 101;
constexpr int HelpTopicEdit = 106;
} // namespace

frmCategory::frmCategory(CDataProvider& provider, QWidget* parent)
    : CItemDialog(provider, QStringLiteral("frmCategory"), parent)
{
    QUARRY_PROC("frmCategory.Form_Load");
    lblNote = new QLabel(this);
    txtNotes = MakeTextBox(QStringLiteral("txtNotes"));
    txtNotes->setFont(COptions::Instance().FontUserNotes().ToQFont());
    lblNote->setBuddy(txtNotes);

    auto* grid = new QGridLayout;
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(txtName, 0, 1);
    grid->addWidget(lblDescription, 1, 0);
    grid->addWidget(txtDescription, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lblNote);
    layout->addWidget(txtNotes, 1);
    layout->addWidget(chkReadOnly);
    layout->addWidget(chkUpdateNotes);
    layout->addLayout(ButtonRow());
    setMinimumSize(380, 300);
    resize(460, 360);
    // Starts as an add dialog; a caller editing a category switches the context afterwards.
    SetCallContext(ContextNew);
    LoadResources();
    txtName->setFocus();
}

void frmCategory::LoadResources()
{
    QUARRY_PROC("frmCategory.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    lblName->setText(res.lblName());
    lblNote->setText(res.lblNote());
}

void frmCategory::SetCallContext(int context)
{
    QUARRY_PROC("frmCategory.CallContext");
    SetCallContextValue(context);
    const CResourceFile& res = CResourceFile::Instance();
    if (context == ContextEdit) {
        SetHelpTopic(HelpTopicEdit);
        setWindowTitle(res.strEditCategory());
    } else {
        // A context other than new or edit keeps whatever help topic was set before.
        if (context == ContextNew)
            SetHelpTopic(HelpTopicNew);
        setWindowTitle(res.frmCategory());
    }
}

void frmCategory::SetTitle(const QString& title)
{
    QUARRY_PROC("frmCategory.Title");
    txtName->setText(title);
    // Only the edit flow remembers the name, because cmdOK_Click lets an unchanged name through
    // without asking the provider; SetCallContext(ContextEdit) must therefore come first.
    if (CallContext() == ContextEdit)
        m_formerName = title;
}

QString frmCategory::Notes() const
{
    return StampedNotes(txtNotes->Text());
}

void frmCategory::SetNotes(const QString& notes)
{
    txtNotes->SetText(notes);
}

void frmCategory::cmdOK_Click()
{
    QUARRY_PROC("frmCategory.cmdOK_Click");
    // When NameGiven fails, the dialog simply stays open.
    if (!NameGiven())
        return;
    // Keeping the name needs no test; a change of letter case alone meets the category itself and is refused.
    if (CallContext() == ContextEdit && Title() == m_formerName) {
        Accept();
        return;
    }
    // Any other name, and every name when adding, must not match an existing category; on a match
    // the dialog stays open with the name focused.
    if (Provider().CategoryExists(Title())) {
        Prompter::Current().MsgBox(CResourceFile::Instance().msgCategoryAlreadyExists(),
                                   Msg::OKOnly | Msg::Exclamation);
        txtName->setFocus();
        return;
    }
    Accept();
}

/*
 * Implements the base of the item dialogs. The constructor creates the shared name, description,
 * option and button widgets, presets the read-only and update-notes boxes from the options, and
 * routes each button through CErrHandler::Guarded. Derived dialogs lay out these widgets with
 * ButtonRow and MakeTextBox and supply cmdOK_Click; Accept sets the OK flag and reject clears it.
 * The dialog size is read back from the form position store on the first show and written on every
 * hide.
 */
#include "edit/ui/CItemDialog.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "app/ui/CFormPos.h"
#include "edit/modNotesStamp.h"
#include "edit/ui/CItemTextBox.h"
#include "platform/Prompter.h"
#include "platform/frmHelp.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <limits>

namespace
{
const QString SizeInfo = QStringLiteral("Size");
}

void AllowLongText(QLineEdit* box)
{
    // Lifts QLineEdit's default length limit to the largest int.
    box->setMaxLength(std::numeric_limits<int>::max());
}

CItemDialog::CItemDialog(CDataProvider& provider, const QString& formName, QWidget* parent)
    : QDialog(parent), m_provider(provider)
{
    QUARRY_PROC("CItemDialog.Form_Initialize");
    setObjectName(formName);
    setSizeGripEnabled(true);
    const CResourceFile& res = CResourceFile::Instance();
    lblName = new QLabel(this);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    AllowLongText(txtName);
    lblName->setBuddy(txtName);
    lblDescription = new QLabel(res.lblDescription(), this);
    txtDescription = new QLineEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    AllowLongText(txtDescription);
    lblDescription->setBuddy(txtDescription);
    chkReadOnly = new QCheckBox(res.chkReadOnly(), this);
    chkReadOnly->setObjectName(QStringLiteral("chkReadOnly"));
    chkUpdateNotes = new QCheckBox(res.chkUpdateNotes(), this);
    chkUpdateNotes->setObjectName(QStringLiteral("chkUpdateNotes"));
    cmdOK = new QPushButton(res.cmdOK(), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(res.cmdCancel(), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(res.cmdHelp(), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));

    const COptions& options = COptions::Instance();
    // Each box starts as the options say, and the user may change it in each dialog.
    chkUpdateNotes->setChecked(COptions::IsOn(options.SaveInNotes()));
    chkReadOnly->setChecked(COptions::IsOn(options.SaveReadOnly()));

    // Cancel goes through the overriding reject, so the OK flag is cleared.
    connect(cmdOK, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { cmdOK_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { reject(); }); });
    connect(cmdHelp, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { cmdHelp_Click(); }); });
    txtName->setFocus();
}

CItemDialog::~CItemDialog() = default;

QString CItemDialog::Title() const
{
    return txtName->text();
}

QString CItemDialog::Description() const
{
    return txtDescription->text();
}

void CItemDialog::SetDescription(const QString& description)
{
    txtDescription->setText(description);
    txtDescription->setCursorPosition(0);
}

bool CItemDialog::ReadOnly() const
{
    return chkReadOnly->isChecked();
}

void CItemDialog::SetReadOnly(bool readOnly)
{
    chkReadOnly->setChecked(readOnly);
}

QString CItemDialog::StampedNotes(const QString& notes) const
{
    QUARRY_PROC("CItemDialog.StampedNotes");
    if (!chkUpdateNotes->isChecked())
        return notes;
    // Only the edit context stamps the notes as modified; new and save as stamp them as created.
    return StampNotes(notes, m_callContext == ContextEdit, COptions::Instance().UserName());
}

void CItemDialog::Accept()
{
    // The flag is set before accept, so callers that read OK once the dialog closes see true.
    m_ok = true;
    accept();
}

void CItemDialog::reject()
{
    m_ok = false;
    QDialog::reject();
}

bool CItemDialog::NameGiven()
{
    QUARRY_PROC("CItemDialog.NameGiven");
    // The name is trimmed, so a name of blanks only counts as missing, even though Title keeps the
    // blanks.
    if (!txtName->text().trimmed().isEmpty())
        return true;
    Prompter::Current().MsgBox(CResourceFile::Instance().msgEnterName(), Msg::OKOnly | Msg::Exclamation);
    txtName->setFocus();
    return false;
}

QLayout* CItemDialog::ButtonRow()
{
    // Each call makes a new layout, which belongs to whatever layout the caller adds it to.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    row->addWidget(cmdHelp);
    return row;
}

CItemTextBox* CItemDialog::MakeTextBox(const QString& name)
{
    auto* box = new CItemTextBox(this);
    box->setObjectName(name);
    return box;
}

void CItemDialog::cmdHelp_Click()
{
    QUARRY_PROC("CItemDialog.cmdHelp_Click");
    ShowHelp(m_helpTopic);
}

void CItemDialog::showEvent(QShowEvent* e)
{
    // Only the first show restores the size and centres the dialog; later shows keep the dialog
    // where the user left it.
    if (!m_sized) {
        m_sized = true;
        CErrHandler::Guarded([this]() {
            // The stored text is width x height, such as 640x480. A missing or malformed part
            // reads as 0 and fails the checks below.
            const QStringList size = CFormPos(this).GetAdditionalInfo(SizeInfo).split(u'x');
            const int width = size.value(0).toInt();
            const int height = size.value(1).toInt();
            const QScreen* screen = this->screen();
            // Without a screen the room is a fixed large size, so only the minimum check has any
            // effect.
            const QSize room = screen ? screen->availableGeometry().size() : QSize(4000, 4000);
            // A stored size that no longer fits the screen, or is nonsense, is not used.
            if (width >= minimumSizeHint().width() && height >= minimumSizeHint().height() && width <= room.width() &&
                height <= room.height())
                resize(width, height);
            if (parentWidget()) {
                const QRect owner = parentWidget()->window()->geometry();
                // Centres the dialog on the owner's top-level window, using the size just
                // restored.
                move(owner.center() - QPoint(this->width() / 2, this->height() / 2));
            }
        });
    }
    QDialog::showEvent(e);
}

void CItemDialog::hideEvent(QHideEvent* e)
{
    // The size is saved on every hide, so the last size is what the next dialog with the same
    // object name restores.
    CErrHandler::Guarded(
        [this]() { CFormPos(this).SaveAdditionalInfo(SizeInfo, QStringLiteral("%1x%2").arg(width()).arg(height())); });
    QDialog::hideEvent(e);
}

/*
 * Runs a small modal form that takes a bookmark's title and note. Ask builds the dialog on its own
 * stack, sets the mode, fills both boxes and runs it through CModalRunner. It copies the boxes
 * back into the caller's strings only when OK was pressed. OK refuses a blank title and leaves the
 * form open. OK and Cancel each set m_ok before closing, and callers read it through OK().
 */
#include "search/frmBookMark.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "platform/Prompter.h"
#include "platform/frmHelp.h"
#include "platform/ui/CModalRunner.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int HelpTopicBookMarks = 118;
}

frmBookMark::frmBookMark(QWidget* parent) : QDialog(parent)
{
    QUARRY_PROC("frmBookMark.Form_Load");
    setObjectName(QStringLiteral("frmBookMark"));
    lblTitle = new QLabel(this);
    txtItemTitle = new QLineEdit(this);
    txtItemTitle->setObjectName(QStringLiteral("txtItemTitle"));
    // The buddy lets the label's mnemonic put focus in the title box; the note label below works
    // the same way.
    lblTitle->setBuddy(txtItemTitle);
    lblNote = new QLabel(this);
    txtNote = new QLineEdit(this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    lblNote->setBuddy(txtNote);
    cmdOK = new QPushButton(this);
    // As the default button, OK is pressed by Enter in either box, so Enter also goes through the
    // blank-title check in cmdOK_Click.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdHelp = new QPushButton(this);
    // Both boxes report their events to eventFilter, which selects their text when they gain
    // focus.
    for (QLineEdit* box : {txtItemTitle, txtNote})
        box->installEventFilter(this);

    auto* fields = new QGridLayout;
    fields->addWidget(lblTitle, 0, 0);
    fields->addWidget(txtItemTitle, 0, 1);
    fields->addWidget(lblNote, 1, 0);
    fields->addWidget(txtNote, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(cmdOK, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { cmdOK_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this,
            [this]() { CErrHandler::Guarded([this]() { cmdCancel_Click(); }); });
    connect(cmdHelp, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { cmdHelp_Click(); }); });
    // Runs last because it sets text on widgets created above. m_editing is still false here, so
    // the window starts with the new-bookmark title until SetEditing changes it.
    LoadResources();
}

void frmBookMark::LoadResources()
{
    QUARRY_PROC("frmBookMark.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    setWindowTitle(m_editing ? res.frmBookMarkEdit() : res.frmBookMark());
    lblTitle->setText(res.lblTitle());
    lblNote->setText(res.lblNote());
    cmdOK->setText(res.cmdOK());
    cmdCancel->setText(res.cmdCancel());
    cmdHelp->setText(res.cmdHelp());
}

void frmBookMark::SetEditing(bool editing)
{
    m_editing = editing;
    // Reloading every text is how the window title follows the mode; the other texts come out the
    // same either way.
    LoadResources();
}

QString frmBookMark::Title() const
{
    return txtItemTitle->text();
}

void frmBookMark::SetTitle(const QString& title)
{
    txtItemTitle->setText(title);
    // The cursor goes back to the start so a long title shows its beginning rather than its end.
    txtItemTitle->setCursorPosition(0);
}

QString frmBookMark::Note() const
{
    return txtNote->text();
}

void frmBookMark::SetNote(const QString& note)
{
    txtNote->setText(note);
    // A long note shows its beginning.
    txtNote->setCursorPosition(0);
}

bool frmBookMark::eventFilter(QObject* watched, QEvent* event)
{
    // Entering a box selects its text, so typing replaces it.
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            box->selectAll();
    }
    // The event is passed on, not swallowed, so the box still handles its own focus change after
    // the selection is made.
    return QDialog::eventFilter(watched, event);
}

void frmBookMark::cmdOK_Click()
{
    QUARRY_PROC("frmBookMark.cmdOK_Click");
    // Trimming only affects the check: a title of spaces is refused, but Title() later returns the
    // text exactly as typed, spaces included.
    if (txtItemTitle->text().trimmed().isEmpty()) {
        Prompter::Current().MsgBox(CResourceFile::Instance().msgEnterName(), Msg::OKOnly | Msg::Exclamation);
        txtItemTitle->setFocus();
        return;
    }
    // m_ok is set before accept() so that it already holds when Ask reads OK() after the modal run
    // returns.
    m_ok = true;
    accept();
}

void frmBookMark::cmdCancel_Click()
{
    QUARRY_PROC("frmBookMark.cmdCancel_Click");
    m_ok = false;
    reject();
}

void frmBookMark::cmdHelp_Click()
{
    QUARRY_PROC("frmBookMark.cmdHelp_Click");
    ShowHelp(HelpTopicBookMarks);
}

bool frmBookMark::Ask(bool editing, QString& title, QString& note, QWidget* parent)
{
    QUARRY_PROC("frmBookMark.Ask");
    // The dialog lives on the stack and is destroyed when Ask returns, so its texts must be copied
    // out before then.
    frmBookMark dialog(parent);
    dialog.SetEditing(editing);
    dialog.SetTitle(title);
    dialog.SetNote(note);
    CModalRunner::Exec(dialog);
    // The result comes from m_ok, not from the modal run. Closing the window by any other way
    // leaves m_ok false, and title and note stay as the caller passed them.
    if (!dialog.OK())
        return false;
    title = dialog.Title();
    note = dialog.Note();
    return true;
}

/*
 * Shows a modal window that asks for the user's name, offering a given logon name as the starting
 * text. Ask builds the window, fills and selects the name, runs it through the modal runner under
 * an arrow cursor and returns the name only when Continue accepted it. Continue refuses a name
 * that is empty or only spaces; both buttons run their handlers inside CErrHandler::Guarded.
 */
#include "app/frmLogin.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "platform/Prompter.h"
#include "platform/frmHelp.h"
#include "platform/ui/CModalRunner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Help topic id passed to ShowHelp by the Help button.
constexpr int HelpTopicLogin = 110;
}

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    QUARRY_PROC("frmLogin.Form_Load");
    setObjectName(QStringLiteral("frmLogin"));
    lblIDBlurb = new QLabel(this);
    lblIDBlurb->setWordWrap(true);
    txtUserName = new QLineEdit(this);
    cmdContinue = new QPushButton(this);
    // Continue is the default button, so Enter in the name field tries to continue.
    cmdContinue->setDefault(true);
    cmdHelp = new QPushButton(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdContinue);
    buttons->addWidget(cmdHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblIDBlurb);
    layout->addWidget(txtUserName);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    connect(cmdContinue, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { cmdContinue_Click(); }); });
    connect(cmdHelp, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { cmdHelp_Click(); }); });
    LoadResources();
}

void frmLogin::LoadResources()
{
    QUARRY_PROC("frmLogin.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    setWindowTitle(res.frmLogin());
    lblIDBlurb->setText(res.lblIDBlurb());
    cmdContinue->setText(res.cmdContinue());
    cmdHelp->setText(res.cmdHelp());
}

QString frmLogin::UserName() const
{
    return txtUserName->text();
}

void frmLogin::SetUserName(const QString& name)
{
    txtUserName->setText(name);
    // Selected, so that typing replaces the offered name instead of adding to it.
    txtUserName->selectAll();
}

void frmLogin::cmdContinue_Click()
{
    QUARRY_PROC("frmLogin.cmdContinue_Click");
    // A name of only spaces, such as "   ", trims to empty and is refused; an accepted name is
    // returned untrimmed, so " ann " comes back with its spaces.
    if (txtUserName->text().trimmed().isEmpty()) {
        Prompter::Current().MsgBox(CResourceFile::Instance().msgMustEnterUserName(), Msg::OKOnly | Msg::Exclamation);
        txtUserName->setFocus();
        return;
    }
    accept();
}

void frmLogin::cmdHelp_Click()
{
    QUARRY_PROC("frmLogin.cmdHelp_Click");
    ShowHelp(HelpTopicLogin);
}

QString frmLogin::Ask(const QString& logonName)
{
    QUARRY_PROC("frmLogin.Ask");
    // With no active window the dialog has no parent and opens as a top-level window.
    frmLogin dialog(QApplication::activeWindow());
    dialog.SetUserName(logonName);
    // The normal arrow, even while start-up shows the wait cursor.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = CModalRunner::Exec(dialog);
    // Restored right after the modal run, so the earlier cursor is back before the caller
    // continues.
    QApplication::restoreOverrideCursor();
    // Closing the window is no answer: the name is asked again at the next start.
    return result == QDialog::Accepted ? dialog.UserName() : QString();
}

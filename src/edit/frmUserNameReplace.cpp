/*
 * Lets the user pick one of the user names the data provider reports and replace it with a typed
 * new name. The constructor builds and lays out the widgets, routes each signal through
 * CErrHandler::Guarded, loads the captions and fills the list. Both selecting and typing call
 * EnableUpdate, which keeps Replace disabled until a name is selected and a new one is typed.
 * Replace asks for confirmation, has the provider do the rename, then refills the list so that the
 * next rename starts from the current names.
 */
#include "edit/frmUserNameReplace.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "platform/Prompter.h"
#include "platform/frmHelp.h"
#include "platform/ui/CWaitCursor.h"
#include "store/CDataProvider.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int HelpTopicUserNameReplace = 291;
}

frmUserNameReplace::frmUserNameReplace(CDataProvider& provider, QWidget* parent) : QDialog(parent), m_provider(provider)
{
    QUARRY_PROC("frmUserNameReplace.Form_Load");
    setObjectName(QStringLiteral("frmUserNameReplace"));
    lblBlurb = new QLabel(this);
    lblBlurb->setWordWrap(true);
    lisCurrentUsers = new QListWidget(this);
    lisCurrentUsers->setObjectName(QStringLiteral("lisCurrentUsers"));
    lblNewUser = new QLabel(this);
    txtNewUser = new QLineEdit(this);
    txtNewUser->setObjectName(QStringLiteral("txtNewUser"));
    lblNewUser->setBuddy(txtNewUser);
    cmdUpdate = new QPushButton(this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdHelp = new QPushButton(this);
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdHelp);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblBlurb);
    layout->addWidget(lisCurrentUsers, 1);
    layout->addWidget(lblNewUser);
    layout->addWidget(txtNewUser);
    layout->addLayout(buttons);
    resize(380, 340);

    // The typed text and the selected row together decide whether Replace is usable, so a change
    // to either one rechecks the button.
    connect(txtNewUser, &QLineEdit::textChanged, this,
            [this]() { CErrHandler::Guarded([this]() { EnableUpdate(); }); });
    connect(lisCurrentUsers, &QListWidget::currentRowChanged, this,
            [this]() { CErrHandler::Guarded([this]() { EnableUpdate(); }); });
    connect(cmdUpdate, &QPushButton::clicked, this,
            [this]() { CErrHandler::Guarded([this]() { cmdUpdate_Click(); }); });
    connect(cmdHelp, &QPushButton::clicked, this,
            [this]() { CErrHandler::Guarded([]() { ShowHelp(HelpTopicUserNameReplace); }); });
    // Close bypasses the error guard and simply rejects the dialog.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    LoadResources();
    // The list is filled after the connections are made, so selecting the first row already
    // updates the button.
    FillList();
}

void frmUserNameReplace::LoadResources()
{
    QUARRY_PROC("frmUserNameReplace.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    setWindowTitle(res.frmUserNameReplace());
    lblBlurb->setText(res.lblUserNameReplaceBlurb());
    lblNewUser->setText(res.lblUserNameAssign());
    cmdUpdate->setText(QStringLiteral("&Replace"));
    cmdHelp->setText(res.cmdHelp());
    cmdClose->setText(res.cmdClose());
}

void frmUserNameReplace::FillList()
{
    QUARRY_PROC("frmUserNameReplace.FillList");
    // Clearing first lets the list be refilled after every rename without repeating names.
    lisCurrentUsers->clear();
    QStringList names;
    m_provider.Users(names);
    lisCurrentUsers->addItems(names);
    if (lisCurrentUsers->count() > 0)
        lisCurrentUsers->setCurrentRow(0);
    // This call is needed because an empty list never changes rows, and the button must still end
    // up disabled then.
    EnableUpdate();
}

void frmUserNameReplace::EnableUpdate()
{
    const QListWidgetItem* selected = lisCurrentUsers->currentItem();
    // An item with empty text counts as no selection.
    cmdUpdate->setEnabled(lisCurrentUsers->count() > 0 && selected && !selected->text().isEmpty() &&
                          !txtNewUser->text().isEmpty());
}

void frmUserNameReplace::cmdUpdate_Click()
{
    QUARRY_PROC("frmUserNameReplace.cmdUpdate_Click");
    const QListWidgetItem* selected = lisCurrentUsers->currentItem();
    if (!selected)
        return;
    const QString oldName = selected->text();
    const QString newName = txtNewUser->text();
    const CResourceFile& res = CResourceFile::Instance();
    // Any answer but Yes leaves the names untouched.
    if (Prompter::Current().MsgBox(res.strChange() + oldName + res.strQuoteTo() + newName + res.strForAllProcs(),
                                   Msg::YesNo | Msg::Question, res.strShortAppName()) != Msg::Yes)
        return;
    {
        // The wait object lives only for the rename call and is gone before the list is refilled.
        CWaitCursor wait;
        m_provider.ChangeUserName(oldName, newName);
    }
    FillList();
}

/*
 * Shows a warning that combines the import plan's text about data other than code with a question
 * about continuing, plus a "do not show again" box and OK, Cancel and Help buttons. OK sets m_ok
 * and accepts. Every other way of closing reaches done with a result other than Accepted, and done
 * clears m_ok there. done also stores the check box in the options on every close, so the choice
 * is saved even when the import is cancelled. All three button handlers run inside
 * CErrHandler::Guarded.
 */
#include "edit/frmImportWarning.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "exchange/CImportPlan.h"
#include "platform/frmHelp.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmImportWarning::frmImportWarning(QWidget* parent) : QDialog(parent)
{
    QUARRY_PROC("frmImportWarning.Form_Load");
    setObjectName(QStringLiteral("frmImportWarning"));
    setWindowTitle(QStringLiteral("Import Warning"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    lblWarning = new QLabel(
        CImportPlan::NonCodeDataWarning() + QStringLiteral(" Would you like to continue importing this item?"), this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setWordWrap(true);
    chkDontShow = new QCheckBox(QStringLiteral("Do not show this dialog again"), this);
    chkDontShow->setObjectName(QStringLiteral("chkDontShow"));
    cmdOK = new QPushButton(CResourceFile::Instance().cmdOK(), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(CResourceFile::Instance().cmdCancel(), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(CResourceFile::Instance().cmdHelp(), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));

    auto* text = new QHBoxLayout;
    text->addWidget(icon, 0, Qt::AlignTop);
    text->addWidget(lblWarning, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addWidget(chkDontShow);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(cmdOK, &QPushButton::clicked, this, [this]() {
        CErrHandler::Guarded([this]() {
            // m_ok is set before accept; accept calls done with Accepted, so done keeps the flag.
            m_ok = true;
            accept();
        });
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { reject(); }); });
    connect(cmdHelp, &QPushButton::clicked, this, []() { CErrHandler::Guarded([]() { ShowHelp(HelpTopic); }); });
}

void frmImportWarning::done(int result)
{
    QUARRY_PROC("frmImportWarning.Form_Unload");
    // Cancel, Escape and the window's close box all arrive here with Rejected, so OK() then
    // reports false even if m_ok had been set earlier.
    if (result != QDialog::Accepted)
        m_ok = false;
    // The box says whether to ask next time, whichever way the window closes.
    COptions::Instance().SetWarnOnImport(chkDontShow->isChecked() ? 0 : -1);
    QDialog::done(result);
}

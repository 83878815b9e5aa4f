/*
 * Asks what to do with a procedure copied on its own: copy it alone, export it, or cancel. The
 * three action buttons are connected by index, and a click maps the index to an Action value and
 * closes the dialog with done(), so exec() returns the same code. showEvent resets the choice to
 * ActionCancel on each showing, so closing the window any other way reports cancel.
 */
#include "exchange/frmQueryCopy.h"

#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "platform/frmHelp.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace
{
constexpr int HelpTopicQueryCopy = 118;
}

frmQueryCopy::frmQueryCopy(QWidget* parent) : QDialog(parent)
{
    QUARRY_PROC("frmQueryCopy.Form_Load");
    setObjectName(QStringLiteral("frmQueryCopy"));
    const CResourceFile& res = CResourceFile::Instance();
    setWindowTitle(res.frmQueryCopy());
    auto* grid = new QGridLayout(this);
    auto* lblName = new QLabel(res.lblTitle(), this);
    lblProcedure = new QLabel(this);
    lblProcedure->setObjectName(QStringLiteral("lblProcedure"));
    lblProcedure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblName->setBuddy(lblProcedure);
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(lblProcedure, 0, 1);
    auto* blurb = new QLabel(res.lblQueryCopyBlurb(), this);
    blurb->setWordWrap(true);
    grid->addWidget(blurb, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    const QString captions[] = {res.cmdCopyProcedureOnly(), res.cmdExportProcedure(), res.cmdCancel()};
    // The index is captured per button, so button i reports i.
    for (int i = 0; i < 3; ++i) {
        cmdAction[i] = new QPushButton(captions[i], this);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        buttons->addWidget(cmdAction[i]);
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i]() { cmdAction_Click(i); });
    }
    // Copying the procedure alone is what Enter chooses.
    cmdAction[0]->setDefault(true);
    cmdHelp = new QPushButton(res.cmdHelp(), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    buttons->addWidget(cmdHelp);
    connect(cmdHelp, &QPushButton::clicked, this, []() { ShowHelp(HelpTopicQueryCopy); });
    grid->addLayout(buttons, 2, 0, 1, 2);
    setMinimumWidth(420);
}

frmQueryCopy::~frmQueryCopy() = default;

void frmQueryCopy::SetProcedureName(const QString& title)
{
    lblProcedure->setText(title);
}

void frmQueryCopy::showEvent(QShowEvent* event)
{
    // Each showing asks afresh.
    m_action = ActionCancel;
    QDialog::showEvent(event);
}

void frmQueryCopy::cmdAction_Click(int index)
{
    QUARRY_PROC("frmQueryCopy.cmdAction_Click");
    // Index 0 gives ActionCopy (1), 1 gives ActionExport (2) and 2 gives ActionCancel (3).
    m_action = index + 1;
    hide();
    // done() with the action makes exec() return the same value as Action().
    done(m_action);
}

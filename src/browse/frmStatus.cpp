/*
 * Builds a modeless progress window in its constructor: a word-wrapped message over a progress bar
 * with no text, titled with the program's long name, fixed at 340 pixels wide and centred before
 * it is ever shown. The properties read and write the label and the bar directly, so Min and Max
 * should be set before Value, because the bar leaves its value unchanged when given one outside
 * its range.
 */
#include "browse/frmStatus.h"

#include "app/CProcGuard.h"
#include "app/CResourceFile.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

// The customize hint together with only the title hint keeps a title bar but drops the default
// window buttons.
frmStatus::frmStatus(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    QUARRY_PROC("frmStatus.Form_Load");
    setObjectName(QStringLiteral("frmStatus"));
    setModal(false);

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    prgStatus = new QProgressBar(this);
    prgStatus->setObjectName(QStringLiteral("prgStatus"));
    prgStatus->setTextVisible(false);
    // The bar starts empty (below its minimum) so that the first position set is drawn as progress.
    prgStatus->reset();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(lblMessage);
    layout->addWidget(prgStatus);

    LoadResources();
    // The width is fixed before adjustSize so that the wrapped message's height is measured at 340
    // pixels; centring comes last because it moves by the final frame size.
    setFixedWidth(340);
    adjustSize();
    CenterForm();
}

frmStatus::~frmStatus() = default;

void frmStatus::LoadResources()
{
    QUARRY_PROC("frmStatus.LoadResources");
    setWindowTitle(CResourceFile::Instance().strLongAppName());
}

void frmStatus::CenterForm()
{
    QUARRY_PROC("frmStatus.CenterForm");
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    // A hidden owner has no useful frame, so its screen is used instead, or the primary screen
    // when there is no owner.
    if (owner && owner->isVisible()) {
        area = owner->frameGeometry();
    } else {
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen)
            area = screen->availableGeometry();
    }
    // With no screen the area stays empty and the window keeps the position it already has.
    if (area.isValid()) {
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
}

QString frmStatus::Message() const
{
    return lblMessage->text();
}

void frmStatus::SetMessage(const QString& message)
{
    lblMessage->setText(message);
}

int frmStatus::Min() const
{
    return prgStatus->minimum();
}

void frmStatus::SetMin(int value)
{
    prgStatus->setMinimum(value);
}

int frmStatus::Max() const
{
    return prgStatus->maximum();
}

void frmStatus::SetMax(int value)
{
    prgStatus->setMaximum(value);
}

int frmStatus::Value() const
{
    return prgStatus->value();
}

void frmStatus::SetValue(int value)
{
    prgStatus->setValue(value);
}

/*
 * Builds the About dialog in code: a picture on top, then the product name, a grid of three
 * caption and value rows, and an OK button. The constructor creates and lays out every widget and
 * connects OK. Only then does it call LoadResources for the captions and picture, and ShowVersions
 * for the values, so both find their widgets already made. Show creates the dialog on the stack
 * and runs it modally; nothing is read back from it.
 */
#include "browse/frmAbout.h"

#include "app/CErrHandler.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "app/frmSplash.h"
#include "platform/ui/CModalRunner.h"
#include "store/CDataProvider.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmAbout::frmAbout(CDataProvider* provider, QWidget* parent) : QDialog(parent)
{
    QUARRY_PROC("frmAbout.Form_Load");
    setObjectName(QStringLiteral("frmAbout"));
    m_picPicture = new QLabel(this);
    lblProduct = new QLabel(this);
    QFont big = lblProduct->font();
    // The product name is drawn at 1.4 times its default size, so 9 pt becomes 12.6 pt. A font
    // sized in pixels reports a point size of -1, keeps its size and is only made bold.
    if (big.pointSizeF() > 0)
        big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    lblProduct->setFont(big);

    m_lblVersion = new QLabel(this);
    m_lblDBVersion = new QLabel(this);
    m_lblDate = new QLabel(this);
    lblVersionValue = new QLabel(this);
    lblDBVersionValue = new QLabel(this);
    lblDateValue = new QLabel(this);
    // The values can be copied into a support request.
    for (QLabel* value : {lblVersionValue, lblDBVersionValue, lblDateValue})
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cmdOK = new QPushButton(this);
    cmdOK->setDefault(true);

    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(12);
    facts->setVerticalSpacing(4);
    facts->addWidget(m_lblVersion, 0, 0);
    facts->addWidget(lblVersionValue, 0, 1);
    facts->addWidget(m_lblDBVersion, 1, 0);
    facts->addWidget(lblDBVersionValue, 1, 1);
    facts->addWidget(m_lblDate, 2, 0);
    facts->addWidget(lblDateValue, 2, 1);
    facts->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(16, 12, 16, 12);
    text->addWidget(lblProduct);
    text->addSpacing(6);
    text->addLayout(facts);
    text->addSpacing(12);
    text->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_picPicture);
    layout->addLayout(text);
    // With SetFixedSize the window takes its layout's size and cannot be resized, so it always
    // fits the picture and the labels.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The handler runs inside CErrHandler::Guarded, as do the button handlers in the other forms
    // here.
    connect(cmdOK, &QPushButton::clicked, this, [this]() { CErrHandler::Guarded([this]() { cmdOK_Click(); }); });
    LoadResources();
    ShowVersions(provider);
}

void frmAbout::LoadResources()
{
    QUARRY_PROC("frmAbout.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    setWindowTitle(res.strAbout() + res.strShortAppName());
    lblProduct->setText(res.strLongAppName());
    m_picPicture->setPixmap(frmSplash::Picture(res.strLongAppName(), QStringLiteral(QUARRY_VERSION)));
    // Trimmed so that spaces around the resource texts do not widen the caption column.
    m_lblVersion->setText(res.lblVersion().trimmed());
    m_lblDBVersion->setText(res.lblDBVersion().trimmed());
    m_lblDate->setText(res.lblDate().trimmed());
    cmdOK->setText(res.cmdOK());
}

void frmAbout::ShowVersions(CDataProvider* provider)
{
    QUARRY_PROC("frmAbout.ShowVersions");
    lblVersionValue->setText(QStringLiteral(QUARRY_VERSION));
    // With no provider both library values stay empty. The program's version above still shows,
    // because it is a literal fixed at build time.
    lblDBVersionValue->setText(provider ? provider->Version() : QString());
    lblDateValue->setText(provider ? provider->ReleaseDate() : QString());
}

void frmAbout::cmdOK_Click()
{
    QUARRY_PROC("frmAbout.cmdOK_Click");
    accept();
}

void frmAbout::Show(CDataProvider* provider, QWidget* parent)
{
    QUARRY_PROC("frmAbout.Show");
    // The dialog lives on the stack and is destroyed as soon as the modal run returns.
    frmAbout dialog(provider, parent);
    CModalRunner::Exec(dialog);
}

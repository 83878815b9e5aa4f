#include "app/frmSplash.h"

#include "app/CProcGuard.h"
#include "app/CResourceFile.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    QUARRY_PROC("frmSplash.Form_Load");
    setObjectName(QStringLiteral("frmSplash"));
    m_productName = CResourceFile::Instance().strLongAppName();
    // Drawn straight onto the window when shown: a picture kept beside it would be one more image to fill at start.
    setFixedSize(PictureSize);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - rect().center());
}

QPixmap frmSplash::Picture(const QString& productName, const QString& version)
{
    QPixmap pm(PictureSize);
    QPainter p(&pm);
    Paint(p, productName, version);
    return pm;
}

void frmSplash::Paint(QPainter& p, const QString& productName, const QString& version)
{
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, PictureSize.height());
    sky.setColorAt(0, QColor(0x23, 0x3d, 0x5c));
    sky.setColorAt(1, QColor(0x12, 0x1f, 0x30));
    p.fillRect(QRect(QPoint(0, 0), PictureSize), sky);

    // Stepped quarry faces: blocks of stone cut in terraces.
    const QColor stones[] = {QColor(0xc9, 0xa8, 0x6a), QColor(0xb0, 0x8d, 0x52), QColor(0x93, 0x72, 0x3f)};
    for (int row = 0; row < 3; ++row) {
        const int y = 150 + row * 30;
        for (int col = 0; col < 8 - row * 2; ++col) {
            QRectF block(250 + row * 40 + col * 26, y, 24, 26);
            p.setPen(QPen(stones[row].darker(140), 1));
            p.setBrush(stones[row]);
            p.drawRoundedRect(block, 2, 2);
        }
    }
    // A cut block lifted out, with a code mark on it.
    QRectF lifted(300, 70, 70, 52);
    p.setBrush(QColor(0xe2, 0xc2, 0x84));
    p.setPen(QPen(QColor(0x7a, 0x5c, 0x30), 1.5));
    p.drawRoundedRect(lifted, 4, 4);
    QFont mono(QStringLiteral("monospace"));
    mono.setPixelSize(22);
    mono.setBold(true);
    p.setFont(mono);
    p.setPen(QColor(0x23, 0x3d, 0x5c));
    p.drawText(lifted, Qt::AlignCenter, QStringLiteral("{ }"));
    p.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1.2, Qt::DashLine));
    p.drawLine(QPointF(335, 122), QPointF(335, 150));

    QFont title = QGuiApplication::font();
    title.setPixelSize(46);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(28, 40, 260, 60), Qt::AlignLeft | Qt::AlignVCenter, productName);
    QFont small = QGuiApplication::font();
    small.setPixelSize(14);
    p.setFont(small);
    p.setPen(QColor(0xc8, 0xd6, 0xe5));
    p.drawText(QRectF(30, 100, 260, 24), Qt::AlignLeft, QStringLiteral("Code library for Visual Basic"));
    p.drawText(QRectF(30, 122, 260, 24), Qt::AlignLeft, QStringLiteral("Version %1").arg(version));
    p.setPen(QColor(0x8a, 0x9b, 0xb0));
    p.drawText(QRectF(30, 225, 260, 20), Qt::AlignLeft, QStringLiteral("Adlar"));
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Paint(p, m_productName, QStringLiteral(QUARRY_VERSION));
}

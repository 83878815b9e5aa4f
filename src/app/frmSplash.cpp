#include "app/frmSplash.h"

#include "app/CProcGuard.h"
#include "app/CResourceFile.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

// The picture as drawn at build time, when the program was built with it (the window's module is; tests and tools
// need not be).
extern "C" {
extern const unsigned char quarry_splash_pixels[] __attribute__((weak));
extern const unsigned char quarry_splash_pixels_end[] __attribute__((weak));
extern const char quarry_splash_name[] __attribute__((weak));
}

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    QUARRY_PROC("frmSplash.Form_Load");
    setObjectName(QStringLiteral("frmSplash"));
    m_productName = CResourceFile::Instance().strLongAppName();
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

QImage frmSplash::Prebuilt(const QString& productName)
{
    const qsizetype size = qsizetype(PictureSize.width()) * PictureSize.height() * 4;
    if (!quarry_splash_pixels || !quarry_splash_name || quarry_splash_pixels_end - quarry_splash_pixels != size ||
        QString::fromUtf8(quarry_splash_name) != productName)
        return QImage();
    // Read where it lies in the program file: nothing is copied or decoded.
    return QImage(quarry_splash_pixels, PictureSize.width(), PictureSize.height(), PictureSize.width() * 4,
                  QImage::Format_RGB32);
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The picture drawn at build time spares a start the fonts and text layout of the drawing; on a scaled screen
    // it is drawn afresh, to stay sharp.
    const QImage picture = Prebuilt(m_productName);
    if (!picture.isNull() && qFuzzyCompare(devicePixelRatioF(), 1.0))
        p.drawImage(0, 0, picture);
    else
        Paint(p, m_productName, QStringLiteral(QUARRY_VERSION));
}

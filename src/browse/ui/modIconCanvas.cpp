/*
 * RenderIcon paints a drawing from the 16 unit grid onto a transparent square of any side.
 * DrawnIcon wraps such a drawing in an icon engine that draws nothing until asked. The engine then
 * keeps each drawing by side and mode. Its paint and scaledPixmap both go through pixmap, so every
 * route shares that cache.
 */
#include "browse/ui/modIconCanvas.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

QPixmap RenderIcon(IconDrawFn draw, int size)
{
    // A null drawing or a side of zero or less gives a null pixmap.
    if (!draw || size <= 0)
        return QPixmap();
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // For a side of 24 the scale is 1.5, so one grid unit covers 1.5 pixels.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return pixmap;
}

namespace
{
class DrawnIconEngine final : public QIconEngine
{
public:
    DrawnIconEngine(IconDrawFn draw, QList<int> sizes) : m_draw(draw), m_sizes(std::move(sizes)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // A 16 by 16 rectangle on a device of ratio 2 asks for a 32 pixel drawing.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        // Drawn square at the shorter side: a request of 24 by 16 gets a 16 pixel drawing.
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return QPixmap();
        // Side above the low 8 bits, mode below; the state is not part of the key, so On and Off
        // share a drawing. Side 32 in mode Disabled (1) gives 8193.
        const quint64 key = (quint64(side) << 8) | quint64(mode);
        const auto found = m_cache.constFind(key);
        if (found != m_cache.constEnd())
            return found.value();
        QPixmap drawn = RenderIcon(m_draw, side);
        // Only a widget application has a style; elsewhere every mode gets the plain drawing.
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            drawn = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
        }
        m_cache.insert(key, drawn);
        return drawn;
    }

    // size is in device pixels already: a double-density screen gets a drawing of its own at twice the size, not an
    // enlargement.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap drawn = pixmap(size, mode, state);
        // A 32 pixel drawing with ratio 2 fills 16 logical pixels.
        drawn.setDevicePixelRatio(scale);
        return drawn;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Any size is accepted, not only the reported ones.
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : m_sizes)
            sizes << QSize(side, side);
        return sizes;
    }

    // The copy carries the cache with it.
    QIconEngine* clone() const override { return new DrawnIconEngine(*this); }
    QString key() const override { return QStringLiteral("QuarryDrawnIcon"); }

private:
    IconDrawFn m_draw;
    QList<int> m_sizes;
    QHash<quint64, QPixmap> m_cache;
};
} // namespace

QIcon DrawnIcon(IconDrawFn draw, const QList<int>& sizes)
{
    if (!draw)
        return QIcon();
    // QIcon takes the engine over.
    return QIcon(new DrawnIconEngine(draw, sizes));
}

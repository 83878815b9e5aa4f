#include "browse/ui/modIconCanvas.h"

#include <QPainter>

QPixmap RenderIcon(IconDrawFn draw, int size)
{
    if (!draw || size <= 0)
        return QPixmap();
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return pixmap;
}

/*
 * A proxy over the platform style that paints three standard pictures itself and passes every
 * other picture on to the base style. Those three are the right and down toolbar extension
 * chevrons and the text box's clear button. Each is a painter function on the 16 unit grid,
 * wrapped by DrawnIcon so that it is drawn only at the sizes actually shown. Header sections are
 * measured with the header's own font metrics when nothing marks a section for a face of its own.
 */
#include "browse/ui/CQuarryStyle.h"

#include "browse/ui/modIconCanvas.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>

namespace
{
// Read at each drawing; since the drawn icon keeps each size once drawn, it holds the palette in
// force at that first drawing.
QColor Ink()
{
    return QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
}

void Chevrons(QPainter& p, bool down)
{
    QPen pen(Ink(), 1.5);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Two chevrons 3.5 units deep: pointing right they cover x 4 to 7.5 and 8.5 to 12 over y 4 to
    // 12, and pointing down the same spans on y.
    for (const qreal at : {4.0, 8.5}) {
        QPainterPath arrow;
        if (down) {
            arrow.moveTo(4, at);
            arrow.lineTo(8, at + 3.5);
            arrow.lineTo(12, at);
        } else {
            arrow.moveTo(at, 4);
            arrow.lineTo(at + 3.5, 8);
            arrow.lineTo(at, 12);
        }
        p.drawPath(arrow);
    }
}

void ChevronsRight(QPainter& p)
{
    Chevrons(p, false);
}

void ChevronsDown(QPainter& p)
{
    Chevrons(p, true);
}

// A cross on a round, soft disc: the button that empties a text box.
void ClearText(QPainter& p)
{
    QColor disc = Ink();
    // 190 of 255, so the disc is a little softer than the plain ink.
    disc.setAlpha(190);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(2, 2, 12, 12));
    // The cross takes the text box's background colour, so it looks cut out of the disc.
    QPen cross(QApplication::palette().color(QPalette::Active, QPalette::Base), 1.5);
    cross.setCapStyle(Qt::RoundCap);
    p.setPen(cross);
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}
} // namespace

QIcon CQuarryStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    switch (standardIcon) {
    case SP_ToolBarHorizontalExtensionButton:
        // 16 is the only size reported; any other size asked for is drawn on demand.
        return DrawnIcon(&ChevronsRight, {16});
    case SP_ToolBarVerticalExtensionButton:
        return DrawnIcon(&ChevronsDown, {16});
    case SP_LineEditClearButton:
        return DrawnIcon(&ClearText, {16});
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

QSize CQuarryStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const
{
    // Either cast gives null for another kind of widget or option, and the bold-free path below
    // then does not apply.
    const auto* header = qobject_cast<const QHeaderView*>(widget);
    const auto* section = qstyleoption_cast<const QStyleOptionHeader*>(option);
    // Only where no section is ever drawn in bold, and the captions take the header's own font.
    if (type == CT_HeaderSection && header && section && !header->highlightSections() && header->model() &&
        !header->model()->headerData(section->section, header->orientation(), Qt::FontRole).isValid()) {
        // The copy keeps the section's text and icon and swaps only the metrics, so the base style
        // measures the caption in the header's face.
        QStyleOptionHeader plain(*section);
        plain.fontMetrics = header->fontMetrics();
        return QProxyStyle::sizeFromContents(type, &plain, size, widget);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

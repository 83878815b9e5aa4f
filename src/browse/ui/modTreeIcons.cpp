/*
 * Draws the browser tree's eight icons as vector shapes in code, each drawing a function that
 * paints on a 16 by 16 grid and sets its own pen and brush. The Icons table ties every key to its
 * drawing function. Drawer finds a function by key, TreeIconKeys lists the keys in table order,
 * and DrawTreeIcon hands one function to RenderIcon for a single size. TreeIcon builds a 16 and 32
 * pixel icon through DrawnIcon and keeps it in a cache by key. The small helpers fix the gradient
 * direction and the pen style, so every drawing shares one look.
 */
#include "browse/ui/modTreeIcons.h"

#include "app/CProcGuard.h"

#include "browse/ui/modIconCanvas.h"
#include <QHash>
#include <QLinearGradient>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

// Every drawing works on a 16 by 16 grid; the painter is scaled for larger sizes. Outlines run along half units so
// that at 16 pixels a one-unit line covers exactly one pixel column.
namespace
{
using DrawFn = IconDrawFn;

// The gradient runs along y only, at x 0, so the colour changes from top to bottom and is even
// across. Callers pass the shape's own top and bottom, so the whole colour range spans that shape.
QLinearGradient Vertical(qreal top, qreal bottom, const QColor& from, const QColor& to)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

// Round joins keep polygon corners from spiking at larger sizes. Flat caps end a line exactly at
// its end points, so the rim from 2.5 to 13.5 does not reach past the folder's edges at 14.5.
QPen Outline(const QColor& colour, qreal width = 1.0)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Pen and brush stay set on the painter afterwards, so a later drawPath without its own setBrush
// fills with this brush.
void FillPolygon(QPainter& p, const QPolygonF& shape, const QBrush& fill, const QColor& edge)
{
    p.setPen(Outline(edge));
    p.setBrush(fill);
    p.drawPolygon(shape);
}

// The folder's back: a panel with a tab on its upper left.
QPolygonF FolderBack()
{
    // The tab runs from x 1.5 to 5.5 at y 3.5, then slopes down to the body's top at 5.0 between x
    // 5.5 and 7.0.
    return QPolygonF({{1.5, 3.5}, {5.5, 3.5}, {7.0, 5.0}, {14.5, 5.0}, {14.5, 13.5}, {1.5, 13.5}});
}

// Both folder drawings use this edge colour, so the open and closed folders outline alike.
const QColor FolderEdge(0x9C, 0x66, 0x0C);

void DrawCatClosed(QPainter& p)
{
    FillPolygon(p, FolderBack(), Vertical(3.5, 13.5, QColor(0xF2, 0xB7, 0x45), QColor(0xD8, 0x8E, 0x1E)), FolderEdge);
    // The front flap is drawn after the back and covers it from y 6.5 down. Only the tab and the
    // strip from 5.0 to 6.5 of the back stay in view.
    FillPolygon(p, QPolygonF({{1.5, 6.5}, {14.5, 6.5}, {14.5, 13.5}, {1.5, 13.5}}),
                Vertical(6.5, 13.5, QColor(0xFF, 0xE3, 0x86), QColor(0xF3, 0xB4, 0x3A)), FolderEdge);
    // A light rim under the flap's top edge gives it some depth.
    p.setPen(Outline(QColor(0xFF, 0xF4, 0xC8)));
    p.drawLine(QPointF(2.5, 7.5), QPointF(13.5, 7.5));
}

void DrawCatOpen(QPainter& p)
{
    FillPolygon(p, FolderBack(), Vertical(3.5, 13.5, QColor(0xE0, 0x9F, 0x38), QColor(0xC4, 0x7C, 0x18)), FolderEdge);
    // A sheet inside the open folder.
    FillPolygon(p, QPolygonF({{3.5, 5.5}, {12.5, 5.5}, {12.5, 10.0}, {3.5, 10.0}}), QBrush(Qt::white),
                QColor(0xB9, 0xA6, 0x82));
    // The front is a slanted quadrilateral: its top runs from x 3.5 to 15.5 and its bottom from
    // 0.5 to 12.5, so it looks tipped open. Drawn last, it hides the sheet below y 8.5.
    FillPolygon(p, QPolygonF({{3.5, 8.5}, {15.5, 8.5}, {12.5, 13.5}, {0.5, 13.5}}),
                Vertical(8.5, 13.5, QColor(0xFF, 0xE6, 0x94), QColor(0xF4, 0xB8, 0x40)), FolderEdge);
}

// A sheet of paper with its upper right corner folded over.
void DrawSheet(QPainter& p, const QColor& bottom)
{
    const QColor edge(0x52, 0x62, 0x78);
    // The outline cuts the upper right corner with a diagonal from (9.5, 1.5) to (13.5, 5.5). The
    // triangle drawn next fills that cut as the folded flap.
    FillPolygon(p, QPolygonF({{2.5, 1.5}, {9.5, 1.5}, {13.5, 5.5}, {13.5, 14.5}, {2.5, 14.5}}),
                Vertical(1.5, 14.5, Qt::white, bottom), edge);
    FillPolygon(p, QPolygonF({{9.5, 1.5}, {9.5, 5.5}, {13.5, 5.5}}), QBrush(QColor(0xD3, 0xDB, 0xE6)), edge);
}

void DrawModule(QPainter& p)
{
    DrawSheet(p, QColor(0xE4, 0xEA, 0xF2));
    // Indented lines of code.
    p.setPen(Qt::NoPen);
    // With whole-unit coordinates each bar covers whole pixels at 16. The first covers x 4 to 8 on
    // row 6. The inner bars start at 6 for the indent.
    p.fillRect(QRectF(4, 6, 4, 1), QColor(0x2F, 0x64, 0xD0));
    p.fillRect(QRectF(6, 8, 5, 1), QColor(0x2E, 0x9A, 0x5C));
    p.fillRect(QRectF(6, 10, 6, 1), QColor(0x7A, 0x8A, 0xA2));
    p.fillRect(QRectF(4, 12, 3, 1), QColor(0x2F, 0x64, 0xD0));
}

void DrawDeclarations(QPainter& p)
{
    DrawSheet(p, QColor(0xF1, 0xE6, 0xD8));
    // A bold "D", drawn as a shape so that it does not depend on the fonts installed.
    QPainterPath d;
    // The second subpath lies inside the first, and odd-even filling counts its area twice, so it
    // is left empty as the hole of the letter.
    d.setFillRule(Qt::OddEvenFill);
    d.moveTo(4.5, 5.5);
    d.lineTo(8.0, 5.5);
    d.cubicTo(12.0, 5.5, 12.0, 13.0, 8.0, 13.0);
    d.lineTo(4.5, 13.0);
    d.closeSubpath();
    d.moveTo(6.5, 7.3);
    d.lineTo(7.8, 7.3);
    d.cubicTo(10.1, 7.3, 10.1, 11.2, 7.8, 11.2);
    d.lineTo(6.5, 11.2);
    d.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xB3, 0x2D, 0x22));
    p.drawPath(d);
}

void DrawProcedure(QPainter& p)
{
    const QColor edge(0x2B, 0x1F, 0x82);
    // Three faces of a block, sharing the corner at (8, 8): the top diamond, then the left and
    // right sides, each side a darker gradient.
    FillPolygon(p, QPolygonF({{8.0, 2.0}, {14.0, 5.0}, {8.0, 8.0}, {2.0, 5.0}}), QBrush(QColor(0xB4, 0xA8, 0xFF)),
                edge);
    FillPolygon(p, QPolygonF({{2.0, 5.0}, {8.0, 8.0}, {8.0, 14.5}, {2.0, 11.5}}),
                Vertical(5, 14.5, QColor(0x7D, 0x6C, 0xF0), QColor(0x5E, 0x4B, 0xD6)), edge);
    FillPolygon(p, QPolygonF({{8.0, 8.0}, {14.0, 5.0}, {14.0, 11.5}, {8.0, 14.5}}),
                Vertical(5, 14.5, QColor(0x55, 0x45, 0xCC), QColor(0x3C, 0x2E, 0xA8)), edge);
}

void DrawMember(QPainter& p)
{
    const QColor edge(0x7A, 0x1B, 0x4E);
    FillPolygon(p, QPolygonF({{6.5, 3.5}, {14.5, 3.5}, {12.0, 6.5}, {4.0, 6.5}}), QBrush(QColor(0xF8, 0xB0, 0xD4)),
                edge);
    FillPolygon(p, QPolygonF({{4.0, 6.5}, {12.0, 6.5}, {12.0, 12.5}, {4.0, 12.5}}),
                Vertical(6.5, 12.5, QColor(0xE8, 0x62, 0xA6), QColor(0xCC, 0x3F, 0x88)), edge);
    // The side face joins the front's right edge at x 12.0 and the top's right end at 14.5, which
    // gives the box its depth.
    FillPolygon(p, QPolygonF({{12.0, 6.5}, {14.5, 3.5}, {14.5, 9.5}, {12.0, 12.5}}), QBrush(QColor(0xA8, 0x2F, 0x6E)),
                edge);
    // Speed lines: a member is something the object does.
    p.setPen(Outline(QColor(0xC2, 0x45, 0x8A)));
    p.drawLine(QPointF(0.0, 8.5), QPointF(3.0, 8.5));
    p.drawLine(QPointF(1.0, 10.5), QPointF(3.0, 10.5));
}

void DrawClass(QPainter& p)
{
    const QColor edge(0x13, 0x5A, 0x75);
    QPainterPath box;
    box.addRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setPen(Outline(edge));
    p.setBrush(Vertical(1.5, 14.5, Qt::white, QColor(0xE6, 0xF1, 0xF6)));
    p.drawPath(box);
    // The name band across the top.
    QPainterPath band;
    // The band is a rounded rectangle plus a plain rectangle over its lower half, so together they
    // have round top corners and square bottom corners. Winding fill and simplified() merge the
    // two into one outline, so no seam between them is stroked.
    band.setFillRule(Qt::WindingFill);
    band.addRoundedRect(QRectF(1.5, 1.5, 13, 4), 1.5, 1.5);
    band.addRect(QRectF(1.5, 3.5, 13, 2));
    p.setBrush(Vertical(1.5, 5.5, QColor(0x3A, 0xB0, 0xD8), QColor(0x1A, 0x7E, 0xA4)));
    p.drawPath(band.simplified());
    // Two members: a marker and a line each.
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(4, 7, 2, 2), QColor(0xD9, 0x4F, 0x98));
    p.fillRect(QRectF(7, 7.5, 5, 1), QColor(0x7A, 0x8A, 0xA2));
    p.fillRect(QRectF(4, 10, 2, 2), QColor(0x6B, 0x5A, 0xE6));
    p.fillRect(QRectF(7, 10.5, 4, 1), QColor(0x7A, 0x8A, 0xA2));
}

void DrawProperty(QPainter& p)
{
    // A card held in a hand.
    const QColor cardEdge(0x5E, 0x6C, 0x80);
    QPainterPath card;
    card.addRoundedRect(QRectF(4.5, 1.5, 10, 9), 1, 1);
    p.setPen(Outline(cardEdge));
    p.setBrush(Vertical(1.5, 10.5, Qt::white, QColor(0xE9, 0xEF, 0xF6)));
    p.drawPath(card);
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(6, 3, 7, 1), QColor(0x2F, 0x64, 0xD0));
    p.fillRect(QRectF(9, 5, 4, 1), QColor(0x8C, 0x9A, 0xAE));
    p.fillRect(QRectF(9, 7, 4, 1), QColor(0x8C, 0x9A, 0xAE));

    const QColor skinEdge(0x9A, 0x5B, 0x2E);
    const QBrush skin(Vertical(5, 15, QColor(0xFC, 0xD9, 0xB4), QColor(0xEC, 0xAE, 0x78)));
    // Palm and fingers, curled round the card's lower left corner; the thumb lies across the card's face.
    QPainterPath hand;
    // The path goes from the wrist up over the knuckles, round the two finger tips that end at x
    // 7.8 and 8.8 on the card, then down the palm and back.
    hand.moveTo(1.5, 9.0);
    hand.cubicTo(1.5, 7.0, 3.0, 6.0, 4.5, 6.0);
    hand.lineTo(6.5, 6.0);
    hand.cubicTo(7.8, 6.0, 7.8, 8.0, 6.5, 8.0);
    hand.lineTo(5.5, 8.0);
    hand.lineTo(7.5, 9.0);
    hand.cubicTo(8.8, 9.6, 8.3, 11.5, 7.0, 11.0);
    hand.lineTo(7.0, 12.5);
    hand.cubicTo(7.0, 14.0, 6.0, 14.5, 5.0, 14.5);
    hand.lineTo(3.0, 14.5);
    hand.cubicTo(2.0, 14.5, 1.5, 13.5, 1.5, 12.5);
    hand.closeSubpath();
    p.setPen(Outline(skinEdge));
    p.setBrush(skin);
    p.drawPath(hand);
    // A thinner pen than the outline marks the finger creases inside the hand without crowding it
    // at 16 pixels.
    p.setPen(Outline(QColor(0xC9, 0x86, 0x52), 0.8));
    p.drawLine(QPointF(2.5, 11.0), QPointF(6.5, 11.0));
    p.drawLine(QPointF(2.5, 12.8), QPointF(6.0, 12.8));
}

struct IconDef
{
    const char* key;
    DrawFn draw;
};

// The table order is the order TreeIconKeys returns. Each key must match the names the header
// lists.
const IconDef Icons[] = {
    {"CatClosed", DrawCatClosed}, {"CatOpen", DrawCatOpen},
    {"Module", DrawModule},       {"Procedure", DrawProcedure},
    {"Class", DrawClass},         {"Member", DrawMember},
    {"Property", DrawProperty},   {"Declarations", DrawDeclarations},
};

// A linear search over the table with an exact, case-sensitive comparison. Any key not in the
// table gives nullptr.
DrawFn Drawer(const QString& key)
{
    for (const IconDef& def : Icons) {
        if (key == QLatin1String(def.key))
            return def.draw;
    }
    return nullptr;
}
} // namespace

namespace modTreeIcons
{
const QStringList& TreeIconKeys()
{
    // Built from the table on the first call and reused after that.
    static const QStringList keys = [] {
        QStringList list;
        for (const IconDef& def : Icons)
            list << QString::fromLatin1(def.key);
        return list;
    }();
    return keys;
}

QPixmap DrawTreeIcon(const QString& key, int size)
{
    QUARRY_PROC("modTreeIcons.DrawTreeIcon");
    return RenderIcon(Drawer(key), size);
}

QIcon TreeIcon(const QString& key)
{
    QUARRY_PROC("modTreeIcons.TreeIcon");
    // Only known keys are cached. An unknown key returns a null icon before the insert, so it
    // searches the table again on each call.
    static QHash<QString, QIcon> cache;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found.value();
    if (!Drawer(key))
        return QIcon();
    const QIcon icon = DrawnIcon(Drawer(key), {16, 32});
    cache.insert(key, icon);
    return icon;
}
} // namespace modTreeIcons

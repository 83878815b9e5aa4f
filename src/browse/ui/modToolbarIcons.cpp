#include "browse/ui/modToolbarIcons.h"

#include "app/CProcGuard.h"
#include "browse/ui/modTreeIcons.h"

#include "browse/ui/modIconCanvas.h"
#include <QHash>
#include <QLinearGradient>
#include <QPaintDevice>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <QtMath>

// The same 16 by 16 grid as the tree's pictures: the painter is scaled for larger sizes, and outlines run along
// half units so that at 16 pixels a one-unit line covers exactly one pixel column.
namespace
{
using DrawFn = IconDrawFn;

QLinearGradient Vertical(qreal top, qreal bottom, const QColor& from, const QColor& to)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

QPen Outline(const QColor& colour, qreal width = 1.0)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void FillPath(QPainter& p, const QPainterPath& shape, const QBrush& fill, const QColor& edge, qreal width = 1.0)
{
    p.setPen(Outline(edge, width));
    p.setBrush(fill);
    p.drawPath(shape);
}

void FillPolygon(QPainter& p, const QPolygonF& shape, const QBrush& fill, const QColor& edge)
{
    p.setPen(Outline(edge));
    p.setBrush(fill);
    p.drawPolygon(shape);
}

QPainterPath PathOf(const QPolygonF& polygon)
{
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// One palette for the whole set: each colour family stands for one kind of command.
struct Shade
{
    QColor light;
    QColor dark;
    QColor edge;
};
const Shade Blue{QColor(0x6F, 0xB0, 0xF5), QColor(0x2A, 0x6B, 0xD1), QColor(0x1D, 0x4F, 0x9C)};   // moving about
const Shade Green{QColor(0x6C, 0xD3, 0x8E), QColor(0x2E, 0x9A, 0x5C), QColor(0x1C, 0x66, 0x3B)};  // new, out
const Shade Red{QColor(0xF4, 0x7C, 0x6C), QColor(0xCC, 0x35, 0x26), QColor(0x8E, 0x23, 0x18)};    // removal
const Shade Indigo{QColor(0x56, 0x7E, 0xD8), QColor(0x2B, 0x4A, 0xA2), QColor(0x1A, 0x2E, 0x6C)}; // the library
const Shade Steel{QColor(0xF2, 0xF4, 0xF7), QColor(0xB9, 0xC1, 0xCC), QColor(0x4F, 0x5B, 0x6B)};  // machines
const QColor PaperEdge(0x52, 0x62, 0x78);
const QColor CodeBlue(0x2F, 0x64, 0xD0);
const QColor CodeGreen(0x2E, 0x9A, 0x5C);
const QColor CodeGrey(0x7A, 0x8A, 0xA2);

QBrush ShadeFill(const Shade& s, qreal top, qreal bottom)
{
    return Vertical(top, bottom, s.light, s.dark);
}

// Clears a margin round a badge so that it stands apart from the picture underneath.
void CutHalo(QPainter& p, const QPainterPath& outline, qreal margin = 1.2)
{
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    QPen pen(Qt::black, 1.0 + 2 * margin);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::black);
    p.drawPath(outline);
    p.restore();
}

// A plus made of two bars, centred on the origin.
QPolygonF Cross(qreal arm, qreal half)
{
    return QPolygonF({{-half, -arm},
                      {half, -arm},
                      {half, -half},
                      {arm, -half},
                      {arm, half},
                      {half, half},
                      {half, arm},
                      {-half, arm},
                      {-half, half},
                      {-arm, half},
                      {-arm, -half},
                      {-half, -half}});
}

// A sheet of paper with its upper right corner folded over, as the tree draws its modules.
void DrawSheet(QPainter& p, const QRectF& r, qreal fold = 3.5)
{
    FillPolygon(
        p,
        QPolygonF(
            {r.topLeft(), {r.right() - fold, r.top()}, {r.right(), r.top() + fold}, r.bottomRight(), r.bottomLeft()}),
        Vertical(r.top(), r.bottom(), Qt::white, QColor(0xE4, 0xEA, 0xF2)), PaperEdge);
    FillPolygon(
        p, QPolygonF({{r.right() - fold, r.top()}, {r.right() - fold, r.top() + fold}, {r.right(), r.top() + fold}}),
        QBrush(QColor(0xD3, 0xDB, 0xE6)), PaperEdge);
}

// Lines of code on a sheet, starting at (x, y), one every two units.
void DrawCodeLines(QPainter& p, qreal x, qreal y, std::initializer_list<std::pair<qreal, qreal>> indentAndLength)
{
    const QColor colours[] = {CodeBlue, CodeGreen, CodeGrey, CodeBlue};
    int i = 0;
    p.setPen(Qt::NoPen);
    for (const auto& [indent, length] : indentAndLength) {
        p.fillRect(QRectF(x + indent, y + 2 * i, length, 1), colours[i % 4]);
        ++i;
    }
}

// --- badges, in the lower right corner

void BadgePlus(QPainter& p)
{
    const QPainterPath shape = PathOf(QTransform::fromTranslate(11.5, 11.5).map(Cross(4.0, 1.5)));
    CutHalo(p, shape);
    FillPath(p, shape, ShadeFill(Green, 7.5, 15.5), Green.edge);
}

void BadgeCross(QPainter& p)
{
    QTransform t;
    t.translate(11.5, 11.5);
    t.rotate(45);
    const QPainterPath shape = PathOf(t.map(Cross(4.6, 1.4)));
    CutHalo(p, shape);
    FillPath(p, shape, ShadeFill(Red, 7.0, 16.0), Red.edge);
}

// A pencil lying from the lower left to the upper right of the corner.
void BadgePencil(QPainter& p)
{
    QTransform t;
    t.translate(11.2, 11.2);
    t.rotate(-45);
    const qreal h = 1.7;
    CutHalo(p, PathOf(t.map(QPolygonF({{-5.8, 0}, {-3.0, -h}, {5.6, -h}, {5.6, h}, {-3.0, h}}))), 1.0);
    p.save();
    p.setTransform(t, true);
    const QColor edge(0x7A, 0x52, 0x10);
    // Wood, then the lead at its point.
    FillPolygon(p, QPolygonF({{-5.8, 0}, {-3.0, -h}, {-3.0, h}}), QBrush(QColor(0xF6, 0xDE, 0xB0)), edge);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3A, 0x3A, 0x3A));
    p.drawPolygon(QPolygonF({{-5.8, 0}, {-4.7, -0.65}, {-4.7, 0.65}}));
    QLinearGradient body(0, -h, 0, h);
    body.setColorAt(0, QColor(0xFF, 0xD8, 0x5C));
    body.setColorAt(1, QColor(0xE3, 0x9A, 0x12));
    FillPolygon(p, QPolygonF({{-3.0, -h}, {3.0, -h}, {3.0, h}, {-3.0, h}}), body, edge);
    FillPolygon(p, QPolygonF({{3.0, -h}, {4.2, -h}, {4.2, h}, {3.0, h}}), QBrush(QColor(0xC3, 0xC9, 0xD2)),
                QColor(0x5E, 0x66, 0x72));
    FillPolygon(p, QPolygonF({{4.2, -h}, {5.6, -h}, {5.6, h}, {4.2, h}}), QBrush(QColor(0xEE, 0x8F, 0xA5)),
                QColor(0x9C, 0x3F, 0x56));
    p.restore();
}

// Draws one of the tree's pictures on the 16 unit grid, pixel for pixel at the device's size.
void DrawTreePicture(QPainter& p, const char* key)
{
    const int px = p.device()->width();
    p.drawPixmap(QRectF(0, 0, 16, 16), modTreeIcons::DrawTreeIcon(QString::fromLatin1(key), px), QRectF(0, 0, px, px));
}

// --- moving about

QPolygonF ArrowLeft()
{
    return QPolygonF({{1.5, 8.0}, {7.5, 2.5}, {7.5, 5.5}, {14.5, 5.5}, {14.5, 10.5}, {7.5, 10.5}, {7.5, 13.5}});
}

void DrawArrow(QPainter& p, bool right)
{
    QTransform mirror;
    if (right)
        mirror = QTransform(-1, 0, 0, 1, 16, 0);
    FillPolygon(p, mirror.map(ArrowLeft()), ShadeFill(Blue, 2.5, 13.5), Blue.edge);
    // A light rim along the top of the shaft.
    p.setPen(Outline(QColor(0xB8, 0xDA, 0xFF)));
    p.drawLine(mirror.map(QLineF(8.5, 6.5, 13.5, 6.5)));
}

void DrawBack(QPainter& p)
{
    DrawArrow(p, false);
}

void DrawForward(QPainter& p)
{
    DrawArrow(p, true);
}

void DrawRefresh(QPainter& p)
{
    // Most of a circle running clockwise, open at the upper right, where the arrow head points into the gap.
    const QPointF centre(8.0, 8.5);
    const qreal radius = 5.2;
    const qreal end = 100, sweep = 280;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(box, end + sweep);
    arc.arcTo(box, end + sweep, -sweep);
    QPen pen(QBrush(Vertical(2, 15, Green.light, Green.dark)), 2.4);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);

    // The head follows the curve: it points along the chord to a point a little further round.
    const auto onCircle = [&](qreal degrees) {
        const qreal a = qDegreesToRadians(degrees);
        return QPointF(centre.x() + radius * qCos(a), centre.y() - radius * qSin(a));
    };
    const QPointF at = onCircle(end);
    const QLineF chord(at, onCircle(end - 40));
    const QPointF along = (chord.p2() - chord.p1()) / chord.length();
    const QPointF across(-along.y(), along.x());
    const QPolygonF head({at + along * 4.2, at + across * 3.0, at - across * 3.0});
    p.setPen(Outline(Green.dark, 0.6));
    p.setBrush(ShadeFill(Green, 0, 9));
    p.drawPolygon(head);
}

void DrawNodeBox(QPainter& p, const QRectF& r)
{
    QPainterPath box;
    box.addRoundedRect(r, 1.5, 1.5);
    FillPath(p, box, Vertical(r.top(), r.bottom(), Qt::white, QColor(0xD6, 0xE2, 0xF1)), QColor(0x4A, 0x6A, 0x94));
}

void DrawExpand(QPainter& p)
{
    DrawNodeBox(p, QRectF(2.5, 2.5, 11, 11));
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(5, 7, 6, 2), CodeBlue);
    p.fillRect(QRectF(7, 5, 2, 6), CodeBlue);
}

void DrawCollapseAll(QPainter& p)
{
    // A stack of nodes: "all" of them close.
    DrawNodeBox(p, QRectF(5.5, 1.5, 9, 9));
    DrawNodeBox(p, QRectF(1.5, 5.5, 9, 9));
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(3, 9, 6, 2), CodeBlue);
}

// --- the libraries

// A bound book sealed with a gold medallion: the library that ships with the program.
void DrawAdlarCode(QPainter& p)
{
    QPainterPath back;
    back.addRoundedRect(QRectF(2.5, 2.5, 11, 12), 1, 1);
    FillPath(p, back, QBrush(Indigo.dark), Indigo.edge);
    // The page block, seen from below the front cover.
    FillPolygon(p, QPolygonF({{4.5, 11.5}, {13.5, 11.5}, {13.5, 13.5}, {4.5, 13.5}}), QBrush(QColor(0xF7, 0xF3, 0xE8)),
                QColor(0x8A, 0x93, 0xA6));
    p.setPen(Outline(QColor(0xC9, 0xCF, 0xDA), 0.6));
    p.drawLine(QPointF(5.5, 12.5), QPointF(13.0, 12.5));
    QPainterPath front;
    front.addRoundedRect(QRectF(2.5, 1.5, 11, 10), 1, 1);
    FillPath(p, front, ShadeFill(Indigo, 1.5, 11.5), Indigo.edge);
    // The spine's fold.
    p.setPen(Outline(QColor(0x9F, 0xB8, 0xEE), 0.8));
    p.drawLine(QPointF(4.6, 2.5), QPointF(4.6, 10.5));
    QPainterPath seal;
    seal.addEllipse(QPointF(9.0, 6.5), 2.6, 2.6);
    FillPath(p, seal, Vertical(4, 9, QColor(0xFF, 0xE2, 0x7A), QColor(0xE0, 0xA8, 0x1C)), QColor(0x8A, 0x62, 0x0A),
             0.8);
    p.setPen(Outline(QColor(0xB0, 0x7C, 0x0E), 0.7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(9.0, 6.5), 1.3, 1.3);
}

// A person: the user's own library.
void DrawUserCode(QPainter& p)
{
    QPainterPath body;
    body.moveTo(2.5, 14.5);
    body.cubicTo(2.5, 10.5, 4.8, 8.8, 8.0, 8.8);
    body.cubicTo(11.2, 8.8, 13.5, 10.5, 13.5, 14.5);
    body.closeSubpath();
    FillPath(p, body, ShadeFill(Green, 8.8, 14.5), Green.edge);
    // The collar.
    p.setPen(Outline(QColor(0xE8, 0xFF, 0xEE), 0.8));
    p.drawLine(QPointF(6.6, 9.4), QPointF(8.0, 11.0));
    p.drawLine(QPointF(9.4, 9.4), QPointF(8.0, 11.0));

    const QPointF centre(8.0, 5.2);
    const qreal r = 3.3;
    QPainterPath head;
    head.addEllipse(centre, r, r);
    FillPath(p, head, Vertical(2, 8.5, QColor(0xFC, 0xDC, 0xB8), QColor(0xEC, 0xAE, 0x78)), QColor(0x9A, 0x5B, 0x2E));
    // Hair: the top of the head.
    QPainterPath cap;
    cap.addRect(QRectF(3, 0, 10, 4.6));
    p.setPen(Outline(QColor(0x4A, 0x2E, 0x16)));
    p.setBrush(QColor(0x6B, 0x44, 0x23));
    p.drawPath(head.intersected(cap));
}

// The person's outline: head and shoulders.
QPainterPath PersonOutline()
{
    QPainterPath outline;
    outline.addEllipse(QPointF(8.0, 5.2), 3.3, 3.3);
    outline.addRect(QRectF(2.5, 8.8, 11, 5.7));
    return outline.simplified();
}

void DrawBothCode(QPainter& p)
{
    p.save();
    p.scale(0.72, 0.72);
    DrawAdlarCode(p);
    p.restore();
    p.save();
    p.translate(4.6, 4.6);
    p.scale(0.72, 0.72);
    CutHalo(p, PersonOutline(), 1.4);
    DrawUserCode(p);
    p.restore();
}

// --- finding, copying, sending out

void DrawSearch(QPainter& p)
{
    QPen handle(QColor(0x5A, 0x3A, 0x20), 3.0);
    handle.setCapStyle(Qt::RoundCap);
    p.setPen(handle);
    p.drawLine(QPointF(10.2, 10.2), QPointF(13.6, 13.6));
    QPen grip(QColor(0x9C, 0x6A, 0x3E), 1.2);
    grip.setCapStyle(Qt::RoundCap);
    p.setPen(grip);
    p.drawLine(QPointF(10.8, 10.4), QPointF(13.4, 13.0));

    const QPointF centre(6.5, 6.5);
    QLinearGradient glass(2, 2, 11, 11);
    glass.setColorAt(0, QColor(0xF4, 0xFA, 0xFF));
    glass.setColorAt(1, QColor(0xA6, 0xCE, 0xF4));
    p.setPen(QPen(QColor(0x3C, 0x4A, 0x5E), 1.6));
    p.setBrush(glass);
    p.drawEllipse(centre, 4.6, 4.6);
    // A glint on the glass.
    QPen glint(Qt::white, 1.1);
    glint.setCapStyle(Qt::RoundCap);
    p.setPen(glint);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(3.9, 3.9, 5.2, 5.2), 100 * 16, 70 * 16);
}

void DrawCopy(QPainter& p)
{
    DrawSheet(p, QRectF(1.5, 1.5, 8, 10), 3);
    DrawCodeLines(p, 3, 5, {{0, 3}, {1, 3}});
    DrawSheet(p, QRectF(5.5, 4.5, 9, 10), 3);
    DrawCodeLines(p, 7, 8, {{0, 4}, {2, 4}, {2, 5}});
}

void DrawExport(QPainter& p)
{
    DrawSheet(p, QRectF(1.5, 1.5, 9, 13));
    DrawCodeLines(p, 3, 5, {{0, 4}, {2, 5}, {2, 3}, {0, 3}});
    const QPainterPath arrow =
        PathOf(QPolygonF({{6.5, 7.0}, {10.0, 7.0}, {10.0, 4.5}, {15.5, 9.0}, {10.0, 13.5}, {10.0, 11.0}, {6.5, 11.0}}));
    CutHalo(p, arrow, 1.0);
    FillPath(p, arrow, ShadeFill(Green, 4.5, 13.5), Green.edge);
}

void DrawDisk(QPainter& p)
{
    QPainterPath body;
    body.moveTo(1.5, 2.5);
    body.quadTo(1.5, 1.5, 2.5, 1.5);
    body.lineTo(12.5, 1.5);
    body.lineTo(14.5, 3.5);
    body.lineTo(14.5, 13.5);
    body.quadTo(14.5, 14.5, 13.5, 14.5);
    body.lineTo(2.5, 14.5);
    body.quadTo(1.5, 14.5, 1.5, 13.5);
    body.closeSubpath();
    FillPath(p, body, ShadeFill(Blue, 1.5, 14.5), Blue.edge);
    // The shutter with its window, and the label.
    FillPolygon(p, QPolygonF({{4.5, 1.5}, {11.5, 1.5}, {11.5, 6.5}, {4.5, 6.5}}),
                Vertical(1.5, 6.5, Steel.light, Steel.dark), Steel.edge);
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(9, 2.5, 1.5, 3), Steel.edge);
    FillPolygon(p, QPolygonF({{3.5, 8.5}, {12.5, 8.5}, {12.5, 14.5}, {3.5, 14.5}}), QBrush(Qt::white),
                QColor(0x9A, 0xA6, 0xB8));
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(5, 10, 6, 1), QColor(0xBF, 0xC8, 0xD6));
    p.fillRect(QRectF(5, 12, 6, 1), QColor(0xBF, 0xC8, 0xD6));
}

void DrawSaveAs(QPainter& p)
{
    DrawDisk(p);
    BadgePencil(p);
}

// --- new, edit, delete items of the user library: the tree's own pictures with a badge

void DrawNewCategory(QPainter& p)
{
    DrawTreePicture(p, "CatClosed");
    BadgePlus(p);
}

void DrawNewClassModule(QPainter& p)
{
    DrawTreePicture(p, "Class");
    BadgePlus(p);
}

void DrawNewProcMember(QPainter& p)
{
    DrawTreePicture(p, "Procedure");
    BadgePlus(p);
}

void DrawEditCategory(QPainter& p)
{
    DrawTreePicture(p, "CatClosed");
    BadgePencil(p);
}

void DrawEditClassModule(QPainter& p)
{
    DrawTreePicture(p, "Class");
    BadgePencil(p);
}

void DrawEditProcMember(QPainter& p)
{
    DrawTreePicture(p, "Procedure");
    BadgePencil(p);
}

void DrawDelete(QPainter& p)
{
    QTransform t;
    t.translate(8, 8);
    t.rotate(45);
    FillPath(p, PathOf(t.map(Cross(7.2, 1.9))), ShadeFill(Red, 1.5, 14.5), Red.edge);
}

// --- bookmarks

void DrawRibbon(QPainter& p)
{
    FillPolygon(p, QPolygonF({{3.5, 1.5}, {10.5, 1.5}, {10.5, 14.5}, {7.0, 11.0}, {3.5, 14.5}}),
                Vertical(1.5, 14.5, QColor(0x6F, 0xA8, 0xF0), QColor(0x2C, 0x5E, 0xC2)), Blue.edge);
    p.setPen(Outline(QColor(0xB8, 0xDA, 0xFF)));
    p.drawLine(QPointF(4.5, 2.5), QPointF(4.5, 11.5));
}

void DrawNewBookmark(QPainter& p)
{
    DrawRibbon(p);
    BadgePlus(p);
}

void DrawEditBookmark(QPainter& p)
{
    DrawRibbon(p);
    BadgePencil(p);
}

void DrawDeleteBookmark(QPainter& p)
{
    DrawRibbon(p);
    BadgeCross(p);
}

// --- print and help

void DrawPrint(QPainter& p)
{
    DrawSheet(p, QRectF(4.5, 1.5, 7, 6), 2);
    QPainterPath body;
    body.addRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    FillPath(p, body, ShadeFill(Steel, 6.5, 12.5), Steel.edge);
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(11, 8, 2, 1), QColor(0x3C, 0xC4, 0x6A));
    // The printed sheet coming out of the slot.
    FillPolygon(p, QPolygonF({{4.5, 10.5}, {11.5, 10.5}, {11.5, 14.5}, {4.5, 14.5}}), QBrush(Qt::white), PaperEdge);
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(6, 12, 4, 1), CodeGrey);
    p.setPen(Outline(QColor(0x2E, 0x36, 0x42)));
    p.drawLine(QPointF(3.0, 10.5), QPointF(13.0, 10.5));
}

void DrawHelp(QPainter& p)
{
    QPainterPath disc;
    disc.addEllipse(QPointF(8, 8), 6.5, 6.5);
    FillPath(p, disc, ShadeFill(Blue, 1.5, 14.5), Blue.edge);
    // The question mark as strokes, so that it does not depend on the fonts installed.
    QPainterPath hook;
    hook.moveTo(5.7, 6.2);
    hook.cubicTo(5.7, 3.4, 10.4, 3.4, 10.4, 6.1);
    hook.cubicTo(10.4, 7.8, 8.0, 8.0, 8.0, 10.0);
    QPen pen(Qt::white, 2.0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8.0, 12.2), 1.2, 1.2);
}

struct IconDef
{
    const char* name;
    DrawFn draw;
};

const IconDef Icons[] = {
    {"Back", DrawBack},
    {"Forward", DrawForward},
    {"Refresh", DrawRefresh},
    {"Expand", DrawExpand},
    {"CollapseAll", DrawCollapseAll},
    {"AdlarCode", DrawAdlarCode},
    {"UserCode", DrawUserCode},
    {"BothCode", DrawBothCode},
    {"Search", DrawSearch},
    {"Copy", DrawCopy},
    {"Export", DrawExport},
    {"SaveAs", DrawSaveAs},
    {"NewCategory", DrawNewCategory},
    {"NewClassModule", DrawNewClassModule},
    {"NewProcMember", DrawNewProcMember},
    {"Delete", DrawDelete},
    {"EditCategory", DrawEditCategory},
    {"EditClassModule", DrawEditClassModule},
    {"EditProcMember", DrawEditProcMember},
    {"NewBookmark", DrawNewBookmark},
    {"EditBookmark", DrawEditBookmark},
    {"DeleteBookmark", DrawDeleteBookmark},
    {"Print", DrawPrint},
    {"Help", DrawHelp},
};

DrawFn Drawer(const QString& name)
{
    for (const IconDef& def : Icons) {
        if (name == QLatin1String(def.name))
            return def.draw;
    }
    return nullptr;
}
} // namespace

QStringList ToolbarIconNames()
{
    QStringList names;
    for (const IconDef& def : Icons)
        names << QString::fromLatin1(def.name);
    return names;
}

QPixmap DrawToolbarIcon(const QString& name, int size)
{
    QUARRY_PROC("modToolbarIcons.DrawToolbarIcon");
    return RenderIcon(Drawer(name), size);
}

QIcon ToolbarIcon(const QString& name)
{
    QUARRY_PROC("modToolbarIcons.ToolbarIcon");
    static QHash<QString, QIcon> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return found.value();
    if (!Drawer(name))
        return QIcon();
    // 16 and 24 for the menus and the toolbar; 32 and 48 for the same on a double-density screen.
    const QIcon icon = DrawnIcon(Drawer(name), {16, 24, 32, 48});
    cache.insert(name, icon);
    return icon;
}

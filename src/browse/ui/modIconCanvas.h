#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

class QPainter;

// The drawn icon sets paint on a 16 x 16 grid; this scales one drawing to any size.
using IconDrawFn = void (*)(QPainter&);
QPixmap RenderIcon(IconDrawFn draw, int size);

// An icon drawn at the size it is first shown at (and then kept), rather than at every size when it is made: the
// main window has some thirty of them, and drawing each at four sizes was a good part of its start-up. sizes are the
// sizes the icon reports as its own; any other size asked for is drawn too.
QIcon DrawnIcon(IconDrawFn draw, const QList<int>& sizes);

#pragma once

#include <QPixmap>

class QPainter;

// The drawn icon sets paint on a 16 x 16 grid; this scales one drawing to any size.
using IconDrawFn = void (*)(QPainter&);
QPixmap RenderIcon(IconDrawFn draw, int size);

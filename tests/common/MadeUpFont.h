#pragma once

#include <QByteArray>
#include <QString>

// A complete, tiny TrueType font (one square glyph for "A") named family: registered as an application font, it
// gives tests a face that is installed on every machine and is no alias of another one.
QByteArray MadeUpFont(const QString& family);

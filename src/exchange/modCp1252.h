#pragma once

#include <QByteArray>
#include <QString>

// Visual Basic reads and writes its source and project files in Windows-1252. Every byte has exactly one character
// here (the five bytes that code page leaves unassigned stand for the control characters of the same number), so
// reading a file and writing it back gives the same bytes.
namespace Cp1252
{
QString Decode(const QByteArray& bytes);
// Characters the code page cannot hold become "?"; when unencodable is given, each such character is added to it
// once, in the order first met.
QByteArray Encode(const QString& text, QString* unencodable = nullptr);
// The characters of text that the code page cannot hold, each once.
QString Unencodable(const QString& text);
// What the user is told before such characters are written into a Visual Basic file.
QString UnencodableMessage(const QString& characters);
} // namespace Cp1252

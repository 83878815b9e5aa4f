#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The browser tree's pictures. They are drawn rather than loaded so that the program ships no image files and the
// pictures stay sharp on high-density screens (each icon holds a 16 and a 32 pixel drawing).
//
// Keys: "CatClosed", "CatOpen", "Module", "Procedure", "Class", "Member", "Property", "Declarations".
namespace modTreeIcons
{
// Every key, in the order above.
const QStringList& TreeIconKeys();
// The icon of a key, made once and shared; a null icon for an unknown key.
QIcon TreeIcon(const QString& key);
// One drawing of a key at size x size pixels; a null pixmap for an unknown key.
QPixmap DrawTreeIcon(const QString& key, int size);
} // namespace modTreeIcons

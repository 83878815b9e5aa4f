#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTextCharFormat;

// The faces that stand in for fonts this system does not have. Code and its colouring name fonts of another desktop
// ("Courier New"); asked for a family it lacks, Qt searches the whole font configuration for stand-ins each time, and
// where a family comes in several files of the same style (Type 1 and OpenType, say) it draws the first it listed,
// not the one the font configuration prefers. Here the font configuration is asked once, and the face it chooses is
// named so that Qt draws exactly that one: "Family [foundry]". Safe from any thread once the application exists.
// Forgotten when fonts are added or removed.
namespace FontFaces
{
// The name to draw `family` under, in the given weight and slant: `family` itself where Qt has a family of that name
// (or an empty name); otherwise the face the font configuration chooses for it, where Qt has that face's family;
// otherwise `family` again, for Qt's own search.
QString Face(const QString& family, bool bold = false, bool italic = false);

// The same for the first family of each format, in place.
void ResolveFamilies(QList<QTextCharFormat>& formats);

// Tells the families Qt has, from a list already read (the start-up thread reads it anyway); without it the first
// call reads the list itself.
void KnowFamilies(const QStringList& families);
} // namespace FontFaces

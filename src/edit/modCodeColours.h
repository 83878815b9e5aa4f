#pragma once

#include <QList>
#include <QString>

class CRTFSyntax;

// One run of a line in one colour of the code colouring: 0 normal, 1 keyword, 2 identifier, 3 comment (the
// order of the colour table of the coloured text).
struct ColourSpan
{
    qsizetype Start = 0;
    qsizetype Length = 0;
    int Colour = 0;
    bool operator==(const ColourSpan& other) const = default;
};

// The colours the Code page gives one line of code, read from the generator's own coloured text of the line, so
// that an editor colours exactly as the stored text is shown. A line holds no line end.
QList<ColourSpan> ColourSpans(CRTFSyntax& syntax, const QString& line);

/*
 * Turns the generator's coloured text of one code line into colour runs over the line's own
 * characters. The walk counts each literal or escaped character as the next character of the line
 * and drops group braces. It reads control words only to catch cfN, which sets the colour of what
 * follows.
 */
#include "edit/modCodeColours.h"

#include "app/CProcGuard.h"
#include "syntax/CRTFSyntax.h"

QList<ColourSpan> ColourSpans(CRTFSyntax& syntax, const QString& line)
{
    QUARRY_PROC("modCodeColours.ColourSpans");
    QList<ColourSpan> spans;
    if (line.isEmpty())
        return spans;
    // The generator escapes only \ { } and writes control words (\cfN, \par, \f2) between the characters.
    const QString body = syntax.GenerateBody(line);
    const qsizetype length = body.size();
    qsizetype at = 0;
    int colour = 0;
    // Adds the character at position at in the current colour, extending the last run when that
    // run has the same colour and ends exactly there.
    auto put = [&spans, &at, &colour]() {
        if (!spans.isEmpty() && spans.last().Colour == colour && spans.last().Start + spans.last().Length == at)
            ++spans.last().Length;
        else
            spans.append({at, 1, colour});
        ++at;
    };
    for (qsizetype i = 0; i < length;) {
        const QChar c = body[i];
        if (c == u'{' || c == u'}') {
            ++i;
            continue;
        }
        if (c != u'\\') {
            put();
            ++i;
            continue;
        }
        if (i + 1 >= length)
            break;
        const QChar next = body[i + 1];
        if (next == u'\\' || next == u'{' || next == u'}') {
            put();
            i += 2;
            continue;
        }
        // A control symbol other than an escaped brace or backslash stands for no character of the
        // line and is skipped.
        if (!next.isLetter() || next.unicode() > 127) {
            i += 2;
            continue;
        }
        qsizetype j = i + 1;
        while (j < length && body[j].unicode() < 128 && body[j].isLetter())
            ++j;
        const QStringView word = QStringView(body).mid(i + 1, j - i - 1);
        const qsizetype digits = j;
        if (j < length && body[j] == u'-')
            ++j;
        while (j < length && body[j].isDigit() && body[j].unicode() < 128)
            ++j;
        // A missing number reads as 0, so a bare cf selects the normal colour.
        const int parameter = QStringView(body).mid(digits, j - digits).toInt();
        if (j < length && body[j] == u' ')
            ++j;
        // For \cf1 If\cf0  x on the line If x, the runs are {0,2,1} and {2,2,0}: the one blank
        // after cf0 only ends the control word.
        if (word == u"cf")
            colour = parameter;
        i = j;
    }
    // Text the walk cannot account for is left plain rather than coloured wrongly.
    if (at != line.size())
        return {};
    return spans;
}

/*
 * Builds the notes stamp line and formats date-times with the string table's format codes.
 * StampNotes takes the present moment from the replaceable clock, or from the system clock when
 * none is set. It formats that moment with FormatTableDate, which scans the format in runs of one
 * repeated letter and turns each run into a date or time part.
 */
#include "edit/modNotesStamp.h"

#include "app/CProcGuard.h"
#include "app/CResourceFile.h"

#include <QLocale>

namespace
{
std::function<QDateTime()>& StampClock()
{
    // The clock is empty until a test sets one; StampNotes checks for that before calling it.
    static std::function<QDateTime()> clock;
    return clock;
}

QString Padded(int value, int width)
{
    // Pads with zeros on the left: 7 at width 2 gives 07.
    return QString::number(value).rightJustified(width, u'0');
}

bool StartsWith(const QString& s, qsizetype at, const char* token)
{
    // The comparison ignores case, so ampm matches AMPM.
    return QStringView(s).mid(at).startsWith(QLatin1String(token), Qt::CaseInsensitive);
}
} // namespace

void SetStampClock(std::function<QDateTime()> clock)
{
    StampClock() = std::move(clock);
}

QString FormatTableDate(const QDateTime& moment, const QString& format)
{
    QUARRY_PROC("modNotesStamp.FormatTableDate");
    // Either designator anywhere in the format switches every hour run to the twelve-hour clock:
    // hour 0 becomes 12 and hour 13 becomes 1.
    const bool twelveHours = format.contains(QLatin1String("AMPM"), Qt::CaseInsensitive) ||
                             format.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive);
    const QDate date = moment.date();
    const QTime time = moment.time();
    int hour = time.hour();
    if (twelveHours) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    QString designator = time.hour() < 12 ? QLocale::system().amText() : QLocale::system().pmText();
    // A locale with no designator text falls back to AM or PM.
    if (designator.isEmpty())
        designator = time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");

    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        qsizetype run = 1;
        // A run counts the same letter in either case, so Yyyy is a run of four.
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        if (StartsWith(format, i, "AMPM")) {
            out += designator;
            i += 4;
            continue;
        }
        if (StartsWith(format, i, "AM/PM")) {
            out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
            continue;
        }
        switch (c.unicode()) {
        case u'y':
            // Four or more y give the full year; fewer give its last two digits.
            out += run >= 4 ? Padded(date.year(), 4) : Padded(date.year() % 100, 2);
            break;
        case u'd':
            out += run >= 2 ? Padded(date.day(), 2) : QString::number(date.day());
            break;
        case u'h':
            out += run >= 2 ? Padded(hour, 2) : QString::number(hour);
            afterHour = true;
            i += run;
            continue;
        case u'm': {
            // Minutes right after an hour, or right before seconds; the month anywhere else.
            qsizetype next = i + run;
            while (next < format.size() && !format[next].isLetter())
                ++next;
            // In mm/dd/yyyy h:mm:ss the first mm is followed by d and is the month. The second
            // comes after h and a colon, so it is the minutes.
            const bool minutes = afterHour || (next < format.size() && format[next].toLower() == u's');
            const int value = minutes ? time.minute() : date.month();
            out += run >= 2 ? Padded(value, 2) : QString::number(value);
            break;
        }
        case u'n':
            out += run >= 2 ? Padded(time.minute(), 2) : QString::number(time.minute());
            break;
        case u's':
            out += run >= 2 ? Padded(time.second(), 2) : QString::number(time.second());
            break;
        default:
            out += format.mid(i, run);
            // Separators between an hour and its minutes keep the hour in view.
            i += run;
            continue;
        }
        // A date part or a minutes run ends the hour's influence, so a later mm is judged afresh.
        afterHour = false;
        i += run;
    }
    return out;
}

QString StampNotes(const QString& notes, bool modified, const QString& userName)
{
    QUARRY_PROC("modNotesStamp.StampNotes");
    const CResourceFile& res = CResourceFile::Instance();
    const QDateTime now = StampClock() ? StampClock()() : QDateTime::currentDateTime();
    // Empty notes still get the line break before the stamp.
    return notes + QStringLiteral("\r\n") + (modified ? res.strModifiedBy() : res.strCreatedBy()) + userName +
           res.strOn() + FormatTableDate(now, res.strDateTimeFormat());
}

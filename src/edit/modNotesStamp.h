#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// The line the item dialogs add to notes when the user asks for it: "Created by: " or "Modified by: ", the user
// name, " on " and the present moment in the string table's date and time format.
QString StampNotes(const QString& notes, bool modified, const QString& userName);

// A date and time in a format of the string table ("mm/dd/yyyy h:mm:ss AMPM"): yyyy, yy, m, mm, d, dd, h, hh, n,
// nn, s, ss, and AMPM (the system's designator) or AM/PM; mm right after an hour or before seconds is minutes.
// Any other character is copied.
QString FormatTableDate(const QDateTime& moment, const QString& format);

// Where the stamp takes the present moment from; tests set a fixed one. An empty function restores the clock.
void SetStampClock(std::function<QDateTime()> clock);

#pragma once

#include <QDateTime>
#include <QString>

// "mm/dd/yyyy h:mm:ss AMPM": the long date and time the program shows and logs.
QString FormatDateTimeLong(const QDateTime& dt);

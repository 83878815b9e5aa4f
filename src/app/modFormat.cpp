/*
 * Formats a date and time in a fixed, locale-independent long form.
 */
#include "app/modFormat.h"

#include <QLocale>

QString FormatDateTimeLong(const QDateTime& dt)
{
    return QLocale::c().toString(dt, QStringLiteral("MM/dd/yyyy h:mm:ss AP"));
}

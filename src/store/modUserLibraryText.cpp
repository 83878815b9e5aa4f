/*
 * Builds the read-only notice from the provider's reason and the library's name, with paragraphs
 * separated by blank CRLF lines.
 */
#include "store/modUserLibraryText.h"

#include "app/CProcGuard.h"
#include "store/CDataProvider.h"

#include <QDir>

QString UserLibraryReadOnlyMessage(const CDataProvider& provider)
{
    QUARRY_PROC("modUserLibraryText.UserLibraryReadOnlyMessage");
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("The User Code cannot be changed: ") + provider.UserReadOnlyReason() + QLatin1Char('.') +
           crlf + crlf + QDir::toNativeSeparators(provider.UserDatabaseName()) + crlf + crlf +
           QStringLiteral("You can still browse, copy, export and print its items.");
}

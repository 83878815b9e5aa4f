/*
 * Builds and parses item keys, and converts values between the forms stored in library columns and
 * those the program uses.
 */
#include "store/modItemKeys.h"

#include <charconv>

QString MakeKey(qint32 itemID, bool internal)
{
    // Made for every row of the tree: one allocation rather than three.
    char text[16];
    text[0] = internal ? 'I' : 'U';
    // Sixteen characters hold the prefix and the longest qint32, "-2147483648"; MakeKey(42, false)
    // gives "U42".
    const auto written = std::to_chars(text + 1, text + sizeof text, itemID);
    return QString::fromLatin1(text, written.ptr - text);
}

qint32 GetIndex(const QString& key)
{
    if (key.isEmpty() || key == QLatin1String("None"))
        return 0;
    // toInt yields 0 for text that is not a number, so "Uabc" gives 0.
    return key.mid(1).toInt();
}

bool IsInternal(const QString& key)
{
    return key.startsWith(QLatin1Char('I'));
}

QVariant NullIfZLS(const QString& value)
{
    if (value.trimmed().isEmpty())
        return QVariant();
    return QVariant(value);
}

QString ZLSIfNull(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

bool YesNo(const QVariant& value)
{
    return value.isValid() && value.toLongLong() != 0;
}

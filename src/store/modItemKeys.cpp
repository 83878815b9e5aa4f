#include "store/modItemKeys.h"

QString MakeKey(qint32 itemID, bool internal)
{
    return (internal ? QStringLiteral("I") : QStringLiteral("U")) + QString::number(itemID);
}

qint32 GetIndex(const QString& key)
{
    if (key.isEmpty() || key == QLatin1String("None"))
        return 0;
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

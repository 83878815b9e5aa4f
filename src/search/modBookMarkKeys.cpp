/*
 * Makes bookmark keys from one letter of Letters() followed by an item key, and strips that letter
 * off again. NewKey collects the letters already used on that item and returns the first free one
 * in Letters' order.
 */
#include "search/modBookMarkKeys.h"

#include "app/CProcGuard.h"

#include <QSet>

namespace BookMarkKeys
{
const QString& Letters()
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return letters;
}

QString NewKey(const QStringList& usedKeys, const QString& itemKey)
{
    QUARRY_PROC("BookMarkKeys.NewKey");
    QSet<QChar> taken;
    for (const QString& key : usedKeys) {
        // For example, itemKey "U7" with keys "aU7", "bU7" and "aI120" takes a and b, so the
        // result is "cU7".
        if (key.size() == itemKey.size() + 1 && QStringView(key).mid(1) == itemKey)
            taken.insert(key.at(0));
    }
    for (const QChar letter : Letters()) {
        if (!taken.contains(letter))
            return letter + itemKey;
    }
    return QString();
}

QString ItemKeyOf(const QString& bookMarkKey)
{
    return bookMarkKey.mid(1);
}
} // namespace BookMarkKeys

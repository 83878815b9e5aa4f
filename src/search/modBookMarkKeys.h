#pragma once

#include <QString>
#include <QStringList>

// A bookmark's key is one letter followed by the key of its item (aI120, BU7): lower case first, then upper case,
// so one user can keep 52 bookmarks on one item.
namespace BookMarkKeys
{
// The 52 letters in the order they are given out.
const QString& Letters();
// The key for a new bookmark on itemKey: the first letter that no key in usedKeys has on that item (letter case
// counts: aU7 and AU7 are two bookmarks). Empty when all 52 are taken.
QString NewKey(const QStringList& usedKeys, const QString& itemKey);
// The item a bookmark points to: its key without the letter.
QString ItemKeyOf(const QString& bookMarkKey);
} // namespace BookMarkKeys

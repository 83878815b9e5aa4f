#pragma once

#include <QString>
#include <QVariant>

// Item types (column Type).
namespace ItemType
{
constexpr int Category = 0;
constexpr int Module = 3;
constexpr int Procedure = 4;
constexpr int Class = 5;
constexpr int Member = 6;
constexpr int Property = 7;
} // namespace ItemType

// The title of a class's or module's declarations section.
inline QString DeclarationsTitle()
{
    return QStringLiteral("(Declarations)");
}

// Yes/no columns hold -1 for true.
constexpr int DbTrue = -1;
constexpr int DbFalse = 0;
inline int DbBool(bool f)
{
    return f ? DbTrue : DbFalse;
}

// "I" or "U" followed by the decimal ItemID.
QString MakeKey(qint32 itemID, bool internal);
// The number after the first character; 0 for "None" or empty text.
qint32 GetIndex(const QString& key);
// True when the key names a built-in item.
bool IsInternal(const QString& key);
// Blank text (after trimming) is stored as Null; anything else untrimmed.
QVariant NullIfZLS(const QString& value);
// Null reads as empty text.
QString ZLSIfNull(const QVariant& value);
// A yes/no column: any non-zero value is true.
bool YesNo(const QVariant& value);

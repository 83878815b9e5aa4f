/*
 * Converts between Windows-1252 bytes and text. It uses one table for the bytes 0x80 to 0x9F, and
 * every other byte stands for the character of the same number. Decode reads the table by index.
 * Encode goes the other way through ByteOf, which searches the same table, and gathers the
 * characters it cannot place.
 */
#include "exchange/modCp1252.h"

#include <QHash>

namespace
{
// 0x80 to 0x9F; the unassigned bytes keep their own number.
constexpr char16_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                               0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Gives -1 when no byte stands for c. The table is only searched for characters outside 0 to 0x7F
// and 0xA0 to 0xFF, so every byte's character maps back to that same byte.
int ByteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (High[i] == c)
            return 0x80 + i;
    }
    return -1;
}
} // namespace

QString Cp1252::Decode(const QByteArray& bytes)
{
    // One byte always gives one character, so the length is known in advance and the text is
    // filled in place.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u >= 0x80 && u < 0xA0 ? High[u - 0x80] : char16_t(u));
    }
    return text;
}

QByteArray Cp1252::Encode(const QString& text, QString* unencodable)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = ByteOf(text.at(i).unicode());
        if (b >= 0) {
            bytes.append(static_cast<char>(b));
            continue;
        }
        // A character beyond the first plane is one character, written as one "?".
        QString bad = text.at(i);
        // The low surrogate is taken with its high one, so it is not met again on its own and
        // reported twice.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            bad += text.at(++i);
        // The contains check keeps each bad character once, in the order first met.
        if (unencodable && !unencodable->contains(bad))
            unencodable->append(bad);
        bytes.append('?');
    }
    return bytes;
}

QString Cp1252::Unencodable(const QString& text)
{
    QString bad;
    Encode(text, &bad);
    return bad;
}

QString Cp1252::UnencodableMessage(const QString& characters)
{
    return QStringLiteral("These characters cannot be written in a Visual Basic file (Windows-1252): %1\r\nThey "
                          "would be written as \"?\".")
        .arg(characters);
}

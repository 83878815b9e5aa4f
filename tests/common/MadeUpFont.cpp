#include "MadeUpFont.h"

#include <QList>
#include <QtEndian>

#include <utility>

namespace
{
// Big-endian writer for the table layouts.
class Out
{
public:
    Out& U16(quint16 v)
    {
        const qsizetype at = m_data.size();
        m_data.resize(at + 2);
        qToBigEndian(v, m_data.data() + at);
        return *this;
    }
    Out& I16(qint16 v) { return U16(static_cast<quint16>(v)); }
    Out& U32(quint32 v)
    {
        const qsizetype at = m_data.size();
        m_data.resize(at + 4);
        qToBigEndian(v, m_data.data() + at);
        return *this;
    }
    Out& Zeros(int n)
    {
        m_data.append(QByteArray(n, '\0'));
        return *this;
    }
    Out& Bytes(const QByteArray& b)
    {
        m_data.append(b);
        return *this;
    }
    const QByteArray& Data() const { return m_data; }

private:
    QByteArray m_data;
};

QByteArray Padded(QByteArray b)
{
    while (b.size() % 4 != 0)
        b.append('\0');
    return b;
}

quint32 CheckSum(const QByteArray& table)
{
    const QByteArray padded = Padded(table);
    quint32 sum = 0;
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

QByteArray Utf16BigEndian(const QString& s)
{
    Out out;
    for (QChar c : s)
        out.U16(c.unicode());
    return out.Data();
}

constexpr qint16 UnitsPerEm = 1000;
constexpr qint16 Ascender = 800;
constexpr qint16 Descender = -200;
constexpr quint16 Advance = 600;
constexpr quint16 GlyphA = 1;
constexpr quint16 CodeA = 0x41;

QByteArray Os2()
{
    Out t;
    t.U16(4).I16(Advance).U16(400).U16(5).U16(0); // version, average width, weight, width, embedding
    t.I16(650).I16(700).I16(0).I16(140);          // subscript
    t.I16(650).I16(700).I16(0).I16(480);          // superscript
    t.I16(50).I16(250);                           // strikeout
    t.I16(0).Zeros(10);                           // family class, PANOSE
    t.U32(1).U32(0).U32(0).U32(0);                // Unicode ranges: Basic Latin
    t.Bytes("NONE");                              // vendor
    t.U16(0x40).U16(CodeA).U16(CodeA);            // regular; first and last character
    t.I16(Ascender).I16(Descender).I16(0);        // typographic metrics
    t.U16(static_cast<quint16>(Ascender)).U16(static_cast<quint16>(-Descender));
    t.U32(1).U32(0);                             // code pages: Latin 1
    t.I16(500).I16(700).U16(0).U16(0x20).U16(1); // x height, cap height, default, break, context
    return t.Data();
}

QByteArray Cmap()
{
    Out t;
    t.U16(0).U16(1).U16(3).U16(1).U32(12); // one Windows Unicode subtable right after the header
    t.U16(4).U16(32).U16(0);               // format 4, length, language
    t.U16(4).U16(4).U16(1).U16(0);         // two segments
    t.U16(CodeA).U16(0xFFFF).U16(0);       // end codes, pad
    t.U16(CodeA).U16(0xFFFF);              // start codes
    t.I16(static_cast<qint16>(GlyphA - CodeA)).I16(1);
    t.U16(0).U16(0); // range offsets
    return t.Data();
}

// Glyph 0 (.notdef) is empty; glyph 1 is a square.
QByteArray Glyf()
{
    Out t;
    t.I16(1).I16(100).I16(0).I16(500).I16(700); // one contour and its box
    t.U16(3).U16(0);                            // last point, no instructions
    t.Bytes(QByteArray(4, '\x01'));             // four points on the curve, coordinates as 16-bit deltas
    t.I16(100).I16(0).I16(400).I16(0);
    t.I16(0).I16(700).I16(0).I16(-700);
    return Padded(t.Data());
}

QByteArray Loca(int glyfSize)
{
    Out t;
    t.U16(0).U16(0).U16(static_cast<quint16>(glyfSize / 2));
    return t.Data();
}

QByteArray Head()
{
    Out t;
    t.U16(1).U16(0).U32(0x00010000).U32(0).U32(0x5F0F3CF5); // checksum adjustment filled in at the end
    t.U16(3).I16(UnitsPerEm).Zeros(16);                     // flags, units, created and modified
    t.I16(0).I16(0).I16(500).I16(700);                      // box of all glyphs
    t.U16(0).U16(8).I16(2).I16(0).I16(0);                   // style, smallest size, direction, short loca, format
    return t.Data();
}

QByteArray Hhea()
{
    Out t;
    t.U16(1).U16(0).I16(Ascender).I16(Descender).I16(0);
    t.U16(Advance).I16(0).I16(100).I16(500); // widest advance, bearings, extent
    t.I16(1).I16(0).I16(0).Zeros(8);         // upright caret, reserved
    t.I16(0).U16(2);                         // metric format, two metrics
    return t.Data();
}

QByteArray Hmtx()
{
    Out t;
    t.U16(Advance).I16(0).U16(Advance).I16(100);
    return t.Data();
}

QByteArray Maxp()
{
    Out t;
    t.U32(0x00010000).U16(2);      // two glyphs
    t.U16(4).U16(1).U16(0).U16(0); // points, contours, composite points and contours
    t.U16(2).Zeros(16);            // zones; no twilight points, storage, functions, instructions or stack
    return t.Data();
}

QByteArray Name(const QString& family)
{
    QString postScript = family;
    postScript.remove(QLatin1Char(' '));
    const QList<std::pair<quint16, QString>> names = {
        {1, family},
        {2, QStringLiteral("Regular")},
        {3, postScript + QStringLiteral("-Regular")},
        {4, family},
        {6, postScript + QStringLiteral("-Regular")},
    };
    Out t;
    const auto count = static_cast<quint16>(names.size());
    t.U16(0).U16(count).U16(static_cast<quint16>(6 + 12 * count));
    QByteArray strings;
    for (const auto& [id, text] : names) {
        const QByteArray utf16 = Utf16BigEndian(text);
        t.U16(3).U16(1).U16(0x0409).U16(id).U16(static_cast<quint16>(utf16.size()));
        t.U16(static_cast<quint16>(strings.size()));
        strings.append(utf16);
    }
    t.Bytes(strings);
    return t.Data();
}

QByteArray Post()
{
    Out t;
    t.U32(0x00030000).U32(0).I16(-100).I16(50).U32(0).Zeros(16);
    return t.Data();
}
} // namespace

QByteArray MadeUpFont(const QString& family)
{
    const QByteArray glyf = Glyf();
    // Sorted by tag, as the directory must be.
    QList<std::pair<QByteArray, QByteArray>> tables = {
        {"OS/2", Os2()},
        {"cmap", Cmap()},
        {"glyf", glyf},
        {"head", Head()},
        {"hhea", Hhea()},
        {"hmtx", Hmtx()},
        {"loca", Loca(int(glyf.size()))},
        {"maxp", Maxp()},
        {"name", Name(family)},
        {"post", Post()},
    };
    const auto count = static_cast<quint16>(tables.size());
    quint16 power = 1;
    quint16 selector = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    Out directory;
    directory.U32(0x00010000).U16(count).U16(power * 16).U16(selector).U16(count * 16 - power * 16);
    quint32 offset = 12 + 16 * quint32(count);
    QByteArray body;
    qsizetype headAt = -1;
    for (const auto& [tag, data] : tables) {
        directory.Bytes(tag).U32(CheckSum(data)).U32(offset).U32(quint32(data.size()));
        if (tag == "head")
            headAt = offset;
        const QByteArray padded = Padded(data);
        body.append(padded);
        offset += quint32(padded.size());
    }
    QByteArray font = directory.Data() + body;
    // The whole file sums to a fixed value through head.checkSumAdjustment.
    qToBigEndian<quint32>(0xB1B0AFBAu - CheckSum(font), font.data() + headAt + 8);
    return font;
}

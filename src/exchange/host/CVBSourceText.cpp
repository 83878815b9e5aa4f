/*
 * Splits a module file's bytes into lines, keeping each line's own ending, and joins them back,
 * decoding and encoding each line as Cp1252. It also counts the leading header lines that come
 * before the code, and looks up the VB_Name attribute within that header.
 */
#include "exchange/host/CVBSourceText.h"

#include "exchange/modCp1252.h"

#include <QRegularExpression>

CVBSourceText CVBSourceText::FromBytes(const QByteArray& bytes)
{
    CVBSourceText text;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        QByteArray end(1, c);
        // A "\r\n" pair is one ending; a lone '\r' or '\n' each ends a line by itself.
        if (c == '\r' && i + 1 < size && bytes.at(i + 1) == '\n')
            end = "\r\n";
        text.m_lines.append({Cp1252::Decode(bytes.mid(start, i - start)), end});
        // Steps past the '\n' of a "\r\n" pair so it does not produce an empty line.
        i += end.size() - 1;
        start = i + 1;
    }
    // A last line without an ending keeps an empty End, so "a\r\nb" gives two lines and ToBytes
    // adds no ending after "b".
    if (start < size)
        text.m_lines.append({Cp1252::Decode(bytes.mid(start)), QByteArray()});
    return text;
}

QByteArray CVBSourceText::ToBytes() const
{
    QByteArray bytes;
    for (const Line& line : m_lines)
        bytes += Cp1252::Encode(line.Text) + line.End;
    return bytes;
}

QStringList CVBSourceText::SplitText(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    // A trailing line break leaves an empty last piece; dropping it makes "a\nb\n" two lines, and
    // empty text an empty list.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

int CVBSourceText::HeaderLineCount(QString* message) const
{
    // Inside a Begin block, depth counts nested Begin and BeginProperty lines, and every line up
    // to the matching close belongs to the header.
    int depth = 0;
    int i = 0;
    for (; i < m_lines.size(); ++i) {
        const QString line = m_lines.at(i).Text.trimmed();
        const QString word = line.section(QLatin1Char(' '), 0, 0);
        if (depth > 0) {
            if (word.compare(QStringLiteral("Begin"), Qt::CaseInsensitive) == 0 ||
                word.compare(QStringLiteral("BeginProperty"), Qt::CaseInsensitive) == 0)
                ++depth;
            else if (line.compare(QStringLiteral("End"), Qt::CaseInsensitive) == 0 ||
                     word.compare(QStringLiteral("EndProperty"), Qt::CaseInsensitive) == 0)
                --depth;
            continue;
        }
        if (word.compare(QStringLiteral("Begin"), Qt::CaseInsensitive) == 0)
            ++depth;
        else if (i == 0 && word == QStringLiteral("VERSION"))
            continue;
        else if (word == QStringLiteral("Object") && line.contains(QLatin1Char('=')))
            continue;
        else if (word == QStringLiteral("Attribute") && line.startsWith(QStringLiteral("Attribute VB_")))
            continue;
        else
            break;
    }
    // Reaching the end with a block still open means there is no code part, so -1 is returned.
    if (depth > 0) {
        if (message)
            *message = QStringLiteral("a BEGIN block is never closed by END (the file may be cut short)");
        return -1;
    }
    return i;
}

QString CVBSourceText::VBName(int headerLines) const
{
    static const QRegularExpression name(QStringLiteral("^Attribute\\s+VB_Name\\s*=\\s*\"([^\"]*)\""));
    // Only header lines are searched; without a VB_Name attribute the result is empty.
    for (int i = 0; i < headerLines && i < m_lines.size(); ++i) {
        const QRegularExpressionMatch m = name.match(m_lines.at(i).Text);
        if (m.hasMatch())
            return m.captured(1);
    }
    return QString();
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The lines of a Visual Basic file as read from disk, each with the line end it had, so that writing it back
// gives the same bytes outside the lines that were changed. Text is Windows-1252.
class CVBSourceText
{
public:
    struct Line
    {
        QString Text;
        QByteArray End; // "\r\n", "\n", "\r", or empty for a last line without one
    };

    static CVBSourceText FromBytes(const QByteArray& bytes);
    QByteArray ToBytes() const;

    QList<Line>& Lines() { return m_lines; }
    const QList<Line>& Lines() const { return m_lines; }

    // Splits text handed in by a caller into lines; a line end at the very end makes no empty line after it.
    static QStringList SplitText(const QString& text);

    // The count of lines at the top that are the file's header, not code: a VERSION line, BEGIN ... END blocks
    // (forms' and classes' properties, nested), Object lines, and Attribute lines. -1 with a message when a block
    // is never closed (a truncated file).
    int HeaderLineCount(QString* message) const;
    // The value of the Attribute VB_Name line of the header, or empty.
    QString VBName(int headerLines) const;

private:
    QList<Line> m_lines;
};

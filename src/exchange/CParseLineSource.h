#pragma once

#include <QString>
#include <QStringList>

// Where the parser reads code from: a count of lines and the text of each, numbered from 1. A code module of the
// open project and a file read into memory both look like this to the parser.
class CParseLineSource
{
public:
    virtual ~CParseLineSource() = default;
    virtual int CountOfLines() const = 0;
    // The text of line (1 to CountOfLines), without its line end.
    virtual QString Line(int line) const = 0;
};

// Lines held in memory.
class CParseTextLines : public CParseLineSource
{
public:
    CParseTextLines() = default;
    explicit CParseTextLines(QStringList lines) : m_lines(std::move(lines)) {}
    int CountOfLines() const override { return int(m_lines.size()); }
    QString Line(int line) const override
    {
        return line >= 1 && line <= m_lines.size() ? m_lines.at(line - 1) : QString();
    }
    const QStringList& AllLines() const { return m_lines; }

private:
    QStringList m_lines;
};

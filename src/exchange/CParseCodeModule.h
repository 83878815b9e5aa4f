#pragma once

#include "exchange/CParseMember.h"

#include <QList>
#include <QString>
#include <QStringList>

// The parsed code of one module, class, form or other component: its code lines (without the form data, header
// and attribute lines a file carries), the declaration section and the members.
class CParseCodeModule
{
public:
    // True when the source held more than code: a form or class header, control blocks, Object lines or
    // attributes other than the module's name.
    bool NonCodeData = false;
    // Lines 1 to CountOfDeclarationLines are the declaration section; 0 when there is none.
    int CountOfDeclarationLines = 0;
    QList<CParseMember> Members;

    int CountOfLines() const { return int(m_lines.size()); }
    // count lines from start (counted from 1), joined with CR LF, without a line end after the last. Raises
    // QuarryErr::InvalidArgument for a range outside the code.
    QString Lines(int start, int count) const;
    const QStringList& AllLines() const { return m_lines; }
    void SetLines(QStringList lines) { m_lines = std::move(lines); }

private:
    QStringList m_lines;
};

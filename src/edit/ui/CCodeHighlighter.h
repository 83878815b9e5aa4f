#pragma once

#include "syntax/CRTFSyntax.h"

#include <QColor>
#include <QSyntaxHighlighter>
#include <array>

// Colours code while it is typed exactly as the Code page shows it: the same reserved words, the same rules (the
// generator's own), and the colours of the options.
class CCodeHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    CCodeHighlighter(QTextDocument* document, const QStringList& reservedWords);

    // Colours by index: 0 normal, 1 keyword, 2 identifier, 3 comment (stored colour values, 0x00BBGGRR).
    void SetColours(qint32 normal, qint32 keyword, qint32 identifier, qint32 comment);
    QColor Colour(int index) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    CRTFSyntax m_syntax;
    std::array<QColor, 4> m_colours;
};

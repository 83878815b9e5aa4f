/*
 * Colours each block of an edited document from the spans ColourSpans returns for that block's
 * text. The span colour indices map to the four colours last set.
 */
#include "edit/ui/CCodeHighlighter.h"

#include "app/COptions.h"
#include "edit/modCodeColours.h"

CCodeHighlighter::CCodeHighlighter(QTextDocument* document, const QStringList& reservedWords)
    : QSyntaxHighlighter(document), m_syntax(reservedWords)
{
    SetColours(COptions::DefaultCodeNormalColor, COptions::DefaultCodeKeywordColor,
               COptions::DefaultCodeIdentifierColor, COptions::DefaultCodeCommentColor);
}

void CCodeHighlighter::SetColours(qint32 normal, qint32 keyword, qint32 identifier, qint32 comment)
{
    m_colours = {COptions::ToQColor(normal), COptions::ToQColor(keyword), COptions::ToQColor(identifier),
                 COptions::ToQColor(comment)};
    // Blocks that are already coloured are redone, so the new colours show at once.
    rehighlight();
}

QColor CCodeHighlighter::Colour(int index) const
{
    // An index outside the four colours falls back to the normal colour.
    return index >= 0 && index < int(m_colours.size()) ? m_colours[std::size_t(index)] : m_colours[0];
}

// When ColourSpans returns no spans, as it does for text it cannot account for, the block keeps
// the default format.
void CCodeHighlighter::highlightBlock(const QString& text)
{
    // Every line is coloured on its own: nothing in the rules runs over a line end.
    for (const ColourSpan& span : ColourSpans(m_syntax, text))
        setFormat(int(span.Start), int(span.Length), Colour(span.Colour));
}

#pragma once

#include <QString>

class QTextDocument;

// Reads rich text (RTF) for display and for plain-text extraction. Covers what stored bodies, notes and pasted
// documents use: groups, fonts, colours, sizes, bold/italic/underline, paragraphs, \'hh and \uN characters.
// Unknown control words and destinations are skipped, never shown. Text that does not start with "{\rtf" is
// plain text.
class CRtfReader
{
public:
    // The text the rich text displays. Paragraphs and line breaks end in CR LF, the line end of the code and
    // notes this text goes back into.
    static QString PlainText(const QString& rtf);
    // Replaces the document's content with the rich text, formatted.
    static void Fill(QTextDocument& doc, const QString& rtf);
};

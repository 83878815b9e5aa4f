#pragma once

#include <QList>
#include <QString>
#include <QTextCharFormat>

#include <utility>

class QTextDocument;

// Reads rich text (RTF) for display and for plain-text extraction. Covers what stored bodies, notes and pasted
// documents use: groups, fonts, colours, sizes, bold/italic/underline, paragraphs, \'hh and \uN characters.
// Unknown control words and destinations are skipped, never shown. Text that does not start with "{\rtf" is
// plain text.
class CRtfReader
{
public:
    // A stretch of text in one format: formats.at(format) of Formatted.
    struct Run
    {
        int start;
        int length;
        int format;
    };
    // Rich text taken apart for a plain-text editor, which shows text and character formats but no document
    // structure. Paragraphs end in "\n", the editor's own paragraph mark, so a position in text is a position in
    // the editor's document. Runs are in order, never overlap and never hold a paragraph mark; each distinct
    // format is listed once.
    struct Formatted
    {
        QString text;
        QList<QTextCharFormat> formats;
        QList<Run> runs;
        // Paragraphs that are not aligned left, by number.
        QList<std::pair<int, Qt::Alignment>> alignments;
    };

    // The text the rich text displays. Paragraphs and line breaks end in CR LF, the line end of the code and
    // notes this text goes back into.
    static QString PlainText(const QString& rtf);
    // Replaces the document's content with the rich text, formatted.
    static void Fill(QTextDocument& doc, const QString& rtf);
    // The rich text's text and formats. Plain text comes back as it is, its line ends made "\n", without runs.
    static Formatted Read(const QString& rtf);
};

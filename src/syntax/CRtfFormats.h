#pragma once

#include "syntax/CRtfReader.h"

#include <QList>
#include <QString>
#include <QTextCharFormat>

#include <memory>
#include <vector>

class QTextDocument;

// Shows rich text in a document the way a plain-text editor can show it fast. The text goes in at once, in the
// format most of it has (as a rule); every other format is kept here and laid over the layout of its paragraph, which
// is what the screen paints, only when the paragraph may come into view (LayOver). So a class of thousands of lines
// costs no more to show than the screenful that is seen. Nothing here lays text out.
//
// The formats laid over a paragraph are not part of the document's text: a copy of the document does not have
// them (WithFormatsInText makes one that does).
class CRtfFormats
{
public:
    // Replaces the document's content with the rich text's text and keeps its other formats for LayOver. Text that
    // is not rich text goes in as it is. The paragraphs a view of viewHeight pixels (if any) shows from the top get
    // their formats at once, before anything lays them out. The document must outlive the kept formats (or Forget
    // them).
    void Show(QTextDocument& doc, const QString& rtf, qreal viewHeight = 0);
    void Show(QTextDocument& doc, const CRtfReader::Formatted& formatted, qreal viewHeight = 0);
    // Drops the kept formats: the document's text is no longer the one they belong to.
    void Forget();
    // Drops the formats still kept but remembers those laid over: the text was edited, so the kept ones would
    // land in the wrong places.
    void StopLayingOver();

    // Lays the kept formats over paragraphs first to first + count - 1 that have not had them yet, and tells the
    // document's layout which paragraphs changed.
    void LayOver(int first, int count);
    void LayOverAll();
    // Whether any paragraph still waits for its formats.
    bool Waiting() const { return m_waiting > 0; }
    // Whether the text on show has formats of its own beyond the one in the document's text.
    bool HasLaidOverFormats() const { return m_hasOver; }
    // The most paragraphs a view of that height can show, from the least height a line of this text can have.
    int ParagraphsIn(qreal viewHeight) const;

    // The format painted at a position: the character's own format with its paragraph's laid-over formats on it.
    static QTextCharFormat FormatAt(const QTextDocument& doc, int position);
    // A copy whose characters carry the laid-over formats themselves, for whatever lays out a copy of its own.
    static std::unique_ptr<QTextDocument> WithFormatsInText(const QTextDocument& doc);

private:
    // As LayOver; the layout is told only when asked to (inside an edit block it hears of the whole edit anyway).
    void LayOverRange(int first, int count, bool tellLayout);

    QTextDocument* m_doc = nullptr;
    QList<CRtfReader::Run> m_runs;
    // What each format changes against the format in the text; empty for that one itself.
    QList<QTextCharFormat> m_over;
    // The format in the text, or -1 when it is none of them.
    int m_base = -1;
    // Paragraph n's runs are m_runs[m_firstRun[n]] up to m_runs[m_firstRun[n + 1]].
    std::vector<int> m_firstRun;
    std::vector<bool> m_laidOver;
    int m_waiting = 0;
    bool m_hasOver = false;
    qreal m_leastLineHeight = 1;
};

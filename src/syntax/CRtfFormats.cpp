#include "syntax/CRtfFormats.h"

#include "app/CProcGuard.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace
{
// The format of the text itself, laid over by the others: the most used of those that every other format can be
// laid over. A laid-over format can add and change properties but not take one away, so text without a colour
// cannot be laid over text with one: then the text gets no format of its own (-1) and every run is laid over.
int BaseFormat(const CRtfReader::Formatted& formatted)
{
    std::vector<qsizetype> chars(formatted.formats.size(), 0);
    for (const CRtfReader::Run& run : formatted.runs)
        chars[run.format] += run.length;
    const auto keysOf = [&](qsizetype i) { return formatted.formats.at(i).properties().keys(); };
    int base = -1;
    for (qsizetype i = 0; i < formatted.formats.size(); ++i) {
        if (base >= 0 && chars[i] <= chars[base])
            continue;
        const QList<int> keys = keysOf(i);
        bool under = true;
        for (qsizetype j = 0; j < formatted.formats.size() && under; ++j)
            for (int key : keys)
                if (!formatted.formats.at(j).hasProperty(key)) {
                    under = false;
                    break;
                }
        if (under)
            base = static_cast<int>(i);
    }
    return base;
}

// Only what a format changes against the base, so that a font later given to the whole text (which goes into the
// text's own format) is not undone by a laid-over format that merely repeats the old one.
QTextCharFormat Difference(const QTextCharFormat& format, const QTextCharFormat& base)
{
    QTextCharFormat diff;
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        if (base.property(it.key()) != it.value())
            diff.setProperty(it.key(), it.value());
    return diff;
}
} // namespace

void CRtfFormats::Show(QTextDocument& doc, const QString& rtf, qreal viewHeight)
{
    QUARRY_PROC("CRtfFormats.Show");
    Show(doc, CRtfReader::Read(rtf), viewHeight);
}

void CRtfFormats::Show(QTextDocument& doc, const CRtfReader::Formatted& formatted, qreal viewHeight)
{
    QUARRY_PROC("CRtfFormats.Show");
    Forget();
    m_doc = &doc;
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    QTextCursor cursor(&doc);
    // One edit block: the document reports one change, and the editor's layout drops its lines once.
    cursor.beginEditBlock();
    doc.clear();
    if (formatted.formats.isEmpty()) {
        cursor.insertText(formatted.text);
    } else {
        m_base = BaseFormat(formatted);
        const QTextCharFormat base = m_base >= 0 ? formatted.formats.at(m_base) : QTextCharFormat();
        cursor.insertText(formatted.text, base);

        m_leastLineHeight = QFontMetricsF(base.font()).lineSpacing();
        for (const QTextCharFormat& format : formatted.formats) {
            m_over.append(Difference(format, base));
            m_leastLineHeight = std::min(m_leastLineHeight, QFontMetricsF(format.font()).lineSpacing());
        }
        m_leastLineHeight = std::max<qreal>(m_leastLineHeight, 1);
        m_runs = formatted.runs;
        m_hasOver = std::any_of(m_runs.cbegin(), m_runs.cend(),
                                [this](const CRtfReader::Run& run) { return run.format != m_base; });
        if (m_hasOver) {
            // Runs never cross a paragraph mark ("\n", the only one the text holds), so each belongs to the
            // paragraph it starts in.
            const QString& text = formatted.text;
            int run = 0;
            qsizetype start = 0;
            while (true) {
                m_firstRun.push_back(run);
                qsizetype end = text.indexOf(u'\n', start);
                if (end < 0)
                    end = text.size();
                while (run < m_runs.size() && m_runs.at(run).start < end)
                    ++run;
                if (end == text.size())
                    break;
                start = end + 1;
            }
            m_firstRun.push_back(run);
            m_laidOver.assign(m_firstRun.size() - 1, false);
            m_waiting = static_cast<int>(m_laidOver.size());
            if (viewHeight > 0)
                LayOverRange(0, ParagraphsIn(viewHeight), false);
        }
    }
    for (const auto& [number, alignment] : formatted.alignments) {
        const QTextBlock block = doc.findBlockByNumber(number);
        if (!block.isValid())
            continue;
        QTextCursor at(block);
        QTextBlockFormat format = block.blockFormat();
        format.setAlignment(alignment);
        at.setBlockFormat(format);
    }
    cursor.endEditBlock();
    doc.setUndoRedoEnabled(undo);
}

void CRtfFormats::Forget()
{
    QUARRY_PROC("CRtfFormats.Forget");
    m_doc = nullptr;
    m_runs.clear();
    m_over.clear();
    m_base = -1;
    m_firstRun.clear();
    m_laidOver.clear();
    m_waiting = 0;
    m_hasOver = false;
    m_leastLineHeight = 1;
}

void CRtfFormats::StopLayingOver()
{
    QUARRY_PROC("CRtfFormats.StopLayingOver");
    m_runs.clear();
    m_firstRun.clear();
    m_laidOver.clear();
    m_waiting = 0;
}

int CRtfFormats::ParagraphsIn(qreal viewHeight) const
{
    // One more for a paragraph cut at the top and one at the bottom.
    return static_cast<int>(std::max<qreal>(viewHeight, 0) / m_leastLineHeight) + 2;
}

void CRtfFormats::LayOver(int first, int count)
{
    QUARRY_PROC("CRtfFormats.LayOver");
    LayOverRange(first, count, true);
}

void CRtfFormats::LayOverRange(int first, int count, bool tellLayout)
{
    if (!m_doc || m_waiting == 0)
        return;
    const int last = std::min(first + count, static_cast<int>(m_laidOver.size())) - 1;
    first = std::max(first, 0);
    int changedFrom = -1;
    int changedTo = -1;
    QList<QTextLayout::FormatRange> ranges;
    QTextBlock block = m_doc->findBlockByNumber(first);
    for (int n = first; n <= last && block.isValid(); ++n, block = block.next()) {
        if (m_laidOver[n])
            continue;
        m_laidOver[n] = true;
        --m_waiting;
        ranges.clear();
        const int start = block.position();
        for (int i = m_firstRun[n]; i < m_firstRun[n + 1]; ++i) {
            const CRtfReader::Run& run = m_runs.at(i);
            if (run.format != m_base)
                ranges.append({run.start - start, run.length, m_over.at(run.format)});
        }
        if (ranges.isEmpty())
            continue;
        QTextLayout* layout = block.layout();
        layout->setFormats(ranges);
        // A paragraph cut into many formats is costly to shape; keep the shapes from laying out for painting, instead
        // of shaping every line again at every paint. Any change to the paragraph lays it out afresh.
        layout->setCacheEnabled(true);
        if (changedFrom < 0)
            changedFrom = start;
        changedTo = start + block.length();
    }
    // The layout lays those paragraphs out again, with their formats, and asks for them to be painted.
    if (tellLayout && changedFrom >= 0)
        m_doc->markContentsDirty(changedFrom, changedTo - changedFrom);
}

void CRtfFormats::LayOverAll()
{
    QUARRY_PROC("CRtfFormats.LayOverAll");
    LayOver(0, static_cast<int>(m_laidOver.size()));
}

QTextCharFormat CRtfFormats::FormatAt(const QTextDocument& doc, int position)
{
    QUARRY_PROC("CRtfFormats.FormatAt");
    const QTextBlock block = doc.findBlock(position);
    if (!block.isValid())
        return QTextCharFormat();
    // A paragraph mark carries the format its next paragraph starts with; no format is laid over it.
    if (position == block.position() + block.length() - 1)
        return block.next().isValid() ? block.next().charFormat() : block.charFormat();
    QTextCharFormat format = block.charFormat();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position)) {
            format = fragment.charFormat();
            break;
        }
    }
    const int inBlock = position - block.position();
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (inBlock >= range.start && inBlock < range.start + range.length)
            format.merge(range.format);
    return format;
}

std::unique_ptr<QTextDocument> CRtfFormats::WithFormatsInText(const QTextDocument& doc)
{
    QUARRY_PROC("CRtfFormats.WithFormatsInText");
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->setUndoRedoEnabled(false);
    QTextCursor cursor(copy.get());
    cursor.beginEditBlock();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            cursor.setPosition(block.position() + range.start);
            cursor.setPosition(block.position() + range.start + range.length, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(range.format);
        }
    }
    cursor.endEditBlock();
    return copy;
}

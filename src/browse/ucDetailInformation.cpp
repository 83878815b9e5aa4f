/*
 * Wraps a plain-text editor as the box that shows code, notes or an example. Plain text is shown
 * in the code font of the options. Rich text is read into text and formats, its font families are
 * resolved, and the result is handed to m_formats, which lays the formats over the paragraphs as
 * scrolling and resizing bring them into view. The box's own replacements run between BeginReplace
 * and EndReplace; any other text change counts as an edit and stops the laying over. Document
 * gives a print copy built once all formats are laid over, kept until the text changes, and an
 * event filter on the editor and its viewport handles Ctrl+C, resizing and double-clicks.
 */
#include "browse/ucDetailInformation.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "platform/ui/FontFaces.h"
#include "syntax/CRtfReader.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace
{
// The document keeps "\n" between paragraphs; the program's texts keep CR LF.
QString WithCrLf(QString text)
{
    // For example "a\nb" leaves as "a\r\nb", four characters becoming five.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// Positions run from 0 to the last character; the document's closing paragraph mark is not one of them.
int LastPosition(const QTextDocument& doc)
{
    // characterCount includes the closing paragraph mark: an empty document counts 1, giving 0,
    // and "abc" counts 4, giving 3.
    return qMax(0, doc.characterCount() - 1);
}
} // namespace

ucDetailInformation::ucDetailInformation(QWidget* parent) : QWidget(parent)
{
    QUARRY_PROC("ucDetailInformation.Initialize");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_rtfText = new QPlainTextEdit(this);
    m_rtfText->setObjectName(QStringLiteral("rtfText"));
    m_rtfText->setFrameShape(QFrame::NoFrame);
    // The editor's own menu is replaced by m_mnuDetail, which offers only Copy and Select All.
    m_rtfText->setContextMenuPolicy(Qt::CustomContextMenu);
    m_rtfText->document()->setDocumentMargin(8);
    // Key events reach the editor itself, while resizes and mouse clicks arrive at its viewport,
    // so both are watched.
    m_rtfText->installEventFilter(this);
    m_rtfText->viewport()->installEventFilter(this);
    layout->addWidget(m_rtfText);

    m_mnuDetail = new QMenu(this);
    m_mnuDetail->setObjectName(QStringLiteral("mnuDetail"));
    // The captions stay empty here; LoadResources fills them in by position, so Copy must stay
    // first and Select All second.
    QAction* copy = m_mnuDetail->addAction(QString());
    copy->setObjectName(QStringLiteral("mnuCopy"));
    QAction* selectAll = m_mnuDetail->addAction(QString());
    selectAll->setObjectName(QStringLiteral("mnuSelectAll"));
    connect(copy, &QAction::triggered, this, [this] { mnuDetail_Triggered(MenuCopy); });
    connect(selectAll, &QAction::triggered, this, [this] { mnuDetail_Triggered(MenuSelectAll); });

    connect(m_rtfText, &QPlainTextEdit::textChanged, this, &ucDetailInformation::rtfText_Change);
    connect(m_rtfText, &QPlainTextEdit::customContextMenuRequested, this, &ucDetailInformation::rtfText_ContextMenu);
    // Scrolling brings new paragraphs into view, and they need their formats laid over.
    connect(m_rtfText->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        CErrHandler::Guarded([&] {
            QUARRY_PROC("ucDetailInformation.rtfText_Scroll");
            LayOverVisible();
        });
    });

    // Every box starts read-only; the pane or its owner unlocks it where editing is allowed.
    SetLocked(true);
    LoadResources();
}

ucDetailInformation::~ucDetailInformation() = default;

void ucDetailInformation::LoadResources()
{
    QUARRY_PROC("ucDetailInformation.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    const QList<QAction*> entries = m_mnuDetail->actions();
    // Relies on the two actions the constructor added, in that order.
    entries.at(0)->setText(res.mnuCopy());
    entries.at(1)->setText(res.mnuSelectAll());
}

QString ucDetailInformation::Text() const
{
    return WithCrLf(m_rtfText->toPlainText());
}

void ucDetailInformation::SetText(const QString& text)
{
    QUARRY_PROC("ucDetailInformation.Text");
    // BeginReplace marks the replacement, so the text changes it causes are not taken for an edit.
    BeginReplace();
    // Cleared so that TextRTF gives nothing once plain text has replaced rich text.
    m_strTextRTF.clear();
    m_formats.Forget();
    m_rtfText->setPlainText(text);
    // Plain code has no font of its own: it takes the code font of the options, all of it at once.
    const COptions& options = COptions::Instance();
    QTextCharFormat format;
    format.setFontFamilies(QStringList{FontFaces::Face(options.CodeFontName())});
    format.setFontStyleHint(QFont::TypeWriter);
    format.setFontFixedPitch(true);
    // A size of zero or less in the options falls back to the default code font size.
    format.setFontPointSize(options.CodeFontSize() > 0 ? options.CodeFontSize() : COptions::DefaultCodefontSize);
    QTextCursor all(m_rtfText->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
    // The previous item's text is not left behind to be undone into.
    m_rtfText->document()->clearUndoRedoStacks();
    // Moving to the start also scrolls the view to the top of the new text.
    m_rtfText->moveCursor(QTextCursor::Start);
    EndReplace();
}

void ucDetailInformation::SetTextRTF(const QString& rtf)
{
    QUARRY_PROC("ucDetailInformation.TextRTF");
    BeginReplace();
    m_strTextRTF = rtf;
    CRtfReader::Formatted formatted = CRtfReader::Read(rtf);
    FontFaces::ResolveFamilies(formatted.formats);
    // The viewport height is passed along with the parsed text and its formats.
    m_formats.Show(*m_rtfText->document(), formatted, m_rtfText->viewport()->height());
    m_rtfText->document()->clearUndoRedoStacks();
    m_rtfText->moveCursor(QTextCursor::Start);
    // Lays formats over what is in view after the cursor has moved to the top.
    LayOverVisible();
    EndReplace();
}

void ucDetailInformation::BeginReplace()
{
    m_fReplacing = true;
    // When Echo is off, updates are already held off and stay so; EndReplace likewise only turns
    // them back on while Echo is on.
    if (m_fEcho)
        m_rtfText->setUpdatesEnabled(false);
}

void ucDetailInformation::EndReplace()
{
    m_fReplacing = false;
    if (m_fEcho) {
        m_rtfText->setUpdatesEnabled(true);
        m_rtfText->viewport()->update();
    }
}

bool ucDetailInformation::Locked() const
{
    return m_rtfText->isReadOnly();
}

void ucDetailInformation::SetLocked(bool locked)
{
    QUARRY_PROC("ucDetailInformation.Locked");
    m_rtfText->setReadOnly(locked);
    // A locked box still lets the keyboard move and select, so that Ctrl+C can copy a part of it.
    if (locked)
        m_rtfText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void ucDetailInformation::SetRightMargin(int pixels)
{
    QUARRY_PROC("ucDetailInformation.RightMargin");
    m_lngRightMargin = pixels;
    // A negative value turns wrapping off; 0 or any positive value wraps at the widget's width,
    // e.g. NoWrap (-1) keeps code lines whole.
    m_rtfText->setLineWrapMode(pixels < 0 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

bool ucDetailInformation::WantTab() const
{
    // WantTab is the inverse of the editor's tabChangesFocus.
    return !m_rtfText->tabChangesFocus();
}

void ucDetailInformation::SetWantTab(bool want)
{
    m_rtfText->setTabChangesFocus(!want);
}

QColor ucDetailInformation::BackColor() const
{
    return m_rtfText->palette().color(QPalette::Base);
}

void ucDetailInformation::SetBackColor(const QColor& color)
{
    QUARRY_PROC("ucDetailInformation.BackColor");
    QPalette palette = m_rtfText->palette();
    // The Base role is the background behind the text area.
    palette.setColor(QPalette::Base, color);
    m_rtfText->setPalette(palette);
}

QFont ucDetailInformation::Font() const
{
    return m_rtfText->font();
}

void ucDetailInformation::SetFont(const QFont& font)
{
    QUARRY_PROC("ucDetailInformation.Font");
    m_rtfText->setFont(font);
    // The default font covers text added later without a format of its own.
    m_rtfText->document()->setDefaultFont(font);
    // Text already on show carries the font it was written with; the box's font is meant for all of it.
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    // m_fReplacing is forced on so the change from the merge is not taken for an edit, and
    // restored rather than cleared so that a call made during a replacement leaves the replacement
    // marked.
    const bool replacing = m_fReplacing;
    m_fReplacing = true;
    QTextCursor all(m_rtfText->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
    m_fReplacing = replacing;
}

void ucDetailInformation::LayOverVisible()
{
    QUARRY_PROC("ucDetailInformation.LayOverVisible");
    // Returns at once when m_formats has nothing waiting to be laid over.
    if (!m_formats.Waiting())
        return;
    // The editor counts its scroll position in lines from the top of the document; a paragraph not laid out yet
    // counts as one line.
    const QTextBlock top = m_rtfText->document()->findBlockByLineNumber(m_rtfText->verticalScrollBar()->value());
    // Starts one paragraph above the top one in view and covers one more than fit in the viewport:
    // with the top paragraph 40 it starts at 39, and with the top paragraph 0 qMax keeps it at 0.
    m_formats.LayOver(qMax(0, top.blockNumber() - 1), m_formats.ParagraphsIn(m_rtfText->viewport()->height()) + 1);
}

int ucDetailInformation::SelStart() const
{
    return m_rtfText->textCursor().selectionStart();
}

void ucDetailInformation::SetSelStart(int start)
{
    QUARRY_PROC("ucDetailInformation.SelStart");
    QTextCursor cursor = m_rtfText->textCursor();
    // The start is clamped to the text: 500 in a box holding "abc" lands on 3, and -5 lands on 0.
    cursor.setPosition(qBound(0, start, LastPosition(*m_rtfText->document())));
    m_rtfText->setTextCursor(cursor);
}

int ucDetailInformation::SelLength() const
{
    const QTextCursor cursor = m_rtfText->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void ucDetailInformation::SetSelLength(int length)
{
    QUARRY_PROC("ucDetailInformation.SelLength");
    QTextCursor cursor = m_rtfText->textCursor();
    // The selection is rebuilt from its start: the anchor goes there and the cursor moves length
    // characters on, clamped to the text.
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    // A negative length becomes 0, an empty selection; with start 10, length 5 and last position
    // 12 the selection ends at 12.
    cursor.setPosition(qBound(start, start + qMax(0, length), LastPosition(*m_rtfText->document())),
                       QTextCursor::KeepAnchor);
    m_rtfText->setTextCursor(cursor);
}

QString ucDetailInformation::SelText() const
{
    // The selection's paragraph breaks come out as "\n" and are turned into CR LF.
    return WithCrLf(m_rtfText->textCursor().selection().toPlainText());
}

void ucDetailInformation::SetSelText(const QString& text)
{
    QUARRY_PROC("ucDetailInformation.SelText");
    QTextCursor cursor = m_rtfText->textCursor();
    // insertText replaces the current selection, and the cursor is set back so the caret shows
    // after the inserted text.
    cursor.insertText(text);
    m_rtfText->setTextCursor(cursor);
}

void ucDetailInformation::SetEcho(bool echo)
{
    QUARRY_PROC("ucDetailInformation.Echo");
    // An unchanged value returns early, so no needless repaint is asked for.
    if (echo == m_fEcho)
        return;
    m_fEcho = echo;
    m_rtfText->setUpdatesEnabled(echo);
    if (echo)
        m_rtfText->viewport()->update();
}

void ucDetailInformation::CopyToClipboard()
{
    QUARRY_PROC("ucDetailInformation.CopyToClipboard");
    // Takes the whole text when the selection is empty, and always as plain text with CR LF line
    // ends.
    const QString text = SelLength() > 0 ? SelText() : Text();
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void ucDetailInformation::SelectAll()
{
    QUARRY_PROC("ucDetailInformation.SelectAll");
    SetSelStart(0);
    // For "ab\ncd" the last position is 5, so all five characters are selected.
    SetSelLength(LastPosition(*m_rtfText->document()));
}

void ucDetailInformation::MenuSelect(int index)
{
    QUARRY_PROC("ucDetailInformation.MenuSelect");
    switch (index) {
    case MenuCopy:
        CopyToClipboard();
        break;
    case MenuSelectAll:
        SelectAll();
        break;
    default:
        break;
    }
}

QTextDocument* ucDetailInformation::Document() const
{
    QUARRY_PROC("ucDetailInformation.Document");
    // Without laid-over formats the editor's own document already carries every format and is
    // returned as it is.
    if (!m_formats.HasLaidOverFormats())
        return m_rtfText->document();
    // The copy is built once, after all waiting formats are laid over, and kept in m_printDoc
    // until rtfText_Change drops it.
    if (!m_printDoc) {
        m_formats.LayOverAll();
        m_printDoc = CRtfFormats::WithFormatsInText(*m_rtfText->document());
    }
    return m_printDoc.get();
}

void ucDetailInformation::rtfText_Change()
{
    CErrHandler::Guarded([&] {
        QUARRY_PROC("ucDetailInformation.rtfText_Change");
        // Any change, edit or replacement, makes the kept print copy out of date.
        m_printDoc.reset();
        // Only an edit stops the laying over; replacements and reformatting set m_fReplacing
        // first.
        if (!m_fReplacing)
            m_formats.StopLayingOver();
        Q_EMIT Change();
    });
}

void ucDetailInformation::rtfText_ContextMenu(const QPoint& pos)
{
    CErrHandler::Guarded([&] {
        QUARRY_PROC("ucDetailInformation.rtfText_MouseUp");
        // The position given by the editor is in viewport coordinates, so it is mapped from the
        // viewport.
        m_mnuDetail->popup(m_rtfText->viewport()->mapToGlobal(pos));
    });
}

void ucDetailInformation::mnuDetail_Triggered(int index)
{
    CErrHandler::Guarded([&] {
        QUARRY_PROC("ucDetailInformation.mnuDetail_Click");
        MenuSelect(index);
    });
}

bool ucDetailInformation::eventFilter(QObject* watched, QEvent* event)
{
    const auto isCopyKey = [](const QKeyEvent& key) {
        // Ctrl+C is checked directly as well as through the platform's standard Copy sequence.
        return (key.key() == Qt::Key_C && (key.modifiers() & Qt::ControlModifier)) || key.matches(QKeySequence::Copy);
    };
    bool handled = false;
    if (watched == m_rtfText && event->type() == QEvent::ShortcutOverride) {
        // The box keeps Ctrl+C for itself: a window's own Copy command must not take it away.
        if (isCopyKey(*static_cast<QKeyEvent*>(event))) {
            // Accepting the override makes the key arrive here as a key press instead of firing a
            // shortcut.
            event->accept();
            handled = true;
        }
    } else if (watched == m_rtfText && event->type() == QEvent::KeyPress) {
        // Ctrl+C copies plain text, and the whole text when nothing is selected; the box itself would copy
        // formatted text, and nothing at all without a selection.
        if (isCopyKey(*static_cast<QKeyEvent*>(event))) {
            CErrHandler::Guarded([&] {
                QUARRY_PROC("ucDetailInformation.rtfText_KeyDown");
                CopyToClipboard();
            });
            // Marked handled so the editor does not copy the selection again in its own way.
            handled = true;
        }
    } else if (watched == m_rtfText->viewport() && event->type() == QEvent::Resize) {
        CErrHandler::Guarded([&] {
            QUARRY_PROC("ucDetailInformation.rtfText_Resize");
            // A larger viewport can bring more paragraphs into view.
            LayOverVisible();
        });
    } else if (watched == m_rtfText->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        CErrHandler::Guarded([&] {
            QUARRY_PROC("ucDetailInformation.rtfText_DblClick");
            // Left unhandled, so the editor still does its own double-click selection.
            Q_EMIT DblClick();
        });
    }
    // True swallows the event; anything not handled goes on through the base filter.
    return handled || QWidget::eventFilter(watched, event);
}

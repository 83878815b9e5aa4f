/*
 * Implements the dialogs' plain text box and chooses the code font. The box takes Tab, Ctrl+Tab
 * and the paste keys in event before the base class sees them. MakeCodeBox turns the box into a
 * code box: it sets the font, wrapping and palette and attaches one highlighter to the document.
 * Text leaves the box with CR LF between lines.
 */
#include "edit/ui/CItemTextBox.h"

#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "edit/ui/CCodeHighlighter.h"
#include "exchange/modCodeText.h"
#include "platform/ui/FontFaces.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace
{
const QString CRLF = QStringLiteral("\r\n");
}

QFont CodeFont()
{
    QUARRY_PROC("CItemTextBox.CodeFont");
    const COptions& options = COptions::Instance();
    // A size of 0 or below in the options means the default size.
    const int size = options.CodeFontSize() > 0 ? options.CodeFontSize() : COptions::DefaultCodefontSize;
    QFont font(
        FontFaces::Face(options.CodeFontName().isEmpty() ? COptions::DefaultCodeFontName : options.CodeFontName()));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(size);
    // QFontInfo reports the face actually resolved, not the one requested.
    if (QFontInfo(font).fixedPitch())
        return font;
    // The face asked for is missing or not fixed-pitch: the desktop's fixed font, else the first installed face that
    // really is fixed-pitch (a desktop's "monospace" may resolve to a face that is not).
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(size);
    if (QFontInfo(fixed).fixedPitch())
        return fixed;
    QStringList families = QFontDatabase::families();
    // This family is prepended so that it is tried before any installed family.
    families.prepend(QStringLiteral("DejaVu Sans Mono"));
    for (const QString& family : families) {
        QFont candidate(family, size);
        if (QFontDatabase::isFixedPitch(family) && QFontInfo(candidate).fixedPitch())
            return candidate;
    }
    // When no font proves to be fixed-pitch, the desktop's fixed font is used anyway.
    return fixed;
}

CItemTextBox::CItemTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    m_tabWidth = UsableTabWidth(COptions::Instance().TabWidth());
}

CItemTextBox::~CItemTextBox() = default;

void CItemTextBox::MakeCodeBox(const QStringList& reservedWords)
{
    QUARRY_PROC("CItemTextBox.MakeCodeBox");
    const COptions& options = COptions::Instance();
    setFont(CodeFont());
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    QPalette pal = palette();
    const QColor back = COptions::ToQColor(options.CodeBackColor());
    // An invalid stored background leaves the palette's base colour as it is.
    if (back.isValid())
        pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Text, COptions::ToQColor(options.CodeNormalColor()));
    setPalette(pal);
    // The highlighter is created once, with the document as its parent; later calls only reset the
    // font and palette.
    if (options.SyntaxHighlight() == 1 && !m_highlighter) {
        m_highlighter = new CCodeHighlighter(document(), reservedWords);
        m_highlighter->SetColours(options.CodeNormalColor(), options.CodeKeywordColor(), options.CodeIdentifierColor(),
                                  options.CodeCommentColor());
    }
}

QString CItemTextBox::Text() const
{
    // The raw text keeps every character (the plain text would turn no-break spaces into blanks); blocks are
    // lines.
    QString text = document()->toRawText();
    // Each block separator becomes CR LF, so the three lines a, b and c give a CR LF b CR LF c,
    // with no line end at the close.
    text.replace(QChar::ParagraphSeparator, CRLF);
    return text;
}

void CItemTextBox::SetText(const QString& text)
{
    setPlainText(text);
}

void CItemTextBox::ReplaceText(const QString& text)
{
    QUARRY_PROC("CItemTextBox.ReplaceText");
    // The new text is compared with Text(), so matching CR LF text leaves the undo history
    // untouched.
    if (text == Text())
        return;
    QTextCursor cursor(document());
    // The edit block makes the select and the insert a single undo step.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

bool CItemTextBox::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        // Ctrl is checked first, so Ctrl+Shift+Tab also switches pages.
        if (key->key() == Qt::Key_Tab && ctrl) {
            Q_EMIT SwitchTab();
            return true;
        }
        // Tab with Shift or Alt is left to the base class.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
            InsertBlanks();
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            PastePlainText();
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

void CItemTextBox::InsertBlanks()
{
    QUARRY_PROC("CItemTextBox.InsertBlanks");
    if (isReadOnly())
        return;
    // The blanks go where the selection starts, the selected text stays, and the caret ends after the blanks.
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    // Setting the position collapses the selection, so the blanks go in front of the selected text
    // instead of replacing it. A negative width inserts nothing.
    cursor.insertText(QString(qMax(0, m_tabWidth), u' '));
    setTextCursor(cursor);
}

void CItemTextBox::PastePlainText()
{
    QUARRY_PROC("CItemTextBox.PastePlainText");
    if (isReadOnly())
        return;
    // Only the text: formatting never enters a box.
    QTextCursor cursor = textCursor();
    // The insert replaces any selection with the clipboard's text.
    cursor.insertText(QGuiApplication::clipboard()->text());
    setTextCursor(cursor);
}

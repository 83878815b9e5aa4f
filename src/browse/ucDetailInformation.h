#pragma once

#include "syntax/CRtfFormats.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>

class QMenu;
class QPlainTextEdit;
class QTextDocument;

// One page of the detail pane: a box that shows code, notes or an example. The pane uses three of them. Rich text is
// shown in a plain-text editor with its colours and fonts laid over the text, because the editor lays out only what
// comes into view: a class of a few thousand lines shows as fast as one procedure. Text leaves the box with CR LF
// line ends, the line end of the code and notes it came from.
class ucDetailInformation : public QWidget
{
    Q_OBJECT

public:
    // Entries of the box's context menu, as the popup menu numbers them.
    static constexpr int MenuCopy = 20;
    static constexpr int MenuSelectAll = 21;
    // RightMargin value that keeps every line on one line (code is never wrapped).
    static constexpr int NoWrap = -1;

    explicit ucDetailInformation(QWidget* parent = nullptr);
    ~ucDetailInformation() override;

    // Plain text. Setting it shows the text in the code font of the options.
    QString Text() const;
    void SetText(const QString& text);
    // Rich text: a whole document (header, body and "}"). Reading gives back the rich text last given; once plain
    // text has replaced it, nothing.
    QString TextRTF() const { return m_strTextRTF; }
    void SetTextRTF(const QString& rtf);

    bool Locked() const;
    void SetLocked(bool locked);
    // 0 wraps lines at the box's width, NoWrap not at all. A positive value is kept but wraps at the box's width
    // too: the editor has no wrap width of its own.
    int RightMargin() const { return m_lngRightMargin; }
    void SetRightMargin(int pixels);
    // When false, Tab moves the focus on instead of typing a tab.
    bool WantTab() const;
    void SetWantTab(bool want);
    QColor BackColor() const;
    void SetBackColor(const QColor& color);
    // The font of the whole box: setting it applies to all the text on show.
    QFont Font() const;
    void SetFont(const QFont& font);

    // The selection, in characters of the text on show (a line end counts as one).
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SetSelText(const QString& text);

    // Used for printing.
    QString Title() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; }
    // False stops the box repainting while its content is replaced; true repaints it.
    bool Echo() const { return m_fEcho; }
    void SetEcho(bool echo);

    // Puts the selected text, or the whole text when nothing is selected, on the clipboard as plain text.
    void CopyToClipboard();
    void SelectAll();
    // An entry of the context menu was chosen (MenuCopy or MenuSelectAll); other numbers do nothing.
    void MenuSelect(int index);

    // What is on show, as one document whose characters carry their own formats, for printing. The box keeps it
    // until its text changes.
    QTextDocument* Document() const;
    QPlainTextEdit* TextBox() const { return m_rtfText; }

Q_SIGNALS:
    // The text of the box changed.
    void Change();
    // The box was double-clicked.
    void DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadResources();
    void rtfText_Change();
    void rtfText_ContextMenu(const QPoint& pos);
    void mnuDetail_Triggered(int index);
    // Starts a replacement of the content: no repaint until it ends, unless Echo already holds it off.
    void BeginReplace();
    void EndReplace();
    // Lays the formats of the rich text over the paragraphs that can be in view now.
    void LayOverVisible();

    QPlainTextEdit* m_rtfText = nullptr;
    QMenu* m_mnuDetail = nullptr;
    QString m_strTextRTF;
    // The formats of the rich text on show, laid over the paragraphs as they come into view.
    mutable CRtfFormats m_formats;
    mutable std::unique_ptr<QTextDocument> m_printDoc;
    // Set while the box itself replaces or reformats its text, as opposed to an edit.
    bool m_fReplacing = false;
    QString m_strTitle;
    int m_lngRightMargin = 0;
    bool m_fEcho = true;
};

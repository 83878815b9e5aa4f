#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QMenu;
class QTextDocument;
class QTextEdit;

// One page of the detail pane: a rich-text box that shows code, notes or an example. The pane uses three of them.
// Text leaves the box with CR LF line ends, the line end of the code and notes it came from.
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
    // 0 wraps lines at the box's width, a positive value at that many pixels, NoWrap not at all.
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

    // What is on show, for printing.
    QTextDocument* Document() const;
    QTextEdit* TextBox() const { return m_rtfText; }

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

    QTextEdit* m_rtfText = nullptr;
    QMenu* m_mnuDetail = nullptr;
    QString m_strTextRTF;
    QString m_strTitle;
    int m_lngRightMargin = 0;
    bool m_fEcho = true;
};

#pragma once

#include <QPlainTextEdit>

class CCodeHighlighter;

// The text boxes of the item dialogs (code, notes, example). Tab inserts the configured number of blanks where
// the selection starts, Ctrl+Tab asks for the other page, and pasting takes the clipboard's plain text only. As a
// code box it shows a fixed-pitch font, does not wrap, and colours the code as the Code page does.
// Text goes in and out with CR LF line ends, as the library keeps it.
class CItemTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CItemTextBox(QWidget* parent = nullptr);
    ~CItemTextBox() override;

    // The code font and colours of the options; colouring only when the options ask for it.
    void MakeCodeBox(const QStringList& reservedWords);
    CCodeHighlighter* Highlighter() const { return m_highlighter; }

    int TabWidth() const { return m_tabWidth; }
    void SetTabWidth(int blanks) { m_tabWidth = blanks; }

    QString Text() const;
    void SetText(const QString& text);
    // Replaces the whole text as one step the user can undo.
    void ReplaceText(const QString& text);

Q_SIGNALS:
    // Ctrl+Tab.
    void SwitchTab();

protected:
    bool event(QEvent* e) override;

private:
    void InsertBlanks();
    void PastePlainText();

    CCodeHighlighter* m_highlighter = nullptr;
    int m_tabWidth = 2;
};

// The font for code: the option's face and size, or the desktop's fixed-pitch face when that one is not fixed
// pitch here.
QFont CodeFont();

#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The bookmark window: a bookmark's name and note, for a new bookmark or one being edited.
class frmBookMark : public QDialog
{
    Q_OBJECT

public:
    explicit frmBookMark(QWidget* parent = nullptr);

    // "New Bookmark" or "Edit Bookmark".
    void SetEditing(bool editing);
    QString Title() const;
    void SetTitle(const QString& title);
    QString Note() const;
    void SetNote(const QString& note);
    bool OK() const { return m_ok; }

    // Shows the window through the modal runner; true (with the texts changed) when the user confirmed.
    static bool Ask(bool editing, QString& title, QString& note, QWidget* parent);

    QLineEdit* txtItemTitle = nullptr;
    QLineEdit* txtNote = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadResources();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();

    QLabel* lblTitle = nullptr;
    QLabel* lblNote = nullptr;
    bool m_editing = false;
    bool m_ok = false;
};

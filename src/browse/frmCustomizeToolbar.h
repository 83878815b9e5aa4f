#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>

class QListWidget;
class QPushButton;

// Lets the user choose which toolbar buttons show and in what order. The layout travels as text (saved as the
// options' "Toolbar" value): the buttons' indexes in order, separated by commas, a hidden button's led by "-",
// for example "2,3,-5,7".
class frmCustomizeToolbar : public QDialog
{
    Q_OBJECT

public:
    struct Entry
    {
        int Id = 0; // the button's index on the toolbar; never negative
        QString Caption;
        QIcon Icon;
        bool Visible = true;
    };

    // defaults: every button in its default place and state; layout: the saved layout to start from.
    frmCustomizeToolbar(const QList<Entry>& defaults, const QString& layout, QWidget* parent = nullptr);

    // The buttons as the dialog shows them now.
    QList<Entry> Entries() const;
    QString Layout() const { return EncodeLayout(Entries()); }

    static QString EncodeLayout(const QList<Entry>& entries);
    // The defaults arranged by a saved layout. Ids the defaults no longer have are dropped, and so are repeats;
    // buttons the layout does not know (added since it was saved) keep their default state and go right after the
    // button that precedes them by default. An empty or unreadable layout gives the defaults.
    static QList<Entry> ApplyLayout(const QList<Entry>& defaults, const QString& layout);

    // Shows the dialog modally (through the modal runner). When the user confirms, layout receives the new layout
    // and the answer is true; a cancel leaves layout as it was.
    static bool Customize(const QList<Entry>& defaults, QString& layout, QWidget* parent);

    QListWidget* lvButtons = nullptr;
    QPushButton* cmdMoveUp = nullptr;
    QPushButton* cmdMoveDown = nullptr;
    QPushButton* cmdRestoreDefaults = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void LoadResources();
    void Fill(const QList<Entry>& entries);
    void MoveCurrent(int step);
    void SetButtons();
    void cmdMoveUp_Click();
    void cmdMoveDown_Click();
    void cmdRestoreDefaults_Click();
    void cmdOK_Click();

    QList<Entry> m_defaults;
};

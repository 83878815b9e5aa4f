#pragma once

#include <QDialog>

class CDataProvider;
class CItemTextBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the item dialogs share: the call context (0 new, 1 save as, 2 edit), the OK flag, the name and description
// boxes, the read-only and update-notes boxes, OK, Cancel and Help, and the notes stamp. Each dialog opens with the
// focus in its name box, takes Enter as OK and Escape as Cancel, and comes back at the size it was left.
class CItemDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ContextNew = 0;
    static constexpr int ContextSaveAs = 1;
    static constexpr int ContextEdit = 2;

    int CallContext() const { return m_callContext; }
    // True when the dialog was closed with OK; false when it loads and after Cancel.
    bool OK() const { return m_ok; }
    int HelpTopic() const { return m_helpTopic; }

    // The name box as typed, blanks included.
    QString Title() const;
    QString Description() const;
    void SetDescription(const QString& description);
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);

    // The controls, for the window's own code and for scripts that drive the dialog.
    QLabel* lblName = nullptr;
    QLineEdit* txtName = nullptr;
    QLabel* lblDescription = nullptr;
    QLineEdit* txtDescription = nullptr;
    QCheckBox* chkReadOnly = nullptr;
    QCheckBox* chkUpdateNotes = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    // formName: the object name, under which the size is kept.
    CItemDialog(CDataProvider& provider, const QString& formName, QWidget* parent);
    ~CItemDialog() override;

    CDataProvider& Provider() const { return m_provider; }
    void SetCallContextValue(int context) { m_callContext = context; }
    void SetHelpTopic(int topic) { m_helpTopic = topic; }
    // Notes as they are to be stored: with the stamp line when the update box is checked.
    QString StampedNotes(const QString& notes) const;
    // Accepting sets OK and hides the dialog; the flow that showed it goes on.
    void Accept();
    // The name test every OK button starts with: false (after saying so) when the name is blank.
    bool NameGiven();
    // The buttons' row, for the dialog's layout.
    QLayout* ButtonRow();
    // Makes a notes or code box that switches the dialog's pages on Ctrl+Tab.
    CItemTextBox* MakeTextBox(const QString& name);

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    virtual void cmdOK_Click() = 0;
    void cmdHelp_Click();

    CDataProvider& m_provider;
    int m_callContext = ContextNew;
    int m_helpTopic = 0;
    bool m_ok = false;
    bool m_sized = false;
};

// The text of a name or description box can be as long as the library holds it.
void AllowLongText(QLineEdit* box);

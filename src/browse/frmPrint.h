#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class ucDetailPane;

// Asks what of the item on show to print: its code, notes and example, in as many copies as the printer set-up
// says. The three choices are remembered between runs.
class frmPrint : public QDialog
{
    Q_OBJECT

public:
    // Action values.
    static constexpr int ActionNone = 0;
    static constexpr int ActionPrint = 1;

    explicit frmPrint(QWidget* parent = nullptr);
    ~frmPrint() override;

    // Runs the dialog for the item on show in the pane and prints what the user chose as one job: code, notes and
    // example, in that order, once per copy. The main window's Print command and the tree's menu come here.
    static void PrintIt(ucDetailPane& pane, QWidget* parent = nullptr);

    int Action() const { return m_action; }
    bool Code() const;
    void SetCode(bool on);
    bool Notes() const;
    void SetNotes(bool on);
    bool Example() const;
    void SetExample(bool on);
    int Copies() const { return m_copies; }
    void SetCopies(int copies);
    // The item's title, shown above the choices.
    QString Title() const;
    void SetTitle(const QString& title);

    // True when at least one of the three is chosen.
    bool IsPrintEnabled() const;

    void done(int result) override;

    QCheckBox* chkCode = nullptr;
    QCheckBox* chkNotes = nullptr;
    QCheckBox* chkExample = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdSetup = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void LoadResources();
    void Form_Load();
    void Form_Unload();
    void chkInclude_Click();
    void cmdPrint_Click();
    void cmdSetup_Click();
    void cmdHelp_Click();
    void cmdCancel_Click();

    QLabel* lblTitle = nullptr;
    QGroupBox* fraInclude = nullptr;
    int m_action = ActionNone;
    int m_copies = 1;
    bool m_fUnloaded = false;
};

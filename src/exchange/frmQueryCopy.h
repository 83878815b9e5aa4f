#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Asks what to do when a procedure with dependencies is copied on its own.
class frmQueryCopy : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        ActionCopy = 1,
        ActionExport = 2,
        ActionCancel = 3
    };

    explicit frmQueryCopy(QWidget* parent = nullptr);
    ~frmQueryCopy() override;

    void SetProcedureName(const QString& title);
    // What the user chose; ActionCancel when the window was closed any other way.
    int Action() const { return m_action; }

    QLabel* lblProcedure = nullptr;
    QPushButton* cmdAction[3] = {};
    QPushButton* cmdHelp = nullptr;

    void cmdAction_Click(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_action = ActionCancel;
};

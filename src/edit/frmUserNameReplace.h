#pragma once

#include <QDialog>

class CDataProvider;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Reassigns everything the user library records under one user name (creator, last editor, bookmark owner) to
// another name. Several renames may follow one another; each refreshes the list.
class frmUserNameReplace : public QDialog
{
    Q_OBJECT

public:
    explicit frmUserNameReplace(CDataProvider& provider, QWidget* parent = nullptr);

    QLabel* lblBlurb = nullptr;
    QListWidget* lisCurrentUsers = nullptr;
    QLabel* lblNewUser = nullptr;
    QLineEdit* txtNewUser = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void LoadResources();
    void FillList();
    void EnableUpdate();
    void cmdUpdate_Click();

    CDataProvider& m_provider;
};

#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The first-run window: asks for the name stamped on the user's items.
class frmLogin : public QDialog
{
    Q_OBJECT

public:
    explicit frmLogin(QWidget* parent = nullptr);

    QString UserName() const;
    void SetUserName(const QString& name);

    // Offers the logon name and returns the name the user confirms (shown through the modal runner).
    static QString Ask(const QString& logonName);

    QLineEdit* txtUserName = nullptr;
    QPushButton* cmdContinue = nullptr;
    QPushButton* cmdHelp = nullptr;

private:
    void LoadResources();
    void cmdContinue_Click();
    void cmdHelp_Click();
    QLabel* lblIDBlurb = nullptr;
};

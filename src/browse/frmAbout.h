#pragma once

#include <QDialog>

class CDataProvider;
class QLabel;
class QPushButton;

// The About window: the product, the program's version, and the version and release date of the built-in library.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    // provider may be null (no library open): the library's lines are then left blank.
    explicit frmAbout(CDataProvider* provider, QWidget* parent = nullptr);

    // Shows the window modally (through the modal runner).
    static void Show(CDataProvider* provider, QWidget* parent);

    QLabel* lblProduct = nullptr;
    QLabel* lblVersionValue = nullptr;
    QLabel* lblDBVersionValue = nullptr;
    QLabel* lblDateValue = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    void LoadResources();
    void ShowVersions(CDataProvider* provider);
    void cmdOK_Click();

    QLabel* m_picPicture = nullptr;
    QLabel* m_lblVersion = nullptr;
    QLabel* m_lblDBVersion = nullptr;
    QLabel* m_lblDate = nullptr;
};

#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// Asks before importing code that carries more than code (form data, class attributes). Closing it stores whether
// to ask again next time.
class frmImportWarning : public QDialog
{
    Q_OBJECT

public:
    explicit frmImportWarning(QWidget* parent = nullptr);

    bool OK() const { return m_ok; }

    QLabel* lblWarning = nullptr;
    QCheckBox* chkDontShow = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

    static constexpr int HelpTopic = 100;

public Q_SLOTS:
    void done(int result) override;

private:
    bool m_ok = false;
};

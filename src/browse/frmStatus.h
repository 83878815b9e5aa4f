#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;

// A small modeless progress window: a message above a progress bar. It centres itself on its owner's window (or on
// the screen when the owner is not shown) as soon as it is made.
class frmStatus : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Message READ Message WRITE SetMessage)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Value READ Value WRITE SetValue)

public:
    explicit frmStatus(QWidget* parent = nullptr);
    ~frmStatus() override;
    frmStatus(const frmStatus&) = delete;
    frmStatus& operator=(const frmStatus&) = delete;

    QString Message() const;
    void SetMessage(const QString& message);
    int Min() const;
    void SetMin(int value);
    int Max() const;
    void SetMax(int value);
    int Value() const;
    void SetValue(int value);

private:
    void LoadResources();
    void CenterForm();

    QLabel* lblMessage = nullptr;
    QProgressBar* prgStatus = nullptr;
};

#pragma once

#include <QPixmap>
#include <QWidget>

// The window shown while the libraries open.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget* parent = nullptr);
    // Our own picture: drawn, so that it is sharp at any scale.
    static QPixmap Picture(const QString& productName, const QString& version);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

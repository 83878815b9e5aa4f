#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QWidget>

class QPainter;

// The window shown while the libraries open.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget* parent = nullptr);
    // Our own picture: drawn, so that it is sharp at any scale.
    static QPixmap Picture(const QString& productName, const QString& version);
    static void Paint(QPainter& painter, const QString& productName, const QString& version);
    // The picture drawn for this product name when the program was built; null when the program holds none.
    static QImage Prebuilt(const QString& productName);
    static constexpr QSize PictureSize{460, 260};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_productName;
};

#pragma once

#include <QProxyStyle>

// The program's style: the platform's own, with the few standard pictures that the main window shows at start drawn
// by us. Qt keeps those as picture files, and reading the first picture file makes it try every image format plugin
// it has, which costs a start more than all the rest of its pictures.
class CQuarryStyle : public QProxyStyle
{
    Q_OBJECT

public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

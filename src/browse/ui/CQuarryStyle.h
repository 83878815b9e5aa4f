#pragma once

#include <QProxyStyle>

// The program's style: the platform's own, with the few standard pictures that the main window shows at start drawn
// by us. Qt keeps those as picture files, and reading the first picture file makes it try every image format plugin
// it has, which costs a start more than all the rest of its pictures. List headers measure their captions in the
// face they are drawn in (Qt measures in bold, for a highlighted section, which ours never are; the measuring alone
// loaded a bold face of the list's font while the main window was built).
class CQuarryStyle : public QProxyStyle
{
    Q_OBJECT

public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
};

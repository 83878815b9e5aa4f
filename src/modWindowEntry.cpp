// The entry of the window part (libquarry_window.so), which the program loads when it is started without a command.
#include "browse/ui/CQuarryStyle.h"
#include "modMain.h"

#include <QApplication>

extern "C" __attribute__((visibility("default"))) int quarry_window_main(int argc, char** argv)
{
    modMain::PrepareAside();
    QApplication app(argc, argv);
    modMain::ApplicationMade();
    QApplication::setStyle(new CQuarryStyle);
    return modMain::Main();
}

#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The pictures of the main window's toolbar and menus. Drawn like the tree's pictures (same grid, same palette;
// the item commands even reuse the tree's own drawings) so that the two sets look like one family, and so that
// they stay sharp at every size: each icon holds drawings at 16, 24, 32 and 48 pixels.
//
// Names: "Back", "Forward", "Refresh", "Expand", "CollapseAll", "AdlarCode", "UserCode", "BothCode", "Search",
// "Copy", "Export", "SaveAs", "NewCategory", "NewClassModule", "NewProcMember", "Delete", "EditCategory",
// "EditClassModule", "EditProcMember", "NewBookmark", "EditBookmark", "DeleteBookmark", "Print", "Help".
// Every name, in the order above.
QStringList ToolbarIconNames();
// The icon of a name, made once and shared; a null icon for an unknown name.
QIcon ToolbarIcon(const QString& name);
// One drawing of a name at size x size pixels; a null pixmap for an unknown name.
QPixmap DrawToolbarIcon(const QString& name, int size);

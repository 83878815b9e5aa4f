#pragma once

#include <QString>

// Where an installed program finds what it ships and keeps what each user makes. Installed, the program lies in
// PREFIX/bin and its shipped files in PREFIX/share/quarry, which belong to root; each user's own files go to the
// user's data folder. Run from the build folder there is no such share folder, and nothing changes.
namespace modInstallPaths
{
// PREFIX/share/quarry/ for a program in PREFIX/bin (any folder name): the folder beside the program's own, ending in
// a separator. Whether the program is installed is for the caller to tell by what lies there.
QString SharedDataFolder(const QString& programFolder);
// The user's own folder for Quarry: $XDG_DATA_HOME/Quarry/, by default ~/.local/share/Quarry/, ending in a separator.
QString UserDataFolder();
} // namespace modInstallPaths

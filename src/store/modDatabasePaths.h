#pragma once

#include <QString>

// Where the two library files lie: folders kept in the machine settings under "...\Database" ("ICPath", "UCPath"),
// each ending in a path separator. When the settings name no folder, an installed program (see IsInstalledProgram)
// reads its built-in library from PREFIX/share/quarry and keeps the user library in the user's data folder; any other
// leaves the bare file name, found in the current folder. The user library's setting may instead hold a postgresql://
// connection string (never with a password in it: the server's own means of login apply), which is then its path.
extern const QString ICDBFileName;      // "qrryic60.mdb"
extern const QString UCDBFileName;      // "qrryuc50.mdb"
extern const QString WorkgroupFileName; // "qrrysys.mdw"

QString GetICDBPath();
QString GetICDBFolder();
QString GetUCDBPath();
QString GetUCDBFolder();
// True when the settings name the folder of the user library.
bool HasUCDBPathSetting();
void SetICDBPath(const QString& folder);
void SetUCDBPath(const QString& folder);
// The program's folder, ending in a separator.
QString GetAppPath();
// Installed: the built-in library lies in the shared data folder beside the program's folder (PREFIX/share/quarry
// beside PREFIX/bin). The build folder has no such folder beside it, and is not.
bool IsInstalledProgram(const QString& programFolder);
// The folders taken when the settings name none, for a program in programFolder ("" for the current folder).
QString DefaultICDBFolder(const QString& programFolder);
QString DefaultUCDBFolder(const QString& programFolder);
// A folder as stored: with its trailing separator.
QString WithTrailingSeparator(const QString& folder);

// The user library a location names: the library file in a folder, or the library a connection string names.
QString UserLibraryIn(const QString& location);
// A location as typed (a folder, or a connection string) in the form kept in the settings; a password in a
// connection string is dropped, never stored.
QString UserLocationSetting(const QString& typed);
// The user library as shown to the user: a file's full path, or the database and the server it is on.
QString UserLibraryShown(const QString& path);
// The built-in library's password: a machine setting whose default is the shipped value. Never logged or shown.
QString GetICDBPassword();

#pragma once

#include <QString>

// Where the two library files lie: folders kept in the machine settings under "...\Database" ("ICPath", "UCPath"),
// each ending in a path separator. An absent value leaves the bare file name, found in the current folder.
extern const QString ICDBFileName;  // "qrryic60.mdb"
extern const QString UCDBFileName;  // "qrryuc50.mdb"
extern const QString WorkgroupFileName;  // "qrrysys.mdw"

QString GetICDBPath();
QString GetICDBFolder();
QString GetUCDBPath();
QString GetUCDBFolder();
void SetICDBPath(const QString& folder);
void SetUCDBPath(const QString& folder);
// The program's folder, ending in a separator.
QString GetAppPath();
// A folder as stored: with its trailing separator.
QString WithTrailingSeparator(const QString& folder);
// The built-in library's password: a machine setting whose default is the shipped value. Never logged or shown.
QString GetICDBPassword();

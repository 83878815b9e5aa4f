#pragma once

#include <QString>

class Database;

// Creates every table and index of a library file. Both libraries share one schema; the built-in file alone fills
// the reserved words and the version record, the user file alone keeps bookmarks.
void CreateLibrarySchema(Database& db);
// Brings a library made by an earlier build up to the current schema: the indexes added since. Cheap when they are
// there already. Only for a file open for writing.
void UpdateLibrarySchema(Database& db);
// True when the open file has the tables of a library.
bool IsLibrarySchema(const Database& db);

// A new user of an installed program gets an empty user library without being asked: made beside path under another
// name and then given its name, so that a half-made file is never found there, and never in place of a file that is
// there already (which is left as it is). A postgresql:// path names a database on a server that the server's
// administrator made: its tables are made there on first use. Returns false when it could not be made; the open that follows says why.
bool CreateUserLibraryIfMissing(const QString& path);
// The same for a library on a server: its tables are made once, whoever starts first.
bool CreateServerLibraryIfMissing(const QString& url);
// The same for the user library the settings name, when the program is installed and the user has chosen no folder.
void CreateUserLibraryOfNewUser();

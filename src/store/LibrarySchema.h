#pragma once

class Database;

// Creates every table and index of a library file. Both libraries share one schema; the built-in file alone fills
// the reserved words and the version record, the user file alone keeps bookmarks.
void CreateLibrarySchema(Database& db);
// True when the open file has the tables of a library.
bool IsLibrarySchema(const Database& db);

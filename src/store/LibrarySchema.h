#pragma once

class Database;

// Creates every table and index of a library file. Both libraries share one schema; the built-in file alone fills
// the reserved words and the version record, the user file alone keeps bookmarks.
void CreateLibrarySchema(Database& db);
// Brings a library made by an earlier build up to the current schema: the indexes added since. Cheap when they are
// there already. Only for a file open for writing.
void UpdateLibrarySchema(Database& db);
// True when the open file has the tables of a library.
bool IsLibrarySchema(const Database& db);

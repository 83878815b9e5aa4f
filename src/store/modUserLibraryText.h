#pragma once

#include <QString>

class CDataProvider;

// What the user is told when the user library cannot be changed: the reason, the file, and what can still be done.
// The window and the command line say it alike.
QString UserLibraryReadOnlyMessage(const CDataProvider& provider);

#pragma once

#include "cli/CCommandLine.h"

// The commands of the command line. Each reads the libraries through the same store, class view, search and code
// assembly as the window, and returns its exit status or throws CCommandLine::Failure.
namespace modCliCommands
{
int List(CCommandLine& cli, const CCommandLine::Arguments& args);
int Show(CCommandLine& cli, const CCommandLine::Arguments& args);
int Search(CCommandLine& cli, const CCommandLine::Arguments& args);
int Export(CCommandLine& cli, const CCommandLine::Arguments& args);
int Import(CCommandLine& cli, const CCommandLine::Arguments& args);
int Check(CCommandLine& cli, const CCommandLine::Arguments& args);
int CopyLibrary(CCommandLine& cli, const CCommandLine::Arguments& args);

// "built-in", "user" or "both" as a view filter (0, 1, 2); without the option, the view of the options.
int ViewFilter(const CCommandLine::Arguments& args);
// The name of an item type as the command line prints it ("Declarations" for a declarations section).
QString TypeName(int type, bool declaration);
} // namespace modCliCommands

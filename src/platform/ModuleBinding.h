#pragma once

#include <string>

// How the program binds the window part it loads. Loading it resolves several thousand names (the widgets library
// and the window part itself ask for the names of the libraries below them); by default each is looked for through
// every library the program was started with, some fifty, before the window part's own. Searched first, its own
// libraries answer nearly every name at once. The answers are the same, unless something was put in front of every
// library on purpose: a preloaded or audit library, or a memory allocator of the program itself. Then the window
// part is bound the ordinary way, so that those definitions hold for it too.
namespace ModuleBinding
{
// What the process was started with, as far as the choice goes.
struct Start
{
    std::string preload;       // LD_PRELOAD
    std::string audit;         // LD_AUDIT
    std::string systemPreload; // the text of /etc/ld.so.preload, empty when there is none
    bool allocatorReplaced = false;
};

// True when the window part may search its own libraries first.
bool OwnLibrariesFirst(const Start& start);

// This process's start.
Start ThisProcess();

// The flags to load the window part with: always bound at once and kept to itself.
int WindowPartFlags();
} // namespace ModuleBinding

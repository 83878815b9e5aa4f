/*
 * Tests ModuleBinding::OwnLibrariesFirst over a table of process starts, and
 * ModuleBinding::ThisProcess on the running process. Own libraries come first only when no
 * preloaded, audit or system-wide preloaded library is named and the allocator is not replaced.
 * Lists holding only blanks, colons or newlines count as empty.
 */
#include "platform/ModuleBinding.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(ModuleBinding, OwnLibrariesComeFirstOnlyWhenNothingWasPutInFrontOfEveryLibrary)
{
    struct Case
    {
        const char* what;
        ModuleBinding::Start start;
        bool ownFirst;
    };
    // As the case names show, the initialisers fill the preload list, the audit list, the
    // system-wide preload text and then whether the allocator is replaced.
    const Case cases[] = {
        {"a plain start", {}, true},
        {"an empty preload list", {"", "", "", false}, true},
        {"a preload list of separators only", {" : ", "", "\n", false}, true},
        {"a preloaded library", {"/usr/lib/libjemalloc.so.2", "", "", false}, false},
        {"a second preloaded library after a colon", {":/opt/hook.so", "", "", false}, false},
        {"an audit library", {"", "/opt/audit.so", "", false}, false},
        {"a library preloaded for the whole system", {"", "", "/usr/lib/libhook.so\n", false}, false},
        {"an allocator of the program's own", {"", "", "", true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ModuleBinding::OwnLibrariesFirst(c.start), c.ownFirst);
    }
}

TEST(ModuleBinding, ThisProcessReadsItsPreloadListAndAllocator)
{
    const char* earlier = std::getenv("LD_PRELOAD");
    const std::string kept = earlier ? earlier : "";
    ::setenv("LD_PRELOAD", "/opt/hook.so", 1);
    const ModuleBinding::Start start = ModuleBinding::ThisProcess();
    if (earlier)
        ::setenv("LD_PRELOAD", kept.c_str(), 1);
    else
        ::unsetenv("LD_PRELOAD");
    EXPECT_EQ(start.preload, "/opt/hook.so");
    EXPECT_FALSE(ModuleBinding::OwnLibrariesFirst(start));
    // The tests run on the C library's own allocator (a sanitizer's or a preloaded one would be told here).
    if (!earlier) {
        EXPECT_FALSE(start.allocatorReplaced);
    }
}

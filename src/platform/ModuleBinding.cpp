#include "platform/ModuleBinding.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace
{
// The loader reads these lists as names separated by blanks or colons; only blanks and colons name nothing.
bool NamesSomething(const std::string& list)
{
    return list.find_first_not_of(" \t\n\r:") != std::string::npos;
}

std::string FileText(const char* path)
{
    std::string text;
    if (FILE* file = std::fopen(path, "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

// Whether the allocator every library is bound to is another than the C library's own (a sanitizer, or one linked
// into the program).
bool AllocatorReplaced()
{
    void* libc = ::dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!libc)
        return true;
    const bool replaced = ::dlsym(RTLD_DEFAULT, "malloc") != ::dlsym(libc, "malloc") ||
                          ::dlsym(RTLD_DEFAULT, "free") != ::dlsym(libc, "free");
    ::dlclose(libc);
    return replaced;
}

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}
} // namespace

bool ModuleBinding::OwnLibrariesFirst(const Start& start)
{
    return !NamesSomething(start.preload) && !NamesSomething(start.audit) && !NamesSomething(start.systemPreload) &&
           !start.allocatorReplaced;
}

ModuleBinding::Start ModuleBinding::ThisProcess()
{
    Start start;
    start.preload = Variable("LD_PRELOAD");
    start.audit = Variable("LD_AUDIT");
    start.systemPreload = FileText("/etc/ld.so.preload");
    start.allocatorReplaced = AllocatorReplaced();
    return start;
}

int ModuleBinding::WindowPartFlags()
{
    int flags = RTLD_NOW | RTLD_LOCAL;
    if (OwnLibrariesFirst(ThisProcess()))
        flags |= RTLD_DEEPBIND;
    return flags;
}

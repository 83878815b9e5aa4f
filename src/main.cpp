// The program: a command given on the command line runs here, without a window and without loading anything of the
// widgets; otherwise the window part is loaded and given every argument as it came.
#include "cli/CCommandLine.h"
#include "platform/Memory.h"
#include "platform/ModuleBinding.h"

#include <QByteArray>
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace
{
// The folder of this executable, with a trailing slash; empty when the system does not say.
std::string ExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return std::string();
    const std::string full(path, std::size_t(n));
    const std::size_t slash = full.rfind('/');
    return slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
}

constexpr std::size_t StartHeapBytes = 3 << 20;

int RunWindow(int argc, char** argv)
{
    // Loading the window part and building the window fill about this much fresh heap: made ready in one step, it
    // costs a small part of what touching each page for the first time does.
    Memory::ReadyHeap(StartHeapBytes);
    const std::string folder = ExecutableFolder();
    // Beside the program in a build; once installed, where the install put it (lib/quarry/ beside bin/).
#ifdef QUARRY_MODULES_FROM_BIN
    const std::string installed = QUARRY_MODULES_FROM_BIN;
#else
    const std::string installed = "../lib/quarry";
#endif
    const std::string places[] = {folder + "libquarry_window.so", folder + installed + "/libquarry_window.so"};
    std::string failures;
    const int flags = ModuleBinding::WindowPartFlags();
    for (const std::string& place : places) {
        if (::access(place.c_str(), F_OK) != 0) {
            failures += "\n  " + place + ": not there";
            continue;
        }
        void* module = ::dlopen(place.c_str(), flags);
        if (!module) {
            const char* why = ::dlerror();
            failures += "\n  " + place + ": " + (why ? why : "cannot be loaded");
            continue;
        }
        using Entry = int (*)(int, char**);
        auto entry = reinterpret_cast<Entry>(::dlsym(module, "quarry_window_main"));
        if (!entry) {
            failures += "\n  " + place + ": has no entry quarry_window_main";
            continue;
        }
        // The module stays loaded until the process ends: objects of it may be destroyed at exit.
        return entry(argc, argv);
    }
    std::fprintf(stderr, "quarry: the window part cannot be loaded:%s\nCommands still work: quarry --help\n",
                 failures.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && CCommandLine::IsCommandLine(argv[1]))
        return CCommandLine::Main(argc, argv);
    return RunWindow(argc, argv);
}

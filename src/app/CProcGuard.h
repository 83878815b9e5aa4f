#pragma once

#include <QStringList>
#include <exception>

// Registers a procedure on the error handler's stack for the length of a scope. A normal exit pops the name, and
// with it any name a caught error left above it; leaving by an exception keeps it, so that the error log shows the
// chain that failed.
class CProcGuard
{
public:
    explicit CProcGuard(const char* qualifiedName);
    ~CProcGuard();
    CProcGuard(const CProcGuard&) = delete;
    CProcGuard& operator=(const CProcGuard&) = delete;

    // The procedures running now, outermost first: an error records them where it arises.
    static QStringList LiveChain();

private:
    int m_uncaught;
    bool m_registered;
};

#define QUARRY_PROC_CAT2(a, b) a##b
#define QUARRY_PROC_CAT(a, b) QUARRY_PROC_CAT2(a, b)
// Use at the top of every procedure: QUARRY_PROC("ucItems.AddItem");
#define QUARRY_PROC(name) CProcGuard QUARRY_PROC_CAT(procGuard_, __LINE__)(name)

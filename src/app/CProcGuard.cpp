#include "app/CProcGuard.h"

#include "app/CErrHandler.h"

namespace
{
// Guards alive right now. Names that an exception left on the stack (for the log) sit above this count; once the
// error was handled or expected and caught, the next procedure entered or left clears them.
int g_live = 0;
} // namespace

CProcGuard::CProcGuard(const char* qualifiedName) : m_uncaught(std::uncaught_exceptions())
{
    CErrHandler& handler = CErrHandler::Instance();
    // While an error is handled the stack is the chain that failed: what the handler and its window run stays off it.
    m_registered = !handler.Handling();
    if (!m_registered)
        return;
    if (handler.Depth() > g_live)
        handler.UnwindTo(g_live);
    ++g_live;
    handler.Push(QString::fromLatin1(qualifiedName));
}

CProcGuard::~CProcGuard()
{
    if (!m_registered)
        return;
    --g_live;
    if (std::uncaught_exceptions() == m_uncaught)
        CErrHandler::Instance().UnwindTo(g_live);
}

QStringList CProcGuard::LiveChain()
{
    return CErrHandler::Instance().Chain(g_live);
}

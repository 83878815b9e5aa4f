#include "app/CProcGuard.h"

#include "app/CErrHandler.h"

namespace
{
// Guards alive right now. Names that an exception left on the stack (for the log) sit above this count; once the
// error was handled or expected and caught, the next procedure entered clears them.
int g_live = 0;
} // namespace

CProcGuard::CProcGuard(const char* qualifiedName) : m_uncaught(std::uncaught_exceptions())
{
    CErrHandler& handler = CErrHandler::Instance();
    if (handler.Depth() > g_live && !handler.Handling())
        handler.UnwindTo(g_live);
    ++g_live;
    handler.Push(QString::fromLatin1(qualifiedName));
}

CProcGuard::~CProcGuard()
{
    --g_live;
    if (std::uncaught_exceptions() == m_uncaught)
        CErrHandler::Instance().Pop();
}

#include "app/CProcGuard.h"

#include "app/CErrHandler.h"

CProcGuard::CProcGuard(const char* qualifiedName) : m_uncaught(std::uncaught_exceptions())
{
    CErrHandler::Instance().Push(QString::fromLatin1(qualifiedName));
}

CProcGuard::~CProcGuard()
{
    if (std::uncaught_exceptions() == m_uncaught)
        CErrHandler::Instance().Pop();
}

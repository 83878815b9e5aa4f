#pragma once

#include <QString>

// How to reach the maker: the error log, the error window and the Help menu all read these, so a change of
// address is made here and nowhere else.
namespace AdlarContact {
inline QString CompanyName()
{
    return QStringLiteral("Adlar Software");
}

inline QString SupportMail()
{
    return QStringLiteral("support@adlar.example");
}

// The maker's web site; pages are paths below it.
inline QString WebSite()
{
    return QStringLiteral("https://www.adlar.example");
}

inline QString SupportUrl()
{
    return WebSite() + QStringLiteral("/support");
}
} // namespace AdlarContact

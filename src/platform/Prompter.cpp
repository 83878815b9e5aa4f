/*
 * Holds two unowned prompter pointers. Current prefers the installed one, falls back to the
 * default, and throws InvalidArgument when neither is set.
 */
#include "platform/Prompter.h"

#include "app/CQuarryError.h"

namespace
{
Prompter* g_installed = nullptr;
Prompter* g_default = nullptr;
} // namespace

Prompter& Prompter::Current()
{
    if (g_installed)
        return *g_installed;
    if (g_default)
        return *g_default;
    throw CQuarryError(QuarryErr::InvalidArgument, QStringLiteral("Prompter.Current"),
                       QStringLiteral("No prompter is installed"));
}

void Prompter::Install(Prompter* p)
{
    g_installed = p;
}

void Prompter::SetDefault(Prompter* p)
{
    g_default = p;
}

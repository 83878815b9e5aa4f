/*
 * Keeps one process-wide table from lower-cased identifier to factory, created on first use.
 * Register fills or clears entries, and CreateObject looks one up and calls it.
 */
#include "platform/Components.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"

#include <QHash>

namespace
{
QHash<QString, Components::Factory>& Registry()
{
    static QHash<QString, Components::Factory> registry;
    return registry;
}
} // namespace

void Components::Register(const QString& progId, Factory factory)
{
    QUARRY_PROC("Components.Register");
    // Lower-casing makes "Qrry.Connect" and "qrry.connect" the same key.
    if (factory)
        Registry().insert(progId.toLower(), std::move(factory));
    else
        Registry().remove(progId.toLower());
}

bool Components::IsRegistered(const QString& progId)
{
    return Registry().contains(progId.toLower());
}

std::unique_ptr<ComponentObject> Components::CreateObject(const QString& progId)
{
    QUARRY_PROC("Components.CreateObject");
    const auto it = Registry().constFind(progId.toLower());
    // A found but empty factory is refused like a missing one, never called.
    if (it == Registry().constEnd() || !*it)
        throw CQuarryError(
            CannotCreateObject, QStringLiteral("Components"),
            QStringLiteral("Component can't create object: nothing is registered as \"%1\".").arg(progId));
    return (*it)();
}

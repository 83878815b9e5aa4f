#pragma once

#include <QString>
#include <functional>
#include <memory>

// An object created by its programmatic identifier ("qrry.Connect"), the way the host creates an add-in and the
// import creates its code parser.
class ComponentObject
{
public:
    virtual ~ComponentObject() = default;
};

// The registry of factories by programmatic identifier; letter case is ignored.
namespace Components
{
constexpr long CannotCreateObject = 429;

using Factory = std::function<std::unique_ptr<ComponentObject>()>;
// Registers (or replaces) the factory of an identifier; an empty factory removes it.
void Register(const QString& progId, Factory factory);
bool IsRegistered(const QString& progId);
// A new object; throws CQuarryError CannotCreateObject when nothing is registered under the identifier.
std::unique_ptr<ComponentObject> CreateObject(const QString& progId);

// A new object of the expected class; nullptr when the identifier makes an object of another class.
template <class T> std::unique_ptr<T> CreateObjectAs(const QString& progId)
{
    std::unique_ptr<ComponentObject> object = CreateObject(progId);
    if (auto* typed = dynamic_cast<T*>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    return nullptr;
}
} // namespace Components

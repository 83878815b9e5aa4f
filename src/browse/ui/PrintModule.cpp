#include "browse/ui/PrintModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <mutex>

namespace
{
using Entry = const QuarryPrintModule* (*)();
constexpr const char* EntryName = "quarry_print_module";

// The folder of the file this code was loaded from (the window part, or a program built with it), with a slash.
QString OwnFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QLatin1Char('/');
}
} // namespace

namespace PrintModule
{
const char* const FileName = "libquarry_print.so";

const QuarryPrintModule* LoadFrom(const QString& folder, QString* why)
{
    const QString path = QDir(folder).absoluteFilePath(QString::fromLatin1(FileName));
    // Loaded for good: the printer it makes lives until the application ends.
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (why) {
            const char* reason = ::dlerror();
            *why = reason ? QString::fromLocal8Bit(reason) : path + QStringLiteral(": cannot be loaded");
        }
        return nullptr;
    }
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, EntryName));
    if (!entry) {
        if (why)
            *why = path + QStringLiteral(": has no entry ") + QString::fromLatin1(EntryName);
        return nullptr;
    }
    return entry();
}

const QuarryPrintModule* Get(QString* why)
{
    static std::mutex lock;
    static const QuarryPrintModule* module = nullptr;
    const std::lock_guard<std::mutex> held(lock);
    if (module)
        return module;
    if (const auto linked = reinterpret_cast<Entry>(::dlsym(RTLD_DEFAULT, EntryName)))
        module = linked();
    else
        module = LoadFrom(OwnFolder(), why);
    return module;
}
} // namespace PrintModule

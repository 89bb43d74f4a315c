#include "platform/services.h"

#include "platform/errors.h"
#include "platform/privatefile.h"

#include <dlfcn.h>

namespace services {
namespace {

// Found in the package's private library folder.
constexpr const char* kModuleFile = "libtervane-services.so";

Module& load() {
    void* handle = dlopen(privateFilePath(kModuleFile).value_or(kModuleFile).constData(),
                          RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw TervaneError(QStringLiteral("The module \"%1\" cannot be loaded: %2")
                               .arg(QLatin1String(kModuleFile), QString::fromLocal8Bit(dlerror())));
    using Entry = Module* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, TERVANE_SERVICES_ENTRY));
    if (!entry)
        throw TervaneError(QStringLiteral("The module \"%1\" is of another version of Tervane.")
                               .arg(QLatin1String(kModuleFile)));
    return *entry();
}

} // namespace

Module& module() {
    // A failed load throws and is tried again at the next call.
    static Module& loaded = load();
    return loaded;
}

} // namespace services

/*
 * Loads the services library on first demand and hands out the one Module object that lives in it.
 * module() calls load(), which finds the file, opens it and asks its entry function for the
 * object; a missing file, a failed open or a missing entry point becomes a TervaneError.
 */
#include "platform/services.h"

#include "platform/errors.h"
#include "platform/privatefile.h"

#include <dlfcn.h>

namespace services {
namespace {

// Found in the package's private library folder.
constexpr const char* kModuleFile = "libtervane-services.so";

QString cannotLoad(const QString& reason) {
    return QStringLiteral("The module \"%1\" cannot be loaded: %2")
        .arg(QLatin1String(kModuleFile), reason);
}

Module& load() {
    const std::optional<QByteArray> path = privateFilePath(kModuleFile);
    if (!path)
        throw TervaneError(cannotLoad(QStringLiteral("it is in no folder of the library path")));
    // RTLD_NOW resolves the symbols here, so an unresolved one fails as a reported error instead
    // of during a later call.
    void* handle = dlopen(path->constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw TervaneError(cannotLoad(QString::fromLocal8Bit(dlerror())));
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

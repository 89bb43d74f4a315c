#include "platform/services.h"

#include "platform/errors.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include <dlfcn.h>
#include <unistd.h>

namespace services {
namespace {

// Found on the program's library search path (its RUNPATH): the build's library folder, or
// the package's private one.
constexpr const char* kModuleFile = "libtervane-services.so";

// The module's path in the first folder of the program's library search path that holds
// it. Looked up here rather than left to dlopen: a sanitizer's dlopen searches its own
// paths, not the program's. Only absolute folders count: an empty or relative one (from
// LD_LIBRARY_PATH, say) names the current folder, where anyone may have put a library.
std::optional<QByteArray> modulePath() {
    void* program = dlopen(nullptr, RTLD_LAZY);
    Dl_serinfo size{};
    if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return std::nullopt;
    const std::unique_ptr<Dl_serinfo, void (*)(void*)> paths(
        static_cast<Dl_serinfo*>(std::malloc(size.dls_size)), std::free);
    if (!paths)
        return std::nullopt;
    *paths = size;
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, paths.get()) != 0 ||
        dlinfo(program, RTLD_DI_SERINFO, paths.get()) != 0)
        return std::nullopt;
    for (unsigned i = 0; i < paths->dls_cnt; ++i) {
        const QByteArray folder(paths->dls_serpath[i].dls_name);
        if (!folder.startsWith('/'))
            continue;
        const QByteArray path = folder + '/' + kModuleFile;
        if (access(path.constData(), F_OK) == 0)
            return path;
    }
    return std::nullopt;
}

QString cannotLoad(const QString& reason) {
    return QStringLiteral("The module \"%1\" cannot be loaded: %2")
        .arg(QLatin1String(kModuleFile), reason);
}

Module& load() {
    const std::optional<QByteArray> path = modulePath();
    if (!path)
        throw TervaneError(cannotLoad(QStringLiteral("it is in no folder of the library path")));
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

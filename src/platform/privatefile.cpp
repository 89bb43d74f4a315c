#include "platform/privatefile.h"

#include <cstdlib>
#include <memory>

#include <dlfcn.h>
#include <unistd.h>

// Looked up here rather than left to dlopen or exec: a sanitizer's dlopen searches its own
// paths, not the program's, and a program is not on the library path at all.
std::optional<QByteArray> privateFilePath(const char* name) {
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
        const char* folder = paths->dls_serpath[i].dls_name;
        if (folder[0] != '/')
            continue;
        const QByteArray path = QByteArray(folder) + '/' + name;
        if (access(path.constData(), F_OK) == 0)
            return path;
    }
    return std::nullopt;
}

/*
 * Reads standard input straight from its descriptor, with no buffer of its own that could hold
 * bytes back from a notifier's view.
 */
#include "platform/standardinput.h"

#include <cerrno>
#include <unistd.h>

namespace standardinput {

int descriptor() {
    return STDIN_FILENO;
}

std::optional<QByteArray> readSome() {
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
        return QByteArray();
    if (got <= 0)
        return std::nullopt;
    return QByteArray(buffer, got);
}

} // namespace standardinput

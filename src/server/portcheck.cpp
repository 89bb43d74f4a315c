/*
 * Tests a UDP port by binding a short-lived socket to the addresses the host text stands for, one
 * after another. The first bind that fails with EADDRINUSE gives the message, while other failures
 * count as no problem. Nothing stays bound afterwards, so the answer holds only for the moment of
 * the call.
 */
#include "server/portcheck.h"

#include <QCoreApplication>

#include <cerrno>
#include <memory>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct AddrInfoFree {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

} // namespace

std::optional<QString> udpPortProblem(const QString& address, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    // The numeric flags rule out name lookups, so a host name fails at once instead of waiting for
    // DNS. With a null host, AI_PASSIVE yields the wildcard addresses.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray host = address.trimmed().toLatin1();
    const QByteArray service = QByteArray::number(port);
    if (getaddrinfo(host.isEmpty() ? nullptr : host.constData(), service.constData(), &hints,
                    &found) != 0)
        return std::nullopt;
    const std::unique_ptr<addrinfo, AddrInfoFree> list(found);
    for (const addrinfo* each = found; each; each = each->ai_next) {
        const int probe = socket(each->ai_family, each->ai_socktype | SOCK_CLOEXEC, 0);
        if (probe < 0)
            continue;
        // errno is read before close(), which may change it.
        const bool taken = bind(probe, each->ai_addr, each->ai_addrlen) != 0 && errno == EADDRINUSE;
        close(probe);
        if (taken) {
            const QString where = host.isEmpty()
                                      ? QCoreApplication::translate("PortCheck", "any address")
                                      : address.trimmed();
            return QCoreApplication::translate(
                       "PortCheck", "UDP port %1 is already in use on %2: another server "
                                    "is running there. Stop it or choose another port.")
                .arg(port)
                .arg(where);
        }
    }
    return std::nullopt;
}

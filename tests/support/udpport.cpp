/*
 * Binds a loopback UDP socket to port 0, so the kernel picks a free one, and keeps it bound for
 * the object's life; if a step fails, port() stays 0.
 */
#include "support/udpport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

HeldUdpPort::HeldUdpPort() : m_fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        m_port = ntohs(address.sin_port);
}

HeldUdpPort::~HeldUdpPort() {
    if (m_fd >= 0)
        close(m_fd);
}

int freeUdpPort() {
    // The temporary closes its socket here, so the port is free again when the caller gets it.
    return HeldUdpPort().port();
}

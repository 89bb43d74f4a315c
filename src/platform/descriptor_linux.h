#pragma once

#include <QString>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace textfile {

// Owns a file descriptor; close() reports what a deferred write may still fail with.
class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // 0, or the error number.
    int close() {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int m_fd;
};

// The system's words for an error number.
inline QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace textfile

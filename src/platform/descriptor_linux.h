#pragma once

#include <cerrno>
#include <unistd.h>
#include <utility>

// Owns a file descriptor: closed when it goes, unless taken first.
struct Fd {
    int fd = -1;

    Fd() = default;
    explicit Fd(int descriptor) : fd(descriptor) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    bool isOpen() const { return fd >= 0; }
    int take() { return std::exchange(fd, -1); }
    // 0, or the error number: what a deferred write may still fail with shows only here.
    int close() { return ::close(take()) == 0 ? 0 : errno; }
};

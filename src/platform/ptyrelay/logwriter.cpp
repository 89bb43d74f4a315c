#include "logwriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

LogWriter::LogWriter(std::string path, long long limit, int echo)
    : m_path(std::move(path)), m_limit(std::clamp(limit, 1LL, kDefaultLimit)), m_echo(echo) {
    if (m_echo >= 0)
        fcntl(m_echo, F_SETFD, FD_CLOEXEC);
    struct stat info {};
    if (!m_path.empty() && fstat(STDOUT_FILENO, &info) == 0)
        m_size = info.st_size;
}

void LogWriter::write(const char* data, size_t size) {
    if (m_echo >= 0)
        echo(m_marker.take(std::string_view(data, size)));
    log(data, size);
}

void LogWriter::finish() {
    if (m_echo >= 0)
        echo(m_marker.finish());
}

void LogWriter::echo(std::string_view text) {
    while (m_echo >= 0 && !text.empty()) {
        const ssize_t written = ::write(m_echo, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            ::close(m_echo);
            m_echo = -1;
            return;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
}

void LogWriter::note(const std::string& text) {
    const std::string line = "-- tervane-pty: " + text + "\n";
    write(line.data(), line.size());
}

void LogWriter::log(const char* data, size_t size) {
    if (m_lost > 0) {
        // On a line of its own, also after a line that was cut.
        const std::string said =
            std::string(m_lineOpen ? "\n" : "") + "-- tervane-pty: " + std::to_string(m_lost) +
            " bytes of output could not be written into the log: " + m_lostWhy + ".\n";
        if (store(said.data(), said.size()) < said.size()) {
            m_lost += static_cast<long long>(size);
            return;
        }
        m_lost = 0;
    }
    m_lost += static_cast<long long>(size - store(data, size));
}

// Writes what it can and returns how much; on a failure m_lostWhy says why.
size_t LogWriter::store(const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const size_t part = fitting(data + done, size - done);
        if (part == 0) {
            if (!rotate())
                return done;
            continue;
        }
        const ssize_t written = ::write(STDOUT_FILENO, data + done, part);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_lostWhy = written < 0 ? std::strerror(errno) : "nothing was taken";
            return done;
        }
        done += static_cast<size_t>(written);
        m_size += written;
        m_lineOpen = data[done - 1] != '\n';
    }
    return done;
}

// How much of the piece goes into the current file: all that fits, or when not all does, up
// to the end of its last line that fits, so that a line the server wrote whole is not cut
// across two files. A new file takes what fits of a line that ends in none. 0 when the file
// must be started again first.
size_t LogWriter::fitting(const char* data, size_t size) const {
    if (m_path.empty())
        return size;
    if (m_reopen)
        return 0;
    const auto room = static_cast<size_t>(std::max(m_limit - m_size, 0LL));
    if (size <= room)
        return size;
    if (const void* lineEnd = ::memrchr(data, '\n', room))
        return static_cast<size_t>(static_cast<const char*>(lineEnd) - data) + 1;
    return m_size > 0 ? 0 : room;
}

bool LogWriter::rotate() {
    const std::string first = m_path + ".1";
    if (!m_reopen) {
        struct stat info {};
        // After a failed rename of LOG the old files moved on already: not again.
        if (::lstat(first.c_str(), &info) == 0) {
            for (int n = kKeptOld - 1; n >= 1; --n) {
                const std::string from = m_path + "." + std::to_string(n);
                const std::string to = m_path + "." + std::to_string(n + 1);
                if (::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT)
                    break;
            }
        }
        if (::rename(m_path.c_str(), first.c_str()) != 0 && errno != ENOENT) {
            m_lostWhy = "it cannot be renamed to \"" + first + "\" (" + std::strerror(errno) + ")";
            return false;
        }
        m_reopen = true;
        dropOldest();
    }
    const int fd = ::open(m_path.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_lostWhy = "it cannot be started again (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    // Standard error too: the relay's own messages, and no old file held open once removed.
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    m_reopen = false;
    m_size = 0;
    m_lineOpen = false;
    return true;
}

// The old files and a full new one within the budget of all files: the oldest go first (files
// of an earlier run or of a larger limit may be larger).
void LogWriter::dropOldest() {
    const long long budget = (kKeptOld + 1) * m_limit;
    long long sizes[kKeptOld + 1] = {};
    long long total = m_limit;
    for (int n = 1; n <= kKeptOld; ++n) {
        struct stat info {};
        const std::string old = m_path + "." + std::to_string(n);
        if (::lstat(old.c_str(), &info) == 0)
            sizes[n] = info.st_size;
        total += sizes[n];
    }
    for (int n = kKeptOld; n >= 1 && total > budget; --n) {
        const std::string old = m_path + "." + std::to_string(n);
        if (sizes[n] > 0 && ::unlink(old.c_str()) == 0)
            total -= sizes[n];
    }
}

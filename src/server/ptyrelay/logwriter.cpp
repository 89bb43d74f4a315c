/*
 * Writes the server's output to standard output, first copying it to the echo descriptor if there
 * is one. With a path, the bytes in the log are counted and the file is rotated once the limit is
 * reached. Echo and log fail independently: a failed echo is closed, while a failed log sets
 * m_broken and the echo goes on.
 */
#include "logwriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

LogWriter::LogWriter(std::string path, long long limit, int echo)
    : m_path(std::move(path)), m_limit(limit), m_echo(echo) {
    if (m_echo >= 0)
        fcntl(m_echo, F_SETFD, FD_CLOEXEC);
    struct stat info {};
    // The log is appended to, so what it already holds counts towards the limit.
    if (!m_path.empty() && fstat(STDOUT_FILENO, &info) == 0)
        m_size = info.st_size;
}

void LogWriter::write(const char* data, size_t size) {
    echo(data, size);
    // Checked before the write only, so a chunk is not split between files: with a limit of 100
    // and 99 bytes counted, 50 more make 149 and the next call rotates.
    if (!m_path.empty() && m_size >= m_limit)
        rotate();
    if (m_broken)
        return;
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_broken = true;
            return;
        }
        data += written;
        size -= static_cast<size_t>(written);
        m_size += written;
    }
}

void LogWriter::echo(const char* data, size_t size) {
    while (m_echo >= 0 && size > 0) {
        const ssize_t written = ::write(m_echo, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            ::close(m_echo);
            m_echo = -1;
            return;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void LogWriter::note(const std::string& text) {
    const std::string line = "-- tervane-pty: " + text + "\n";
    write(line.data(), line.size());
}

void LogWriter::rotate() {
    // The highest number moves first: LOG.2 replaces LOG.3, then LOG.1 becomes LOG.2, which frees
    // LOG.1 for the current log.
    for (int n = kKeptOld - 1; n >= 1; --n) {
        const std::string from = m_path + "." + std::to_string(n);
        const std::string to = m_path + "." + std::to_string(n + 1);
        if (::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT)
            break;
    }
    const std::string first = m_path + ".1";
    int fd = -1;
    if (::rename(m_path.c_str(), first.c_str()) == 0)
        fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0644);
    if (fd < 0) {
        // Never past the limit: what cannot go into a fresh file goes nowhere.
        const std::string why = "the log \"" + m_path + "\" cannot be started again (" +
                                std::strerror(errno) + "); further output is dropped.\n";
        // Reset so that the write() below does not call rotate() again; m_broken is set only
        // afterwards, or the message itself would be dropped.
        m_size = 0;
        write(why.data(), why.size());
        m_broken = true;
        return;
    }
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    m_size = 0;
}

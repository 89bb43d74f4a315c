/*
 * Makes the FIFOs and writes to them without waiting for a reader. make works relative to the open
 * folder descriptor and reuses a fitting FIFO. write opens, sends and closes in one go, while
 * openForWriting leaves the descriptor with the caller, who can pass it to writeAll repeatedly.
 */
#include "platform/fifo.h"

#include "platform/errors.h"
#include "platform/ownfolder.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fifo {

QString make(const OwnFolder& folder, const QString& name) {
    const QString path = folder.path() + QLatin1Char('/') + name;
    const QByteArray encoded = QFile::encodeName(name);
    struct stat info {};
    // Looks at a link itself, not its target, so a link is replaced like any other misfit.
    if (::fstatat(folder.fd(), encoded.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISFIFO(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0600)
            return path;
        ::unlinkat(folder.fd(), encoded.constData(), 0);
    }
    // The umask can take bits from the mode asked for: 0277 would leave 0400. The chmod sets
    // exactly 0600.
    if (::mkfifoat(folder.fd(), encoded.constData(), 0600) != 0 ||
        ::fchmodat(folder.fd(), encoded.constData(), 0600, 0) != 0)
        throw IoError(path, QCoreApplication::translate("ServerRegistry",
                                                        "the server's input cannot be made: %1")
                                .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return path;
}

Written write(const QString& path, const QByteArray& bytes) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {false, errno, false};
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t before;
    // Blocked for this thread only, so a reader that has gone shows as EPIPE instead of ending the
    // process.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    const int error = written < 0 ? errno : 0;
    ::close(fd);
    if (error == EPIPE) {
        // The zero timeout takes the pending SIGPIPE without waiting; left pending, it would
        // arrive once the old mask is back.
        const timespec now{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // A partial write gives error 0 but whole false, so callers must look at both.
    return {true, error, written == bytes.size()};
}

int openForWriting(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
}

int writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        // If 4 of 10 bytes went, the next write starts at the fifth. On an error, the bytes
        // already sent stay sent.
        done += written;
    }
    return 0;
}

} // namespace fifo

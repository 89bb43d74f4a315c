#include "platform/consolelog.h"

#include "platform/errors.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What this file says to the user.
class ConsoleLogTexts {
    Q_DECLARE_TR_FUNCTIONS(ConsoleLog)
};

// Narrows an open log file to its owner; false when it cannot be.
bool keepToOwner(int fd, const struct stat& info) {
    return (info.st_mode & 077) == 0 || fchmod(fd, info.st_mode & 0700) == 0;
}

// Old files of an earlier run, from before logs were kept to their owner, are narrowed too.
void keepOldFilesToOwner(const QString& path) {
    for (int n = 1; n <= kRotatedLogs; ++n) {
        const QByteArray name = QFile::encodeName(rotatedLog(path, n));
        const int fd =
            ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat info {};
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
            keepToOwner(fd, info);
        ::close(fd);
    }
}

} // namespace

int openConsoleLog(const QString& path, bool fresh) {
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking: a FIFO in its place must not hold the open up.
    const int fd =
        ::open(name.constData(),
               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == ELOOP)
            throw IoError(
                path, ConsoleLogTexts::tr("it is a symbolic link; the console log is never written "
                                          "through a link"));
        throw IoError(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw IoError(path, ConsoleLogTexts::tr("it is not a regular file"));
    }
    // The server echoes its arguments and answers with its settings: passwords among them.
    if (!keepToOwner(fd, info)) {
        const int error = errno;
        ::close(fd);
        throw IoError(path, ConsoleLogTexts::tr(
                                "it cannot be made readable by its owner alone (%1); the console "
                                "log holds the server's passwords")
                                .arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    keepOldFilesToOwner(path);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (fresh && ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        throw IoError(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    return fd;
}

QString rotatedLog(const QString& path, int n) {
    return path + QLatin1Char('.') + QString::number(n);
}

qint64 consoleLogSize(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_size : 0;
}

int reopenForReading(int fd) {
    return ::open(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(),
                  O_RDONLY | O_CLOEXEC);
}

std::optional<bool> namesOpenFile(const QString& name, int fd) {
    struct stat open {};
    if (::fstat(fd, &open) != 0)
        return std::nullopt;
    struct stat named {};
    return ::stat(QFile::encodeName(name).constData(), &named) == 0 &&
           named.st_ino == open.st_ino && named.st_dev == open.st_dev;
}

/*
 * Opens a log file for appending, checks what was opened, and only then empties it if asked.
 */
#include "server/consolelog.h"

#include "platform/errors.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("ConsoleLog", text);
}

} // namespace

int openConsoleLog(const QString& path, bool fresh) {
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking: a FIFO in its place must not hold the open up.
    const int fd =
        ::open(name.constData(),
               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        // O_NOFOLLOW makes the open fail with ELOOP when the name itself is a link.
        if (errno == ELOOP)
            throw IoError(path, tr("it is a symbolic link; the console log is never written "
                                   "through a link"));
        throw IoError(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat info {};
    // The check goes by descriptor, not by name, so it concerns the very file that was opened.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw IoError(path, tr("it is not a regular file"));
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // O_TRUNC in the open would have emptied the file before the check.
    if (fresh && ftruncate(fd, 0) != 0) {
        // close() may change errno, so it is saved first.
        const int error = errno;
        ::close(fd);
        throw IoError(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    return fd;
}

QString rotatedLog(const QString& path, int n) {
    return path + QLatin1Char('.') + QString::number(n);
}

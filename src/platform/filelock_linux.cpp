/*
 * Takes the lock in the constructor without waiting and ties it to the open descriptor, which the
 * destructor closes.
 */
#include "platform/filelock.h"

#include "platform/errors.h"
#include "platform/ownfolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::FileLock(const OwnFolder& folder, const QString& name) {
    const QString file = folder.path() + QLatin1Char('/') + name;
    m_fd = ::openat(folder.fd(), QFile::encodeName(name).constData(),
                    O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw IoError(file, QString::fromLocal8Bit(std::strerror(errno)));
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return;
    // Saved first, since close() may change errno.
    const int error = errno;
    ::close(m_fd);
    // Makes held() false and keeps the destructor from closing that number again.
    m_fd = -1;
    if (error != EWOULDBLOCK)
        throw IoError(file, QString::fromLocal8Bit(std::strerror(error)));
}

FileLock::~FileLock() {
    // Closing gives up the lock; the file itself stays in the folder.
    if (m_fd >= 0)
        ::close(m_fd);
}

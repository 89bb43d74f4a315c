/*
 * Holds a port by an exclusive flock on a file of its own, for as long as the PortLock lives.
 * Closing the descriptor drops the lock, and the kernel does so too if the process dies. The file
 * stays on disk: the lock counts, not the file's existence.
 */
#include "server/portlock.h"

#include "platform/errors.h"
#include "server/serverregistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("PortLock", text);
}

QString lockFolder() {
    return registry::runtimeFolder();
}

} // namespace

QString PortLock::fileFor(int port) {
    return lockFolder() + QStringLiteral("/port-%1.lock").arg(port);
}

PortLock::PortLock(int port) {
    const QString folder = lockFolder();
    if (!QDir().mkpath(folder))
        throw IoError(folder, tr("the folder cannot be made"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString file = fileFor(port);
    const QByteArray name = QFile::encodeName(file);
    // O_CLOEXEC keeps programs started later from inheriting the descriptor, which would hold the
    // lock after this object is gone.
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw IoError(file, QString::fromLocal8Bit(std::strerror(errno)));
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return;
    // Saved because close() may overwrite errno, which decides below between a held port and an
    // unusable file.
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    if (error == EWOULDBLOCK)
        throw TervaneError(tr("UDP port %1 is taken by a server that another Tervane is "
                              "starting or running. Stop it there or choose another port.")
                               .arg(port));
    throw IoError(file, QString::fromLocal8Bit(std::strerror(error)));
}

PortLock::~PortLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

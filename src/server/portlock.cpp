#include "server/portlock.h"

#include "platform/errors.h"
#include "platform/ownfolder.h"
#include "server/serverregistry.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("PortLock", text);
}

QString lockName(int port) {
    return QStringLiteral("port-%1.lock").arg(port);
}

} // namespace

PortLock::PortLock(int port) {
    // Opened and checked first: nothing is made or changed through a link put in its place.
    const OwnFolder folder = registry::openRuntimeFolder();
    const QString file = folder.path() + QLatin1Char('/') + lockName(port);
    m_fd = ::openat(folder.fd(), QFile::encodeName(lockName(port)).constData(),
                    O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw IoError(file, QString::fromLocal8Bit(std::strerror(errno)));
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return;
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

/*
 * Reaches a folder one name at a time, each step relative to the descriptor of the folder just
 * checked, so that an entry swapped by name in a folder already passed does not redirect the walk.
 * open() starts at the root, follows links and judges the folder it lands in; sub() goes one name
 * down from an open folder and is stricter, taking no link and only mode 0700. An object owns its
 * descriptor, so a check that throws also closes it.
 */
#include "platform/ownfolder.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Someone else may rename what the folder holds.
bool othersRename(const struct stat& info) {
    // Mode 0777 counts, 1777 does not: the sticky bit keeps users from renaming entries of others.
    return (info.st_mode & S_IWOTH) != 0 && (info.st_mode & S_ISVTX) == 0;
}

// A folder on the way to one of this user's: checked after it is opened, so that a link is
// judged by the folder it leads to.
void checkOnTheWay(int fd, const QString& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw IoError::fromErrno(path, errno);
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        throw IoError(path, OwnFolder::tr("the folder belongs to another user"));
    if (othersRename(info))
        throw IoError(path, OwnFolder::tr("anyone may rename what the folder holds"));
}

} // namespace

OwnFolder OwnFolder::open(const QString& path) {
    if (!QDir::isAbsolutePath(path))
        throw IoError(path, tr("the folder is named by no absolute path"));
    QString reached = QStringLiteral("/");
    // O_PATH needs no read permission on the folder itself, yet the descriptor serves fstat and
    // the calls relative to it.
    const int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw IoError::fromErrno(reached, errno);
    OwnFolder folder(fd, reached);
    checkOnTheWay(folder.m_fd, reached);
    // cleanPath resolves ".." by text alone: /home/a/../b visits /, home and b, never a. For "/"
    // the loop does not run and the root is returned.
    for (const QString& name : QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        reached = joined(reached, name);
        const QByteArray entry = QFile::encodeName(name);
        int next = ::openat(folder.m_fd, entry.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(folder.m_fd, entry.constData(), 0700) == 0) {
                // Whatever the umask took: the folders below must be reachable.
                if (::fchmodat(folder.m_fd, entry.constData(), 0700, AT_SYMLINK_NOFOLLOW) != 0)
                    throw IoError(
                        reached,
                        tr("the folder's mode cannot be set to 0700: %1").arg(systemReason(errno)));
            } else if (errno != EEXIST) {
                throw IoError(reached,
                              tr("the folder cannot be made: %1").arg(systemReason(errno)));
            }
            // Also reached when another process made the folder after the first try (EEXIST); it
            // is then checked like one found.
            next = ::openat(folder.m_fd, entry.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        if (next < 0)
            throw IoError(reached,
                          errno == ENOTDIR ? tr("this is no folder") : systemReason(errno));
        // The assignment closes the parent's descriptor, which is no longer needed once the next
        // folder is open.
        folder = OwnFolder(next, reached);
        checkOnTheWay(folder.m_fd, reached);
    }
    return folder;
}

OwnFolder OwnFolder::sub(const QString& name) const {
    const QString path = joined(m_path, name);
    const QByteArray entry = QFile::encodeName(name);
    // A name in use, even by a dangling link, gives EEXIST, so nothing is made through a link.
    const bool made = ::mkdirat(m_fd, entry.constData(), 0700) == 0;
    if (!made && errno != EEXIST)
        throw IoError(path, tr("the folder cannot be made: %1").arg(systemReason(errno)));
    // Not O_PATH as in open(), because fchmod below refuses such a descriptor.
    const int fd =
        ::openat(m_fd, entry.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Kept because fstatat may overwrite errno; this second look only chooses the message, and
        // the call throws in any case.
        const int error = errno;
        struct stat info {};
        if (::fstatat(m_fd, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(info.st_mode))
                throw IoError(path, tr("this is a link, not a folder: nothing is made or "
                                       "changed where it leads"));
            if (!S_ISDIR(info.st_mode))
                throw IoError(path, tr("this is no folder"));
        }
        throw IoError::fromErrno(path, error);
    }
    OwnFolder folder(fd, path);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw IoError::fromErrno(path, errno);
    if (info.st_uid != ::geteuid())
        throw IoError(path, tr("the folder belongs to another user"));
    // The umask may have taken bits from a folder made here; one found is left as it is.
    if (made && ::fchmod(fd, 0700) != 0)
        throw IoError(path,
                      tr("the folder's mode cannot be set to 0700: %1").arg(systemReason(errno)));
    // The mask 07777 takes in the special bits, so 02700 is refused too. A folder made here is
    // skipped, as info dates from before the fchmod.
    if (!made && (info.st_mode & 07777) != 0700)
        throw IoError(path, tr("the folder has mode %1, not 0700: only its owner may use it")
                                .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0')));
    return folder;
}

OwnFolder::OwnFolder(OwnFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

OwnFolder& OwnFolder::operator=(OwnFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        // The -1 left behind keeps the other object's destructor from closing a descriptor it no
        // longer owns.
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

OwnFolder::~OwnFolder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// Writing a file whole. Qt's QSaveFile is not used: it reports success after a flush that
// failed for lack of space, and it gives up in a folder that takes no new file.
#include "platform/textfile.h"

#include "platform/descriptor_linux.h"
#include "platform/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textfile {
namespace {

// 0 once every byte is written and on the disk, else the error number.
int writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        data += written;
        left -= written;
    }
    return 0;
}

int syncAndClose(Fd& file) {
    if (::fsync(file.fd) != 0)
        return errno;
    return file.close();
}

// The file a symbolic link leads to, so that the link stays as it is.
QString finalName(const QString& fileName) {
    QFileInfo info(fileName);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? fileName : info.filePath();
}

QByteArray folderOf(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : target.left(slash);
}

// The temporary names of a file: "NAME.tmp" and a random number in base 36.
constexpr int kMostTemporaryDigits = 7;

QByteArray temporaryName(const QByteArray& target) {
    return target + ".tmp" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

bool isTemporaryOf(const QByteArray& entry, const QByteArray& base) {
    const QByteArray prefix = base + ".tmp";
    const qsizetype digits = entry.size() - prefix.size();
    if (!entry.startsWith(prefix) || digits < 1 || digits > kMostTemporaryDigits)
        return false;
    for (qsizetype i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z'))
            return false;
    }
    return true;
}

void reach(WriteStage stage) {
    if (reachedStage)
        reachedStage(stage);
}

// Removes the temporaries of `target` that a write cut short left behind: regular files of
// the process's user or of the target's owner, named as a write names them, whose lock no
// write holds (the lock goes with the process).
void removeStaleTemporaries(const QByteArray& target, const struct stat* old) {
    DIR* folder = ::opendir(folderOf(target).constData());
    if (!folder)
        return;
    const QByteArray base = target.mid(target.lastIndexOf('/') + 1);
    const int at = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        if (!isTemporaryOf(QByteArray(entry->d_name), base))
            continue;
        const Fd file(
            ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat held {};
        if (!file.isOpen() || ::fstat(file.fd, &held) != 0 || !S_ISREG(held.st_mode) ||
            (held.st_uid != ::geteuid() && (!old || held.st_uid != old->st_uid)) ||
            ::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        // Unless a write that has just ended gave the name to its file.
        struct stat named {};
        if (::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(at, entry->d_name, 0);
    }
    ::closedir(folder);
}

// An unused name beside the target, created with the given mode (the umask applies).
int createBeside(const QByteArray& target, mode_t mode, QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(target);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Owner and group where the process may set them; a plain user may still hand on a group
// of its own. The mode comes last, since a change of owner clears the set-id bits.
int takeOverMode(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // The new file stays the process's own: it may not give it away.
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

// A file that replaces another is private until it takes over the old file's mode.
mode_t creationMode(const struct stat* old, NewFile newFile) {
    return old || newFile == NewFile::OwnerOnly ? 0600 : 0666;
}

// Fills a new file and puts it on the disk. Its lock tells a later write that it is no
// stale temporary: once fsync has put every byte on the disk, the descriptor, and with it
// the lock, stays open until the file is in place.
int fill(const Fd& file, const QByteArray& bytes, const struct stat* old) {
    ::flock(file.fd, LOCK_EX);
    int error = writeAll(file.fd, bytes);
    if (!error && old)
        error = takeOverMode(file.fd, *old);
    if (!error && ::fsync(file.fd) != 0)
        error = errno;
    if (!error)
        reach(WriteStage::Written);
    return error;
}

// The file system makes no file without a name, or the system links none into a folder.
constexpr int kNoUnnamedFile = -1;

int linkUnnamed(int fd, const QByteArray& name) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    // Without /proc; this one takes a privilege the process may lack.
    if (::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0)
        return 0;
    return errno == ENOENT || errno == EPERM ? kNoUnnamedFile : errno;
}

// Writes the text to a file without a name in the target's folder, then names it: the
// target itself when there is none yet, else a temporary name renamed over the target.
// Returns 0, the error number when the folder takes no new file, or kNoUnnamedFile.
int replaceUnnamed(const QString& fileName, const QByteArray& target, const QByteArray& bytes,
                   const struct stat* old, NewFile newFile) {
    const Fd file(::open(folderOf(target).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                         creationMode(old, newFile)));
    if (!file.isOpen())
        return errno == EOPNOTSUPP || errno == EISDIR ? kNoUnnamedFile : errno;
    int error = fill(file, bytes, old);
    bool placed = false;
    if (!error && !old) {
        error = linkUnnamed(file.fd, target);
        placed = !error;
        // A file that came meanwhile is replaced, as an old one would be.
        if (error == EEXIST)
            error = 0;
    }
    if (!error && !placed) {
        // A link takes no name that is in use: the file gets a temporary one, and the
        // rename puts it in the old file's place at once.
        QByteArray name;
        error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            name = temporaryName(target);
            error = linkUnnamed(file.fd, name);
        }
        if (!error) {
            reach(WriteStage::Named);
            if (::rename(name.constData(), target.constData()) != 0) {
                error = errno;
                ::unlink(name.constData());
            }
        }
    }
    if (error > 0)
        throw IoError::fromErrno(fileName, error);
    return error;
}

// Writes a new file beside the target under a temporary name and renames it over; until the
// rename the old file stays as it was. Returns 0, or the error number when the folder takes
// no new file.
int replaceNamed(const QString& fileName, const QByteArray& target, const QByteArray& bytes,
                 const struct stat* old, NewFile newFile) {
    QByteArray name;
    const Fd file(createBeside(target, creationMode(old, newFile), name));
    if (!file.isOpen())
        return errno;
    int error = fill(file, bytes, old);
    if (!error && ::rename(name.constData(), target.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(name.constData());
        throw IoError::fromErrno(fileName, error);
    }
    return 0;
}

// Rewrites an existing file through its own inode. The space is reserved before the first
// byte changes, so a full disk leaves the old contents.
void rewriteInPlace(const QString& fileName, const QByteArray& target, const QByteArray& bytes) {
    Fd file(::open(target.constData(), O_WRONLY | O_CLOEXEC));
    if (!file.isOpen())
        throw IoError::fromErrno(fileName, errno);
    int error = 0;
    if (!bytes.isEmpty() && ::fallocate(file.fd, FALLOC_FL_KEEP_SIZE, 0, bytes.size()) != 0 &&
        errno != EOPNOTSUPP)
        error = errno;
    if (!error)
        error = writeAll(file.fd, bytes);
    if (!error && ::ftruncate(file.fd, bytes.size()) != 0)
        error = errno;
    if (!error)
        error = syncAndClose(file);
    if (error)
        throw IoError::fromErrno(fileName, error);
}

} // namespace

void writeBytes(const QString& fileName, const QByteArray& bytes, NewFile newFile) {
    const QByteArray target = QFile::encodeName(finalName(fileName));
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    // A file the user may not write is not replaced either.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        throw IoError::fromErrno(fileName, errno);
    const struct stat* previous = exists ? &old : nullptr;
    removeStaleTemporaries(target, previous);
    int refused = replaceUnnamed(fileName, target, bytes, previous, newFile);
    if (refused == kNoUnnamedFile)
        refused = replaceNamed(fileName, target, bytes, previous, newFile);
    if (!refused)
        return;
    if (!exists)
        throw IoError::fromErrno(fileName, refused);
    rewriteInPlace(fileName, target, bytes);
}

} // namespace textfile

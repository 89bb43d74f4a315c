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
#include <fcntl.h>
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

int syncAndClose(Descriptor& file) {
    if (::fsync(file.fd()) != 0)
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

// An unused name beside the target, created with the given mode (the umask applies).
int createBeside(const QByteArray& target, mode_t mode, QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + ".tmp" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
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

// Writes a new file beside the target and renames it over; until the rename the old file
// stays as it was. Returns 0, or the error number when the folder takes no new file.
int replace(const QString& fileName, const QByteArray& target, const QByteArray& bytes,
            const struct stat* old, NewFile newFile) {
    // A file that replaces another is private until it takes over the old file's mode.
    const mode_t mode = old || newFile == NewFile::OwnerOnly ? 0600 : 0666;
    QByteArray name;
    Descriptor file(createBeside(target, mode, name));
    if (!file.isOpen())
        return errno;
    int error = writeAll(file.fd(), bytes);
    if (!error && old)
        error = takeOverMode(file.fd(), *old);
    if (!error)
        error = syncAndClose(file);
    if (!error && ::rename(name.constData(), target.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(name.constData());
        throw IoError(fileName, reason(error));
    }
    return 0;
}

// Rewrites an existing file through its own inode. The space is reserved before the first
// byte changes, so a full disk leaves the old contents.
void rewriteInPlace(const QString& fileName, const QByteArray& target, const QByteArray& bytes) {
    Descriptor file(::open(target.constData(), O_WRONLY | O_CLOEXEC));
    if (!file.isOpen())
        throw IoError(fileName, reason(errno));
    int error = 0;
    if (!bytes.isEmpty() && ::fallocate(file.fd(), FALLOC_FL_KEEP_SIZE, 0, bytes.size()) != 0 &&
        errno != EOPNOTSUPP)
        error = errno;
    if (!error)
        error = writeAll(file.fd(), bytes);
    if (!error && ::ftruncate(file.fd(), bytes.size()) != 0)
        error = errno;
    if (!error)
        error = syncAndClose(file);
    if (error)
        throw IoError(fileName, reason(error));
}

} // namespace

void writeBytes(const QString& fileName, const QByteArray& bytes, NewFile newFile) {
    const QByteArray target = QFile::encodeName(finalName(fileName));
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    // A file the user may not write is not replaced either.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        throw IoError(fileName, reason(errno));
    const int refused = replace(fileName, target, bytes, exists ? &old : nullptr, newFile);
    if (!refused)
        return;
    if (!exists)
        throw IoError(fileName, reason(refused));
    rewriteInPlace(fileName, target, bytes);
}

} // namespace textfile

// Reading a file whole. Whatever lies under a file's name is opened without waiting and
// read only when it is a regular file of bounded size: a FIFO would block the reader until
// someone writes to it, and /dev/zero would fill memory until the process aborts.
#include "platform/textfile.h"

#include "platform/descriptor_linux.h"
#include "platform/errors.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textfile {
namespace {

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return Texts::tr("a folder");
    if (S_ISFIFO(mode))
        return Texts::tr("a named pipe (FIFO)");
    if (S_ISCHR(mode))
        return Texts::tr("a character device");
    if (S_ISBLK(mode))
        return Texts::tr("a block device");
    if (S_ISSOCK(mode))
        return Texts::tr("a socket");
    return Texts::tr("a special file");
}

IoError tooLarge(const QString& fileName) {
    return IoError(fileName,
                   Texts::tr("it is larger than %1 MiB, far more than any file of this kind "
                             "holds, so it is not read")
                       .arg(kMaxReadBytes / (1024 * 1024)),
                   IoError::Code::TooLarge);
}

} // namespace

QByteArray readBytes(const QString& fileName) {
    const QByteArray native = QFile::encodeName(fileName);
    Fd file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        throw IoError::fromErrno(fileName, errno);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        throw IoError::fromErrno(fileName, errno);
    if (!S_ISREG(info.st_mode))
        throw IoError(
            fileName,
            Texts::tr("it is %1, not a regular file, so it is not read").arg(kindOf(info.st_mode)),
            S_ISDIR(info.st_mode) ? IoError::Code::Folder : IoError::Code::NotRegularFile);
    if (info.st_size > kMaxReadBytes)
        throw tooLarge(fileName);
    // Not waiting mattered only for the open.
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw IoError::fromErrno(fileName, errno);

    // The size is only a first guess: the file may grow while it is read, and files under
    // /proc say 0. One byte over the limit tells a file that is too large.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > kMaxReadBytes)
                throw tooLarge(fileName);
            bytes.resize(std::min<qsizetype>(filled * 2 + 4096, kMaxReadBytes + 1));
        }
        const ssize_t got = ::read(file.fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw IoError::fromErrno(fileName, errno);
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > kMaxReadBytes)
        throw tooLarge(fileName);
    bytes.truncate(filled);
    return bytes;
}

} // namespace textfile

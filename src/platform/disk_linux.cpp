/*
 * Wraps system calls on folders and files, taking Qt path names and encoding them for the file
 * system. The functions that look into a folder go through folderName, so a plain file under that
 * name fails there. Those queries report failure as an empty result, while makeFolder and sync
 * throw IoError.
 */
#include "platform/disk.h"

#include "platform/descriptor_linux.h"
#include "platform/errors.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace disk {
namespace {

// A folder is named with a final "/": anything else under its name is no folder.
QByteArray folderName(const QString& dir) {
    return QFile::encodeName(dir + QLatin1Char('/'));
}

// The seconds are widened before the multiplication, so the product is worked out in 64 bits.
std::int64_t nanoseconds(const timespec& t) {
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

// Read with getdents64() itself: a path object per entry cost more than the reading, and
// readdir() takes a lock and a call for every entry.
void forEachEntry(const QString& dir, void (*take)(void* context, EntryName name), void* context) {
    const Fd folder(::open(folderName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return;
    // The entries are read in place as dirent64, so the buffer needs that type's alignment.
    alignas(dirent64) char buffer[32 * 1024];
    ssize_t got;
    // 0 marks the end and -1 an error; either ends the loop, and names already handed out are not
    // taken back.
    while ((got = ::getdents64(folder.fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            // The name points into the buffer, which the next read overwrites: `take` must copy
            // what it wants to keep.
            take(context, EntryName(entry->d_name));
            // Records differ in length, so each one tells where the next begins.
            at += entry->d_reclen;
        }
    }
}

std::optional<Stamp> stampOf(const QString& dir) {
    struct stat info {};
    if (::stat(folderName(dir).constData(), &info) != 0)
        return std::nullopt;
    return Stamp{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), nanoseconds(info.st_mtim),
                 nanoseconds(info.st_ctim)};
}

std::optional<std::int64_t> listBytesIfReadable(const QString& dir) {
    const QByteArray folder = folderName(dir);
    struct stat info {};
    // stat() succeeds without read permission on the folder itself, hence the separate access()
    // check.
    if (::stat(folder.constData(), &info) != 0 || ::access(folder.constData(), R_OK) != 0)
        return std::nullopt;
    return std::int64_t(info.st_size);
}

bool exists(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

void makeFolder(const QString& dir) {
    const QByteArray native = QFile::encodeName(dir);
    if (::mkdir(native.constData(), 0777) == 0)
        return;
    // Kept now, because the stat() below may overwrite errno.
    const int error = errno;
    struct stat info {};
    // EEXIST also comes when a file has the name, so only a folder, or a link to one, passes.
    if (error == EEXIST && ::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return;
    throw IoError::fromErrno(dir, error);
}

void sync(const QString& fileName, int fd) {
    if (::fsync(fd) != 0)
        throw IoError::fromErrno(fileName, errno);
}

} // namespace disk

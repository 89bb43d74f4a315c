#pragma once

#include <QByteArray>
#include <QString>

class OwnFolder;

// The FIFOs through which anyone of this user sends a server lines.
namespace fifo {

// The FIFO `name` in `folder`: one of this user's, mode 0600, kept from an earlier run so that
// a writer that holds it open reaches the new one; anything else in its place is replaced.
// Returns its path; throws IoError naming it when it cannot be made.
QString make(const OwnFolder& folder, const QString& name);

// How a write went.
struct Written {
    bool opened = false; // false: it could not be opened (ENXIO: nothing reads it)
    int error = 0;       // why it could not be opened or written, 0 when nothing failed
    bool whole = false;  // every byte went: a FIFO that is full takes nothing more
};
// Writes `bytes` at once without waiting, never through a link; a reader that goes between the
// open and the write does not end this program (no SIGPIPE reaches it).
Written write(const QString& path, const QByteArray& bytes);

// The writing end of the FIFO, without waiting: -1 when nothing reads it yet or it cannot be
// opened. closeDescriptor (processes.h) closes it.
int openForWriting(const QString& path);
// Writes all of `bytes` to `fd`, resuming interrupted writes: 0, or the error number (EAGAIN:
// the FIFO is full).
int writeAll(int fd, const QByteArray& bytes);

} // namespace fifo

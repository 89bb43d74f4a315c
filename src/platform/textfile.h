#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

// Text files in the system's 8-bit code page (Windows-1252), read and written whole. A line
// is held as one character per byte: text as itself, a path as its bytes on disk (below).
namespace textfile {

// What this part says to the user, translated under its name.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(textfile)
};

enum class LineEnd { CrLf, Lf };

// Every byte decodes to one character and encodes back to the same byte. A character the
// code page cannot hold throws ConvertError naming it: it is never written as "?".
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);

// The first character (a whole code point) of `text` that the code page cannot hold;
// empty when every character fits.
QString firstUnencodable(const QString& text);

// A path as a line holds it: the bytes that name it on disk (UTF-8 here), one character
// per byte, so that the server opens what the user picked.
QString encodePath(const QString& path);
// A path field of a line read back: its bytes as UTF-8 when they are valid UTF-8, else as
// Windows-1252 (files written on Windows keep loading).
QString decodePath(const QString& field);

// Lines split at CR LF, LF or a lone CR; a final line end adds no empty line.
QStringList splitLines(const QString& text);

// The most a read takes. The largest text file kept here, a ban list of many thousand
// addresses, is a few MiB: 64 MiB leaves room for any real file, while a file past it is
// a mistake, and one that size still fits in memory once decoded (two bytes a character).
inline constexpr qint64 kMaxReadBytes = qint64(64) * 1024 * 1024;

// Both throw IoError naming the file, its code saying which, when it cannot be opened or read,
// when it is no regular file (a FIFO, a device: never waited on), or when it holds more than
// kMaxReadBytes.
QByteArray readBytes(const QString& fileName);
QStringList readLines(const QString& fileName);
// As readLines, but nothing where no file stands under the name: none at all, or a folder.
std::optional<QStringList> readLinesIfAny(const QString& fileName);

// Who may read a file that a write creates. A file that exists keeps its mode, and its
// owner and group where the process may set them.
enum class NewFile {
    Shared,    // as the process's umask allows
    OwnerOnly, // mode 0600 from its creation on: the file can hold a password
};

// Each line is followed by the line end, the last one too. The whole text is written to a
// new file beside the old one that then takes its place; where the folder takes no new
// file, an existing file is rewritten in place once its space is reserved. Every byte
// reaches the disk or the write fails with IoError naming the file, the old one kept.
// The new file has no name until it is whole, so that a write cut short (the process
// killed) leaves nothing behind; where the file system cannot make a file without a name,
// and in the instant between naming it and the rename, it is "NAME.tmp" and a few letters
// and digits, which the next write of the file removes once no write holds it.
void writeLines(const QString& fileName, const QStringList& lines, LineEnd end = LineEnd::CrLf,
                NewFile newFile = NewFile::Shared);
void writeBytes(const QString& fileName, const QByteArray& bytes,
                NewFile newFile = NewFile::Shared);

// Where a test may stop a write: once the new file holds every byte on the disk, and once a
// new file made without a name has its temporary name, just before the rename over the
// old file. None by default.
enum class WriteStage { Written, Named };
inline void (*reachedStage)(WriteStage) = nullptr;

bool fileExists(const QString& fileName);

} // namespace textfile

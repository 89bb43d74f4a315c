#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files in the system's 8-bit code page (Windows-1252), read and written whole.
namespace textfile {

enum class LineEnd { CrLf, Lf };

// Every byte decodes to one character and encodes back to the same byte; a character
// the code page cannot hold encodes as "?".
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);

// Lines split at CR LF, LF or a lone CR; a final line end adds no empty line.
QStringList splitLines(const QString& text);

// Throws IoError naming the file when it cannot be opened or read.
QStringList readLines(const QString& fileName);

// Each line is followed by the line end, the last one too. The file is replaced whole
// or, on failure (IoError), left as it was.
void writeLines(const QString& fileName, const QStringList& lines, LineEnd end = LineEnd::CrLf);
void writeBytes(const QString& fileName, const QByteArray& bytes);

bool fileExists(const QString& fileName);

} // namespace textfile

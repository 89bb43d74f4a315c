#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

// Readable failures for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// A small program that stands in for the server (or a terminal emulator): it records,
// as one file written whole, its working directory, where its standard input and output
// lead, and its arguments, so a test sees exactly what arrived.
namespace standin {

struct Record {
    QString workingDirectory;
    QString input;
    QString output;
    QStringList arguments;
};

// Writes the stand-in at `program` with run bits. `recordFile` must need no quoting.
// A terminal stand-in then runs its arguments after the first ("-e").
void writeServer(const QString& program, const QString& recordFile);
void writeTerminal(const QString& program, const QString& recordFile);

// Waits up to ten seconds for the record to appear.
std::optional<Record> waitForRecord(const QString& recordFile);

// A script of `text` with run bits.
void writeScript(const QString& file, const QByteArray& text);

} // namespace standin

/*
 * Writes small shell scripts that take the place of real programs, and reads back what they were
 * given. A script prints null-terminated fields into a side file and then renames it. The reader
 * polls for the final name and takes its existence to mean the record is complete.
 */
#include "standin.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace standin {

namespace {

// `$$` stays the script's own shell even inside `$(...)`; there `/proc/self` would show the pipe
// of the substitution as the output.
QByteArray recorder(const QString& recordFile) {
    const QByteArray record = QFile::encodeName(recordFile);
    return "in=$(readlink /proc/$$/fd/0)\n"
           "out=$(readlink /proc/$$/fd/1)\n"
           "printf '%s\\0' \"$(pwd -P)\" \"$in\" \"$out\" \"$@\" > '" +
           record + ".part' && mv '" + record + ".part' '" + record + "'\n";
}

} // namespace

void writeScript(const QString& file, const QByteArray& text) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
    out.write(text);
    out.close();
    out.setPermissions(out.permissions() | QFile::ExeOwner);
}

void writeServer(const QString& program, const QString& recordFile) {
    writeScript(program, "#!/bin/sh\n" + recorder(recordFile));
}

void writeTerminal(const QString& program, const QString& recordFile) {
    writeScript(program, "#!/bin/sh\n" + recorder(recordFile) + "shift\nexec \"$@\"\n");
}

std::optional<Record> waitForRecord(const QString& recordFile) {
    QDeadlineTimer deadline(10000);
    QFile file(recordFile);
    while (!file.exists()) {
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(20);
    }
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<QByteArray> fields = file.readAll().split('\0');
    fields.removeLast(); // after the last terminator
    // A record without arguments has exactly three fields. An empty file splits into one piece,
    // which was just removed, and so gives no record.
    if (fields.size() < 3)
        return std::nullopt;
    Record record{QFile::decodeName(fields[0]),
                  QFile::decodeName(fields[1]),
                  QFile::decodeName(fields[2]),
                  {}};
    for (qsizetype i = 3; i < fields.size(); ++i)
        record.arguments.append(QFile::decodeName(fields[i]));
    return record;
}

} // namespace standin

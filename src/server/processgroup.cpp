/*
 * Finds the members of a process group by scanning the numeric folders of /proc and comparing the
 * group field of each stat file.
 */
#include "server/processgroup.h"

#include <QDir>
#include <QFile>

QStringList processGroupMembers(qint64 group) {
    QStringList members;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        bool number = false;
        pid.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process can end between the listing and this open; it is then left out.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "PID (NAME) STATE PPID PGRP ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        // For "12 (a) b) S 1 7" the last parenthesis gives the name "a) b" and the fields "S",
        // "1", "7", so group 7 matches.
        const qsizetype nameEnd = line.lastIndexOf(')');
        const qsizetype nameStart = line.indexOf('(');
        if (nameStart < 0 || nameEnd < nameStart)
            continue;
        const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
        if (fields.size() < 3 || fields[0] == "Z" || fields[2].toLongLong() != group)
            continue;
        members.append(QStringLiteral("%1 (%2)").arg(
            pid, QString::fromLocal8Bit(line.mid(nameStart + 1, nameEnd - nameStart - 1))));
    }
    return members;
}

#include "server/processgroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <thread>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("Supervisor", text);
}

QString joined(const QStringList& members) {
    return members.join(QStringLiteral(", "));
}

} // namespace

QStringList processGroupMembers(qint64 group) {
    QStringList members;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        bool number = false;
        pid.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "PID (NAME) STATE PPID PGRP ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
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

QStringList killProcessGroup(qint64 group, const GroupStop& how) {
    QStringList left = how.members(group);
    if (left.isEmpty())
        return left;
    ::kill(-static_cast<pid_t>(group), SIGKILL);
    // A killed process leaves the group only once the kernel has torn it down.
    const auto end = std::chrono::steady_clock::now() + how.settle;
    while (!(left = how.members(group)).isEmpty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return left;
}

QString killedAfterGraceText(std::chrono::milliseconds grace) {
    return tr("The server did not end within %1 s: SIGKILL sent.")
        .arg(QString::number(grace.count() / 1000.0, 'g', 4));
}

QString leftoversText(const QStringList& members, bool killed) {
    return killed ? tr("Still alive in the server's process group after it ended, now killed: %1.")
                        .arg(joined(members))
                  : tr("Still running in the server's process group after it ended: %1.")
                        .arg(joined(members));
}

QString survivorsText(const QStringList& members) {
    return tr("Still in the server's process group after SIGKILL: %1.").arg(joined(members));
}

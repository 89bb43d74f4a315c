#include "platform/processstat.h"

#include <QFile>

std::optional<ProcessStat> processStat(qint64 pid) {
    if (pid <= 0)
        return std::nullopt;
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "PID (NAME) STATE PPID PGRP ...": the name may hold spaces and parentheses, so the
    // fields follow the last ")".
    const QByteArray line = file.readAll();
    const qsizetype nameStart = line.indexOf('(');
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameStart < 0 || nameEnd < nameStart)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    // The start time, field 22 of the line, is the 20th after the name.
    if (fields.size() < 20 || fields.at(0).size() != 1)
        return std::nullopt;
    bool groupOk = false;
    bool startOk = false;
    ProcessStat stat;
    stat.name = QString::fromLocal8Bit(line.mid(nameStart + 1, nameEnd - nameStart - 1));
    stat.state = fields.at(0).at(0);
    stat.group = fields.at(2).toLongLong(&groupOk);
    stat.start = fields.at(19).toULongLong(&startOk);
    if (!groupOk || !startOk)
        return std::nullopt;
    return stat;
}

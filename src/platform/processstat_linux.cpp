#include "platform/processstat.h"

#include "platform/descriptor_linux.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

std::optional<ProcessStat> processStat(qint64 pid) {
    if (pid <= 0)
        return std::nullopt;
    // One open and one read: a status over many servers asks this of each.
    char path[40];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(pid));
    const Fd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0)
        return std::nullopt;
    char buffer[1024];
    ssize_t got = 0;
    while ((got = ::read(fd.fd, buffer, sizeof buffer)) < 0 && errno == EINTR) {
    }
    if (got <= 0)
        return std::nullopt;
    // "PID (NAME) STATE PPID PGRP ...": the name may hold spaces and parentheses, so the
    // fields follow the last ")". The line is far shorter than the buffer.
    const QByteArray line(buffer, got);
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

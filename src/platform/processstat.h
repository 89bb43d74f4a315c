#pragma once

#include <QString>

#include <optional>

// What the system says of a process now (/proc/PID/stat).
struct ProcessStat {
    QString name;
    char state = '?'; // 'Z' a zombie: ended, not yet reaped
    qint64 group = 0;
    quint64 start = 0; // in clock ticks since boot
};

// Nothing when there is no such process, or its line cannot be read.
std::optional<ProcessStat> processStat(qint64 pid);

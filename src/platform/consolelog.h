#pragma once

#include <QString>

#include <optional>

// The old files of a console log: LOG.1 .. LOG.3.
inline constexpr int kRotatedLogs = 3;

// The console log of a supervised server: opened for appending, or emptied first when
// `fresh`. A link, a FIFO or anything else that is not a regular file is refused with an
// IoError naming the file, and nothing is ever emptied through a link. The log and its old
// files are readable by their owner alone, as the files holding the same passwords are: a
// wider log is narrowed, and refused when it cannot be. Returns the open descriptor
// (close-on-exec).
int openConsoleLog(const QString& path, bool fresh);
// The size of the console log open as `fd`, where a run's output starts.
qint64 consoleLogSize(int fd);
// The file open as `fd` opened again for reading (close-on-exec), or -1: a reader that
// holds the very file the server starts writing, however soon the log is renamed away.
int reopenForReading(int fd);

// Whether `name` names the very file open as `fd`: a log renamed away is open under its old
// name still. None when `fd` cannot be looked at.
std::optional<bool> namesOpenFile(const QString& name, int fd);

// The log file renamed away at the `n`th rotation back: LOG.1 .. LOG.3.
QString rotatedLog(const QString& path, int n);

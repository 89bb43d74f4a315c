#pragma once

#include <QString>

// The console log of a supervised server: opened for appending, or emptied first when
// `fresh`. A link, a FIFO or anything else that is not a regular file is refused with an
// IoError naming the file, and nothing is ever emptied through a link. Returns the open
// descriptor (close-on-exec).
int openConsoleLog(const QString& path, bool fresh);

// The log file renamed away at the `n`th rotation back: LOG.1 .. LOG.3.
QString rotatedLog(const QString& path, int n);

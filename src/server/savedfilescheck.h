#pragma once

#include "server/validation.h"

#include <QList>
#include <QString>

class ServerDialect;

// What the server version makes of the files a save left in a folder.
namespace validation {

struct FileCheck {
    QList<Problem> problems; // the server would refuse to start, or start no map
    QList<Problem> warnings; // lines it reports as unknown and skips
};

// Reads the response file (relative to `startupDir`) and every config it names with "-cfg"
// and "+exec": a line the server splits into other arguments than it means (a name cut at a
// space, a tab or a double quote, a command run from inside a value), a double quote left
// open, 1.10 without "-cfg" or without a game type, and each command the version does not
// know. For 1.10 also each command of a line: a setting not in its table (with the nearest
// name), a value it does not take as written (with its range and what it runs), and a
// command that does nothing in a config.
FileCheck checkSavedFiles(const QString& startupDir, const QString& responseFile,
                          const ServerDialect& dialect);

} // namespace validation

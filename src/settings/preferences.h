#pragma once

#include <QString>
#include <QStringList>

struct ServerSettings;

// The launcher's own preferences file "tervane.ini" in the current directory: the launch
// fields, eight lines, switches as "TRUE"/"FALSE". The file has no line for the start
// time, so it is kept for the current directory in the user's folder store.
namespace preferences {

inline const QString kFileName = QStringLiteral("tervane.ini");

// Replaces the file whole (IoError naming it on failure).
void write(const ServerSettings& settings);

// No file: nothing changes. Otherwise each line is applied as it is read, a missing line
// reading as empty; a switch line that is no boolean throws ConvertError, leaving the
// lines before it applied. A stored start time that is no time throws ConvertError naming
// the store, after every line applied.
void read(ServerSettings& settings);

// After a load at start-up: the launch fields that the preferences file gave `from`.
void copyLaunchFields(const ServerSettings& from, ServerSettings& to);

} // namespace preferences

#pragma once

#include <QString>

struct ServerSettings;

// The launcher's own preferences file "tervane.ini" in the current directory: the launch
// fields, eight lines, switches as "TRUE"/"FALSE".
namespace preferences {

inline const QString kFileName = QStringLiteral("tervane.ini");

// Replaces the file whole (IoError naming it on failure).
void write(const ServerSettings& settings);

// No file: nothing changes. Otherwise each line is applied as it is read, a missing line
// reading as empty; a switch line that is no boolean throws ConvertError, leaving the
// lines before it applied.
void read(ServerSettings& settings);

// Deletes, in order, those of the launcher's files that exist: "tervane.ini",
// "waddirs.ini", "tervane_ftp.ini", the output config, response and settings config files,
// "zd_bans.txt" and the batch file. Names resolve against the current directory. A file
// that cannot be deleted throws IoError naming it; the later names are left.
void deleteProgramData(const ServerSettings& settings);

} // namespace preferences

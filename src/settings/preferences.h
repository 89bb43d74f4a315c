#pragma once

#include <QString>
#include <QStringList>

class Prompter;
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

// Those of the launcher's files that exist, each once, as full paths in this order:
// "tervane.ini", "waddirs.ini", "tervane_ftp.ini", the output config, response and
// settings config files, "zd_bans.txt" and the batch file. Bare names resolve against the
// current directory, which stays the start-up directory.
QStringList programDataFiles(const ServerSettings& settings);

struct Removal {
    QStringList deleted;
    QStringList failed; // "name: reason"
};
// Deletes each file; one that cannot be deleted is listed and the rest still go.
Removal deleteFiles(const QStringList& files);

// Delete all program data. With none of the files present nothing is shown. Otherwise
// asks first, naming them, with No as the default; on Yes deletes them and says what was
// deleted and what could not be. The settings are not touched.
void deleteProgramData(const ServerSettings& settings, Prompter& prompter);

// After a load at start-up: the launch fields that the preferences file gave `from`.
void copyLaunchFields(const ServerSettings& from, ServerSettings& to);

} // namespace preferences

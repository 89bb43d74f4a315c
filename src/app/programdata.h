#pragma once

#include <QStringList>

class Prompter;
struct ServerSettings;

// Delete all program data: the files of every subsystem of the launcher, so it sits above
// them all.
namespace programdata {

// Those of the launcher's files that exist, each once, as full paths in this order:
// "tervane.ini", "waddirs.ini", "tervane_ftp.ini", the output config, response and
// settings config files, "zd_bans.txt" and the batch file. Bare names resolve against the
// current directory, which stays the start-up directory.
QStringList existingFiles(const ServerSettings& settings);

struct Removal {
    QStringList deleted;
    QStringList failed; // "name: reason"
};
// Deletes each file; one that cannot be deleted is listed and the rest still go.
Removal deleteFiles(const QStringList& files);

// Delete all program data. With none of the files present nothing is shown. Otherwise
// asks first, naming them, with No as the default; on Yes deletes them and says what was
// deleted and what could not be. The settings are not touched.
void deleteAll(const ServerSettings& settings, Prompter& prompter);

} // namespace programdata

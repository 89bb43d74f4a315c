#pragma once

#include <QString>
#include <QStringList>

class LoadContext;
class Prompter;
class WadListing;
struct ServerSettings;

namespace serverfiles {

// The server's arguments, one a line; paths as their bytes on disk. `waddir` is the WADDIR
// value read at start-up, `wadDirs` the WAD search directories (where an IWAD chosen by its
// title is looked up).
QStringList responseFileLines(const ServerSettings& settings, const QString& waddir,
                              const QStringList& wadDirs);
// Replaces the file whole with those lines (IoError naming it on failure).
void WriteResponseFile(const QString& fileName, const ServerSettings& settings,
                       const QString& waddir, const QStringList& wadDirs);

// Applies the argument lines in order, reads the settings config file named at "+exec "
// (when it exists) and gathers the lines after it into leAddParam. Errors (IoError,
// ConvertError) stop at the failing line with the lines before it applied. Directories are
// read through `listing`, which the Load shares with its Reset.
void ReadResponseFile(const QString& fileName, ServerSettings& settings, LoadContext& context,
                      Prompter& prompter, WadListing& listing);

} // namespace serverfiles

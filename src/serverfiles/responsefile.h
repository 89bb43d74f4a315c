#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class LoadContext;
class Prompter;
class ServerDialect;
class WadListing;
struct ServerSettings;

namespace serverfiles {

// The server's arguments, one a line, in the words of `dialect`; paths as their bytes on
// disk, every file and folder name between double quotes. `waddir` is the WADDIR value read at
// start-up, `wadDirs` the WAD search directories (where an IWAD chosen by its title is
// looked up).
QStringList responseFileLines(const ServerSettings& settings, const QString& waddir,
                              const QStringList& wadDirs, const ServerDialect& dialect);
// Replaces the file whole with those lines (IoError naming it on failure).
void WriteResponseFile(const QString& fileName, const ServerSettings& settings,
                       const QString& waddir, const QStringList& wadDirs,
                       const ServerDialect& dialect);

// The words a line of the argument part means to the reader, spelled as in the line: the
// option, then its values. Nothing for a line the reader does not know, which is one of the
// additional parameters.
std::optional<QStringList> lineArguments(const QString& line);

// Applies the argument lines in order and reads the settings config file (when it exists):
// the one named at "+exec ", after which the lines are the additional parameters; or, in a
// file without "+exec ", the one "-cfg" names, the lines the reader does not know being the
// additional parameters. leConfig then names the file read, which is added to
// `configsRead`. Errors (IoError, ConvertError) stop at the failing line with the lines
// before it applied. Directories are read through `listing`, which the Load shares with its
// Reset.
void ReadResponseFile(const QString& fileName, ServerSettings& settings, LoadContext& context,
                      Prompter& prompter, WadListing& listing, QStringList* configsRead = nullptr);

} // namespace serverfiles

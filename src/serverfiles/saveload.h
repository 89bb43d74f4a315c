#pragma once

#include <QString>
#include <QStringList>

class LoadContext;
class Prompter;
class WadListing;
struct ServerSettings;

namespace serverfiles {

// The file the server's "-cfg" names: the single line "cfg_activated 1".
void WriteOutputConfig(const QString& fileName);

// Save Settings: makes the start-up directory current, refuses a value its file cannot hold
// (checkFields: ConvertError naming the field, nothing written), then writes "tervane.ini",
// the output config file, the response file and the settings config file, each whole, in
// that order. The first file that cannot be written throws IoError naming it; it keeps its
// old contents and the files after it are not touched. `waddir` is the WADDIR value read at
// start-up, `wadDirs` the WAD search directories.
void SaveSettings(const ServerSettings& settings, const QString& startupDir, const QString& waddir,
                  const QStringList& wadDirs);

enum class LoadResult {
    Loaded,
    // No file of leResponse's name: the user has been told; the caller puts the focus on
    // leResponse. Nothing else changed.
    MissingResponseFile,
};

// Load Settings: the response file named by leResponse, relative to the current directory,
// read after Reset (through `context`). A failure (IoError, ConvertError) stops the load
// at the failing line; the reset and the lines before it stay. Each directory is read once,
// through one listing for the whole load.
LoadResult LoadSettings(ServerSettings& settings, LoadContext& context, Prompter& prompter);
LoadResult LoadSettings(ServerSettings& settings, LoadContext& context, Prompter& prompter,
                        WadListing& listing);

} // namespace serverfiles

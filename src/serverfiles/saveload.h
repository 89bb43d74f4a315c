#pragma once

#include <QString>
#include <QStringList>

class LoadContext;
class Prompter;
class ServerDialect;
class WadListing;
struct ServerSettings;

namespace serverfiles {

// The name the server gives its own configuration in the folder it runs in.
inline const QString kServerConfig = QStringLiteral("zserv.cfg");

// The file the 1.08 server's "-cfg" names: the single line "cfg_activated 1".
void WriteOutputConfig(const QString& fileName);
// Whether the file holds only that line, so says no setting; false when it cannot be read.
bool isOutputConfig(const QString& fileName);

// Writes the files of Save Settings: makes the start-up directory current, refuses a value its file
// cannot hold (checkFields: ConvertError naming the field, nothing written), then writes
// "tervane.ini", the output config file (1.08 only), the response file and the settings config
// file, each whole, in that order, in the words of `dialect`. The first file that cannot be written
// throws IoError naming it; it keeps its old contents and the files after it are not
// touched. `waddir` is the WADDIR value read at start-up, `wadDirs` the WAD search
// directories.
void WriteSettingsFiles(const ServerSettings& settings, const QString& startupDir,
                        const QString& waddir, const QStringList& wadDirs,
                        const ServerDialect& dialect);

// With no response file, the config a Load offers to read alone: the server's own
// "zserv.cfg" where it says settings (not only the output config's line); else empty.
QString standaloneConfig();

enum class LoadResult {
    Loaded,
    // No file of leResponse's name: the user has been told; the caller puts the focus on
    // leResponse. Nothing else changed.
    MissingResponseFile,
    // No response file; the user declined to load the server's own config. Nothing changed.
    Cancelled,
};

// Reset, then `config` read as the settings config, which the next save writes back.
void LoadConfigAlone(ServerSettings& settings, LoadContext& context, WadListing& listing,
                     const QString& config);

// Load Settings: the response file named by leResponse, relative to the current directory,
// read after Reset (through `context`); without one, the standalone config alone once the
// user agrees (asked through `prompter`), else nothing changes. The
// files read are added to `filesRead` as they are opened. A failure (IoError,
// ConvertError) stops the load at the failing line; the reset and the lines before it
// stay. Each directory is read once, through one listing for the whole load.
LoadResult ReadSettingsFiles(ServerSettings& settings, LoadContext& context, Prompter& prompter,
                             QStringList* filesRead = nullptr);
LoadResult ReadSettingsFiles(ServerSettings& settings, LoadContext& context, Prompter& prompter,
                             WadListing& listing, QStringList* filesRead = nullptr);

} // namespace serverfiles

#pragma once

#include <QList>
#include <QString>

class SystemLauncher;
struct ServerSettings;

// What would keep the server from starting with these settings, found before it starts.
// Nothing here stops a save: these are the server's needs, not the files'.
namespace validation {

struct Problem {
    QString field;   // the setting at fault, as the window labels it
    QString message; // names the file or value at fault

    bool operator==(const Problem&) const = default;
};

// Checks, in order: the server program, its UDP port on its address, the IWAD and PWADs (found
// where the server looks, a WAD by its header, its directory readable), the map list against the
// maps in those WADs, and the alternate WADs. An empty list means no problem was found.
QList<Problem> checkSettings(const ServerSettings& settings, const QString& startupDir,
                             const QString& waddir, const QStringList& wadDirs,
                             const SystemLauncher& launcher);

} // namespace validation

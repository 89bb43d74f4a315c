#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

class SystemLauncher;
struct ProcessStart;
struct ServerSettings;

// What would keep the server from starting with these settings, found before it starts.
// Nothing here stops a save: these are the server's needs, not the files'.
namespace validation {

// What this part says to the user, translated under its name.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(validation)
};

// The server's own WAD, which every server needs beside the IWAD.
inline constexpr char kServerWad[] = "zdaemon.wad";

struct Problem {
    QString field;   // the setting at fault, as the window labels it
    QString message; // names the file or value at fault

    bool operator==(const Problem&) const = default;
};

// Checks, in order: the server program, its own WAD (in the "-waddir" folder, else beside the
// program or in the folder it runs in), its UDP port on its address, the IWAD and PWADs (found
// where the server looks, a WAD by its header, its directory readable), the map list against the
// maps in those WADs, and the alternate WADs. An empty list means no problem was found.
QList<Problem> checkSettings(const ServerSettings& settings, const QString& startupDir,
                             const QString& waddir, const QStringList& wadDirs,
                             const SystemLauncher& launcher);

// Where the server's own WAD is missing and where to put it; empty when it is found. With
// "-waddir" the server looks in that folder only; without, beside `program` (the one found,
// empty when none was) and in the folder it runs in.
QString serverWadProblem(const ProcessStart& process, const QString& program,
                         const QString& waddir);

} // namespace validation

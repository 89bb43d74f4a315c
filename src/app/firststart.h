#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class SystemLauncher;
struct ServerSettings;

// What a first start (no WAD folder known yet) tells and offers the user.
namespace firststart {

// What this part says to the user, translated under its name.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(firststart)
};

// The standard game data folders that hold at least one WAD.
QStringList foundWadFolders();

// What Tervane needs to start a server, a WAD folder and the server program, and where each
// stands: whether `found` folders are offered, whether the program Run would start is there
// and, when it is, whether the server's own WAD is where the server looks (the "-waddir"
// folder `waddir`, else beside the program or in the folder it runs in).
QString intro(const ServerSettings& settings, const QString& startupDir, const QString& waddir,
              const SystemLauncher& launcher, const QStringList& found);

} // namespace firststart

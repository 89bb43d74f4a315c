/*
 * Finds the standard folders that hold WADs and words the first-start message about what is still
 * needed. The two functions are joined only by the caller: the list from the first is meant to be
 * handed to the second, which reads just whether it is empty. Nothing here stores settings or
 * starts the server.
 */
#include "app/firststart.h"

#include "platform/errors.h"
#include "platform/systemlauncher.h"
#include "server/launchplan.h"
#include "server/validation.h"
#include "wads/standarddirs.h"
#include "wads/wadscan.h"

namespace firststart {

QStringList foundWadFolders() {
    QStringList found;
    for (const QString& dir : standarddirs::wadDirs()) {
        if (!wadscan::wadNames(dir).isEmpty())
            found.append(dir);
    }
    return found;
}

QString intro(const ServerSettings& settings, const QString& startupDir, const QString& waddir,
              const SystemLauncher& launcher, const QStringList& found) {
    const ProcessStart process = makeLaunchPlan(settings, startupDir, hostOs()).process;
    QString programText;
    QString program;
    try {
        // A TervaneError from here leaves `program` empty, and the WAD check below still runs with
        // that empty path; the message then names the program as the plan has it.
        program = launcher.findProgram(process.program, process.workingDirectory);
        programText = Texts::tr("found: %1.").arg(program);
    } catch (const TervaneError&) {
        programText =
            Texts::tr("\"%1\" was not found. Install it, or choose the program in \"Custom "
                      "ZServ executable\" on the Advanced page.")
                .arg(process.program);
    }
    // Said only when missing: where the server looks depends on the program found.
    const QString serverWad = validation::serverWadProblem(process, program, waddir);
    if (!serverWad.isEmpty())
        programText += QLatin1Char(' ') + serverWad;
    const QString folderText =
        found.isEmpty()
            ? Texts::tr("none was found on this computer. Add the folder that holds your IWAD "
                        "(such as doom2.wad or freedoom2.wad) and your PWADs.")
            : Texts::tr("the folders below hold WADs and are offered; OK keeps them. Add the "
                        "folders of your own WADs, or remove what you do not want.");
    // Both texts go in with one arg() call: in a chained call, a "%2" inside a folder or program
    // path would be taken for a place marker.
    return Texts::tr("To start a server, Tervane needs:\n"
                     "• a WAD folder, where it finds the IWAD and the PWADs: %1\n"
                     "• the server program: %2\n"
                     "The folders can be changed later with Options > Directories (F5).")
        .arg(folderText, programText);
}

} // namespace firststart

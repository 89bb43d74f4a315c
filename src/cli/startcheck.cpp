/*
 * Checks beforehand whether the files a server start needs can be found. The WADs are looked up in
 * the folder and then in the search directories its load produced, and the program is looked up by
 * the launcher from the same plan a launch is made of. Problems are collected rather than stopping
 * at the first, so an empty list means that every lookup succeeded.
 */
#include "cli/startcheck.h"

#include "app/launchplan.h"
#include "cli/savedfolder.h"
#include "platform/errors.h"
#include "platform/systemlauncher.h"
#include "wads/iwads.h"
#include "wads/pwadlist.h"
#include "wads/wadscan.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("cli", text);
}

// As a load looks a WAD up: in the folder (or as an absolute path), then in each WAD
// search directory, names ignoring ASCII case.
bool isFound(const QString& wad, const SavedFolder& folder) {
    if (wadscan::lookupFile(folder.dir, wad))
        return true;
    for (const QString& dir : folder.wadDirs) {
        if (wadscan::lookupFile(dir, wad))
            return true;
    }
    return false;
}

} // namespace

QStringList startProblems(const SavedFolder& folder, const SystemLauncher& launcher) {
    QStringList problems;
    const QString iwad = iwads::selectedFile(folder.settings);
    if (!isFound(iwad, folder))
        problems.append(
            tr("IWAD \"%1\" not found in the folder or the WAD directories.").arg(iwad));
    for (const QString& entry : folder.settings.lbPwads) {
        const QString pwad = pwadlist::wadOf(entry);
        if (!isFound(pwad, folder))
            problems.append(
                tr("PWAD \"%1\" not found in the folder or the WAD directories.").arg(pwad));
    }
    const LaunchPlan plan = makeLaunchPlan(folder.settings, folder.dir, hostOs());
    try {
        // Called only for its exception, whose message becomes the problem text; the result is not
        // needed.
        launcher.findProgram(plan.process.program, plan.process.workingDirectory);
    } catch (const TervaneError& error) {
        problems.append(error.message());
    }
    return problems;
}

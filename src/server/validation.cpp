#include "server/validation.h"

#include "platform/errors.h"
#include "server/launchplan.h"
#include "server/portcheck.h"
#include "server/serverwads.h"
#include "serverfiles/pwadlists.h"
#include "settings/serversettings.h"
#include "wads/wadscan.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace validation {
namespace {

// Returns the program Run would start; empty when there is none.
QString checkProgram(const ProcessStart& process, const SystemLauncher& launcher,
                     QList<Problem>& problems) {
    try {
        return launcher.findProgram(process.program, process.workingDirectory);
    } catch (const TervaneError& error) {
        problems.append({Texts::tr("Server program"), error.message()});
        return {};
    }
}

// Returns whether every WAD was read, so that the map check can trust what it did not find.
bool checkWads(const QList<serverwads::ServerWad>& wads, QList<Problem>& problems) {
    bool allRead = true;
    for (const serverwads::ServerWad& wad : wads) {
        if (wad.problem.isEmpty())
            continue;
        allRead = false;
        problems.append(
            {wad.role == serverwads::ServerWad::Role::Iwad ? Texts::tr("IWAD") : Texts::tr("PWADs"),
             wad.problem});
    }
    return allRead;
}

void checkMaps(const ServerSettings& settings, const QList<serverwads::ServerWad>& wads,
               QList<Problem>& problems) {
    QSet<QString> known;
    for (const serverwads::ServerWad& wad : wads) {
        for (const wadfile::Map& map : wad.maps)
            known.insert(wadscan::asciiUpper(map.name()));
    }
    for (const QString& map : settings.lbMaps) {
        if (!known.contains(wadscan::asciiUpper(map)))
            problems.append({Texts::tr("Map list"),
                             Texts::tr("Map \"%1\" is in neither the IWAD nor a PWAD.").arg(map)});
    }
}

// An alternate named without an extension stands for the WAD of that name: it is looked for
// as written, then with ".wad".
void checkAlternates(const ServerSettings& settings, const serverwads::Search& search,
                     QList<Problem>& problems) {
    for (const QString& entry : settings.lbAltWads) {
        const QStringList names = entry.split(QLatin1Char('='));
        for (qsizetype i = 1; i < names.size(); ++i) {
            QString name = names[i];
            serverwads::Found found = serverwads::locate(search, name);
            if (found.path.isEmpty() && !name.isEmpty() &&
                !serverfiles::bareName(name).contains(QLatin1Char('.'))) {
                name += QLatin1String(".wad");
                const serverwads::Found withWad = serverwads::locate(search, name);
                found = {withWad.path,
                         withWad.caseOnly.isEmpty() ? found.caseOnly : withWad.caseOnly};
            }
            if (found.path.isEmpty())
                problems.append(
                    {Texts::tr("Alternate WADs"),
                     Texts::tr("Alternate of \"%1\": %2")
                         .arg(names[0], serverwads::notFoundText(search, name, found))});
        }
    }
}

} // namespace

// The server's own WAD, which it loads before the IWAD: with "-waddir" it looks in that
// folder only, and stops at once when it is not there. Without one it is taken to look
// beside its program and in the folder it runs in. The name is opened as written.
QString serverWadProblem(const ProcessStart& process, const QString& program,
                         const QString& waddir) {
    const QString name = QString::fromLatin1(kServerWad);
    const auto holds = [&name](const QString& dir) {
        return QFileInfo(QDir(dir).filePath(name)).isFile();
    };
    if (!waddir.isEmpty()) {
        const QString dir =
            QDir::cleanPath(QDir(process.workingDirectory).absoluteFilePath(waddir));
        if (holds(dir))
            return {};
        return Texts::tr("\"%1\" is not in the WAD folder \"%2\" (-waddir): the server stops with "
                         "\"Can't find '%1'\". Put the %1 that comes with the server in \"%2\".")
            .arg(name, dir);
    }
    // Without the program there is no telling where it looks; its absence is said already.
    if (program.isEmpty())
        return {};
    const QString beside = QFileInfo(program).absolutePath();
    const QString runsIn = QDir::cleanPath(process.workingDirectory);
    if (holds(beside) || holds(runsIn))
        return {};
    return beside == runsIn
               ? Texts::tr(
                     "\"%1\" is not beside the server program in \"%2\": the server cannot start "
                     "without it. Put the %1 that comes with the server in \"%2\".")
                     .arg(name, beside)
               : Texts::tr(
                     "\"%1\" is neither beside the server program in \"%2\" nor in the folder it "
                     "runs in, \"%3\": the server cannot start without it. Put the %1 that comes "
                     "with the server in \"%2\".")
                     .arg(name, beside, runsIn);
}

QList<Problem> checkSettings(const ServerSettings& settings, const QString& startupDir,
                             const QString& waddir, const QStringList& wadDirs,
                             const SystemLauncher& launcher) {
    QList<Problem> problems;
    const ProcessStart process = makeLaunchPlan(settings, startupDir, hostOs()).process;
    const QString program = checkProgram(process, launcher, problems);
    if (const QString problem = serverWadProblem(process, program, waddir); !problem.isEmpty())
        problems.append({Texts::tr("Server WAD"), problem});
    if (const auto problem = udpPortProblem(settings.leLocalIP, settings.sePort))
        problems.append({Texts::tr("Port"), *problem});
    const auto wads = serverwads::readServerWads(settings, startupDir, waddir, wadDirs);
    const bool allRead = checkWads(wads, problems);
    // A map missing from what could be read may lie in a WAD that could not: only a
    // complete reading can say a map is nowhere. The server plays the list only when on.
    if (allRead && settings.cbMaplist)
        checkMaps(settings, wads, problems);
    checkAlternates(settings, serverwads::searchOf(startupDir, waddir), problems);
    return problems;
}

} // namespace validation

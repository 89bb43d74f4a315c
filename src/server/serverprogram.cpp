/*
 * Finds the dialect of a folder's files by gathering the version the server program gives and the
 * one the loaded config names, and leaves the choice to serverversion::resolve. The program counts
 * only under Automatic; one overload finds it through the launch plan, the other is handed it. A
 * TervaneError on the way leaves that source unknown and does not reach the caller.
 */
#include "server/serverprogram.h"

#include "platform/errors.h"
#include "platform/systemlauncher.h"
#include "server/launchplan.h"
#include "serverfiles/serverversion.h"
#include "settings/serversettings.h"

#include <QFileInfo>

namespace {

// The program is asked "--version" through `asker`, or left for later without one.
FolderDialect dialectOf(const ServerSettings& settings, const QString& path,
                        const SystemLauncher* asker) {
    std::optional<ServerVersion> program;
    FolderDialect found;
    if (settings.cbServerVersion == serverversion::Automatic && !path.isEmpty()) {
        try {
            serverversion::ProgramVersion version = serverversion::readProgramVersion(path);
            if (!version.version && QFileInfo(path).isFile()) {
                // A kept answer comes first, so the program is not run again for it.
                if (const auto kept = serverversion::keptAnswer(path)) {
                    version = *kept;
                } else if (asker) {
                    version =
                        serverversion::versionFromAnswer(asker->askVersion(path, kVersionAskLimit));
                    // Skipped when the asking throws, so a failure is not kept as an answer.
                    serverversion::keepAnswer(path, version);
                } else {
                    found.toAsk = path;
                }
            }
            program = version.version;
            found.programVersion = version.text;
        } catch (const TervaneError&) {
            // The program did not answer: the version comes from the files, or is the newest.
        }
    }
    const auto config = serverversion::configVersion(settings.loadedConfigLines);
    found.dialect = &serverversion::resolve(settings.cbServerVersion, program, config);
    // False as soon as the folder's choice, the program or the config named a version.
    found.guessed = settings.cbServerVersion == serverversion::Automatic && !program && !config;
    return found;
}

} // namespace

FolderDialect findDialect(const ServerSettings& settings, const QString& startupDir,
                          const SystemLauncher& launcher, Asking asking) {
    QString path;
    if (settings.cbServerVersion == serverversion::Automatic) {
        try {
            // The plan is made just for its program name. If either call throws, `path` stays
            // empty and dialectOf passes over the program.
            const QString name = makeLaunchPlan(settings, startupDir, hostOs()).process.program;
            path = launcher.findProgram(name, startupDir);
        } catch (const TervaneError&) {
            // No program: the version comes from the files, or is the newest.
        }
    }
    return dialectOf(settings, path, asking == Asking::Now ? &launcher : nullptr);
}

FolderDialect findDialect(const ServerSettings& settings, const QString& program) {
    return dialectOf(settings, program, nullptr);
}

#include "server/serverprogram.h"

#include "platform/errors.h"
#include "platform/systemlauncher.h"
#include "server/launchplan.h"
#include "serverfiles/serverversion.h"
#include "settings/serversettings.h"

#include <QFileInfo>

FolderDialect findDialect(const ServerSettings& settings, const QString& startupDir,
                          const SystemLauncher& launcher, Asking asking) {
    std::optional<ServerVersion> program;
    FolderDialect found;
    if (settings.cbServerVersion == serverversion::Automatic) {
        try {
            const QString name = makeLaunchPlan(settings, startupDir, hostOs()).process.program;
            const QString path = launcher.findProgram(name, startupDir);
            serverversion::ProgramVersion version = serverversion::readProgramVersion(path);
            if (!version.version && QFileInfo(path).isFile()) {
                if (const auto kept = serverversion::keptAnswer(path)) {
                    version = *kept;
                } else if (asking == Asking::Now) {
                    version = serverversion::versionFromAnswer(
                        launcher.askVersion(path, kVersionAskLimit));
                    serverversion::keepAnswer(path, version);
                } else {
                    found.toAsk = path;
                }
            }
            program = version.version;
            found.programVersion = version.text;
        } catch (const TervaneError&) {
            // No program: the version comes from the files, or is the newest.
        }
    }
    found.dialect =
        &serverversion::resolve(settings.cbServerVersion, program,
                                serverversion::configVersion(settings.loadedConfigLines));
    return found;
}

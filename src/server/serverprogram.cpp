#include "server/serverprogram.h"

#include "app/launchplan.h"
#include "platform/errors.h"
#include "platform/systemlauncher.h"
#include "serverfiles/serverversion.h"
#include "settings/serversettings.h"

FolderDialect findDialect(const ServerSettings& settings, const QString& startupDir,
                          const SystemLauncher& launcher) {
    std::optional<ServerVersion> program;
    FolderDialect found;
    if (settings.cbServerVersion == serverversion::Automatic) {
        try {
            const QString name = makeLaunchPlan(settings, startupDir, hostOs()).process.program;
            const serverversion::ProgramVersion version =
                serverversion::readProgramVersion(launcher.findProgram(name, startupDir));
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

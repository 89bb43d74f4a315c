#include "serverfiles/saveload.h"

#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/textfile.h"
#include "serverfiles/fieldcheck.h"
#include "serverfiles/loadcontext.h"
#include "serverfiles/responsefile.h"
#include "serverfiles/settingsconfig.h"
#include "settings/preferences.h"
#include "settings/serversettings.h"
#include "wads/wadlisting.h"

#include <QCoreApplication>
#include <QDir>

namespace serverfiles {

void WriteOutputConfig(const QString& fileName) {
    textfile::writeLines(fileName, {QStringLiteral("cfg_activated 1")});
}

void SaveSettings(const ServerSettings& settings, const QString& startupDir, const QString& waddir,
                  const QStringList& wadDirs) {
    if (!QDir::setCurrent(startupDir)) {
        throw IoError(startupDir, QCoreApplication::translate(
                                      "serverfiles", "The directory cannot be made current"));
    }
    // Before the first file: the IWAD is looked up from the start-up directory.
    checkFields(settings, waddir, wadDirs);
    preferences::write(settings);
    WriteOutputConfig(settings.leOutput);
    WriteResponseFile(settings.leResponse, settings, waddir, wadDirs);
    WriteSettingsConfig(settings.leConfig, settings);
}

LoadResult LoadSettings(ServerSettings& settings, LoadContext& context, Prompter& prompter) {
    WadListing listing;
    return LoadSettings(settings, context, prompter, listing);
}

LoadResult LoadSettings(ServerSettings& settings, LoadContext& context, Prompter& prompter,
                        WadListing& listing) {
    const QString fileName = settings.leResponse;
    if (!textfile::fileExists(fileName)) {
        prompter.beep(Prompter::Sound::Error);
        prompter.message(
            Prompter::Kind::Error,
            QCoreApplication::translate("serverfiles", "Please select correct response file."));
        return LoadResult::MissingResponseFile;
    }
    settings.reset(context, listing);
    ReadResponseFile(fileName, settings, context, prompter, listing);
    return LoadResult::Loaded;
}

} // namespace serverfiles

/*
 * Runs Save Settings and Load Settings as a fixed sequence of files. A save checks the fields and
 * then writes one file after another; a load resets the settings and follows the response file to
 * its config, or, if the user agrees, reads a lone "zserv.cfg". The settings object is changed in
 * place and failures leave as exceptions, with nothing rolled back, so the questions and checks
 * come before the first change.
 */
#include "serverfiles/saveload.h"

#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/textfile.h"
#include "serverfiles/fieldcheck.h"
#include "serverfiles/loadcontext.h"
#include "serverfiles/responsefile.h"
#include "serverfiles/serverdialect.h"
#include "serverfiles/settingsconfig.h"
#include "settings/preferences.h"
#include "settings/serversettings.h"
#include "wads/wadlisting.h"

#include <QCoreApplication>
#include <QDir>

namespace serverfiles {

namespace {
const QString kOutputLine = QStringLiteral("cfg_activated 1");
} // namespace

bool isOutputConfig(const QString& fileName) {
    try {
        const QStringList lines =
            textfile::splitLines(textfile::decode(textfile::readBytes(fileName)));
        // An empty file, or one with a second line of any kind, is not an output config.
        return lines.size() == 1 && lines.constFirst().trimmed() == kOutputLine;
    } catch (const IoError&) {
        return false;
    }
}

QString standaloneConfig() {
    // The bare name resolves against the current directory, while SaveGuard::serverConfig()
    // resolves it against the start-up directory.
    if (textfile::fileExists(kServerConfig) && !isOutputConfig(kServerConfig))
        return kServerConfig;
    return {};
}

void WriteOutputConfig(const QString& fileName) {
    // SaveGuard::unseenFiles() spells out this line and its line end again to recognise such a
    // file; the two have to change together.
    textfile::writeLines(fileName, {kOutputLine});
}

void WriteSettingsFiles(const ServerSettings& settings, const QString& startupDir,
                        const QString& waddir, const QStringList& wadDirs,
                        const ServerDialect& dialect) {
    // The names in the settings may be relative and are passed on as they stand, so this decides
    // where the files land. The directory stays current afterwards, even when the check below
    // throws.
    if (!QDir::setCurrent(startupDir)) {
        throw IoError(startupDir, QCoreApplication::translate(
                                      "serverfiles", "The directory cannot be made current"));
    }
    // Before the first file: the IWAD is looked up from the start-up directory.
    checkFields(settings, waddir, wadDirs, dialect);
    preferences::write(settings);
    if (dialect.hasOutputConfig())
        WriteOutputConfig(settings.leOutput);
    WriteResponseFile(settings.leResponse, settings, waddir, wadDirs, dialect);
    WriteSettingsConfig(settings.leConfig, settings, dialect);
}

void LoadConfigAlone(ServerSettings& settings, LoadContext& context, WadListing& listing,
                     const QString& config) {
    // `config` is used after the reset, which may change the settings, so it must not refer to a
    // string inside them.
    settings.reset(context, listing);
    // Set before the reading, so that leConfig names this file even when the reading throws.
    settings.leConfig = config;
    ReadSettingsConfig(config, settings);
}

LoadResult ReadSettingsFiles(ServerSettings& settings, LoadContext& context, Prompter& prompter,
                             QStringList* filesRead) {
    WadListing listing;
    return ReadSettingsFiles(settings, context, prompter, listing, filesRead);
}

LoadResult ReadSettingsFiles(ServerSettings& settings, LoadContext& context, Prompter& prompter,
                             WadListing& listing, QStringList* filesRead) {
    QStringList read;
    // A copy, so that the name stays the one asked for whatever the reset does to leResponse.
    const QString fileName = settings.leResponse;
    if (!textfile::fileExists(fileName)) {
        // A server's folder may hold only the administrator's config: loaded, it becomes
        // the settings config and replaces every setting shown, so the user says so first.
        if (const QString config = standaloneConfig(); !config.isEmpty()) {
            const auto tr = [](const char* text) {
                return QCoreApplication::translate("serverfiles", text);
            };
            const QString text =
                tr("There is no response file %1 here, but the folder holds the server's own "
                   "configuration, which Tervane did not write:\n\n%2\n\nLoad it as the "
                   "settings config? Every setting shown is replaced by what it says.")
                    .arg(fileName, QDir::current().absoluteFilePath(config));
            // Any answer but the first button leaves here, before the reset.
            if (prompter.choose(Prompter::Kind::Confirmation, text,
                                {tr("Load zserv.cfg"), tr("Cancel")}, 0) != 0)
                return LoadResult::Cancelled;
            // Noted before the reading, so that the caller learns of the file even if its reading
            // fails.
            if (filesRead)
                filesRead->append(config);
            LoadConfigAlone(settings, context, listing, config);
            return LoadResult::Loaded;
        }
        prompter.beep(Prompter::Sound::Error);
        prompter.message(
            Prompter::Kind::Error,
            QCoreApplication::translate("serverfiles", "Please select correct response file."));
        return LoadResult::MissingResponseFile;
    }
    // Only now is the response file known to exist; an earlier reset would lose the settings shown
    // when it is missing.
    settings.reset(context, listing);
    if (filesRead)
        filesRead->append(fileName);
    ReadResponseFile(fileName, settings, context, prompter, listing, filesRead);
    return LoadResult::Loaded;
}

} // namespace serverfiles

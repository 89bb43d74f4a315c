/*
 * Asks for the names of the output config, response file and settings config, each through a save
 * dialog described by its own function. The choose functions write a confirmed name into the
 * settings and leave them untouched on a cancel; only the output config may also be created on the
 * spot.
 */
#include "serverfiles/filechoice.h"

#include "platform/textfile.h"
#include "serverfiles/saveload.h"
#include "serverfiles/texts.h"
#include "settings/serversettings.h"

namespace serverfiles {
namespace {

// Pairs of label and pattern, separated by "|".
QString configFilter() {
    return Texts::tr("Configuration Files (*.cfg)|*.cfg|All Files (*.*)|*.*");
}

} // namespace

Prompter::FileDialog sdOutput() {
    return {Texts::tr("Choose default config override"),
            configFilter(),
            QStringLiteral("cfg"),
            QStringLiteral("."),
            {}};
}

Prompter::FileDialog sdResponse() {
    return {Texts::tr("Choose default response override"),
            Texts::tr("Response files (*.rsp)|*.rsp|All Files (*.*)|*.*"),
            QStringLiteral("rsp"),
            QStringLiteral("."),
            {}};
}

Prompter::FileDialog sdConfig() {
    return {{}, configFilter(), QStringLiteral("cfg"), QStringLiteral("."), {}};
}

void chooseOutputConfig(ServerSettings& settings, Prompter& prompter) {
    const std::optional<QString> name = prompter.saveFile(sdOutput());
    if (!name)
        return;
    // Stored before the file is written, so the name stays even when creating it throws.
    settings.leOutput = *name;
    // Without this test, picking an existing config would overwrite its contents.
    if (!textfile::fileExists(*name))
        WriteOutputConfig(*name);
}

void chooseResponseFile(ServerSettings& settings, Prompter& prompter) {
    if (const std::optional<QString> name = prompter.saveFile(sdResponse()))
        settings.leResponse = *name;
}

void chooseSettingsConfig(ServerSettings& settings, Prompter& prompter) {
    if (const std::optional<QString> name = prompter.saveFile(sdConfig()))
        settings.leConfig = *name;
}

} // namespace serverfiles

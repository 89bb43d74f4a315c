// The settings config: console commands applied to the settings one line at a time. What a
// file gave is written, read back into fresh settings and written again: both writes must
// hold the same lines, a faulty line named again but kept as it stood. (The settings
// themselves may differ where the file carries nothing: a players-per-team count under a
// balance setting that writes none.)
#include "fuzzsupport.h"
#include "serverfiles/serverdialect.h"

#include "platform/errors.h"
#include "serverfiles/settingsconfig.h"
#include "settings/serversettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeInput(QStringLiteral("server.cfg"), data, size);
    ServerSettings first;
    try {
        serverfiles::ReadSettingsConfig(QStringLiteral("server.cfg"), first);
    } catch (const ConvertError&) {
        // Every other line of the file stays applied, and is what is written.
    }
    serverfiles::WriteSettingsConfig(QStringLiteral("again.cfg"), first, ServerDialect::newest());
    ServerSettings again;
    try {
        serverfiles::ReadSettingsConfig(QStringLiteral("again.cfg"), again);
    } catch (const ConvertError&) {
        // The same faulty lines, kept.
    }
    fuzz::expectSame("settings config",
                     serverfiles::settingsConfigLines(first, ServerDialect::newest()),
                     serverfiles::settingsConfigLines(again, ServerDialect::newest()));
    return 0;
}

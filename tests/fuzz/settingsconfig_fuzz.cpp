// The settings config: console commands applied to the settings one line at a time. What a
// file gave is written and read back into fresh settings, which must come out the same.
#include "fuzzsupport.h"

#include "../settings/settingsdump.h"
#include "platform/errors.h"
#include "serverfiles/settingsconfig.h"
#include "settings/serversettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeInput(QStringLiteral("server.cfg"), data, size);
    ServerSettings first;
    try {
        serverfiles::ReadSettingsConfig(QStringLiteral("server.cfg"), first);
    } catch (const ConvertError&) {
        // The lines before the failing one stay applied, and are what is written.
    }
    serverfiles::WriteSettingsConfig(QStringLiteral("again.cfg"), first);
    ServerSettings again;
    serverfiles::ReadSettingsConfig(QStringLiteral("again.cfg"), again);
    fuzz::expectSame("settings config", dump(first), dump(again));
    return 0;
}

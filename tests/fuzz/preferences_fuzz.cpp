// The launcher's preferences file, read, written and read again.
#include "fuzzsupport.h"

#include "../settings/settingsdump.h"
#include "platform/errors.h"
#include "settings/preferences.h"
#include "settings/serversettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeInput(preferences::kFileName, data, size);
    ServerSettings first;
    try {
        preferences::read(first);
    } catch (const ConvertError&) {
        // A switch line that is no boolean: the lines before it stay applied.
    }
    preferences::write(first);
    ServerSettings again;
    preferences::read(again);
    fuzz::expectSame("preferences", dump(first), dump(again));
    return 0;
}

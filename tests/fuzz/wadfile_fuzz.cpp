// The header and directory of a WAD file and the maps found in it. Nothing is written back.
#include "fuzzsupport.h"

#include "platform/errors.h"
#include "wads/wadfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeInput(QStringLiteral("input.wad"), data, size);
    try {
        wadfile::readMaps(QStringLiteral("input.wad"));
    } catch (const IoError&) {
        // Not a WAD, or a directory that lies outside the file: refused with a message.
    }
    return 0;
}

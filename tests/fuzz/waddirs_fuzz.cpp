// The WAD search directories file, loaded, saved and loaded again.
#include "fuzzsupport.h"

#include "wads/waddirs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeInput(WadDirs::kFileName, data, size);
    WadDirs first;
    first.load();
    first.save();
    WadDirs again;
    again.load();
    fuzz::expectSame("WAD directories", first.entries(), again.entries());
    return 0;
}

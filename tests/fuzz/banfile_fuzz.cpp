// The local ban file: its rows are written back over it (the comment lines kept) and read
// again.
#include "fuzzsupport.h"

#include "editors/banlistfile.h"

namespace {

QStringList shown(const QList<BanRow>& rows) {
    QStringList lines;
    for (const BanRow& row : rows)
        lines.append(row.mask + QStringLiteral(" | ") + row.reason);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeInput(BanListFile::kDefaultName, data, size);
    const BanListFile file;
    const QList<BanRow> first = file.read();
    file.write(first);
    fuzz::expectSame("ban file", shown(first), shown(file.read()));
    return 0;
}

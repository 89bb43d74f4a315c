#include "wads/wadfile.h"

#include "platform/errors.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

namespace wadfile {
namespace {

constexpr qint64 kHeaderSize = 12;
constexpr qint64 kEntrySize = 16;

// A lump name as one number: upper-cased, with everything after the first NUL cleared, so
// that names compare in one step.
using Key = std::uint64_t;

constexpr Key kOnes = 0x0101010101010101;
constexpr Key kHighBits = 0x8080808080808080;

constexpr Key key(const char* name, std::size_t length) {
    Key value = 0;
    for (std::size_t i = 0; i < 8 && i < length && name[i] != '\0'; ++i) {
        const char c = name[i];
        const auto upper = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        value |= Key(upper) << (8 * i);
    }
    return value;
}

constexpr Key operator""_lump(const char* name, std::size_t length) {
    return key(name, length);
}

// The same as key() on eight bytes at once, for the directory's thousands of names.
Key key(const Lump& lump) {
    Key value;
    std::memcpy(&value, lump.name.data(), sizeof value);
    value = qFromLittleEndian(value);
    // The lowest flagged byte is the first NUL: keep only the bytes before it. Two shifts,
    // so that a name of eight bytes (no NUL, 64 bits to keep) needs no branch.
    const int kept = std::countr_zero((value - kOnes) & ~value & kHighBits) & ~7;
    value &= ((Key(1) << (kept / 2)) << (kept - kept / 2)) - 1;
    // Bytes 'a' to 'z' (never one with its high bit set) lose 0x20.
    const Key low = value & ~kHighBits;
    const Key atLeastA = low + kOnes * (0x80 - 'a');
    const Key aboveZ = low + kOnes * (0x80 - 'z' - 1);
    const Key lower = atLeastA & ~aboveZ & ~value & kHighBits;
    return value - (lower >> 2);
}

// The lumps that follow the marker of a Doom or Hexen format map, in any order.
enum MapLump : unsigned {
    Things = 1,
    Linedefs = 2,
    Sidedefs = 4,
    Vertexes = 8,
    Sectors = 16,
    Behavior = 32,
    Other = 64,
};
constexpr unsigned kRequired = Things | Linedefs | Sidedefs | Vertexes | Sectors;

struct MapLumpName {
    Key name;
    unsigned kind;
};

constexpr MapLumpName kMapLumps[] = {
    {"THINGS"_lump, Things},     {"LINEDEFS"_lump, Linedefs}, {"SIDEDEFS"_lump, Sidedefs},
    {"VERTEXES"_lump, Vertexes}, {"SECTORS"_lump, Sectors},   {"BEHAVIOR"_lump, Behavior},
    {"SEGS"_lump, Other},        {"SSECTORS"_lump, Other},    {"NODES"_lump, Other},
    {"REJECT"_lump, Other},      {"BLOCKMAP"_lump, Other},    {"SCRIPTS"_lump, Other},
};

// The map lump names sit in a table of 64 slots, one slot each: a lump's name finds its
// only candidate with one multiplication, without a branch per name.
constexpr int kSlotBits = 6;

constexpr unsigned slotOf(Key name, Key multiplier) {
    return unsigned((name * multiplier) >> (64 - kSlotBits));
}

constexpr Key findMultiplier() {
    for (Key candidate = 0x9E3779B97F4A7C15;; candidate += 0x2545F4914F6CDD1E) {
        std::uint64_t used = 0;
        bool distinct = true;
        for (const MapLumpName& entry : kMapLumps) {
            const std::uint64_t bit = std::uint64_t(1) << slotOf(entry.name, candidate | 1);
            distinct = distinct && !(used & bit);
            used |= bit;
        }
        if (distinct)
            return candidate | 1;
    }
}

constexpr Key kMultiplier = findMultiplier();

constexpr std::array<MapLumpName, 1 << kSlotBits> slotTable() {
    std::array<MapLumpName, 1 << kSlotBits> table{};
    for (const MapLumpName& entry : kMapLumps)
        table[slotOf(entry.name, kMultiplier)] = entry;
    return table;
}

constexpr std::array<MapLumpName, 1 << kSlotBits> kSlots = slotTable();

// The kind of a map lump; 0 for any other name (an empty name finds an empty slot's 0).
unsigned mapLump(Key name) {
    const MapLumpName& slot = kSlots[slotOf(name, kMultiplier)];
    return slot.name == name ? slot.kind : 0;
}

std::int32_t readInt(const char* bytes) {
    return qFromLittleEndian<std::int32_t>(bytes);
}

void readExactly(QFile& file, const QString& path, char* into, qint64 size) {
    const qint64 got = file.read(into, size);
    if (got < 0)
        throw IoError(path, file.errorString());
    if (got != size)
        throw IoError(path, Texts::tr("the file ended while its WAD directory was read"));
}

} // namespace

Map::Map(QByteArrayView name, MapFormat mapFormat) : marker{}, format(mapFormat) {
    for (qsizetype i = 0; i < name.size() && i < qsizetype(marker.size()) && name[i] != '\0'; ++i)
        marker[i] = name[i];
}

QString Map::name() const {
    return QString::fromLatin1(marker.data(), qsizetype(::strnlen(marker.data(), marker.size())));
}

Directory readDirectory(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw IoError(path, file.errorString());
    const qint64 fileSize = file.size();
    if (fileSize < kHeaderSize)
        throw IoError(path, Texts::tr("too short to be a WAD file (%1 bytes)").arg(fileSize));

    char header[kHeaderSize];
    readExactly(file, path, header, kHeaderSize);
    Directory directory;
    if (std::memcmp(header, "IWAD", 4) == 0)
        directory.kind = Kind::Iwad;
    else if (std::memcmp(header, "PWAD", 4) == 0)
        directory.kind = Kind::Pwad;
    else
        throw IoError(path, Texts::tr("not a WAD file: its header says neither IWAD nor PWAD"));

    const qint64 count = readInt(header + 4);
    const qint64 offset = readInt(header + 8);
    if (count < 0 || count * kEntrySize > fileSize)
        throw IoError(path,
                      Texts::tr("its header claims %1 lumps, more than a file of %2 bytes holds")
                          .arg(count)
                          .arg(fileSize));
    if (offset < 0 || offset + count * kEntrySize > fileSize)
        throw IoError(path,
                      Texts::tr("its directory (%1 lumps at byte %2) lies outside the file of %3 "
                                "bytes: the file is truncated or damaged")
                          .arg(count)
                          .arg(offset)
                          .arg(fileSize));

    directory.lumps.resize(static_cast<std::size_t>(count));
    if (count > 0) {
        if (!file.seek(offset))
            throw IoError(path, file.errorString());
        readExactly(file, path, reinterpret_cast<char*>(directory.lumps.data()),
                    count * kEntrySize);
    }
    // One pass without branches finds whether any lump reaches past the end; only then is
    // the first such lump sought, for the message.
    qint64 reach = 0;
    for (Lump& lump : directory.lumps) {
        lump.offset = qFromLittleEndian(lump.offset);
        lump.size = qFromLittleEndian(lump.size);
        // An empty lump (a marker) holds no bytes, so where it points does not matter.
        reach = std::max(reach, lump.size > 0 ? qint64(lump.offset) + lump.size : 0);
    }
    if (reach > fileSize) {
        for (const Lump& lump : directory.lumps) {
            if (lump.size > 0 && qint64(lump.offset) + lump.size > fileSize)
                throw IoError(path, Texts::tr("lump %1 (\"%2\") lies outside the file of %3 bytes: "
                                              "the file is truncated or damaged")
                                        .arg(&lump - directory.lumps.data())
                                        .arg(Map(QByteArrayView(lump.name), MapFormat::Doom).name())
                                        .arg(fileSize));
        }
    }
    return directory;
}

std::vector<Map> findMaps(std::span<const Lump> lumps) {
    std::vector<Map> maps;
    const std::size_t count = lumps.size();
    // A map's first lump tells its format; the lump before it is the marker.
    for (std::size_t first = 1; first < count; ++first) {
        const Key name = key(lumps[first]);
        if (name == "TEXTMAP"_lump) {
            std::size_t end = first + 1;
            while (end < count && key(lumps[end]) != "ENDMAP"_lump)
                ++end;
            if (end < count) {
                maps.emplace_back(QByteArrayView(lumps[first - 1].name), MapFormat::Udmf);
                first = end;
            }
        } else if (name == "THINGS"_lump) {
            unsigned seen = 0;
            std::size_t end = first;
            while (end < count) {
                const unsigned kind = mapLump(key(lumps[end]));
                if (kind == 0)
                    break;
                seen |= kind;
                ++end;
            }
            if ((seen & kRequired) == kRequired) {
                maps.emplace_back(QByteArrayView(lumps[first - 1].name),
                                  seen & Behavior ? MapFormat::Hexen : MapFormat::Doom);
                first = end - 1;
            }
        }
    }
    return maps;
}

std::vector<Map> readMaps(const QString& path) {
    return findMaps(readDirectory(path).lumps);
}

} // namespace wadfile

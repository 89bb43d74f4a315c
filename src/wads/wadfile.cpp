#include "wads/wadfile.h"

#include "platform/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <cstring>

namespace wadfile {
namespace {

constexpr qint64 kHeaderSize = 12;
constexpr qint64 kEntrySize = 16;

QString tr(const char* text) {
    return QCoreApplication::translate("WadFile", text);
}

// A lump name as one number: upper-cased, with everything after the first NUL cleared, so
// that names compare in one step.
using Key = std::uint64_t;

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

Key key(const Lump& lump) {
    return key(lump.name.data(), lump.name.size());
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

unsigned mapLump(Key name) {
    switch (name) {
    case "THINGS"_lump:
        return Things;
    case "LINEDEFS"_lump:
        return Linedefs;
    case "SIDEDEFS"_lump:
        return Sidedefs;
    case "VERTEXES"_lump:
        return Vertexes;
    case "SECTORS"_lump:
        return Sectors;
    case "BEHAVIOR"_lump:
        return Behavior;
    case "SEGS"_lump:
    case "SSECTORS"_lump:
    case "NODES"_lump:
    case "REJECT"_lump:
    case "BLOCKMAP"_lump:
    case "SCRIPTS"_lump:
        return Other;
    default:
        return 0;
    }
}

std::int32_t readInt(const char* bytes) {
    return qFromLittleEndian<std::int32_t>(bytes);
}

std::uint32_t readUint(const char* bytes) {
    return qFromLittleEndian<std::uint32_t>(bytes);
}

void readExactly(QFile& file, const QString& path, char* into, qint64 size) {
    const qint64 got = file.read(into, size);
    if (got < 0)
        throw IoError(path, file.errorString());
    if (got != size)
        throw IoError(path, tr("the file ended while its WAD directory was read"));
}

} // namespace

QString lumpName(const Lump& lump) {
    const auto end = static_cast<qsizetype>(::strnlen(lump.name.data(), lump.name.size()));
    return QString::fromLatin1(lump.name.data(), end);
}

Directory readDirectory(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw IoError(path, file.errorString());
    const qint64 fileSize = file.size();
    if (fileSize < kHeaderSize)
        throw IoError(path, tr("too short to be a WAD file (%1 bytes)").arg(fileSize));

    char header[kHeaderSize];
    readExactly(file, path, header, kHeaderSize);
    Directory directory;
    if (std::memcmp(header, "IWAD", 4) == 0)
        directory.kind = Kind::Iwad;
    else if (std::memcmp(header, "PWAD", 4) == 0)
        directory.kind = Kind::Pwad;
    else
        throw IoError(path, tr("not a WAD file: its header says neither IWAD nor PWAD"));

    const qint64 count = readInt(header + 4);
    const qint64 offset = readInt(header + 8);
    if (count < 0 || count * kEntrySize > fileSize)
        throw IoError(path, tr("its header claims %1 lumps, more than a file of %2 bytes holds")
                                .arg(count)
                                .arg(fileSize));
    if (offset < 0 || offset + count * kEntrySize > fileSize)
        throw IoError(path, tr("its directory (%1 lumps at byte %2) lies outside the file of %3 "
                               "bytes: the file is truncated or damaged")
                                .arg(count)
                                .arg(offset)
                                .arg(fileSize));

    std::vector<char> bytes(static_cast<std::size_t>(count * kEntrySize));
    if (count > 0) {
        if (!file.seek(offset))
            throw IoError(path, file.errorString());
        readExactly(file, path, bytes.data(), count * kEntrySize);
    }

    directory.lumps.resize(static_cast<std::size_t>(count));
    const char* entry = bytes.data();
    for (Lump& lump : directory.lumps) {
        lump.offset = readUint(entry);
        lump.size = readUint(entry + 4);
        std::memcpy(lump.name.data(), entry + 8, lump.name.size());
        entry += kEntrySize;
        // An empty lump (a marker) holds no bytes, so where it points does not matter.
        if (lump.size > 0 && qint64(lump.offset) + qint64(lump.size) > fileSize)
            throw IoError(path, tr("lump %1 (\"%2\") lies outside the file of %3 bytes: the "
                                   "file is truncated or damaged")
                                    .arg(&lump - directory.lumps.data())
                                    .arg(lumpName(lump))
                                    .arg(fileSize));
    }
    return directory;
}

std::vector<Map> findMaps(const std::vector<Lump>& lumps) {
    std::vector<Map> maps;
    const std::size_t count = lumps.size();
    std::size_t i = 0;
    while (i + 1 < count) {
        const Key next = key(lumps[i + 1]);
        if (next == "TEXTMAP"_lump) {
            std::size_t end = i + 2;
            while (end < count && key(lumps[end]) != "ENDMAP"_lump)
                ++end;
            if (end < count) {
                maps.push_back({lumpName(lumps[i]), MapFormat::Udmf});
                i = end + 1;
                continue;
            }
        } else if (mapLump(next) != 0) {
            unsigned seen = 0;
            std::size_t end = i + 1;
            for (unsigned kind; end < count && (kind = mapLump(key(lumps[end]))) != 0; ++end)
                seen |= kind;
            if ((seen & kRequired) == kRequired) {
                maps.push_back(
                    {lumpName(lumps[i]), seen & Behavior ? MapFormat::Hexen : MapFormat::Doom});
                i = end;
                continue;
            }
        }
        ++i;
    }
    return maps;
}

std::vector<Map> readMaps(const QString& path) {
    return findMaps(readDirectory(path).lumps);
}

} // namespace wadfile

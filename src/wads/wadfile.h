#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The header and directory of a WAD file, and the maps they list. Only those bytes are
// read, never the lumps themselves, so a large WAD costs no more than its directory.
namespace wadfile {

enum class Kind { Iwad, Pwad };
enum class MapFormat { Doom, Hexen, Udmf };

struct Lump {
    std::array<char, 8> name; // as stored: NUL-padded, not necessarily NUL-terminated
    std::uint32_t offset;
    std::uint32_t size;
};

struct Directory {
    Kind kind = Kind::Pwad;
    std::vector<Lump> lumps;
};

struct Map {
    QString name; // the marker lump's name as stored
    MapFormat format;

    bool operator==(const Map&) const = default;
};

// A lump's name up to its first NUL.
QString lumpName(const Lump& lump);

// Reads the directory of `path`. Throws IoError naming the file when it cannot be read,
// its header says neither IWAD nor PWAD, or its directory or a lump lies outside the file;
// nothing is allocated beyond what the file holds.
Directory readDirectory(const QString& path);

// The maps in directory order: a marker lump (any name) followed either by the lumps of a
// Doom or Hexen map (at least THINGS, LINEDEFS, SIDEDEFS, VERTEXES and SECTORS; BEHAVIOR
// makes it Hexen) or by TEXTMAP and, later, ENDMAP. Lump names compare ignoring ASCII case.
std::vector<Map> findMaps(const std::vector<Lump>& lumps);

// readDirectory, then findMaps.
std::vector<Map> readMaps(const QString& path);

} // namespace wadfile

#pragma once

#include <QCoreApplication>
#include <QString>

#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The header and directory of a WAD file, and the maps they list. Only those bytes are
// read, never the lumps themselves, so a large WAD costs no more than its directory.
namespace wadfile {

// What this part says to the user, translated under its name.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(wadfile)
};

enum class Kind { Iwad, Pwad };
enum class MapFormat { Doom, Hexen, Udmf };

// A directory entry laid out as in the file, so that the directory is read straight into
// the lumps.
struct Lump {
    std::uint32_t offset;
    std::uint32_t size;
    std::array<char, 8> name; // as stored: NUL-padded, not necessarily NUL-terminated
};
static_assert(sizeof(Lump) == 16);

// Leaves new elements uninitialised: the directory is read over them at once.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = UninitialisedAllocator<U>; };
    using std::allocator<T>::allocator;
    template <typename U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
};

struct Directory {
    Kind kind = Kind::Pwad;
    std::vector<Lump, UninitialisedAllocator<Lump>> lumps;
};

struct Map {
    Map(QByteArrayView marker, MapFormat format);

    std::array<char, 8> marker; // the marker lump's name as stored, NUL-padded after its end
    MapFormat format;

    QString name() const;
    bool operator==(const Map&) const = default;
};

// Reads the directory of `path`. Throws IoError naming the file when it cannot be read,
// its header says neither IWAD nor PWAD, or its directory or a lump lies outside the file;
// nothing is allocated beyond what the file holds.
Directory readDirectory(const QString& path);

// The maps in directory order: a marker lump (any name) followed either by the lumps of a
// Doom or Hexen map, THINGS first and among them LINEDEFS, SIDEDEFS, VERTEXES and SECTORS
// (BEHAVIOR makes it Hexen), or by TEXTMAP and, later, ENDMAP. Lump names compare ignoring
// ASCII case.
std::vector<Map> findMaps(std::span<const Lump> lumps);

// readDirectory, then findMaps.
std::vector<Map> readMaps(const QString& path);

} // namespace wadfile

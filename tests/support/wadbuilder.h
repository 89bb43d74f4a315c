#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <cstdint>

// Small WAD files built in memory: the header, each lump's bytes, then the directory.
namespace wadbuilder {

struct Lump {
    QByteArray name; // up to eight bytes, NUL-padded on writing
    QByteArray data = {};
};

inline void putInt(QByteArray& bytes, qsizetype at, std::int32_t value) {
    qToLittleEndian(value, bytes.data() + at);
}

inline QByteArray build(const QList<Lump>& lumps, const char* magic = "PWAD") {
    QByteArray bytes(12, '\0');
    bytes.replace(0, 4, QByteArray(magic, 4));
    QList<std::int32_t> offsets;
    for (const Lump& lump : lumps) {
        offsets.append(static_cast<std::int32_t>(bytes.size()));
        bytes += lump.data;
    }
    putInt(bytes, 4, static_cast<std::int32_t>(lumps.size()));
    putInt(bytes, 8, static_cast<std::int32_t>(bytes.size()));
    for (qsizetype i = 0; i < lumps.size(); ++i) {
        QByteArray entry(16, '\0');
        putInt(entry, 0, offsets[i]);
        putInt(entry, 4, static_cast<std::int32_t>(lumps[i].data.size()));
        entry.replace(8, std::min<qsizetype>(8, lumps[i].name.size()), lumps[i].name);
        bytes += entry;
    }
    return bytes;
}

// Where a WAD built above keeps the directory entry of lump `index`.
inline qsizetype entryAt(const QByteArray& wad, int index) {
    return qFromLittleEndian<std::int32_t>(wad.constData() + 8) + 16 * qsizetype(index);
}

// The lumps of a Doom format map under `marker`; Hexen format adds BEHAVIOR.
inline QList<Lump> doomMap(const QByteArray& marker, bool hexen = false) {
    QList<Lump> lumps{{marker}};
    for (const char* name : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS",
                             "NODES", "SECTORS", "REJECT", "BLOCKMAP"})
        lumps.append({name, QByteArray(20, 'x')});
    if (hexen)
        lumps.append({"BEHAVIOR", QByteArray(8, 'b')});
    return lumps;
}

inline QList<Lump> udmfMap(const QByteArray& marker) {
    return {{marker}, {"TEXTMAP", "namespace = \"zdoom\";"}, {"ZNODES", "nodes"}, {"ENDMAP"}};
}

} // namespace wadbuilder

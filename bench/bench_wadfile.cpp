// The map list of freedoom2.wad and of a PWAD of 20,000 lumps, against reading the same
// header and directory bytes with plain system calls.
#include "wads/wadfile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kMapLumps = 10; // a marker and nine map lumps
constexpr int kBigLumps = 20000;

const char* const kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// Overwrites four bytes in place, little-endian as the WAD format stores its integers, so `bytes`
// must already reach `at` + 4.
void putInt(QByteArray& bytes, qsizetype at, std::int32_t value) {
    qToLittleEndian(value, bytes.data() + at);
}

// 2,000 Doom format maps, each lump holding a few bytes.
struct BigPwad {
    QTemporaryDir dir;
    // Initialised from `dir`, so it has to stay declared after it. The folder and the file in it
    // go when the instance is destroyed.
    QString path = dir.filePath(QStringLiteral("big.wad"));

    BigPwad() {
        const char* names[] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                               "SSECTORS", "NODES",    "SECTORS",  "REJECT"};
        // Room for the 12-byte header, filled in last, then four bytes for each directory entry:
        // 80,012 bytes in all. Markers leave their four unused.
        QByteArray data(12 + kBigLumps * 4, 'x');
        QByteArray directory;
        for (int i = 0; i < kBigLumps; ++i) {
            // A directory entry is the lump's offset, its size and an eight-byte name. Entry 13,
            // for example, gets offset 64, size 4 and the name SIDEDEFS (names[2]); entry 10 is a
            // marker of size 0 named MAP1.
            QByteArray entry(16, '\0');
            const bool marker = i % kMapLumps == 0;
            putInt(entry, 0, 12 + i * 4);
            putInt(entry, 4, marker ? 0 : 4);
            const QByteArray name = marker ? QByteArray("MAP") + QByteArray::number(i / kMapLumps)
                                           : QByteArray(names[i % kMapLumps - 1]);
            // Replaces as many bytes as the name has, so the entry stays 16 bytes long and shorter
            // names keep their zero padding.
            entry.replace(8, name.size(), name);
            directory += entry;
        }
        data.replace(0, 4, "PWAD");
        putInt(data, 4, kBigLumps);
        // The directory is written straight after the data, so its offset is the size of the data.
        putInt(data, 8, static_cast<std::int32_t>(data.size()));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data + directory) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }
};

// Built on the first call and shared by both big-PWAD benchmarks. They take the path before their
// timed loops start, so writing the file is not measured.
BigPwad& bigPwad() {
    static BigPwad instance;
    return instance;
}

void readMaps(benchmark::State& state, const QString& path, std::size_t expected) {
    for (auto _ : state) {
        const std::vector<wadfile::Map> maps = wadfile::readMaps(path);
        if (maps.size() != expected)
            state.SkipWithError("unexpected map count");
        benchmark::DoNotOptimize(maps.data());
    }
}

// The same bytes with open, read, lseek and read: the floor for any reader.
void readPlain(benchmark::State& state, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // Kept across iterations, so only the first one pays for the allocation.
    std::vector<char> directory;
    for (auto _ : state) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        char header[12];
        if (fd < 0 || ::read(fd, header, sizeof header) != sizeof header) {
            state.SkipWithError("cannot read the header");
            break;
        }
        const auto count = qFromLittleEndian<std::int32_t>(header + 4);
        const auto offset = qFromLittleEndian<std::int32_t>(header + 8);
        // Each entry takes 16 bytes: 320,000 for the big PWAD.
        directory.resize(std::size_t(count) * 16);
        if (::lseek(fd, offset, SEEK_SET) != offset ||
            ::read(fd, directory.data(), directory.size()) != ssize_t(directory.size()))
            state.SkipWithError("cannot read the directory");
        ::close(fd);
        benchmark::DoNotOptimize(directory.data());
    }
}

void BM_Freedoom2Maps(benchmark::State& state) {
    if (!QFile::exists(QLatin1String(kFreedoom2))) {
        state.SkipWithError("freedoom2.wad is absent: install the Debian package freedoom");
        return;
    }
    readMaps(state, QLatin1String(kFreedoom2), 32);
}

void BM_Freedoom2PlainRead(benchmark::State& state) {
    if (!QFile::exists(QLatin1String(kFreedoom2))) {
        state.SkipWithError("freedoom2.wad is absent: install the Debian package freedoom");
        return;
    }
    readPlain(state, QLatin1String(kFreedoom2));
}

void BM_BigPwadMaps(benchmark::State& state) {
    // One map for each marker, 2,000 in all.
    readMaps(state, bigPwad().path, kBigLumps / kMapLumps);
}

void BM_BigPwadPlainRead(benchmark::State& state) {
    readPlain(state, bigPwad().path);
}

} // namespace

BENCHMARK(BM_Freedoom2Maps);
BENCHMARK(BM_Freedoom2PlainRead);
BENCHMARK(BM_BigPwadMaps);
BENCHMARK(BM_BigPwadPlainRead);

BENCHMARK_MAIN();

/*
 * Checks the WAD reader: readDirectory reads the header and lump directory of a file, findMaps
 * picks the maps out of the lumps, and readMaps goes from a path straight to the maps. Three
 * parameterised suites feed it with installed Freedoom WADs, with small WADs put together by
 * wadbuilder, and with damaged copies that must raise an IoError. A few single tests cover odd but
 * valid files and paths that cannot be read.
 */
#include "platform/errors.h"
#include "support/tempdir.h"
#include "support/wadbuilder.h"
#include "wads/wadfile.h"

#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

namespace wadfile {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of Map.
// Without it a failed comparison would not show the maps in this readable form; the format is
// printed as its number.
void PrintTo(const Map& map, std::ostream* out) {
    *out << map.name().toStdString() << '/' << int(map.format);
}
} // namespace wadfile

namespace {

using wadbuilder::Lump;
using wadfile::Map;
using wadfile::MapFormat;

const QString kFreedoomDir = QStringLiteral("/usr/share/games/doom/");

// Both ends are included: "MAP%02d" with 1 and 32 gives MAP01 to MAP32, all in Doom format.
QList<Map> numbered(const char* pattern, int first, int last) {
    QList<Map> maps;
    for (int i = first; i <= last; ++i)
        maps.append({QByteArray::fromStdString(QString::asprintf(pattern, i).toStdString()),
                     MapFormat::Doom});
    return maps;
}

// Episodes run in the outer loop, so the 36 names come as E1M1 to E1M9, then E2M1, up to E4M9. The
// comparison heeds the order.
QList<Map> episodes() {
    QList<Map> maps;
    for (int e = 1; e <= 4; ++e) {
        for (int m = 1; m <= 9; ++m)
            maps.append({QStringLiteral("E%1M%2").arg(e).arg(m).toLatin1(), MapFormat::Doom});
    }
    return maps;
}

// Turns the result into the list type of the expected values, so that EXPECT_EQ can compare and
// print the two.
QList<Map> listOf(const std::vector<Map>& maps) {
    return QList<Map>(maps.begin(), maps.end());
}

struct RealWad {
    const char* file;
    QList<Map> maps;
};

class RealWadTest : public ::testing::TestWithParam<RealWad> {};

TEST_P(RealWadTest, ListsEveryMapInOrder) {
    const QString path = kFreedoomDir + QLatin1String(GetParam().file);
    // These WADs come from an installed package, so a machine without them skips the test instead
    // of failing it.
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << path.toStdString() << " is absent: install the Debian package freedoom";
    const wadfile::Directory directory = wadfile::readDirectory(path);
    EXPECT_EQ(directory.kind, wadfile::Kind::Iwad);
    // A lower bound is enough to notice a directory read just in part, and it holds even if the
    // exact count changes between Freedoom releases.
    EXPECT_GT(directory.lumps.size(), 1000u);
    EXPECT_EQ(listOf(wadfile::findMaps(directory.lumps)), GetParam().maps);
}

INSTANTIATE_TEST_SUITE_P(Freedoom, RealWadTest,
                         ::testing::Values(RealWad{"freedoom1.wad", episodes()},
                                           RealWad{"freedoom2.wad", numbered("MAP%02d", 1, 32)}));

struct BuiltWad {
    const char* what;
    QList<Lump> lumps;
    QList<Map> maps;
};

// The rules the cases pin down: a map is a marker followed by TEXTMAP and a closing ENDMAP, or by
// the binary map lumps, where a missing SECTORS rules it out. Names match in any case and end at
// the first NUL, so "MAP03\0zz" is MAP03, while a marker is reported in its own spelling, as map02
// is. Any name can be a marker: in the last case THINGS is one, because TEXTMAP follows it.
const BuiltWad kBuilt[] = {
    {"no lumps", {}, {}},
    {"UDMF under any name", wadbuilder::udmfMap("MYLEVEL"), {{"MYLEVEL", MapFormat::Udmf}}},
    {"Hexen format", wadbuilder::doomMap("MAP01", true), {{"MAP01", MapFormat::Hexen}}},
    {"Doom, Hexen and UDMF among other lumps",
     QList<Lump>{{"PLAYPAL", "pal"}, {"DEHACKED", "patch"}} + wadbuilder::doomMap("E1M1") +
         QList<Lump>{{"DEMO1", "demo"}} + wadbuilder::udmfMap("MAP07") +
         wadbuilder::doomMap("START", true) + QList<Lump>{{"ENDOOM", "end"}},
     {{"E1M1", MapFormat::Doom}, {"MAP07", MapFormat::Udmf}, {"START", MapFormat::Hexen}}},
    {"lump names in lower case",
     {{"map02"}, {"textmap", "x"}, {"endmap"}},
     {{"map02", MapFormat::Udmf}}},
    {"bytes after the name's NUL",
     {{QByteArray("MAP03\0zz", 8)}, {QByteArray("TEXTMAP\0", 8)}, {"ENDMAP"}},
     {{"MAP03", MapFormat::Udmf}}},
    {"binary map lumps in lower case, full length or with bytes after the NUL",
     {{"MAP08"},
      {QByteArray("things\0q", 8), "t"},
      {"linedefs", "l"},
      {"SIDEDEFS", "s"},
      {"vertexes", "v"},
      {QByteArray("SECTORS\0", 8), "s"}},
     {{"MAP08", MapFormat::Doom}}},
    {"GL nodes after a map are no map",
     wadbuilder::doomMap("MAP04") +
         QList<Lump>{{"GL_MAP04"}, {"GL_VERT", "v"}, {"GL_SEGS", "s"}, {"GL_NODES", "n"}},
     {{"MAP04", MapFormat::Doom}}},
    {"a marker missing SECTORS is no map",
     {{"MAP05"}, {"THINGS", "t"}, {"LINEDEFS", "l"}, {"SIDEDEFS", "s"}, {"VERTEXES", "v"}},
     {}},
    {"TEXTMAP without ENDMAP is no map", {{"MAP06"}, {"TEXTMAP", "x"}, {"ZNODES", "z"}}, {}},
    {"map lumps with no marker before them",
     {{"THINGS", "t"}, {"TEXTMAP", "x"}, {"ENDMAP"}},
     {{"THINGS", MapFormat::Udmf}}},
};

// Takes the parameter through WithParamInterface, since TestWithParam would bring in a second
// testing::Test base beside the one from TempDirTest.
class BuiltWadTest : public TempDirTest, public ::testing::WithParamInterface<BuiltWad> {};

TEST_P(BuiltWadTest, FindsTheMaps) {
    writeFile(QStringLiteral("built.wad"), wadbuilder::build(GetParam().lumps));
    EXPECT_EQ(listOf(wadfile::readMaps(path(QStringLiteral("built.wad")))), GetParam().maps)
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Built, BuiltWadTest, ::testing::ValuesIn(kBuilt));

// A damaged copy of a small map WAD and the words its message must hold.
struct Damage {
    const char* what;
    // Gets the bytes by value, so a case can change them freely and return the result.
    std::function<QByteArray(QByteArray)> damage;
    const char* says;
};

// Returns a changed copy, which lets a case in the table be written as one expression.
QByteArray withInt(QByteArray wad, qsizetype at, std::int32_t value) {
    wadbuilder::putInt(wad, at, value);
    return wad;
}

// The header is 12 bytes, with the magic at 0, the lump count at 4 and the directory offset at 8;
// left(11) is thus one byte short. A directory entry holds the lump's offset and, 4 bytes on, its
// size. The huge values also test the arithmetic: 0x7ffffff0 plus a directory of several 16-byte
// entries passes 2147483647, so a sum in signed 32 bits would overflow and could slip through the
// bounds check.
const Damage kDamage[] = {
    {"empty file", [](QByteArray) { return QByteArray(); }, "too short to be a WAD file (0 bytes)"},
    {"header cut short", [](QByteArray wad) { return wad.left(11); }, "too short"},
    {"other magic", [](QByteArray wad) { return wad.replace(0, 4, "ZWAD"); },
     "neither IWAD nor PWAD"},
    {"directory cut off", [](QByteArray wad) { return wad.left(wad.size() - 20); },
     "the file is truncated or damaged"},
    {"absurd lump count", [](QByteArray wad) { return withInt(wad, 4, 0x7fffffff); },
     "claims 2147483647 lumps"},
    {"negative lump count", [](QByteArray wad) { return withInt(wad, 4, -1); }, "claims -1 lumps"},
    {"directory past the end", [](QByteArray wad) { return withInt(wad, 8, 0x7ffffff0); },
     "lies outside the file"},
    {"negative directory offset", [](QByteArray wad) { return withInt(wad, 8, -16); },
     "lies outside the file"},
    {"lump past the end",
     [](QByteArray wad) { return withInt(wad, wadbuilder::entryAt(wad, 1), 0x7fff0000); },
     "lump 1 (\"THINGS\") lies outside the file"},
    {"lump size past the end",
     [](QByteArray wad) { return withInt(wad, wadbuilder::entryAt(wad, 2) + 4, 0x7fffffff); },
     "lump 2 (\"LINEDEFS\") lies outside the file"},
};

class DamagedWadTest : public TempDirTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedWadTest, IsRefusedWithAMessageNamingTheFile) {
    const QString file = path(QStringLiteral("damaged.wad"));
    // Each case starts from the same valid WAD, in which lump 0 is the MAP01 marker, 1 is THINGS
    // and 2 is LINEDEFS, the numbers and names that the messages quote.
    writeFile(QStringLiteral("damaged.wad"),
              GetParam().damage(wadbuilder::build(wadbuilder::doomMap("MAP01"))));
    try {
        wadfile::readDirectory(file);
        FAIL() << GetParam().what << ": read without an error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.fileName(), file);
        // The message has to open with the quoted path, so it makes sense when shown alone.
        EXPECT_TRUE(error.message().startsWith(QLatin1Char('"') + file + QLatin1Char('"')));
        EXPECT_TRUE(error.message().contains(QLatin1String(GetParam().says)))
            << GetParam().what << ": " << error.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Damaged, DamagedWadTest, ::testing::ValuesIn(kDamage));

class WadFileTest : public TempDirTest {};

TEST_F(WadFileTest, AnEmptyMarkerMayPointAnywhere) {
    QByteArray wad = wadbuilder::build(wadbuilder::udmfMap("MAP01"));
    // Entry 0 is the marker, which has no data, so its offset must not be held against the file's
    // size. The same kind of offset on THINGS, which has data, is refused in kDamage.
    wadbuilder::putInt(wad, wadbuilder::entryAt(wad, 0), 0x7fffffff);
    writeFile(QStringLiteral("marker.wad"), wad);
    EXPECT_EQ(listOf(wadfile::readMaps(path(QStringLiteral("marker.wad")))),
              (QList<Map>{{"MAP01", MapFormat::Udmf}}));
}

TEST_F(WadFileTest, AMissingFileOrAFolderIsNamed) {
    makeDir(QStringLiteral("folder.wad"));
    // A folder exists but cannot be read as a file, so checking that the path exists would not be
    // enough to catch both.
    for (const QString& name : {QStringLiteral("missing.wad"), QStringLiteral("folder.wad")}) {
        try {
            wadfile::readDirectory(path(name));
            ADD_FAILURE() << name.toStdString() << " was read";
        } catch (const IoError& error) {
            EXPECT_EQ(error.fileName(), path(name));
        }
    }
}

TEST_F(WadFileTest, TheHeaderSaysWhetherItIsAnIwad) {
    // Both files have no lumps and differ in their magic alone, so the kind must come from the
    // header. A WAD with an empty directory is valid and is read without an error.
    writeFile(QStringLiteral("i.wad"), wadbuilder::build({}, "IWAD"));
    writeFile(QStringLiteral("p.wad"), wadbuilder::build({}, "PWAD"));
    EXPECT_EQ(wadfile::readDirectory(path(QStringLiteral("i.wad"))).kind, wadfile::Kind::Iwad);
    EXPECT_EQ(wadfile::readDirectory(path(QStringLiteral("p.wad"))).kind, wadfile::Kind::Pwad);
}

} // namespace

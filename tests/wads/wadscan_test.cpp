/*
 * Exercises the WAD folder scans and the lookup of one file name against real files made in a
 * temporary folder. An IWAD scan writes its titles and selected row into a ServerSettings, while a
 * PWAD scan returns its paths separately. Passing the same WadListing to several calls makes them
 * share one reading of a folder. The environment and the current directory decide where IWADs are
 * found, so the tests that depend on them set them before scanning. Several tests keep names that
 * differ only in case side by side, which needs a file system that tells them apart.
 */
#include "settings/serversettings.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"
#include "wads/iwads.h"
#include "wads/wadlisting.h"
#include "wads/wadscan.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <random>

namespace {

// The last title in each expected IWAD list here, and the only one when no IWAD is found.
const QString kCustom = QStringLiteral("Custom...");

// Paths are relative: the test makes the case's own folder the current directory, so a search
// directory "a" gives items such as "a/x.wad".
struct ScanCase {
    const char* name;
    QStringList files; // created under the start-up directory; a trailing "/" makes a folder
    QStringList dirs;  // the search directories
    QStringList iwads; // expected cbIWADItems
    QStringList pwads; // expected of ScanPWADs
};

class ScanTest : public TempDirTest {
  protected:
    // Each file gets the same four bytes, so only its name can make a scan take it for an IWAD:
    // DOOM2.WAD is offered as a game although its content says PWAD.
    void create(const QStringList& files) {
        for (const QString& file : files) {
            if (file.endsWith(QLatin1Char('/')))
                makeDir(file);
            else
                writeFile(file, "PWAD");
        }
    }
};

TEST_F(ScanTest, FindsWadsByTheirNameIgnoringCase) {
    const ScanCase cases[] = {
        {"nothing anywhere", {}, {}, {kCustom}, {}},
        {"upper, lower and mixed case",
         {"a/DOOM2.WAD", "a/tnt.wad", "a/Plutonia.Wad"},
         {"a"},
         {"DOOM 2: Hell on Earth", "The Plutonia Experiment", "TNT: Evilution", kCustom},
         {"a/DOOM2.WAD", "a/Plutonia.Wad", "a/tnt.wad"}},
        {"the same IWAD in two directories",
         {"a/DOOM2.WAD", "b/doom2.wad"},
         {"a", "b"},
         {"DOOM 2: Hell on Earth", kCustom},
         {"a/DOOM2.WAD", "b/doom2.wad"}},
        {"a longer name ending in doom2.wad",
         {"a/mydoom2.wad", "a/doom2.wad.bak"},
         {"a"},
         {kCustom},
         {"a/mydoom2.wad"}},
        {"folders named x.wad count",
         {"a/HEXEN.WAD/", "a/maps.wad/"},
         {"a"},
         {"Hexen: Beyound Heretic", kCustom},
         {"a/HEXEN.WAD", "a/maps.wad"}},
        {"a missing directory contributes nothing",
         {"a/heretic1.wad", "a/HERETIC.WAD"},
         {"missing", "a"},
         {"Heretic: Shadow of the Serpent Riders", "Heretic Shareware", kCustom},
         {"a/HERETIC.WAD", "a/heretic1.wad"}},
        {"the current directory counts for IWADs only",
         {"doom.wad", "extra.wad"},
         {},
         {"The Ultimate DOOM", kCustom},
         {}},
        {"hidden entries count, other names do not, order ignores case",
         {"a/b.WAD", "a/A.wad", "a/c.txt", "a/wad", "a/.WAD", "a/C.wadx"},
         {"a"},
         {kCustom},
         {"a/.WAD", "a/A.wad", "a/b.WAD"}},
        {"long names: case ignored past the eighth character, then code order breaks ties",
         {"a/MAPSET_1B.wad", "a/mapset_02.WAD", "a/Mapset_02.wad", "a/mapset.wad",
          "a/mapset_1a.wad", "a/MAPSET_1.wad"},
         {"a"},
         {kCustom},
         {"a/mapset.wad", "a/Mapset_02.wad", "a/mapset_02.WAD", "a/MAPSET_1.wad", "a/mapset_1a.wad",
          "a/MAPSET_1B.wad"}},
        {"a directory listed twice offers its files twice",
         {"a/x.wad"},
         {"a", "a"},
         {kCustom},
         {"a/x.wad", "a/x.wad"}},
        {"no letter but a to z folds",
         {QString::fromUtf8("a/heret\u0131c.wad"), "a/DOOM1.wad"},
         {"a"},
         {"DOOM Shareware", kCustom},
         {"a/DOOM1.wad", QString::fromUtf8("a/heret\u0131c.wad")}},
    };
    int number = 0;
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = QStringLiteral("case%1/").arg(++number);
        // Made even when the case lists no files, since setCurrent fails on a folder that does not
        // exist.
        makeDir(root);
        for (const QString& file : c.files)
            create({root + file});
        // Relative search directories resolve from here, and the IWAD scan also looks in the
        // current directory itself. A new folder per case keeps the files of earlier cases out.
        ASSERT_TRUE(QDir::setCurrent(path(root)));
        ServerSettings settings;
        // Starts away from 0 and with typed text, so that the checks below can tell a selection
        // set back to the first row from one left alone, and see that the typed text survives.
        settings.cbIWAD = 2;
        settings.cbPWADSText = QStringLiteral("typed");
        wadscan::ScanIWADs(settings, c.dirs);
        const PwadItems pwads = wadscan::ScanPWADs(c.dirs);
        EXPECT_EQ(settings.cbIWADItems, c.iwads);
        EXPECT_EQ(settings.cbIWAD, 0);
        EXPECT_EQ(pwads.toStringList(), c.pwads);
        EXPECT_EQ(settings.cbPWADSText, QStringLiteral("typed"));
    }
}

TEST_F(ScanTest, KeepsSearchDirectoriesAsWritten) {
    create({"Wads/x.wad"});
    ServerSettings settings;
    // One folder in two spellings gives two sets of items. The path is the directory, a slash and
    // the name, with nothing normalised, hence the double slash.
    const PwadItems pwads = wadscan::ScanPWADs({path("Wads"), path("Wads") + QLatin1Char('/')});
    EXPECT_EQ(pwads.toStringList(),
              QStringList({path("Wads") + "/x.wad", path("Wads") + "//x.wad"}));
}

// Where the system's packages put IWADs: searched for IWADs after the user's own folders,
// never offered as PWAD folders.
TEST_F(ScanTest, StandardGameFoldersOfferTheirIwadsAfterTheUsersOwn) {
    const ScopedEnv home("XDG_DATA_HOME", path("home").toUtf8());
    // "local" is never created and adds nothing. The relative entry is skipped: its tnt.wad exists
    // below the test's folder, yet TNT is missing from the titles.
    const ScopedEnv system("XDG_DATA_DIRS", (path("local") + ":relative:" + path("usr")).toUtf8());
    create({"a/doom2.wad", "home/games/doom/FREEDM.WAD", "usr/games/doom/doom2.wad",
            "usr/games/doom/freedoom2.wad", "usr/games/doom/freedoom1.wad",
            "relative/games/doom/tnt.wad"});
    ServerSettings settings;
    wadscan::ScanIWADs(settings, {path("a")});
    const PwadItems pwads = wadscan::ScanPWADs({path("a")});
    // The order is that of the titles, not of the folders: FreeDM comes last although its folder
    // is named by XDG_DATA_HOME. The two doom2.wad files make one title.
    EXPECT_EQ(settings.cbIWADItems, QStringList({"DOOM 2: Hell on Earth", "Freedoom: Phase 1",
                                                 "Freedoom: Phase 2", "FreeDM", kCustom}));
    EXPECT_EQ(pwads.toStringList(), QStringList({path("a/doom2.wad")}));

    // The server is given the file where it was found, the user's own folder first.
    const QPair<int, QString> named[] = {{0, path("a/doom2.wad")},
                                         {2, path("usr/games/doom/freedoom2.wad")},
                                         {3, path("home/games/doom/FREEDM.WAD")}};
    // The number is a row of the titles just scanned, so these pairs hold only for that list: row
    // 2 is "Freedoom: Phase 2".
    for (const auto& [item, file] : named) {
        settings.cbIWAD = item;
        EXPECT_EQ(iwads::serverFile(settings, {}, {path("a")}), file) << item;
    }
}

// What the server's command line cannot carry is offered nowhere: a folder holding a quote,
// a name holding a tab, a quote or a control character. The IWAD of a title is then given
// from a folder the server can be told of.
TEST_F(ScanTest, OffersNoWadTheServersCommandLineCannotCarry) {
    const ScopedEnv home("XDG_DATA_HOME", path("home").toUtf8());
    const ScopedEnv system("XDG_DATA_DIRS", path("usr").toUtf8());
    // DOOM 2 is still offered because a second copy lies in the system folder; TNT has its only
    // copy below a folder with a tab in its name and is dropped. Spaces and plus signs are
    // allowed, and "x +echo X y.wad" sorts before "x.wad" because a space (0x20) is below '.'
    // (0x2E).
    create({"w\"q/doom2.wad", "w\"q/a.wad", "w\tq/tnt.wad", "ok/x.wad", "ok/a\t+echo\tX.wad",
            "ok/q\"a.wad", "ok/e\x1b.wad", "ok/x +echo X y.wad", "usr/games/doom/doom2.wad"});
    ServerSettings settings;
    const QStringList dirs = {path("w\"q"), path("w\tq"), path("ok")};
    wadscan::ScanIWADs(settings, dirs);
    const PwadItems pwads = wadscan::ScanPWADs(dirs);
    EXPECT_EQ(settings.cbIWADItems, QStringList({"DOOM 2: Hell on Earth", kCustom}));
    EXPECT_EQ(pwads.toStringList(), QStringList({path("ok/x +echo X y.wad"), path("ok/x.wad")}));
    settings.cbIWAD = 0;
    EXPECT_EQ(iwads::serverFile(settings, {}, dirs), path("usr/games/doom/doom2.wad"));
}

TEST_F(ScanTest, ScansSharingAListingReadEachDirectoryOnce) {
    create({"a/x.wad", "b/y.wad"});
    WadListing listing;
    ServerSettings settings;
    wadscan::ScanIWADs(settings, {"a", "b"}, listing);
    create({"a/DOOM.WAD", "b/z.wad"}); // not seen: each directory was read already
    // Naming "a" twice still offers its files twice: the listing saves the reading, it does not
    // merge directories.
    const PwadItems pwads = wadscan::ScanPWADs({"a", "b", "a"}, listing);
    EXPECT_EQ(pwads.toStringList(), QStringList({"a/x.wad", "b/y.wad", "a/x.wad"}));

    // A new listing has no names from the earlier scans, so the DOOM.WAD added in between shows up
    // now.
    WadListing fresh;
    wadscan::ScanIWADs(settings, {"a"}, fresh);
    EXPECT_EQ(settings.cbIWADItems, QStringList({"The Ultimate DOOM", kCustom}));
}

// Many names that share long beginnings and differ in case, so that ties on the first eight
// characters and on case are common: the listing's order is the order of the decoded names
// compared a to z folded, shorter first, then in code order.
TEST_F(ScanTest, SortsAFolderOfManyNamesLikeTheNamesThemselves) {
    // The underscore (0x5F) lies between upper and lower case letters, so folding to upper case
    // puts it after the letters and folding to lower case before them. A sort that folds the wrong
    // way fails here.
    const QString alphabet = QStringLiteral("aAbB_1");
    // A fixed seed gives the same names in each run, so a failure can be repeated.
    std::mt19937 random(18);
    QSet<QString> names;
    // Counts distinct names, not rounds: short stems collide often, as one-character stems allow
    // only 6 * 2 = 12 names.
    while (names.size() < 400) {
        QString stem;
        // One to twelve characters, so that stems end on both sides of the eighth.
        const int length = int(random() % 12) + 1;
        for (int i = 0; i < length; ++i)
            stem.append(alphabet[int(random() % alphabet.size())]);
        names.insert(stem + (random() % 2 ? QStringLiteral(".wad") : QStringLiteral(".WAD")));
    }
    makeDir("many");
    for (const QString& name : names)
        writeFile("many/" + name, "PWAD");
    QStringList expected(names.begin(), names.end());
    // The raw comparison runs only when the folded names are equal: "A.wad" and "a.wad" both fold
    // to "A.WAD", and 'A' comes first. As the names are distinct, exactly one order is right.
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        const QString x = wadscan::asciiUpper(a);
        const QString y = wadscan::asciiUpper(b);
        return x != y ? x < y : a < b;
    });
    EXPECT_EQ(wadscan::wadNames(path("many")).toStringList(), expected);
}

TEST(AsciiCase, FoldsOnlyAToZ) {
    EXPECT_TRUE(wadscan::equalIgnoringAsciiCase(u"Doom2.WAD", u"DOOM2.wad"));
    EXPECT_FALSE(wadscan::equalIgnoringAsciiCase(u"doom2.wad", u"doom2.wa"));
    EXPECT_FALSE(wadscan::equalIgnoringAsciiCase(QString::fromUtf8("\u00e9.wad"),
                                                 QString::fromUtf8("\u00c9.wad")));
    // '[' (0x5B) and '{' (0x7B) differ by 0x20, just as 'A' and 'a' do. Ignoring that bit without
    // checking for a letter would make them equal.
    EXPECT_FALSE(wadscan::equalIgnoringAsciiCase(u"[.wad", u"{.wad"));
    EXPECT_EQ(wadscan::asciiUpper(QString::fromUtf8("doom2-{\u00e9}.wad")),
              QString::fromUtf8("DOOM2-{\u00e9}.WAD"));
}

class LookupTest : public TempDirTest {};

TEST_F(LookupTest, NamesTheFileAsSpelledOnDisk) {
    writeFile("d/Foo.wad", "x");
    writeFile("d/both.wad", "x");
    writeFile("d/BOTH.wad", "x");
    writeFile("d/Sub/Deep.WAD", "x");
    writeFile(QString::fromUtf8("d/\u00e9.wad"), "x");
    makeDir("d/folder.wad");
    const QString d = path("d");
    // Each part of the path is matched by itself and takes its spelling from the disk, while
    // slashes and a leading "./" stay as given. "Both.wad" matches two files and gets "BOTH.wad",
    // as 'O' sorts before 'o'. A folder is no result, even when its name ends in .wad.
    const struct {
        QString name;
        std::optional<QString> found;
    } cases[] = {
        {"Foo.wad", QStringLiteral("Foo.wad")},
        {"FOO.WAD", QStringLiteral("Foo.wad")},
        {"both.wad", QStringLiteral("both.wad")}, // an exact match wins
        {"BOTH.wad", QStringLiteral("BOTH.wad")},
        {"Both.wad", QStringLiteral("BOTH.wad")}, // else the first in listing order
        {"sub/deep.wad", QStringLiteral("Sub/Deep.WAD")},
        {"SUB//DEEP.WAD", QStringLiteral("Sub//Deep.WAD")},
        {"./foo.wad", QStringLiteral("./Foo.wad")},
        {path("D/foo.wad"), path("d/Foo.wad")}, // absolute: the directory is not used
        {"folder.wad", std::nullopt},
        {"sub", std::nullopt},
        {"sub/", std::nullopt},
        {"missing.wad", std::nullopt},
        {"", std::nullopt},
        {QString::fromUtf8("\u00c9.wad"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wadscan::lookupFile(d, c.name), c.found) << c.name.toStdString();
}

// A large folder not read yet: a name is found by asking for its spellings, with what a
// listing finds and nothing read.
TEST_F(LookupTest, ALargeFolderIsNotReadForOneName) {
    writeFile("d/Ab1.wad", "x");
    writeFile("d/b2.wad", "x");
    writeFile("d/B2.wad", "x");
    makeDir("d/c3.wad");
    // Empty files are enough, because the size checked below is the folder's own, which depends on
    // its entries and not on their content. The limit is 32 * 16 * 32 = 16384 bytes, and 3000
    // names of at least 11 characters exceed it. The 32 spellings come from the five letters of
    // "Ab1.wad", two cases each: 2 to the power of 5.
    for (int i = 0; i < 3000; ++i)
        writeFile(QStringLiteral("d/filler%1.txt").arg(i), {});
    const QString d = path("d");
    // Names of five letters at most: 32 spellings to ask for.
    if (QFileInfo(d).size() < 32 * 16 * 32)
        GTEST_SKIP() << "this file system does not tell a large folder by its size";
    int reads = 0;
    // Counts each reading of a folder. The lookups below share this listing, so a single one that
    // fell back to reading would leave the count above 0.
    WadListing listing([&reads](const QString& dir) {
        ++reads;
        return wadscan::wadNames(dir);
    });
    const struct {
        QString name;
        std::optional<QString> found;
    } cases[] = {
        {"Ab1.wad", QStringLiteral("Ab1.wad")},
        {"aB1.WaD", QStringLiteral("Ab1.wad")},
        {"b2.WAD", QStringLiteral("B2.wad")}, // the first in listing order
        {"c3.wad", std::nullopt},             // a folder
        {"x9.wad", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wadscan::lookupFile(d, c.name, listing), c.found) << c.name.toStdString();
    EXPECT_EQ(reads, 0);
}

TEST_F(LookupTest, DotIsTheCurrentDirectory) {
    writeFile("Here.WAD", "x");
    // The result is the bare name, without "./" before it.
    EXPECT_EQ(wadscan::lookupFile(".", "here.wad"), QStringLiteral("Here.WAD"));
    // A missing directory finds nothing, although the current directory holds a match: there is no
    // falling back to it.
    EXPECT_EQ(wadscan::lookupFile("missing", "here.wad"), std::nullopt);
}

} // namespace

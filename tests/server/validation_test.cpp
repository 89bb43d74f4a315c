/*
 * Builds a small start-up directory on disk with settings that fit it, spoils one thing or moves
 * files about, and compares the whole list of problems that checkSettings returns with the one
 * expected. Because lists are compared whole, a second problem that merely follows from the first
 * fails a test as surely as a missing one. The table cases use a recording launcher, so no real
 * server program is needed; the last two tests use the system launcher, where the program's place
 * and permissions matter.
 */
#include "platform/systemlauncher.h"
#include "problemprint.h"
#include "server/validation.h"
#include "serverfixture.h"
#include "settings/serversettings.h"
#include "support/recordinglauncher.h"
#include "support/tempdir.h"
#include "support/wadbuilder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

using validation::Problem;

// A start-up directory that passes every check: the server's own zdaemon.wad beside the
// program (which the recording launcher finds there), the IWAD doom2.wad with MAP01 and MAP02,
// the PWAD extra.wad with the UDMF map MYMAP, the map list on with names from both, and an
// alternate that exists. Each case spoils one thing.
class ValidationTest : public TempDirTest {
  public:
    using TempDirTest::path;
    using TempDirTest::writeFile;

    // Public, like the members below, because the functions in kCases are no members of the
    // fixture yet read and change it.
    QString startup() const { return m_dir.path(); }
    // The wording for a start without a WAD folder; with one set, the message for a missing file
    // names both folders.
    QString notInStartup(const QString& name) const {
        return QStringLiteral("\"%1\" was not found in the start-up directory \"%2\".")
            .arg(name, startup());
    }

    ServerSettings settings;
    // Empty means no -waddir. A relative value is taken from the start-up directory: "wads"
    // appears in the messages as path("wads").
    QString waddir;
    RecordingLauncher launcher;

  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        writeFile(QStringLiteral("zdaemon.wad"), wadbuilder::build({}));
        writeFile(QStringLiteral("doom2.wad"), iwad());
        writeFile(QStringLiteral("extra.wad"), wadbuilder::build(wadbuilder::udmfMap("MYMAP")));
        writeFile(QStringLiteral("alt.wad"), wadbuilder::build({}));
        settings.lbPwads = {QStringLiteral("extra.wad")};
        settings.setCbMaplist(true);
        // The lower-case names are deliberate: maps match whatever their letter case, "map01"
        // finding MAP01, while file names must match exactly.
        settings.lbMaps = {QStringLiteral("map01"), QStringLiteral("MAP02"),
                           QStringLiteral("mymap")};
        // The first name is the WAD replaced and each name after a further "=" is an alternate for
        // it.
        settings.lbAltWads = {QStringLiteral("extra.wad=alt.wad")};
        // The port is tried on this address, so it has to be free here or every exact list below
        // would gain a "Port" problem.
        settings.leLocalIP = QStringLiteral("127.0.0.1");
        settings.sePort = freeUdpPort();
    }

    static QByteArray iwad() {
        QList<wadbuilder::Lump> lumps = wadbuilder::doomMap("MAP01");
        lumps += wadbuilder::doomMap("MAP02");
        return wadbuilder::build(lumps, "IWAD");
    }

    // Reads the members as they are at the call, so a test must finish its changes first.
    QList<Problem> check() {
        return validation::checkSettings(settings, startup(), waddir, {}, launcher);
    }
};

// The baseline for the rest: if this fails, the exact lists of the other tests mean little.
TEST_F(ValidationTest, CleanSettingsHaveNoProblem) {
    EXPECT_EQ(check(), QList<Problem>{});
}

TEST_F(ValidationTest, APortTakenOnTheServersAddressIsAProblemOfThePort) {
    // Has to outlive check(), so that the port is still taken when it is tried.
    HeldUdpPort held;
    settings.sePort = held.port();
    const QList<Problem> problems = check();
    // Fatal on purpose, since the lines below index into the list.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].field, QStringLiteral("Port"));
    EXPECT_TRUE(problems[0].message.contains(QString::number(held.port())))
        << problems[0].message.toStdString();
}

// The expected list is a function, not a value, because the messages hold the path of the
// temporary directory, which differs from test to test.
struct Case {
    const char* what;
    std::function<void(ValidationTest&)> spoil;
    std::function<QList<Problem>(const ValidationTest&)> expected;
};

// Each case gets a fixture of its own, so files and settings spoiled by one do not reach the next.
class ValidationCase : public ValidationTest, public ::testing::WithParamInterface<Case> {};

QString quoted(const QString& file) {
    return QLatin1Char('"') + file + QLatin1Char('"');
}

const Case kCases[] = {
    {"program missing", [](ValidationTest& t) { t.launcher.fail = RecordingLauncher::Fail::Find; },
     [](const ValidationTest&) {
         return QList<Problem>{{"Server program", "Server program \"zserv\" not found."}};
     }},
    {"IWAD missing", [](ValidationTest& t) { t.settings.customIwad = "plutonia.wad"; },
     [](const ValidationTest& t) {
         // Without the IWAD the maps cannot be judged.
         return QList<Problem>{{"IWAD", t.notInStartup("plutonia.wad")}};
     }},
    {"IWAD differs in letter case",
     [](ValidationTest& t) { QFile::rename(t.path("doom2.wad"), t.path("DOOM2.WAD")); },
     [](const ValidationTest& t) {
         // Needs a file system that tells letter case apart. The near match is a hint added to the
         // same problem, not a second one, and the maps stay unjudged as with any missing IWAD.
         return QList<Problem>{
             {"IWAD", t.notInStartup("doom2.wad") + " " + quoted(t.path("DOOM2.WAD")) +
                          " differs only in letter case; the server opens the name as it is "
                          "given."}};
     }},
    {"IWAD in neither the start-up directory nor WADDIR",
     [](ValidationTest& t) {
         t.waddir = "wads";
         // Setting waddir moves the search for zdaemon.wad as well, so without this copy a "Server
         // WAD" problem would join the one expected.
         t.writeFile("wads/zdaemon.wad", wadbuilder::build({}));
         t.settings.customIwad = "tnt.wad";
     },
     [](const ValidationTest& t) {
         return QList<Problem>{{"IWAD", "\"tnt.wad\" was found neither in the start-up directory " +
                                            quoted(t.startup()) + " nor in " +
                                            quoted(t.path("wads")) + "."}};
     }},
    // With -waddir the server looks for its own WAD in that folder only.
    {"WADDIR without zdaemon.wad", [](ValidationTest& t) { t.waddir = "wads"; },
     [](const ValidationTest& t) {
         // The copy in the start-up directory does not help here, though doom2.wad and extra.wad
         // are still found there.
         return QList<Problem>{
             {"Server WAD", "\"zdaemon.wad\" is not in the WAD folder " + quoted(t.path("wads")) +
                                " (-waddir): the server stops with \"Can't find 'zdaemon.wad'\". "
                                "Put the zdaemon.wad that comes with the server in " +
                                quoted(t.path("wads")) + "."}};
     }},
    {"WADDIR with zdaemon.wad",
     [](ValidationTest& t) {
         t.waddir = "wads";
         t.writeFile("wads/zdaemon.wad", wadbuilder::build({}));
         // With the other copy gone, only the one in the WAD folder can satisfy the check.
         QFile::remove(t.path("zdaemon.wad"));
     },
     [](const ValidationTest&) { return QList<Problem>{}; }},
    {"zdaemon.wad differs in letter case",
     [](ValidationTest& t) { QFile::rename(t.path("zdaemon.wad"), t.path("ZDAEMON.WAD")); },
     [](const ValidationTest& t) {
         // Unlike the IWAD, this gets no hint about letter case. One folder is named because the
         // program's folder and the one it runs in are the same here.
         return QList<Problem>{
             {"Server WAD", "\"zdaemon.wad\" is not beside the server program in " +
                                quoted(t.startup()) +
                                ": the server cannot start without it. Put the zdaemon.wad that "
                                "comes with the server in " +
                                quoted(t.startup()) + "."}};
     }},
    // Its absence is not guessed at where no program was found.
    {"program and zdaemon.wad missing",
     [](ValidationTest& t) {
         t.launcher.fail = RecordingLauncher::Fail::Find;
         QFile::remove(t.path("zdaemon.wad"));
     },
     [](const ValidationTest&) {
         return QList<Problem>{{"Server program", "Server program \"zserv\" not found."}};
     }},
    {"PWAD that is no WAD", [](ValidationTest& t) { t.writeFile("extra.wad", "<html>"); },
     [](const ValidationTest& t) {
         // MYMAP, which only this file held, is not reported as well: a PWAD that cannot be read
         // leaves the maps unjudged.
         return QList<Problem>{
             {"PWADs", quoted(t.path("extra.wad")) + ": too short to be a WAD file (6 bytes)"}};
     }},
    {"PWAD truncated",
     [](ValidationTest& t) {
         t.writeFile("extra.wad", wadbuilder::build(wadbuilder::udmfMap("MYMAP")).chopped(10));
     },
     [](const ValidationTest& t) {
         // The numbers follow from the WAD format: a directory entry takes 16 bytes, so 4 lumps at
         // byte 37 end at 37 + 64 = 101, and cutting 10 bytes leaves 91. The header is whole, so
         // only comparing the directory's end with the file size shows the damage.
         return QList<Problem>{
             {"PWADs", quoted(t.path("extra.wad")) +
                           ": its directory (4 lumps at byte 37) lies outside the file of 91 "
                           "bytes: the file is truncated or damaged"}};
     }},
    {"optional PWAD missing", [](ValidationTest& t) { t.settings.lbPwads.append("[gone.wad]"); },
     [](const ValidationTest& t) {
         // The brackets mark the PWAD as optional; it is reported all the same, under its name
         // without them.
         return QList<Problem>{{"PWADs", t.notInStartup("gone.wad")}};
     }},
    {"map in no WAD", [](ValidationTest& t) { t.settings.lbMaps.append("map03"); },
     [](const ValidationTest&) {
         return QList<Problem>{{"Map list", "Map \"map03\" is in neither the IWAD nor a PWAD."}};
     }},
    {"map list off",
     [](ValidationTest& t) {
         // The same name that is a problem in the case above, so only the switch makes the
         // difference.
         t.settings.lbMaps.append("map03");
         t.settings.setCbMaplist(false);
     },
     [](const ValidationTest&) { return QList<Problem>{}; }},
    {"alternate missing",
     [](ValidationTest& t) { t.settings.lbAltWads.append("doom2.wad=alt.wad=freedoom2.wad"); },
     [](const ValidationTest& t) {
         // The first alternate, alt.wad, exists; only the missing one is named, together with the
         // WAD it stands in for.
         return QList<Problem>{
             {"Alternate WADs", "Alternate of \"doom2.wad\": " + t.notInStartup("freedoom2.wad")}};
     }},
    {"alternate named without .wad",
     [](ValidationTest& t) {
         // A name without an extension counts as a .wad on either side of the "=".
         t.settings.lbAltWads = {"extra=alt", "doom2.wad=extra"};
     },
     [](const ValidationTest&) { return QList<Problem>{}; }},
    {"alternate named without .wad missing",
     [](ValidationTest& t) { t.settings.lbAltWads.append("doom2.wad=freedoom2"); },
     [](const ValidationTest& t) {
         // The message gives the completed name, freedoom2.wad, rather than the entry as typed.
         return QList<Problem>{
             {"Alternate WADs", "Alternate of \"doom2.wad\": " + t.notInStartup("freedoom2.wad")}};
     }},
    {"alternate with another extension",
     [](ValidationTest& t) { t.settings.lbAltWads.append("doom2.wad=alt.pk3"); },
     [](const ValidationTest& t) {
         // An extension already there is kept: alt.wad exists but does not stand in for alt.pk3.
         return QList<Problem>{
             {"Alternate WADs", "Alternate of \"doom2.wad\": " + t.notInStartup("alt.pk3")}};
     }},
};

// Spoiling comes first, because both sides of the comparison look at the changed fixture.
TEST_P(ValidationCase, NamesTheFieldAndFileAtFault) {
    GetParam().spoil(*this);
    EXPECT_EQ(check(), GetParam().expected(*this)) << GetParam().what;
}

// No name generator is given, so the tests are numbered; the text in "what", whose spaces a test
// name may not hold, identifies a case when it fails.
INSTANTIATE_TEST_SUITE_P(Problems, ValidationCase, ::testing::ValuesIn(kCases));

// Three ways to find a file at once: doom2.wad by bare name in the WAD folder, extra.wad by
// absolute path, and the alternate by a path relative to the start-up directory.
TEST_F(ValidationTest, WadsAreFoundInWaddirAndByPathAsTheServerLooks) {
    makeDir(QStringLiteral("wads"));
    makeDir(QStringLiteral("elsewhere"));
    QFile::rename(path(QStringLiteral("doom2.wad")), path(QStringLiteral("wads/doom2.wad")));
    QFile::rename(path(QStringLiteral("zdaemon.wad")), path(QStringLiteral("wads/zdaemon.wad")));
    QFile::rename(path(QStringLiteral("extra.wad")), path(QStringLiteral("elsewhere/extra.wad")));
    waddir = path(QStringLiteral("wads"));
    settings.lbPwads = {path(QStringLiteral("elsewhere/extra.wad"))};
    settings.lbAltWads = {QStringLiteral("doom2.wad=wads/doom2.wad")};
    EXPECT_EQ(check(), QList<Problem>{});
}

// map03 is in no WAD at hand, but gone.wad might hold it, so only the missing file is reported.
TEST_F(ValidationTest, AnUnreadablePwadLeavesTheMapsUnjudged) {
    settings.lbPwads.append(QStringLiteral("gone.wad"));
    settings.lbMaps.append(QStringLiteral("map03"));
    EXPECT_EQ(check(), (QList<Problem>{{"PWADs", notInStartup(QStringLiteral("gone.wad"))}}));
}

// Without -waddir the server's own WAD counts beside the program or in the folder the server
// runs in, and the problem names both.
TEST_F(ValidationTest, WithoutWaddirTheServersWadIsLookedForBesideTheProgramAndWhereItRuns) {
    const std::unique_ptr<SystemLauncher> real = makeSystemLauncher();
    writeFile(QStringLiteral("bin/zserv"), "#!/bin/sh\n");
    // Without the execute permission the program itself would be reported, as the next test shows.
    QFile::setPermissions(path(QStringLiteral("bin/zserv")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    settings.leCustomExe = path(QStringLiteral("bin/zserv"));
    // First the WAD lies only in the folder the server runs in, then only beside the program, then
    // in neither. Either place is enough; when both fail, the advice names the program's folder.
    EXPECT_EQ(validation::checkSettings(settings, startup(), waddir, {}, *real), QList<Problem>{});
    QFile::rename(path(QStringLiteral("zdaemon.wad")), path(QStringLiteral("bin/zdaemon.wad")));
    EXPECT_EQ(validation::checkSettings(settings, startup(), waddir, {}, *real), QList<Problem>{});
    QFile::remove(path(QStringLiteral("bin/zdaemon.wad")));
    EXPECT_EQ(validation::checkSettings(settings, startup(), waddir, {}, *real),
              (QList<Problem>{
                  {"Server WAD", "\"zdaemon.wad\" is neither beside the server program in " +
                                     quoted(path("bin")) + " nor in the folder it runs in, " +
                                     quoted(startup()) +
                                     ": the server cannot start without it. Put the zdaemon.wad "
                                     "that comes with the server in " +
                                     quoted(path("bin")) + "."}}));
}

TEST_F(ValidationTest, TheProgramIsLookedUpAsRunStartsIt) {
    const std::unique_ptr<SystemLauncher> real = makeSystemLauncher();
    writeFile(QStringLiteral("plain"), "#!/bin/sh\n");
    // A relative program path is taken from the start-up directory, and the message shows the full
    // path.
    settings.leCustomExe = QStringLiteral("./plain");
    EXPECT_EQ(validation::checkSettings(settings, startup(), waddir, {}, *real),
              (QList<Problem>{{"Server program",
                               "Server program \"" + path("plain") + "\" is not executable."}}));
    // Adds the one permission to those already set, so that nothing else changes between the two
    // checks.
    QFile::setPermissions(path(QStringLiteral("plain")),
                          QFile::permissions(path(QStringLiteral("plain"))) | QFile::ExeOwner);
    EXPECT_EQ(validation::checkSettings(settings, startup(), waddir, {}, *real), QList<Problem>{});
}

} // namespace

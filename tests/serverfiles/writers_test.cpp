/*
 * Saves ServerSettings through the config, response file and output config writers and compares
 * the resulting bytes, with stored fixtures or with short expected pieces. The fixture's config()
 * and response() cover the plain case of a save from settings alone. Other tests first load a file
 * through afterLoading(), because a save also depends on the lines remembered from the last load:
 * a file in the program's own layout is laid out afresh, another one is edited in place. The last
 * tests cover file modes and a write that fails.
 */
#include "fielddump.h"
#include "platform/errors.h"
#include "samples.h"
#include "serverfiles/responsefile.h"
#include "serverfiles/saveload.h"
#include "serverfiles/settingsconfig.h"
#include "settings/serversettings.h"
#include "support/dialects.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace serverfiles;

namespace {

class WritersTest : public TempDirTest {
  protected:
    // The separator is static, so the comma one test sets would reach later tests in the same
    // process without this reset.
    void TearDown() override {
        ServerSettings::setDecimalSeparator(QChar());
        TempDirTest::TearDown();
    }

    // Writes for 1.08 and returns the raw bytes, so line ends are compared too. The same out.cfg
    // is written again by a second call in one test.
    QByteArray config(const ServerSettings& s) {
        WriteSettingsConfig(QStringLiteral("out.cfg"), s, zserv108());
        return readFile(QStringLiteral("out.cfg"));
    }
    // Like config(), for the response file; the WAD directory is empty unless a test is about it.
    QByteArray response(const ServerSettings& s, const QString& waddir = {}) {
        WriteResponseFile(QStringLiteral("out.rsp"), s, waddir, {}, zserv108());
        return readFile(QStringLiteral("out.rsp"));
    }
};

TEST_F(WritersTest, DefaultsGiveEveryDefaultLine) {
    EXPECT_EQ(config(ServerSettings()), fixture(QStringLiteral("defaults.cfg")));
    EXPECT_EQ(response(ServerSettings()),
              QByteArray("-cfg \"zserv.cfg\"\r\n-iwad \"doom2.wad\"\r\n-log\r\n-clog\r\n-wlog\r\n"
                         "-port 10666\r\n+exec \"default.cfg\"\r\n"));
}

// The defaults already give seven lines with three logs among them; the two logs switched on here
// make nine.
TEST_F(WritersTest, EveryLogCheckedGivesTheNineLineResponseFile) {
    ServerSettings s;
    s.cbFragLog = s.cbDbgLog = true;
    EXPECT_EQ(response(s), fixture(QStringLiteral("ninelines.rsp")));
}

TEST_F(WritersTest, EveryConditionMetGivesEveryLineInOrder) {
    // A comma locale: the AirControl display holds a comma, the file a point.
    ServerSettings::setDecimalSeparator(QLatin1Char(','));
    // Has to come after the separator is set, since the display text is made with the one in
    // force. The assertion below stops the test if the comma did not arrive, as the config check
    // would then prove nothing about points and commas.
    const ServerSettings s = fullSettings();
    ASSERT_EQ(s.stAircontrol, QStringLiteral("0,5"));
    EXPECT_EQ(config(s), fixture(QStringLiteral("full.cfg")));
    EXPECT_EQ(response(s, QStringLiteral("/srv/wads")), fixture(QStringLiteral("full.rsp")));
}

// The settings `now`, as the window holds them after `file` was loaded in its place.
ServerSettings afterLoading(const QString& file, ServerSettings now) {
    // The file is read into separate settings and just what was remembered about it is copied
    // over. Reading straight into `now` would overwrite the very fields the next save is meant to
    // write.
    ServerSettings loaded;
    ReadSettingsConfig(file, loaded);
    now.loadedConfigLines = loaded.loadedConfigLines;
    now.loadedConfigLf = loaded.loadedConfigLf;
    now.loadedConfigFinalEnd = loaded.loadedConfigFinalEnd;
    now.loadedConfigValues = loaded.loadedConfigValues;
    now.loadedConfigOwnLayout = loaded.loadedConfigOwnLayout;
    // Values the window could not show travel with the remembered lines, so they match the file
    // just loaded and not an earlier one.
    now.keptValues = loaded.keptValues;
    return now;
}

// A file Tervane wrote, loaded again (as at every start), keeps the order of a fresh save
// whichever lines that come and go it lacked or held: remote console slots, the optional
// list, bots, a team's size, the game type's lines, the map list, the variables of 1.10.
TEST_F(WritersTest, ATervaneFileKeepsItsOrderWhenLinesComeAndGo) {
    // The PWADs stay, none of them optional: a list of names the window never showed would
    // stay in the file.
    ServerSettings few;
    few.lbPwads = {QStringLiteral("x.wad"), QStringLiteral("maps\\y.wad"),
                   QStringLiteral("/srv/wads/z.wad")};
    // Holds a variable of 1.10 on top of the full settings, so the pairs that save for 1.10 have
    // one more line that comes and goes.
    ServerSettings many = fullSettings();
    many.variables.insert(QStringLiteral("sv_acs_world_exit"), QStringLiteral("1"));
    ServerSettings some = fullSettings();
    // A slot is written when it has both a password and commands, so clearing the passwords is
    // enough to drop both of its lines.
    for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot)
        some.rconPasswords[slot].clear();
    some.cbMinplayers = 0;
    // Capture the flag, so the game type's extra line is ctf here.
    some.cbGtype = 3;
    const struct {
        const char* name;
        const ServerDialect& written;
        const ServerDialect& saved;
    } dialects[] = {
        {"1.08", zserv108(), zserv108()},
        {"1.10", zserv110(), zserv110()},
        {"1.08 saved for 1.10", zserv108(), zserv110()},
    };
    // The settings are held by reference and shared by the loops; afterLoading() takes its copy by
    // value, so one round cannot alter the next.
    const struct {
        const char* name;
        const ServerSettings& before;
        const ServerSettings& after;
    } changes[] = {
        {"all switched on", few, many},
        {"all switched off", many, few},
        {"some on, some off", some, many},
        {"some off, some on", many, some},
    };
    for (const auto& d : dialects) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(d.name) + ", " + c.name);
            const QString file = path(QStringLiteral("t.cfg"));
            // One round: save the old settings, load that file, save the new settings over it,
            // then compare with a save of the new settings to another file. The two files must
            // match byte for byte.
            WriteSettingsConfig(file, c.before, d.written);
            const ServerSettings now = afterLoading(file, c.after);
            // Without this flag the save would edit the old lines in place, and lines that come or
            // go could end up in another order than in a fresh save.
            EXPECT_TRUE(now.loadedConfigOwnLayout);
            WriteSettingsConfig(file, now, d.saved);
            WriteSettingsConfig(path(QStringLiteral("fresh.cfg")), c.after, d.saved);
            EXPECT_EQ(readFile(QStringLiteral("t.cfg")), readFile(QStringLiteral("fresh.cfg")));
        }
    }
    // The expected files themselves.
    const QString file = path(QStringLiteral("t.cfg"));
    // The loops compare the writer with itself and would miss a mistake both saves share. The
    // stored fixtures settle that, first from few settings to the full ones and then back again on
    // the same file.
    WriteSettingsConfig(file, few, zserv108());
    WriteSettingsConfig(file, afterLoading(file, fullSettings()), zserv108());
    EXPECT_EQ(readFile(QStringLiteral("t.cfg")), fixture(QStringLiteral("full.cfg")));
    WriteSettingsConfig(file, afterLoading(file, few), zserv108());
    EXPECT_EQ(readFile(QStringLiteral("t.cfg")), fixture(QStringLiteral("defaults.cfg")));
}

// An optional list naming no PWAD of the list (one the response file could not give) stays
// where it stood.
TEST_F(WritersTest, ATervaneFileKeepsAnOptionalListTheWindowDidNotShow) {
    const QString file = path(QStringLiteral("t.cfg"));
    WriteSettingsConfig(file, fullSettings(), zserv108());
    ServerSettings now = fullSettings();
    // This entry has no brackets, so the fields alone would give no optional_wads line. The line
    // in the result can come just from the file that was loaded, and the whole file has to stay as
    // it was.
    now.lbPwads = {QStringLiteral("x.wad")};
    WriteSettingsConfig(file, afterLoading(file, now), zserv108());
    EXPECT_EQ(readFile(QStringLiteral("t.cfg")), fixture(QStringLiteral("full.cfg")));
}

// An administrator's short file in the order Tervane writes, lacking lines every save of
// Tervane's holds, is edited in place, not written anew.
TEST_F(WritersTest, AShortFileInTervanesOrderIsStillTheAdministrators) {
    writeFile(QStringLiteral("short.cfg"), "hostname \"Mine\"\r\nmaxclients 8\r\n");
    ServerSettings s;
    ReadSettingsConfig(path(QStringLiteral("short.cfg")), s);
    EXPECT_FALSE(s.loadedConfigOwnLayout);
    s.edtHostname = QStringLiteral("Yours");
    WriteSettingsConfig(path(QStringLiteral("short.cfg")), s, zserv110());
    // The changed value replaces its line and the rest is left alone: no default lines are added,
    // even though a fresh save would hold many more.
    EXPECT_EQ(readFile(QStringLiteral("short.cfg")),
              QByteArray("hostname \"Yours\"\r\nmaxclients 8\r\n"));
}

TEST_F(WritersTest, CustomIwadIsWrittenAsHeld) {
    ServerSettings s;
    s.cbIWADItems = {QStringLiteral("DOOM 2: Hell on Earth"), ServerSettings::kCustomItem};
    // The index picks from cbIWADItems, and the custom item there means that the path in
    // customIwad is written, blanks included, inside the quotes.
    s.cbIWAD = 1;
    s.customIwad = QStringLiteral("/games/My IWAD.wad");
    EXPECT_TRUE(response(s).contains("\r\n-iwad \"/games/My IWAD.wad\"\r\n"));
    // The custom path is still set but no longer chosen, so it must not reach the file.
    s.cbIWAD = 0;
    EXPECT_TRUE(response(s).contains("\r\n-iwad \"doom2.wad\"\r\n"));
}

// The expected pieces run from the line end before deathmatch up to the skill line, so a stray
// teamplay or ctf line between them fails the test. The numbers are the ones the reader gives back
// for the same flags.
TEST_F(WritersTest, GameTypeLines) {
    struct Case {
        int gtype;
        const char* lines;
    };
    const Case cases[] = {
        {0, "\r\ndeathmatch 0\r\nskill "},
        {1, "\r\ndeathmatch 1\r\nskill "},
        {2, "\r\ndeathmatch 1\r\nteamplay 1\r\nskill "},
        {3, "\r\ndeathmatch 1\r\nctf 1\r\nskill "},
    };
    for (const Case& c : cases) {
        ServerSettings s;
        s.cbGtype = c.gtype;
        EXPECT_TRUE(config(s).contains(c.lines)) << c.gtype;
    }
}

// Each case changes the defaults through its function and looks for the one piece that should
// result. Sliders become the shortest decimal: 5 of 100 gives 0.05 and 256 of 256 gives 1. Choices
// with nothing picked differ: maxteams is left without a number, while maxclients writes its index
// as it is, -1. A <br> typed into a message is not escaped, so that one line comes back as two
// when the file is read.
TEST_F(WritersTest, ValuesThatDependOnTheirChoice) {
    struct Case {
        const char* what;
        void (*set)(ServerSettings&);
        const char* expected;
    };
    const Case cases[] = {
        {"unlimited players per team", [](ServerSettings& s) { s.cbBalance = 1; },
         "\r\nmaxplayersperteam 0\r\n"},
        {"custom per team, none picked",
         [](ServerSettings& s) {
             // The per-team list counts just under balance 2; with balance 1 the line would read 0
             // whatever is picked here.
             s.cbBalance = 2;
             s.cbPlayersPerTeam = -1;
         },
         "\r\nmaxplayersperteam \r\n"},
        {"no team count picked", [](ServerSettings& s) { s.cbMaxteams = -1; }, "\r\nmaxteams \r\n"},
        {"no client limit picked", [](ServerSettings& s) { s.cbMaxclients = -1; },
         "maxclients -1\r\n"},
        {"team damage 100", [](ServerSettings& s) { s.setSbTeamDamage(100); },
         "\r\nteamdamage 1\r\n"},
        {"team damage 5", [](ServerSettings& s) { s.setSbTeamDamage(5); },
         "\r\nteamdamage 0.05\r\n"},
        {"team damage 50", [](ServerSettings& s) { s.setSbTeamDamage(50); },
         "\r\nteamdamage 0.5\r\n"},
        {"air control 256", [](ServerSettings& s) { s.setSbAircontrol(256); },
         "\r\nsv_aircontrol 1\r\n"},
        {"air control 0", [](ServerSettings& s) { s.setSbAircontrol(0); },
         "\r\nsv_aircontrol 0\r\n"},
        {"maplist without maps", [](ServerSettings& s) { s.setCbMaplist(true); },
         "\r\nsv_vote_timeout 45\r\nmaplist\r\n"},
        {"empty message of the day", [](ServerSettings& s) { s.mMOTD.clear(); },
         "\r\nmotd \"\"\r\n"},
        {"message line holding the marker",
         [](ServerSettings& s) { s.mMOTD = {QStringLiteral("a<br>b")}; },
         "\r\nmotd \"a<br>b<br>\"\r\n"},
    };
    for (const Case& c : cases) {
        ServerSettings s;
        c.set(s);
        const QByteArray bytes = config(s);
        EXPECT_TRUE(bytes.contains(c.expected)) << c.what << "\n" << bytes.toStdString();
    }
}

TEST_F(WritersTest, LinesLeftOutWhenTheirConditionFails) {
    ServerSettings s;
    s.lbMaps = {QStringLiteral("map01")}; // maps kept while the map list is off
    // A password without commands, and in the next slot commands without a password: neither half
    // is enough for a slot to be written.
    s.rconPasswords[3] = QStringLiteral("only a password");
    s.rconCommands[4] = QStringLiteral("only commands");
    s.cbRmBots = 0;
    // A mark needs both brackets. "[b.wad" has no closing one, so it is an ordinary name and there
    // is no optional list to write.
    s.lbPwads = {QStringLiteral("a.wad"), QStringLiteral("[b.wad")};
    const QByteArray bytes = config(s);
    // Searches the whole output for the bare words, so a line would be found wherever it stood.
    for (const char* absent :
         {"addmap", "maplist", "rcon_pwd_", "rcon_cmds_", "minplayers", "removebotswhenhumans",
          "optional_wads", "setaltwads", "add_cvaroverride", "teamplay", "ctf"})
        EXPECT_FALSE(bytes.contains(absent)) << absent;
}

TEST_F(WritersTest, OutputConfigIsOneLine) {
    // The old contents are longer than the new line, so leftovers or an append would show.
    writeFile(QStringLiteral("zserv.cfg"), "old contents\r\nmore\r\n");
    WriteOutputConfig(QStringLiteral("zserv.cfg"));
    EXPECT_EQ(readFile(QStringLiteral("zserv.cfg")), QByteArray("cfg_activated 1\r\n"));
}

TEST_F(WritersTest, FilesThatCanHoldAPasswordAreCreatedForTheirOwnerOnly) {
    ServerSettings s;
    s.edtRcon = QStringLiteral("rcon secret");
    s.leAddParam = QStringLiteral("+set password secret");
    writeFile(QStringLiteral("kept.cfg"), "old\r\n");
    // The mode is set outright, because the one a new file gets depends on the umask of whoever
    // runs the tests.
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("kept.cfg"))).constData(), 0644), 0);
    // With a umask of 022 an ordinary new file is 0666 less 022, that is 0644, as zserv.cfg shows
    // below. The 0600 of the other two must therefore come from the writers. The umask belongs to
    // the whole process, so it is put back before the checks.
    const mode_t previous = ::umask(022);
    WriteSettingsConfig(QStringLiteral("default.cfg"), s, zserv108());
    WriteResponseFile(QStringLiteral("default.rsp"), s, QString(), {}, zserv108());
    WriteSettingsConfig(QStringLiteral("kept.cfg"), s, zserv108());
    WriteOutputConfig(QStringLiteral("zserv.cfg"));
    ::umask(previous);
    EXPECT_EQ(modeOf(QStringLiteral("default.cfg")), 0600u);
    EXPECT_EQ(modeOf(QStringLiteral("default.rsp")), 0600u);
    // A file that already exists keeps the mode its owner gave it, though the same secrets are now
    // in it.
    EXPECT_EQ(modeOf(QStringLiteral("kept.cfg")), 0644u);
    EXPECT_EQ(modeOf(QStringLiteral("zserv.cfg")), 0644u);
}

TEST_F(WritersTest, FileThatCannotBeWrittenNamesItAndKeepsItsContents) {
    makeDir(QStringLiteral("locked"));
    writeFile(QStringLiteral("locked/x.cfg"), "old\r\n");
    if (!lockDir(QStringLiteral("locked")))
        GTEST_SKIP() << "cannot make a folder refuse writes here";
    const QString name = QStringLiteral("locked/x.cfg");
    try {
        WriteSettingsConfig(name, ServerSettings(), zserv108());
        ADD_FAILURE() << "no IoError";
    } catch (const IoError& e) {
        // The error gives the name as the caller passed it, not a full path.
        EXPECT_EQ(e.fileName(), name);
        EXPECT_TRUE(e.message().contains(name));
    }
    // Reached whether or not the write threw, because IoError is caught above and ADD_FAILURE does
    // not leave the test.
    unlockDir(QStringLiteral("locked"));
    // The old contents must survive whole: a writer that emptied the file before it failed would
    // lose the user's settings.
    EXPECT_EQ(readFile(name), QByteArray("old\r\n"));
}

} // namespace

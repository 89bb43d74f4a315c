#include "problemprint.h"
#include "server/savedfilescheck.h"
#include "serverfiles/saveload.h"
#include "settings/gametypes.h"
#include "settings/serversettings.h"
#include "support/dialects.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using validation::Problem;

// A folder whose response file names the administrator's zserv.cfg with "-cfg".
class SavedFilesCheck : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        writeFile(QStringLiteral("default.rsp"), "-cfg zserv.cfg\r\n");
    }
    validation::FileCheck checkConfig(const QByteArray& config, const ServerDialect& dialect) {
        writeFile(QStringLiteral("zserv.cfg"), config);
        return validation::checkSavedFiles(m_dir.path(), QStringLiteral("default.rsp"), dialect);
    }
    validation::FileCheck checkFixture(const ServerDialect& dialect) {
        QFile fixture(QStringLiteral(TERVANE_TEST_DATA "/server/admin-zserv.cfg"));
        EXPECT_TRUE(fixture.open(QIODevice::ReadOnly));
        return checkConfig(fixture.readAll(), dialect);
    }
};

// Set lines, comments after values, DMFLAGS bits by name, the config commands, an alias
// and a line of two commands pass; the two misspelt names and the value out of range are
// each said once, on their own line.
TEST_F(SavedFilesCheck, AnAdministratorsConfigWarnsOnlyOfTheMisspeltNamesAndTheRange) {
    const validation::FileCheck check = checkFixture(zserv110());
    EXPECT_EQ(check.problems, QList<Problem>{});
    EXPECT_EQ(check.warnings,
              (QList<Problem>{
                  {"zserv.cfg:14", "maxclients 200 is outside 2-100 clients: the server runs 100."},
                  {"zserv.cfg:16", "zserv 1.10 has no setting \"timelmit\": \"set\" makes it a "
                                   "new variable and changes nothing; did you mean timelimit?"},
                  {"zserv.cfg:27", "zserv 1.10 does not know \"sv_weapnstay\" and skips the "
                                   "command; did you mean sv_weaponstay?"},
              }));
}

// The older server knows neither the table nor its ranges: only the newer version's own
// names are said, one warning per line as before.
TEST_F(SavedFilesCheck, TheOlderServerIsWarnedOnlyOfTheNewerVersionsNames) {
    const validation::FileCheck check = checkFixture(zserv108());
    EXPECT_EQ(check.problems, QList<Problem>{});
    EXPECT_EQ(check.warnings,
              (QList<Problem>{
                  {"zserv.cfg:13", "zserv 1.08 does not know \"gametype\" and skips the line."},
                  {"zserv.cfg:20", "zserv 1.08 does not know \"warmup_timelimit\" "
                                   "and skips the line."}}));
}

TEST_F(SavedFilesCheck, EachCommandOfALineIsReadAsTheServerReadsIt) {
    const struct {
        const char* line;
        const char* warning; // nullptr: none
    } cases[] = {
        // Values: the range, and what the server runs by the table's rule.
        {"set maxclients 0", "maxclients 0 is outside 2-100 clients: the server runs 2."},
        {"maxclients \"100\"", nullptr},
        {"warmup_timelimit 2000", "warmup_timelimit 2000 is outside 0-1000 minutes: the server "
                                  "runs 5."},
        {"set sv_intermissiontime 2",
         "sv_intermissiontime 2 is outside 0 or 3-300 seconds: the server runs 0."},
        {"set sv_intermissiontime 0", nullptr},
        {"set skill 9", "skill takes 0, 1, 2, 3, 4, not 9: the server runs 4."},
        {"set gametype 7", "gametype takes 0, 1, 2, 3, 4, 5, 6, 9, not 7."},
        {"maxplayers 120", "maxplayers takes up to 100 players, not 120."},
        {"set fraglimit ten", "fraglimit \"ten\" is no whole number: the server reads 0."},
        {"set sv_gravity 400.5", nullptr},
        {"set cv_gmtime 5", "zserv 1.10 refuses a value for cv_gmtime (\"cv_gmtime is write "
                            "protected.\")."},
        // A switch reads any number, and true or false.
        {"set sv_weaponstay 2", nullptr},
        {"set sv_weaponstay 0.5", nullptr},
        {"set sv_weaponstay false", nullptr},
        {"set sv_weaponstay yes",
         "sv_weaponstay \"yes\" is neither a number nor true or false: the server reads it as "
         "off."},
        // Names: the nearest known one, none when nothing is near.
        {"xyzzy 1", "zserv 1.10 does not know \"xyzzy\" and skips the command."},
        {"set frag_limit 10", "zserv 1.10 has no setting \"frag_limit\": \"set\" makes it a new "
                              "variable and changes nothing; did you mean fraglimit?"},
        {"set addmap map01", "zserv 1.10 has no setting \"addmap\": \"set\" makes it a new "
                             "variable and changes nothing."},
        {"sv_unlag 1", "zserv 1.10 does not know \"sv_unlag\" and skips the command."},
        // The commands of a line, quotes and comments.
        {"echo a; set skill 9", "skill takes 0, 1, 2, 3, 4, not 9: the server runs 4."},
        {"set hostname \"a; xyzzy 1\"", nullptr},
        {"set skill 4 // xyzzy 1; set skill 9", nullptr},
        {"set hostname Friday Frags",
         "\"set hostname\" takes one value: zserv 1.10 answers \"usage: set <variable> "
         "<value>\" and sets nothing. Put \"Friday Frags\" between double quotes."},
        {"hostname", nullptr},
        // Commands that run but do nothing from a config.
        {"map MAP07", "zserv 1.10 ignores \"map\" in a config: it starts on MAP01 or on an "
                      "entry of the map list (\"addmap\")."},
        {"addbot BotOne", "\"addbot\" in a config finds no bot: zserv 1.10 reads bots.cfg only "
                          "when the first map starts."},
        {"alias hi \"say hi all\"; hi", nullptr},
    };
    for (const auto& c : cases) {
        const validation::FileCheck check =
            checkConfig(QByteArray("gametype 0\r\n") + c.line + "\r\n", zserv110());
        const QList<Problem> expected =
            c.warning ? QList<Problem>{{"zserv.cfg:2", c.warning}} : QList<Problem>{};
        EXPECT_EQ(check.warnings, expected) << c.line;
    }
}

// Lines that made the server run a command, as files saved before every name was quoted
// hold them: each is named by its line, with what the server makes of it.
TEST_F(SavedFilesCheck, ALineTheServerSplitsOtherwiseIsNamed) {
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"-ip 127.0.0.1 +echo X", "zserv splits \"-ip 127.0.0.1 +echo X\" into 4 arguments, [-ip] "
                                  "[127.0.0.1] [+echo] [X], not the 2 the line stands for, [-ip] "
                                  "[127.0.0.1 +echo X]. It would run +echo as a command."},
        {"-ip 127.0.0.1\t+echo\tX",
         "zserv splits \"-ip 127.0.0.1\\t+echo\\tX\" into 4 arguments, [-ip] [127.0.0.1] [+echo] "
         "[X], not the 2 the line stands for, [-ip] [127.0.0.1\\t+echo\\tX]. It would run +echo as "
         "a command."},
        {"-file a\t+echo\tX.wad", "zserv splits \"-file a\\t+echo\\tX.wad\" into 4 arguments, "
                                  "[-file] [a] [+echo] [X.wad], not the 2 the line stands for, "
                                  "[-file] [a\\t+echo\\tX.wad]. It would run +echo as a command."},
        {"-file q\"a.wad \"x +echo X y.wad\"",
         "zserv splits \"-file q\"a.wad \"x +echo X y.wad\"\" into 8 arguments, [-file] [q] [a.wad "
         "] [x] [+echo] [X] [y.wad] [], not the 3 the line stands for, [-file] [q\"a.wad] [x +echo "
         "X y.wad]. It would run +echo as a command. A double quote of \"-file q\"a.wad \"x +echo "
         "X y.wad\"\" is left open: zserv reads the lines after it into one argument."},
        {"-iwad \"doom2.wad\" +echo X \"x.wad\"",
         "zserv splits \"-iwad \"doom2.wad\" +echo X \"x.wad\"\" into 5 arguments, [-iwad] "
         "[doom2.wad] [+echo] [X] [x.wad], not the 2 the line stands for, [-iwad] [doom2.wad\" "
         "+echo X \"x.wad]. It would run +echo as a command."},
        {"+exec x.cfg\t+echo\tX", "zserv splits \"+exec x.cfg\\t+echo\\tX\" into 4 arguments, "
                                  "[+exec] [x.cfg] [+echo] [X], not the 2 the line stands for, "
                                  "[+exec] [x.cfg\\t+echo\\tX]. It would run +echo as a command."},
        {"-iwad \"/srv/w\"q/doom2.wad\"",
         "zserv splits \"-iwad \"/srv/w\"q/doom2.wad\"\" into 4 arguments, [-iwad] [/srv/w] "
         "[q/doom2.wad] [], not the 2 the line stands for, [-iwad] [/srv/w\"q/doom2.wad]. A double "
         "quote of \"-iwad \"/srv/w\"q/doom2.wad\"\" is left open: zserv reads the lines after it "
         "into one argument."},
        {"-cfg my cfg.cfg", "zserv splits \"-cfg my cfg.cfg\" into 3 arguments, [-cfg] [my] "
                            "[cfg.cfg], not the 2 the line stands for, [-cfg] [my cfg.cfg]."},
        {"+hostname \"x", "A double quote of \"+hostname \"x\" is left open: zserv reads the lines "
                          "after it into one argument."},
    };
    for (const auto& c : cases) {
        writeFile(QStringLiteral("default.rsp"),
                  QByteArray("-cfg zserv.cfg\r\n") + c.line + "\r\n");
        const validation::FileCheck check = checkConfig("gametype 0\r\n", zserv110());
        EXPECT_EQ(check.problems, (QList<Problem>{{"default.rsp:2", c.problem}})) << c.line;
    }
}

// What Tervane itself writes for the newer server, for every game type and preset, is
// read without a warning.
TEST_F(SavedFilesCheck, TervanesOwnFilesForTheNewerServerRaiseNoWarning) {
    std::vector<ServerSettings> all(1);
    for (int type = 0; type < zserv110().gameTypeCount(); ++type) {
        ServerSettings& s = all.emplace_back();
        s.cbGtype = type;
        applyGameType(s, type);
    }
    for (const PresetRow& row : presetTable())
        applyPreset(all.emplace_back(), row.preset);
    // Names and parameters that hold what the server would split or run, written whole.
    ServerSettings& named = all.emplace_back();
    named.leConfig = QStringLiteral("my +echo X.cfg");
    named.lbPwads = {QStringLiteral("x +echo X y.wad"), QStringLiteral("[/srv/my wads/b.wad]")};
    named.leLocalIP = QStringLiteral("127.0.0.1");
    named.leAddParam = QStringLiteral("+hostname \"x +echo X\"");
    for (ServerSettings& s : all) {
        serverfiles::WriteSettingsFiles(s, m_dir.path(), QString(), {}, zserv110());
        const validation::FileCheck check =
            validation::checkSavedFiles(m_dir.path(), s.leResponse, zserv110());
        EXPECT_EQ(check.warnings, QList<Problem>{}) << s.cbGtype;
        EXPECT_EQ(check.problems, QList<Problem>{}) << s.cbGtype;
    }
}

} // namespace

/*
 * Saves settings to files, loads them back into settings that start out different, and compares
 * the two sides. The fixture puts IWAD files into a temporary folder, and its helper runs the save
 * and then the load. One test sends a table of changes through that helper and compares what
 * fileFields gives for both sides; the other checks field by field what a load leaves where the
 * files carry nothing. The dialect matters to the save alone, as the load is not given one.
 */
#include "fielddump.h"
#include "samples.h"
#include "scriptedloadcontext.h"
#include "serverfiles/saveload.h"
#include "settings/serversettings.h"
#include "support/dialects.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

using namespace serverfiles;

namespace {

class RoundTripTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        writeFile(QStringLiteral("doom2.wad"), "IWAD");
        writeFile(QStringLiteral("hexen.wad"), "IWAD");
    }

    // Save, then Load into settings that start elsewhere.
    ServerSettings saveAndLoad(const ServerSettings& saved,
                               const ServerDialect& dialect = zserv108()) {
        WriteSettingsFiles(saved, m_dir.path(), QString(), {}, dialect);
        // These settings differ from the defaults, so a field that the load neither reads nor
        // resets keeps a foreign value and shows up in the comparison.
        ServerSettings loaded = fullSettings();
        // The load finds its response file by this name. The second test saves under mine.rsp, a
        // name the starting settings do not have.
        loaded.leResponse = saved.leResponse;
        ScriptedLoadContext context;
        ScriptedPrompter prompter;
        // A fatal ASSERT does not compile in a function that returns a value, so a failed load is
        // reported here and the caller still compares what came back.
        EXPECT_EQ(ReadSettingsFiles(loaded, context, prompter), LoadResult::Loaded);
        EXPECT_TRUE(prompter.messages.isEmpty());
        return loaded;
    }
};

using Change = void (*)(ServerSettings&);

TEST_F(RoundTripTest, EveryFieldAndListComesBack) {
    // A double quote inside a quoted text needs 1.10, which reads \" as a quote.
    struct Row {
        const char* what;
        Change change;
        const ServerDialect& dialect = zserv108();
    };
    const Row rows[] = {
        {"defaults", [](ServerSettings&) {}},
        {"everything at once",
         [](ServerSettings& s) {
             s = fullSettings();
             s.rconPasswords[1].clear(); // a slot without commands is not written
         }},
        {"cooperative", [](ServerSettings& s) { s.cbGtype = 0; }},
        {"team deathmatch", [](ServerSettings& s) { s.cbGtype = 2; }},
        {"capture the flag", [](ServerSettings& s) { s.cbGtype = 3; }},
        {"texts with quotes, spaces and 8-bit characters",
         [](ServerSettings& s) {
             // The last character, U+2122, is in Windows-1252 but not in Latin-1, while the two
             // before it are in both.
             s.edtHostname = QStringLiteral("\"Quoted\" host \u00fc\u00df\u2122");
             s.edtURL = QStringLiteral("http://a b/");
             s.edtEmail = QStringLiteral("x@y");
             s.edtPass = QStringLiteral(" pass ");
             s.edtRcon = QStringLiteral("\"");
             s.edtACL = QStringLiteral("acl.txt");
             s.leBansURL = QStringLiteral("ftp://u:p@h/bans.txt");
             // Gravity is held as text: the comma has to come back as typed, not as a point.
             s.edtGravity = QStringLiteral("1,5");
             s.edtDMFlags = QStringLiteral("0");
             s.edtDMFlags2 = QStringLiteral("99999999");
         },
         zserv110()},
        {"empty texts",
         [](ServerSettings& s) {
             s.edtHostname.clear();
             s.edtURL.clear();
             s.leBansURL.clear();
             s.edtGravity.clear();
         }},
        {"choices at their ends",
         [](ServerSettings& s) {
             s.cbAd = 0;
             s.cbSkill = 0;
             s.cbMaxclients = 0;
             s.cbMaxplayers = 16;
             s.cbIPLimit = 1;
             s.cbMaxteams = 1;
             s.cbDisposal = 0;
         }},
        {"numbers at their ends",
         [](ServerSettings& s) {
             // The highest UDP port is 65535, yet the number has to come back whole: cut to 16
             // bits, 99999 would be 34463.
             s.sePort = 99999;
             s.seFraglimit = 999999999;
             s.seKillLimit = 1;
             s.seTimelimit = 0;
             s.seSpam = 0;
             s.seSpamW = 999999999;
             s.seDeathLimit = 0;
             s.seScorelimit = 999999999;
             s.seMapPercent = 100;
             s.semapskip = 1023;
             s.sekickpercent = 0;
             s.sevotelimit = 9999;
             s.sevoteduration = 900;
         }},
        {"port zero", [](ServerSettings& s) { s.sePort = 0; }},
        {"sliders",
         [](ServerSettings& s) {
             s.setSbAircontrol(256);
             s.setSbTeamDamage(100);
         }},
        {"sliders at zero",
         [](ServerSettings& s) {
             s.setSbAircontrol(0);
             s.setSbTeamDamage(7);
         }},
        {"slider positions whose decimals are long",
         [](ServerSettings& s) {
             s.setSbAircontrol(255);
             s.setSbTeamDamage(99);
         }},
        {"unlimited players per team", [](ServerSettings& s) { s.cbBalance = 1; }},
        {"eight players per team",
         [](ServerSettings& s) {
             s.cbBalance = 2;
             s.cbBalanceChange();
             // The choice counts from zero, so 7 stands for eight players. It is set last, so that
             // nothing the change call does can replace it.
             s.cbPlayersPerTeam = 7;
         }},
        {"bots and minimum players",
         [](ServerSettings& s) {
             s.cbPermBots = 16;
             s.cbMinplayers = 15;
             // Changed to 0 without the two fields above, as in the second test, it comes back as
             // 1.
             s.cbRmBots = 0;
         }},
        {"logs inverted",
         [](ServerSettings& s) {
             s.cbGenLog = s.cbConnLog = s.cbWeapLog = false;
             s.cbFragLog = s.cbDbgLog = true;
         }},
        {"flags inverted",
         [](ServerSettings& s) {
             s.cbUnlag = s.cbResend = false;
             s.cbUnlagReport = s.cbNoDisturb = s.cbRestart = s.cbPain = true;
             s.cbAutoRestart = s.cbUPNP = s.cbOverTime = true;
             s.cbMapReset = s.cbChangeMap = s.cbkick = true;
         }},
        {"output, address and parameters",
         [](ServerSettings& s) {
             s.leOutput = QStringLiteral("out file.cfg");
             s.leLocalIP = QStringLiteral("10.20.30.40");
             // The value looks like options of its own but has to come back as one text.
             s.leAddParam = QStringLiteral("+map map01 -host");
         }},
        {"pwads with directories, optional ones and a lone bracket",
         [](ServerSettings& s) {
             // "[five" has no closing bracket, so it is a plain name. Both dup.wad entries carry
             // the marks, because names alone cannot tell which of two was marked.
             s.lbPwads = {"[a/one.wad]", "b\\two.wad", "[c\\d/three.wad]", "[four.wad]",
                          "[five",       "one.wad",    "[x/dup.wad]",      "[y/dup.wad]"};
         }},
        {"iwad title",
         [](ServerSettings& s) {
             s.cbIWADItems = {QStringLiteral("Hexen: Beyound Heretic"),
                              ServerSettings::kCustomItem};
             s.cbIWAD = 0;
         }},
        {"rcon slots",
         [](ServerSettings& s) {
             // Different texts in each slot make swapped slots show. Slot 3 gets the password
             // "pass 3" and the command map kick "3", whose quotes are why the row needs 1.10.
             for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot) {
                 s.rconPasswords[slot] = QStringLiteral("pass %1").arg(slot);
                 s.rconCommands[slot] = QStringLiteral("map kick \"%1\"").arg(slot);
             }
         },
         zserv110()},
        {"message of the day",
         [](ServerSettings& s) {
             s.mMOTD = {"", "Line with \"quotes\"", "", "  indented", "last"};
         },
         zserv110()},
        {"one-line message", [](ServerSettings& s) { s.mMOTD = {"just this"}; }},
        {"map list",
         [](ServerSettings& s) {
             s.setCbMaplist(true);
             s.lbMaps = {"map01", "MAP07", "e1m1"};
         }},
        {"cvar overrides and alternate wads",
         [](ServerSettings& s) {
             s.lbCvars = {"map01 sv_gravity 400", "map02 fraglimit 10"};
             // With two equals signs or none, an entry still comes back as typed.
             s.lbAltWads = {"doom2.wad=freedoom2.wad", "x.wad=y.wad=z.wad", "solo.wad"};
         }},
    };
    for (const Row& row : rows) {
        ServerSettings saved;
        row.change(saved);
        EXPECT_EQ(fileFields(saveAndLoad(saved, row.dialect)), fileFields(saved)) << row.what;
    }
}

TEST_F(RoundTripTest, WhatTheFilesDoNotHoldComesBackAtItsDefault) {
    ServerSettings saved;
    // A slot needs both halves: a password alone is dropped, and so are commands alone.
    saved.rconPasswords[2] = QStringLiteral("only a password");
    saved.rconCommands[5] = QStringLiteral("only commands");
    saved.setCbMaplist(true);
    saved.cbRmBots = 0;
    saved.mMOTD.clear();
    // The marks on the first and third entries come back on the first and second: the files tell
    // only that two of the three same.wad are optional.
    saved.lbPwads = {"[x/same.wad]", "y/same.wad", "[z/same.wad]"};
    saved.leResponse = QStringLiteral("mine.rsp");
    saved.leConfig = QStringLiteral("mine.cfg");
    saved.rbWin32 = false;
    saved.cbBackground = true;
    saved.setCbBatch(false);
    saved.edtBatch = QStringLiteral("go.bat");
    saved.leCustomExe = QStringLiteral("zserv-custom");
    saved.cbDelay = saved.cbCloseProgram = true;

    const ServerSettings loaded = saveAndLoad(saved);
    EXPECT_EQ(loaded.rconPasswords[2], QString());
    EXPECT_EQ(loaded.rconCommands[5], QString());
    EXPECT_FALSE(loaded.cbMaplist);
    EXPECT_EQ(loaded.cbRmBots, 1);
    EXPECT_EQ(loaded.mMOTD, QStringList{QString()});
    // Only bare names travel: the first entries of a shared name get the marks.
    EXPECT_EQ(loaded.lbPwads, QStringList({"[x/same.wad]", "[y/same.wad]", "z/same.wad"}));
    EXPECT_EQ(loaded.leResponse, QStringLiteral("default.rsp"));
    EXPECT_EQ(loaded.leConfig, QStringLiteral("mine.cfg")); // the file read
    // The load began from fullSettings, so the defaults from here on were put there by its reset
    // and are not fields left untouched.
    EXPECT_TRUE(loaded.rbWin32);
    EXPECT_FALSE(loaded.cbBackground);
    EXPECT_TRUE(loaded.cbBatch);
    EXPECT_EQ(loaded.edtBatch, QStringLiteral("myserver.bat"));
    EXPECT_EQ(loaded.leCustomExe, QString());
    EXPECT_FALSE(loaded.cbDelay);
    EXPECT_FALSE(loaded.cbCloseProgram);
}

} // namespace

/*
 * Feeds small config files to ReadSettingsConfig and checks which ServerSettings fields they end
 * up in. A test hands raw bytes to the fixture's read(), which writes them to in.cfg and loads
 * that file over settings the test made, so whatever a file doesn't mention still shows its
 * earlier value. Two tests go on to the writer: one saves and loads again, the other looks at the
 * lines a save would give. Together they pin down how numbers become list indexes, how far a value
 * out of range is pulled back, and what is kept beside the fields.
 */
#include "fielddump.h"
#include "platform/errors.h"
#include "serverfiles/settingsconfig.h"
#include "settings/serversettings.h"
#include "support/dialects.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace serverfiles;

namespace {

class SettingsConfigReaderTest : public TempDirTest {
  protected:
    // Reads the lines (joined with CR LF) into `s`.
    void read(ServerSettings& s, const QByteArray& lines) {
        writeFile(QStringLiteral("in.cfg"), lines);
        ReadSettingsConfig(QStringLiteral("in.cfg"), s);
    }
};

// The type comes from three flags taken together: no deathmatch gives 0, deathmatch alone 1, with
// teamplay 2, with ctf 3. Teamplay wins when both are on, and ctf or teamplay without deathmatch
// counts for nothing.
TEST_F(SettingsConfigReaderTest, GameTypeFromTheFlags) {
    struct Case {
        const char* lines;
        int gtype;
    };
    const Case cases[] = {
        {"deathmatch 1\r\nteamplay 1\r\nctf 1\r\n", 2},
        {"deathmatch 1\r\nctf 1\r\n", 3},
        {"ctf 1\r\nteamplay 1\r\n", 0},
        {"deathmatch 0\r\n", 0},
        {"deathmatch 1\r\n", 1},
        {"teamplay 1\r\ndeathmatch 1\r\ndeathmatch 0\r\n", 2}, // a set flag stays set
        {"deathmatch 11\r\n", 1},                              // the last digit counts
        {"deathmatch 21\r\n", 1},
        {"deathmatch 10\r\n", 0},
        {"maxclients 3\r\n", 0}, // any line sets it, deathmatch or not
        {"", 1},                 // no line: the default stays
    };
    for (const Case& c : cases) {
        // Fresh settings for each case, since flags and type would otherwise carry over; the empty
        // file relies on this to see the default 1.
        ServerSettings s;
        read(s, c.lines);
        EXPECT_EQ(s.cbGtype, c.gtype) << c.lines;
    }
}

// One file holds many spellings, so a line that was misread or wrongly skipped shows up in its own
// field below.
TEST_F(SettingsConfigReaderTest, ValueForms) {
    ServerSettings s;
    read(s, "hostname abc\r\n" // no quotes: the word as it stands
            "email \"\r\n"     // a lone quote is no pair of quotes
            "password \"a \"quoted\" one\"\r\n"
            "overtime 10\r\n" // a switch as the server reads it: any whole number but 0 is on
            "sv_unlag 01\r\n"
            "maxteams 4\r\n"         // last digit minus 2
            "log_disposition 12\r\n" // last digit
            "sv_gravity  1,5 \r\n"   // text: the blanks around it are no part of it
            "fraglimit  77\r\n"      // leading blanks before a number are allowed
            "Fraglimit 5\r\n"        // case matters
            " timelimit 9\r\n"       // an indented line counts
            "unknown 1\r\n"
            "maplist\r\n");
    EXPECT_EQ(s.edtHostname, QStringLiteral("abc"));
    EXPECT_EQ(s.edtEmail, QStringLiteral("\""));
    // Just the outer pair of quotes is taken off; the quotes inside belong to the value.
    EXPECT_EQ(s.edtPass, QStringLiteral("a \"quoted\" one"));
    // Not the rule of the game type flags: there 10 ends in 0 and is off, while here the whole
    // number 10 is not 0 and is on.
    EXPECT_TRUE(s.cbOverTime);
    EXPECT_TRUE(s.cbUnlag);
    // An index into the choices, not the number of teams: 4 - 2 = 2.
    EXPECT_EQ(s.cbMaxteams, 2);
    EXPECT_EQ(s.cbDisposal, 2);
    EXPECT_EQ(s.edtGravity, QStringLiteral("1,5"));
    // Still 77, so the later "Fraglimit 5" was passed over as an unknown command; had case been
    // ignored it would be 5.
    EXPECT_EQ(s.seFraglimit, 77);
    EXPECT_EQ(s.seTimelimit, 9);
    // The bare maplist line does not switch the map list on; addmap lines do, as ListsAppend
    // shows.
    EXPECT_FALSE(s.cbMaplist);
}

// Values past either end are pulled to the nearest one the field can hold, without an error. The
// limit applies to the index where the field is a list: maxteams 9 gives 9 - 2 = 7 and ends at 2,
// and minplayers 17 gives 16 and ends at 15.
TEST_F(SettingsConfigReaderTest, ChoicesAndNumbersOutOfRange) {
    ServerSettings s;
    read(s, "maxclients 101\r\nmaxplayers -1\r\nskill 5\r\nmaster_advertise 4\r\n"
            "maxteams 9\r\nlog_disposition 5\r\nremovebotswhenhumans 2\r\n"
            "maxplayersperteam 9\r\nminplayers 17\r\n"
            "sv_vote_map_percent 150\r\nsv_vote_limit -3\r\nfraglimit 2147483647\r\n");
    EXPECT_EQ(s.cbMaxclients, 100);
    EXPECT_EQ(s.cbMaxplayers, 0);
    EXPECT_EQ(s.cbSkill, 4);
    EXPECT_EQ(s.cbAd, 3);
    EXPECT_EQ(s.cbMaxteams, 2);
    EXPECT_EQ(s.cbDisposal, 2);
    EXPECT_EQ(s.cbRmBots, 1);
    EXPECT_EQ(s.cbBalance, 2);
    // The list starts at one player, so 9 would be index 8 and is held at 7. A positive number
    // also selects balance 2 and enables the field.
    EXPECT_EQ(s.cbPlayersPerTeam, 7);
    EXPECT_TRUE(s.cbPlayersPerTeamEnabled);
    EXPECT_EQ(s.cbMinplayers, 15);
    EXPECT_EQ(s.seMapPercent, 100);
    EXPECT_EQ(s.sevotelimit, 0);
    EXPECT_EQ(s.seFraglimit, 999999999);
}

// Guards the round trip after a value was pulled into range. An index left at -1 would be saved as
// a command with no number, as WritersTest shows for maxteams, and a number that is missing is a
// conversion error on the next load.
TEST_F(SettingsConfigReaderTest, WhatALoadedFileSavesLoadsAgain) {
    const char* lines[] = {
        "maxteams 9",
        "maxteams 0",
        "log_disposition 7",
        "maxplayersperteam 9",
        "maxplayersperteam -7",
        "maxclients 40",
        "maxplayers -1",
        "sv_maxclientsperip 99",
        "skill -2",
        "master_advertise 9",
        "removebotswhenhumans 5\r\nminplayers 40",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        ServerSettings loaded;
        // The line end is added here, so a case may hold two commands with a CR LF between them,
        // as the last one does.
        read(loaded, QByteArray(line) + "\r\n");
        WriteSettingsConfig(QStringLiteral("saved.cfg"), loaded, zserv108());
        ServerSettings reloaded;
        ASSERT_NO_THROW(ReadSettingsConfig(QStringLiteral("saved.cfg"), reloaded));
        // Compared with the first load and not with the text of the case, because the fields may
        // already differ from what the line asked for.
        EXPECT_EQ(fileFields(reloaded), fileFields(loaded));
    }
}

// The sign of maxplayersperteam picks the balance choice: below zero 0, zero itself 1, above zero
// 2. Just the last enables the per-team list, whose index is the number less one, so 5 gives 4 and
// 1 gives 0.
TEST_F(SettingsConfigReaderTest, PlayersPerTeamAndMinimumPlayers) {
    struct Case {
        const char* line;
        int balance;
        int perTeam;
        bool enabled;
    };
    const Case cases[] = {
        {"maxplayersperteam -1", 0, 1, false}, {"maxplayersperteam 0", 1, 1, false},
        {"maxplayersperteam 5", 2, 4, true},   {"maxplayersperteam 1", 2, 0, true},
        {"maxplayersperteam -3", 0, 1, false},
    };
    for (const Case& c : cases) {
        ServerSettings s;
        read(s, QByteArray(c.line) + "\r\n");
        EXPECT_EQ(s.cbBalance, c.balance) << c.line;
        EXPECT_EQ(s.cbPlayersPerTeam, c.perTeam) << c.line;
        EXPECT_EQ(s.cbPlayersPerTeamEnabled, c.enabled) << c.line;
    }
    for (const auto& [line, index] :
         {std::pair{"minplayers 1", 0}, std::pair{"minplayers 2", 1}, std::pair{"minplayers -4", 0},
          std::pair{"minplayers 16", 15}}) {
        ServerSettings s;
        // Starts at an index none of the cases expects, so a reader that left the field alone
        // would fail. The index is the number less one, and -4 is held at 0.
        s.cbMinplayers = 3;
        read(s, QByteArray(line) + "\r\n");
        EXPECT_EQ(s.cbMinplayers, index) << line;
    }
}

// Decimals become slider positions: sv_aircontrol times 256, so 0.5 gives 128 and 0.00390625 gives
// 1, and teamdamage times 100, so 0.33 gives 33. The column a case is not about holds that
// slider's default, 1 or 0. With nine characters read, "0.050000000xyz" is cut to "0.0500000" and
// the letters cause no error.
TEST_F(SettingsConfigReaderTest, Decimals) {
    struct Case {
        const char* line;
        int aircontrol;
        int teamDamage;
    };
    const Case cases[] = {
        {"sv_aircontrol 0.5", 128, 0},
        {"sv_aircontrol 0.00390625", 1, 0},
        {"sv_aircontrol 1", 256, 0},
        {"sv_aircontrol 2", 256, 0}, // pulled to the end of the bar
        {"sv_aircontrol -1", 0, 0},
        {"teamdamage 0.33", 1, 33},
        {"teamdamage 1", 1, 100},
        {"teamdamage 0.050000000xyz", 1, 5}, // only nine characters are read
    };
    for (const Case& c : cases) {
        ServerSettings s;
        read(s, QByteArray(c.line) + "\r\n");
        EXPECT_EQ(s.sbAircontrol, c.aircontrol) << c.line;
        EXPECT_EQ(s.sbTeamDamage, c.teamDamage) << c.line;
        // The text beside the slider must move with it, or the window would show an old number.
        EXPECT_EQ(s.stTeamDamage, QString::number(c.teamDamage)) << c.line;
    }
    ServerSettings s;
    read(s, "sv_aircontrol 0.5\r\n");
    // The expected text is built with the separator in force, so the check holds under a comma
    // locale as well, although the file itself uses a point.
    EXPECT_EQ(s.stAircontrol,
              ServerSettings::aircontrolText(128, ServerSettings::decimalSeparator()));
}

// The marker ends a line rather than parting two, so a final <br> adds no empty line: "one<br>" is
// one line and "<br><br>" is two empty ones. Text after the last marker is still a line, and an
// empty value gives one empty line, not an empty list.
TEST_F(SettingsConfigReaderTest, MessageOfTheDay) {
    struct Case {
        const char* line;
        QStringList lines;
    };
    const Case cases[] = {
        {"motd \"A<br><br>B<br>\"", {"A", "", "B"}},     {"motd \"one<br>\"", {"one"}},
        {"motd \"no marker\"", {"no marker"}},           {"motd \"\"", {""}},
        {"motd \"a<br>b<br>kept\"", {"a", "b", "kept"}}, {"motd \"<br><br>\"", {"", ""}},
    };
    for (const Case& c : cases) {
        ServerSettings s;
        read(s, QByteArray(c.line) + "\r\n");
        EXPECT_EQ(s.mMOTD, c.lines) << c.line;
    }
    // Without a motd line the default message stays.
    ServerSettings s;
    read(s, "maxclients 3\r\n");
    EXPECT_EQ(s.mMOTD, ServerSettings().mMOTD);
}

// Marking wraps an entry in square brackets. Names are compared with the part after the last slash
// or backslash, and an entry already in brackets is not taken a second time. The entry "dir/" has
// an empty bare name, which an empty list of names must not match.
TEST_F(SettingsConfigReaderTest, OptionalMarksFindEntriesByBareName) {
    struct Case {
        QStringList entries;
        const char* names;
        QStringList marked;
    };
    const Case cases[] = {
        {{"a.wad", "dir/b.wad", "c:\\wads\\c.wad", "d.wad"},
         "b.wad c.wad a.wad",
         {"[a.wad]", "[dir/b.wad]", "[c:\\wads\\c.wad]", "d.wad"}},
        // The first unmarked entry of a shared name wins; a repeated name takes the next.
        {{"x/same.wad", "y/same.wad", "z/same.wad"},
         "same.wad same.wad",
         {"[x/same.wad]", "[y/same.wad]", "z/same.wad"}},
        {{"[x/same.wad]", "y/same.wad"}, "same.wad", {"[x/same.wad]", "[y/same.wad]"}},
        // Exact, with case; a name that stands for nothing is passed over.
        {{"dir/B.wad", "b.wadx"}, "b.wad missing.wad", {"dir/B.wad", "b.wadx"}},
        {{"dir/"}, "", {"dir/"}},
        {{"a.wad"}, "  a.wad  ", {"[a.wad]"}},
        // Names in UTF-8, or in the 8-bit code page of a file written on Windows.
        {{"/w/\u0412.wad", "c:\\w\\\u00e9.wad"},
         "\xd0\x92.wad",
         {"[/w/\u0412.wad]", "c:\\w\\\u00e9.wad"}},
        {{"/w/\u0412.wad", "c:\\w\\\u00e9.wad"},
         "\xe9.wad",
         {"/w/\u0412.wad", "[c:\\w\\\u00e9.wad]"}},
    };
    for (const Case& c : cases) {
        ServerSettings s;
        // The entries have to be there before the file is read: optional_wads marks what the list
        // holds and adds nothing to it.
        s.lbPwads = c.entries;
        read(s, QByteArray("optional_wads \"") + c.names + "\"\r\n");
        EXPECT_EQ(s.lbPwads, c.marked) << c.names;
    }
}

// Repeated commands add to a list instead of replacing it, so "old" stays in front. Values of
// setaltwads are split at blanks, a double blank or an empty value yields no entry, and the
// encoding is settled line by line: the same file holds one line in UTF-8 and one with a lone 0xE9
// byte.
TEST_F(SettingsConfigReaderTest, ListsAppend) {
    ServerSettings s;
    s.lbAltWads = {QStringLiteral("old")};
    read(s, "setaltwads \"a=b  c\"\r\nsetaltwads \"\"\r\nadd_cvaroverride map01 x 1\r\n"
            "addmap map01\r\naddmap MAP07\r\nsetaltwads \"\xd0\x92=\xc3\xa9\"\r\n"
            "setaltwads \"\xe9=x\"\r\n");
    EXPECT_EQ(s.lbAltWads, QStringList({"old", "a=b", "c", "\u0412=\u00e9", "\u00e9=x"}));
    EXPECT_EQ(s.lbCvars, QStringList({"map01 x 1"}));
    EXPECT_EQ(s.lbMaps, QStringList({"map01", "MAP07"}));
    // No maplist line stands in this file; the addmap lines alone turn the list on and enable its
    // button.
    EXPECT_TRUE(s.cbMaplist);
    EXPECT_TRUE(s.btnMaplistEnabled);
}

// A value that does not convert is named with its file and line; every other line of the
// file, those after it too, is read.
TEST_F(SettingsConfigReaderTest, ABadValueIsNamedAndTheRestOfTheFileIsRead) {
    struct Case {
        const char* bad;
        const char* message;
    };
    const Case cases[] = {
        {"fraglimit 1x", "'1x' is not a valid integer value"},
        {"skill ", "'' is not a valid integer value"},
        {"deathmatch ", "'' is not a valid integer value"}, // the blank is no part of the value
        {"maxteams x", "'x' is not a valid integer value"},
        {"maxclients 99999999999", "'99999999999' is not a valid integer value"},
        {"sv_aircontrol 0,5", "'0,5' is not a valid floating point value"},
        {"teamdamage ", "'' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        ServerSettings s;
        try {
            read(s, QByteArray("deathmatch 1\r\nteamplay 1\r\nspam_limit 9\r\n") + c.bad +
                        "\r\nspam_window 1\r\n");
            ADD_FAILURE() << "no error for " << c.bad;
        } catch (const ConvertError& e) {
            // The message quotes the command without its trailing blank, so "skill " appears as
            // (skill).
            const QString command = QString::fromLatin1(c.bad).trimmed();
            EXPECT_EQ(e.message(),
                      QStringLiteral("in.cfg, line 4: %1 (%2)").arg(c.message, command))
                << c.bad;
        }
        EXPECT_EQ(s.seSpam, 9) << c.bad;
        EXPECT_EQ(s.cbGtype, 2) << c.bad;
        // This line comes after the bad one, so the error is thrown once the rest has been read,
        // and the settings keep what was read although the call throws.
        EXPECT_EQ(s.seSpamW, 1) << c.bad;
    }
}

// What the window cannot show is kept as the file gives it, so a save writes it back: a
// decimal between two slider positions, a number beyond a field's range, a switch of three
// states; the field shows the nearest it can.
TEST_F(SettingsConfigReaderTest, AValueTheWindowCannotShowIsKept) {
    const struct {
        const char* line;
        const char* name;
        const char* kept;
    } cases[] = {
        {"set sv_aircontrol 0.1", "sv_aircontrol", "0.1"},
        {"teamdamage 0.333", "teamdamage", "0.333"},
        {"restartemptymap 2", "restartemptymap", "2"},
        {"sv_maxclientsperip 20", "sv_maxclientsperip", "20"},
        {"maxplayersperteam 12", "maxplayersperteam", "12"},
        {"minplayers 20", "minplayers", "20"},
        {"warmup_timelimit 1001", "warmup_timelimit", "1001"},
        {"sv_vote_timeout 1000", "sv_vote_timeout", "1000"},
        {"sv_vote_map_skip 2000", "sv_vote_map_skip", "2000"},
        {"killlimit -3", "killlimit", "-3"},
    };
    for (const auto& c : cases) {
        ServerSettings s;
        read(s, QByteArray(c.line) + "\r\nfraglimit 3\r\n");
        // The key is the bare command, without a leading "set". For example 0.1 lies at 25.6 on
        // the 256 scale, between two positions, so its text is kept.
        EXPECT_EQ(s.keptValues.value(QLatin1String(c.name)).value, QLatin1String(c.kept)) << c.line;
        EXPECT_EQ(s.seFraglimit, 3) << c.line;
        const QStringList saved = settingsConfigLines(s, zserv110());
        // Two forms pass: a line that begins with the command and ends with the kept value, or the
        // line just as it was loaded. The case written with "set" needs the second, since it does
        // not begin with the command's name.
        EXPECT_TRUE(std::any_of(saved.begin(), saved.end(),
                                [&](const QString& line) {
                                    return line.startsWith(QLatin1String(c.name) +
                                                           QLatin1Char(' ')) &&
                                           line.endsWith(QLatin1String(c.kept));
                                }) ||
                    saved.contains(QLatin1String(c.line)))
            << c.line;
    }
    // Within what the field shows nothing is kept.
    ServerSettings s;
    // The opposite case: 0.5 is exactly position 128, and the other two values fit their fields,
    // so a kept copy would be needless and could outlive a change made in the window.
    read(s, "sv_aircontrol 0.5\r\nmaxlives 3\r\nrestartemptymap 1\r\n");
    EXPECT_TRUE(s.keptValues.isEmpty());
}

// LF, CR and CR LF end lines alike, even mixed in one file, and the last line counts without an
// end.
TEST_F(SettingsConfigReaderTest, LineEndsOfEveryKind) {
    ServerSettings s;
    read(s, "fraglimit 1\nkilllimit 2\rtimelimit 3\r\nspam_limit 4");
    EXPECT_EQ(s.seFraglimit, 1);
    EXPECT_EQ(s.seKillLimit, 2);
    EXPECT_EQ(s.seTimelimit, 3);
    EXPECT_EQ(s.seSpam, 4);
}

} // namespace

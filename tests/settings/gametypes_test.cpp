/*
 * Checks what applyGameType and applyPreset write into a ServerSettings and what they leave alone.
 * The two table-driven suites start from a state with marker values, apply one row, copy twelve
 * fields into a comparable struct and compare them in one go. The single tests cover fields
 * outside that struct, a preset laid over a game type, the difference between reset() and a game
 * type row, and the texts of the preset menu.
 */
#include "settings/gametypes.h"
#include "settings/serversettings.h"
#include "wads/wadlisting.h"

#include <gtest/gtest.h>

namespace {

// The fields a game type or preset may write, gathered to compare whole rows at once.
struct Fields {
    // The declaration order is a contract: fieldsOf and the table rows fill this struct by
    // position. A row that begins {2, 4, 40, 15, 0, 7} means cbGtype 2, cbSkill 4, seFraglimit 40,
    // seTimelimit 15, seScorelimit 0 and seDeathLimit 7.
    int cbGtype, cbSkill, seFraglimit, seTimelimit, seScorelimit, seDeathLimit;
    QString edtDMFlags, edtDMFlags2;
    int cbMaxclients, cbMaxplayers;
    bool cbRestart, cbOverTime;
    bool operator==(const Fields&) const = default;
};

Fields fieldsOf(const ServerSettings& s) {
    // Swapping two neighbours of the same type would still compile, so keep this list in step with
    // the struct.
    return {s.cbGtype,      s.cbSkill,      s.seFraglimit, s.seTimelimit,
            s.seScorelimit, s.seDeathLimit, s.edtDMFlags,  s.edtDMFlags2,
            s.cbMaxclients, s.cbMaxplayers, s.cbRestart,   s.cbOverTime};
}

void PrintTo(const Fields& f, std::ostream* os) {
    *os << "gtype " << f.cbGtype << " skill " << f.cbSkill << " frag " << f.seFraglimit << " time "
        << f.seTimelimit << " score " << f.seScorelimit << " death " << f.seDeathLimit << " flags "
        << f.edtDMFlags.toStdString() << "/" << f.edtDMFlags2.toStdString() << " clients "
        << f.cbMaxclients << " players " << f.cbMaxplayers << " restart " << f.cbRestart
        << " overtime " << f.cbOverTime;
}

// A start that differs from every row in every field, so an unwritten field shows.
ServerSettings oddStart() {
    ServerSettings s;
    s.cbGtype = 2;
    s.cbSkill = 0;
    s.seFraglimit = 7;
    s.seTimelimit = 7;
    s.seScorelimit = 7;
    s.seDeathLimit = 7;
    s.edtDMFlags = QStringLiteral("7");
    s.edtDMFlags2 = QStringLiteral("7");
    s.cbMaxclients = 7;
    s.cbMaxplayers = 7;
    s.cbRestart = false;
    s.cbOverTime = true;
    // These two are not part of Fields; the game type test checks them one by one.
    s.seKillLimit = 7;
    s.cbIPLimit = 7;
    return s;
}

struct GameTypeCase {
    int index;
    Fields expected; // cbGtype is never written: it keeps the odd start; seDeathLimit only
                     // where the server keeps a range of its own
};

class GameTypeRows : public ::testing::TestWithParam<GameTypeCase> {};

// The ten fields are the twelve of Fields without cbGtype and seDeathLimit, which keep their start
// values 2 and 7 in most rows.
TEST_P(GameTypeRows, FillExactlyTheirTenFields) {
    ServerSettings s = oddStart();
    applyGameType(s, GetParam().index);
    EXPECT_EQ(fieldsOf(s), GetParam().expected);
    EXPECT_EQ(s.seKillLimit, 7);
    EXPECT_EQ(s.cbIPLimit, 7);
}

// Indexes -1 and 8 lie just outside 0 to 7 and expect the start back unchanged. In the other rows
// a 7 for seDeathLimit means "not written"; index 4 writes 5 and index 7 writes 60.
INSTANTIATE_TEST_SUITE_P(
    Table, GameTypeRows,
    ::testing::Values(
        GameTypeCase{0, {2, 3, 0, 0, 0, 7, "278660", "131408", 16, 12, false, false}},
        GameTypeCase{1, {2, 4, 40, 15, 0, 7, "283652", "1179648", 12, 8, true, false}},
        GameTypeCase{2, {2, 4, 0, 0, 100, 7, "283652", "131072", 16, 16, true, false}},
        GameTypeCase{3, {2, 4, 0, 15, 5, 7, "283780", "655376", 14, 10, false, true}},
        GameTypeCase{4, {2, 3, 0, 0, 0, 5, "278660", "131408", 16, 12, false, false}},
        GameTypeCase{5, {2, 4, 0, 15, 5, 7, "283780", "655376", 14, 10, false, true}},
        GameTypeCase{6, {2, 4, 0, 15, 100, 7, "283652", "131072", 16, 16, true, false}},
        GameTypeCase{7, {2, 4, 50, 10, 0, 60, "283652", "1179648", 8, 2, true, true}},
        GameTypeCase{-1, {2, 0, 7, 7, 7, 7, "7", "7", 7, 7, false, true}},
        GameTypeCase{8, {2, 0, 7, 7, 7, 7, "7", "7", 7, 7, false, true}}));

TEST(GameTypes, SurvivalGivesLivesAndTheOthersLeaveThem) {
    ServerSettings s;
    s.seMaxLives = 9;
    applyGameType(s, 1);
    EXPECT_EQ(s.seMaxLives, 9);
    applyGameType(s, 4);
    EXPECT_EQ(s.seMaxLives, 3);
}

TEST(GameTypes, DuelWritesTheWarmUpTheServerPlays) {
    ServerSettings s;
    s.seWarmupTime = 0;
    applyGameType(s, 1);
    EXPECT_EQ(s.seWarmupTime, 0);
    applyGameType(s, 7);
    EXPECT_EQ(s.seWarmupTime, 5);
}

struct PresetCase {
    Preset preset;
    Fields expected; // cbSkill, seScorelimit and cbOverTime keep the odd start
};

class PresetRows : public ::testing::TestWithParam<PresetCase> {};

// Each row expects cbGtype 1 whatever the preset. A 7 elsewhere marks a cell the preset leaves
// empty, as seFraglimit in DM10OS, while a 0 there was really written.
TEST_P(PresetRows, SetDeathmatchThenTheirCellsAndLeaveEmptyCells) {
    ServerSettings s = oddStart();
    applyPreset(s, GetParam().preset);
    EXPECT_EQ(fieldsOf(s), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PresetRows,
    ::testing::Values(
        PresetCase{Preset::DM10OS, {1, 0, 7, 0, 7, 0, "4920324", "392704", 4, 2, true, true}},
        PresetCase{Preset::DM20AltDeath,
                   {1, 0, 7, 0, 7, 0, "4935712", "1441280", 8, 4, false, true}},
        PresetCase{Preset::DM30, {1, 0, 7, 15, 7, 180, "4936708", "392704", 12, 8, false, true}},
        PresetCase{Preset::BloodBath,
                   {1, 0, 50, 30, 7, 30, "283780", "1049097", 0, 0, true, true}}));

TEST(Presets, CaptureTheFlagThenDm30KeepsTheFlagRowWhereThePresetIsSilent) {
    ServerSettings s;
    // Set by hand, because applyGameType does not write cbGtype.
    s.cbGtype = 3;
    applyGameType(s, 3);
    applyPreset(s, Preset::DM30);
    EXPECT_EQ(s.cbGtype, 1);
    EXPECT_EQ(s.seScorelimit, 5);
    EXPECT_TRUE(s.cbOverTime);
    EXPECT_EQ(s.cbSkill, 4);
    EXPECT_EQ(s.seFraglimit, 0); // from "Capture The Flag", not the Deathmatch row's 40
    EXPECT_EQ(s.edtDMFlags2, QStringLiteral("392704"));
}

TEST(GameTypes, ResetDiffersFromTheDeathmatchRowOnlyInFlags2AndRestart) {
    ServerSettings s;
    ResetSteps steps;
    WadListing listing;
    s.reset(steps, listing);
    EXPECT_EQ(s.edtDMFlags2, QStringLiteral("1048576"));
    EXPECT_FALSE(s.cbRestart);
    applyGameType(s, 1);
    EXPECT_EQ(s.edtDMFlags2, QStringLiteral("1179648"));
    EXPECT_TRUE(s.cbRestart);
    ServerSettings fresh;
    fresh.reset(steps, listing);
    // Copying over the two known differences lets one comparison prove that the other ten fields
    // agree.
    fresh.edtDMFlags2 = s.edtDMFlags2;
    fresh.cbRestart = s.cbRestart;
    EXPECT_EQ(fieldsOf(fresh), fieldsOf(s));
}

TEST(Presets, MenuItemsCarryTheirCaptionsAndShortcuts) {
    const auto& rows = presetTable();
    EXPECT_STREQ(rows[0].caption, "DM 1.0 (OS)");
    EXPECT_STREQ(rows[1].caption, "DM 2.0 (AltDeath)");
    EXPECT_STREQ(rows[2].caption, "DM 3.0");
    EXPECT_STREQ(rows[3].caption, "BloodBath");
    // Shortcuts count from one, so rows[0] must carry Ctrl+F1.
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(QString::fromLatin1(rows[i].shortcut), QStringLiteral("Ctrl+F%1").arg(i + 1));
}

} // namespace

/*
 * Tests which differences between two settings count as unsaved, and the one-level undo built on
 * comparing states. sameSavedSettings is checked with tables of single changes: one table must be
 * noticed, the other ignored. SettingsHistory is then driven through markSaved and recordStep,
 * with the live settings passed in on each query, so its answers follow edits it was never told
 * about.
 */
#include "settings/settingshistory.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using Change = std::function<void(ServerSettings&)>;

// One named change, applied to a copy of the base state; the name is printed when the check fails.
struct Case {
    const char* what;
    Change change;
};

TEST(SameSavedSettings, AnyValueSaveWritesCounts) {
    const Case cases[] = {
        {"hostname", [](ServerSettings& s) { s.edtHostname = QStringLiteral("Other"); }},
        {"port", [](ServerSettings& s) { s.sePort = 10667; }},
        {"map list", [](ServerSettings& s) { s.lbMaps = {QStringLiteral("MAP01")}; }},
        {"MOTD", [](ServerSettings& s) { s.mMOTD.clear(); }},
        {"PWAD list", [](ServerSettings& s) { s.lbPwads = {QStringLiteral("a.wad")}; }},
        {"start time", [](ServerSettings& s) { s.dtpDelay = QTime(23, 45); }},
        {"launch switch", [](ServerSettings& s) { s.cbDelay = true; }},
        {"RCON slot", [](ServerSettings& s) { s.rconPasswords[3] = QStringLiteral("x"); }},
        {"comment kept from the loaded config",
         [](ServerSettings& s) { s.loadedConfigLines = {QStringLiteral("// mine")}; }},
        {"IWAD chosen",
         [](ServerSettings& s) {
             // A fresh start has no IWAD chosen (index -1), so this moves from none to the first
             // entry.
             s.cbIWADItems = {QStringLiteral("DOOM 2: Hell on Earth"), ServerSettings::kCustomItem};
             s.cbIWAD = 0;
         }},
    };
    for (const Case& each : cases) {
        // A fresh object each time, so a row cannot pass because of a change made by an earlier
        // one.
        ServerSettings changed;
        each.change(changed);
        EXPECT_FALSE(sameSavedSettings(ServerSettings{}, changed)) << each.what;
    }
}

TEST(SameSavedSettings, WhatOnlyHelpsTheWindowDoesNot) {
    ServerSettings base;
    // The base needs a chosen IWAD, so that the rescan row can keep the same choice at another
    // index.
    base.cbIWADItems = {QStringLiteral("DOOM 2: Hell on Earth"), ServerSettings::kCustomItem};
    base.cbIWAD = 0;
    const Case cases[] = {
        {"a rescan listing more IWADs, the same one chosen",
         [](ServerSettings& s) {
             // A new entry in front moves the chosen IWAD from index 0 to 1. Its name is the same,
             // so nothing worth saving has changed.
             s.cbIWADItems = {QStringLiteral("Final Doom"), QStringLiteral("DOOM 2: Hell on Earth"),
                              ServerSettings::kCustomItem};
             s.cbIWAD = 1;
         }},
        {"half-typed PWAD name", [](ServerSettings& s) { s.cbPWADSText = QStringLiteral("ab"); }},
        {"half-typed override", [](ServerSettings& s) { s.leCvarMap = QStringLiteral("MAP0"); }},
        {"server version, kept on its own", [](ServerSettings& s) { s.cbServerVersion = 2; }},
    };
    for (const Case& each : cases) {
        ServerSettings changed = base;
        each.change(changed);
        EXPECT_TRUE(sameSavedSettings(base, changed)) << each.what;
    }
}

TEST(SettingsHistory, ChangesCountFromTheLastLoadOrSave) {
    SettingsHistory history;
    ServerSettings s;
    s.edtHostname = QStringLiteral("Loaded");
    history.markSaved(s);
    EXPECT_FALSE(history.hasUnsavedChanges(s));
    s.edtHostname = QStringLiteral("Edited");
    EXPECT_TRUE(history.hasUnsavedChanges(s));
    // Typed back to what the files hold: nothing to lose.
    s.edtHostname = QStringLiteral("Loaded");
    EXPECT_FALSE(history.hasUnsavedChanges(s));
    s.seFraglimit = 5;
    // Moves the reference point: the new limit now counts as saved, with no need to return to the
    // older state.
    history.markSaved(s);
    EXPECT_FALSE(history.hasUnsavedChanges(s));
}

TEST(SettingsHistory, UndoBringsBackTheSettingsBeforeTheLastStepOnce) {
    SettingsHistory history;
    ServerSettings s;
    // With no step recorded, undo reports false.
    EXPECT_FALSE(history.undo(s));

    s.edtHostname = QStringLiteral("Mine");
    s.lbMaps = {QStringLiteral("MAP01"), QStringLiteral("MAP02")};
    const ServerSettings mine = s;
    s.lbMaps.clear();
    // A step is recorded after it is done, with the state before it first and the state it led to
    // second.
    history.recordStep(mine, s);
    const ServerSettings cleared = s;
    s = ServerSettings{};
    history.recordStep(cleared, s); // a second step replaces the first
    ASSERT_TRUE(history.canUndo(s));
    ASSERT_TRUE(history.undo(s));
    EXPECT_EQ(s, cleared);
    // The undo used up the step, so a second one reports false and leaves the settings alone.
    EXPECT_FALSE(history.canUndo(s));
    EXPECT_FALSE(history.undo(s));
    EXPECT_EQ(s, cleared);
}

TEST(SettingsHistory, AnEditAfterTheStepTakesTheUndoAway) {
    SettingsHistory history;
    ServerSettings before;
    before.edtHostname = QStringLiteral("Mine");
    ServerSettings s;
    history.recordStep(before, s);
    // The settings no longer equal the state the step led to. Undoing now would throw this edit
    // away, so it is refused and both values below stay as they are.
    s.seFraglimit = 99;
    EXPECT_FALSE(history.canUndo(s));
    EXPECT_FALSE(history.undo(s));
    EXPECT_EQ(s.seFraglimit, 99);
    EXPECT_EQ(s.edtHostname, ServerSettings::kHostname);
}

} // namespace

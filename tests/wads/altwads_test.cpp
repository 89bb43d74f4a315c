/*
 * Checks the functions that edit the alternate WAD part of the settings, with no window involved.
 * fillMainWads() offers the main WADs, add() joins the chosen one and the memo's lines with "="
 * into an entry, and remove() and clear() take entries away. Each test fills a ServerSettings,
 * calls the functions on it and compares the fields they changed.
 */
#include "settings/serversettings.h"
#include "wads/altwads.h"

#include <gtest/gtest.h>

namespace {

ServerSettings withChoices(const QStringList& items, int selected, const QStringList& memo) {
    ServerSettings settings;
    settings.cbMainWadsItems = items;
    settings.cbMainWads = selected;
    settings.mAltWads = memo;
    return settings;
}

// The IWAD's file comes first, then the PWADs. Brackets go only as a pair: "[b.wad]" becomes
// "b.wad", while "[c.wad" stays as it is.
TEST(AltWads, MainChoicesAreTheIwadAndThePwadsWithoutBrackets) {
    ServerSettings settings;
    settings.cbIWADItems = {"The Plutonia Experiment", "DOOM 2: Hell on Earth", "Custom..."};
    settings.cbIWAD = 1;
    settings.lbPwads = {"/w/a.wad", "[b.wad]", "[c.wad"};
    altwads::fillMainWads(settings);
    EXPECT_EQ(settings.cbMainWadsItems, QStringList({"doom2.wad", "/w/a.wad", "b.wad", "[c.wad"}));
    EXPECT_EQ(settings.cbMainWads, 0);

    // Row 2 is "Custom...", whose file is still the default "doom2.wad" here. One item is left, so
    // the choices are replaced, not added to.
    settings.cbIWAD = 2;
    settings.lbPwads.clear();
    altwads::fillMainWads(settings);
    EXPECT_EQ(settings.cbMainWadsItems, QStringList({"doom2.wad"}));

    settings.customIwad = "/iwads/freedoom2.wad";
    altwads::fillMainWads(settings);
    EXPECT_EQ(settings.cbMainWadsItems, QStringList({"/iwads/freedoom2.wad"}));
}

TEST(AltWads, AddBuildsTheEntryFromTheMemo) {
    const struct {
        const char* name;
        int selected;
        QStringList memo;
        // The whole list afterwards, starting with the "old" entry that was there before.
        QStringList entries;
    } cases[] = {
        {"two lines", 1, {"alt1.wad", "alt2.wad"}, {"old", "b.wad=alt1.wad=alt2.wad"}},
        {"an empty line adds nothing", 0, {"x.wad", "", "y.wad"}, {"old", "a.wad=x.wad=y.wad"}},
        {"only empty lines", 0, {"", ""}, {"old", "a.wad"}},
        {"lines are not trimmed", 0, {" ", " x "}, {"old", "a.wad= = x "}},
        {"no main WAD selected", -1, {"x.wad"}, {"old"}},
        {"empty memo", 0, {}, {"old"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerSettings settings = withChoices({"a.wad", "b.wad"}, c.selected, c.memo);
        settings.lbAltWads = {"old"};
        altwads::add(settings);
        EXPECT_EQ(settings.lbAltWads, c.entries);
        // Memo and selection are reset in all cases, also where no entry was made, while the
        // choices stay.
        EXPECT_TRUE(settings.mAltWads.isEmpty());
        EXPECT_EQ(settings.cbMainWads, -1);
        EXPECT_EQ(settings.cbMainWadsItems, QStringList({"a.wad", "b.wad"}));
    }
}

TEST(AltWads, AnEmptyMainWadAddsNothing) {
    // Row 0 is a valid selection here, but its name is empty.
    ServerSettings settings = withChoices({""}, 0, {"x.wad"});
    altwads::add(settings);
    EXPECT_TRUE(settings.lbAltWads.isEmpty());
}

TEST(AltWads, RemovesEverySelectedEntry) {
    ServerSettings settings;
    settings.lbAltWads = {"a", "b", "c", "d"};
    // The rows count in the list as it was before the call: 2 and 0 are "c" and "a", whatever
    // order they come in.
    altwads::remove(settings, {2, 0});
    EXPECT_EQ(settings.lbAltWads, QStringList({"b", "d"}));
    altwads::remove(settings, {});
    EXPECT_EQ(settings.lbAltWads, QStringList({"b", "d"}));
}

// Unlike add(), clear() drops the main WAD choices as well as the selection.
TEST(AltWads, ClearEmptiesTheChoicesToo) {
    ServerSettings settings = withChoices({"a.wad"}, 0, {"x"});
    settings.lbAltWads = {"a.wad=x"};
    altwads::clear(settings);
    EXPECT_TRUE(settings.lbAltWads.isEmpty());
    EXPECT_TRUE(settings.mAltWads.isEmpty());
    EXPECT_TRUE(settings.cbMainWadsItems.isEmpty());
    EXPECT_EQ(settings.cbMainWads, -1);
}

} // namespace

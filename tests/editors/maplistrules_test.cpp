/*
 * Checks the rules behind a map list on plain string lists, with no window involved: which names a
 * game title offers, which typed names are accepted, where the combo goes after a name is added,
 * and how entries are moved, sorted and counted. The title and combo rules run from tables of
 * cases, the rest as single tests. The functions that move or sort change the list they are given,
 * so those tests look at the list after the call as well as at the result.
 */
#include "editors/maplistrules.h"

#include <gtest/gtest.h>

namespace {

// Both ends are included and the number is padded to two digits: (1, 3) gives map01, map02, map03.
// A `from` above `to` gives an empty list.
QStringList mapNames(int from, int to) {
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << QStringLiteral("map%1").arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

struct OfferCase {
    const char* title;
    int count;
    const char* first;
    QStringList last;
};

class Offered : public ::testing::TestWithParam<OfferCase> {};

TEST_P(Offered, NamesFollowTheTitle) {
    const QStringList names = maplist::offeredNames(QLatin1String(GetParam().title));
    // The size must hold before the next lines run, because first() may not be called on an empty
    // list.
    ASSERT_EQ(names.size(), GetParam().count);
    EXPECT_EQ(names.first(), QLatin1String(GetParam().first));
    // The tail may have any length: with 36 names and two expected ones, mid(34) gives the last
    // two.
    EXPECT_EQ(names.mid(names.size() - GetParam().last.size()), GetParam().last);
    // removeDuplicates() changes its list and returns how many entries it removed, so it works on
    // a copy.
    EXPECT_EQ(QStringList(names).removeDuplicates(), 0);
}

// Titles match with their exact case: "the ultimate doom" gets the 32 mapNN names, as do an
// unknown and an empty title. The episode counts are nine maps each, except that 48 is five full
// episodes and three maps of a sixth.
INSTANTIATE_TEST_SUITE_P(
    Titles, Offered,
    ::testing::Values(
        OfferCase{"The Ultimate DOOM", 36, "e1m1", {"e4m8", "e4m9"}},
        OfferCase{"Freedoom: Phase 1", 36, "e1m1", {"e4m8", "e4m9"}},
        OfferCase{"Freedoom: Phase 2", 32, "map01", {"map32"}},
        OfferCase{"DOOM Shareware", 9, "e1m1", {"e1m8", "e1m9"}},
        OfferCase{"Heretic Shareware", 9, "e1m1", {"e1m9"}},
        OfferCase{
            "Heretic: Shadow of the Serpent Riders", 48, "e1m1", {"e5m9", "e6m1", "e6m2", "e6m3"}},
        OfferCase{"DOOM 2: Hell on Earth", 32, "map01", {"map31", "map32"}},
        OfferCase{"the ultimate doom", 32, "map01", {"map32"}},
        OfferCase{"Custom...", 32, "map01", {"map32"}}, OfferCase{"", 32, "map01", {"map32"}}));

TEST(Offered, UltimateDoomGoesEpisodeByEpisode) {
    const QStringList names = maplist::offeredNames(QStringLiteral("The Ultimate DOOM"));
    // Index 7 is e1m8, so these four names cross from the first episode into the second.
    EXPECT_EQ(names.mid(7, 4), (QStringList{"e1m8", "e1m9", "e2m1", "e2m2"}));
    EXPECT_EQ(maplist::offeredNames(QString()), mapNames(1, 32));
}

TEST(Adding, TakesOnlyShortNamesWithoutSpaces) {
    EXPECT_TRUE(maplist::acceptsName(QStringLiteral("map05")));
    EXPECT_TRUE(maplist::acceptsName(QStringLiteral("MAP05")));
    EXPECT_TRUE(maplist::acceptsName(QStringLiteral("abcdefgh")));
    EXPECT_FALSE(maplist::acceptsName(QStringLiteral("abcdefghi")));
    EXPECT_FALSE(maplist::acceptsName(QString()));
    EXPECT_FALSE(maplist::acceptsName(QStringLiteral("e1m1 x")));
    EXPECT_FALSE(maplist::acceptsName(QStringLiteral(" ")));
}

struct AdvanceCase {
    const char* text;
    int current;
    std::optional<int> expected; // none: the combo does not change
};

class Advance : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(Advance, MovesOnOnlyForAnOfferedName) {
    EXPECT_EQ(
        maplist::advancedIndex(mapNames(1, 32), QLatin1String(GetParam().text), GetParam().current),
        GetParam().expected);
}

// The result follows the current index, not the place of the name: map05 with nothing selected
// (-1) gives 0, and index 31 of 32 wraps to 0. The name only has to be in the list, in the same
// case.
INSTANTIATE_TEST_SUITE_P(Cases, Advance,
                         ::testing::Values(AdvanceCase{"map05", 4, 5}, AdvanceCase{"map32", 31, 0},
                                           AdvanceCase{"map05", -1, 0},
                                           AdvanceCase{"MAP05", 4, std::nullopt},
                                           AdvanceCase{"MAP05", -1, std::nullopt},
                                           AdvanceCase{"e1m1", 10, std::nullopt}));

TEST(Moving, UpAndDownMoveOnlyTheFocusedEntryAndStopAtTheEnds) {
    // One list runs through all the steps, so each expectation builds on the move before it. The
    // functions return where the entry is now, which is the old index if it could not move.
    QStringList list{"a", "b", "c"};
    EXPECT_EQ(maplist::moveUp(list, 0), 0);
    EXPECT_EQ(list, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(maplist::moveUp(list, 2), 1);
    EXPECT_EQ(list, (QStringList{"a", "c", "b"}));
    EXPECT_EQ(maplist::moveDown(list, 2), 2);
    EXPECT_EQ(list, (QStringList{"a", "c", "b"}));
    EXPECT_EQ(maplist::moveDown(list, 0), 1);
    EXPECT_EQ(list, (QStringList{"c", "a", "b"}));
    EXPECT_EQ(maplist::moveUp(list, -1), -1);
    EXPECT_EQ(maplist::moveDown(list, -1), -1);
    EXPECT_EQ(list, (QStringList{"c", "a", "b"}));
    QStringList one{"x"};
    EXPECT_EQ(maplist::moveDown(one, 0), 0);
}

TEST(Moving, DownWorksAnywhereInALongList) {
    QStringList list = mapNames(1, 40);
    EXPECT_EQ(maplist::moveDown(list, 38), 39);
    EXPECT_EQ(list.last(), QStringLiteral("map39"));
}

TEST(Sorting, IgnoresLetterCase) {
    QStringList list{"map10", "MAP02", "e1m1"};
    maplist::sortNames(list);
    EXPECT_EQ(list, (QStringList{"e1m1", "MAP02", "map10"}));
    // Names that differ only in case are equal for the order, but none of them may be dropped.
    QStringList same{"MAP01", "map01", "Map01"};
    maplist::sortNames(same);
    EXPECT_EQ(same.size(), 3);
    EXPECT_EQ(same.filter(QStringLiteral("map01"), Qt::CaseInsensitive).size(), 3);
}

TEST(Counting, SaysTheNumberOfEntries) {
    EXPECT_EQ(maplist::countText(0), QStringLiteral("Total maps: 0"));
    EXPECT_EQ(maplist::countText(36), QStringLiteral("Total maps: 36"));
}

} // namespace

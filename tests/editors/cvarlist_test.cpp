/*
 * Covers the list logic behind the CVAR overrides without a window: cvarlist works directly on a
 * ServerSettings object, and listrows::removeRows takes rows out of a plain QStringList. The three
 * typed fields are joined with spaces into one line and survive an add, but not a clear.
 */
#include "common/listrows.h"
#include "editors/cvarlist.h"
#include "settings/serversettings.h"

#include <gtest/gtest.h>

namespace {

ServerSettings typed(const char* map, const char* cvar, const char* value) {
    ServerSettings s;
    s.leCvarMap = QLatin1String(map);
    s.leCvarCvar = QLatin1String(cvar);
    s.leCvarValue = QLatin1String(value);
    return s;
}

TEST(CvarOverrides, AddJoinsTheThreeFieldsAsTypedAndKeepsThem) {
    ServerSettings s = typed("map07", "teamplay", "1");
    cvarlist::add(s);
    cvarlist::add(s);
    EXPECT_EQ(s.lbCvars, (QStringList{"map07 teamplay 1", "map07 teamplay 1"}));
    EXPECT_EQ(s.leCvarMap, QStringLiteral("map07"));
    EXPECT_EQ(s.leCvarValue, QStringLiteral("1"));

    ServerSettings spaced = typed("map 7", "teamplay", "1");
    cvarlist::add(spaced);
    EXPECT_EQ(spaced.lbCvars, QStringList{"map 7 teamplay 1"});
}

TEST(CvarOverrides, AddNeedsAllThreeFields) {
    for (ServerSettings s :
         {typed("", "teamplay", "1"), typed("map07", "", "1"), typed("map07", "teamplay", "")}) {
        // The existing line shows that an add with one field empty leaves the list alone and does
        // not reset it.
        s.lbCvars = QStringList{"kept"};
        cvarlist::add(s);
        EXPECT_EQ(s.lbCvars, QStringList{"kept"});
    }
}

TEST(CvarOverrides, RemoveTakesEverySelectedLineAndClearEmptiesAll) {
    ServerSettings s = typed("a", "b", "c");
    s.lbCvars = {"one", "two", "three", "four"};
    // The rows refer to the list as it was before the call, here "four" and "two". Removing row 1
    // first would move "four" to index 2 and make row 3 miss it.
    cvarlist::removeSelected(s, {3, 1});
    EXPECT_EQ(s.lbCvars, (QStringList{"one", "three"}));
    cvarlist::removeSelected(s, {});
    EXPECT_EQ(s.lbCvars, (QStringList{"one", "three"}));
    cvarlist::clear(s);
    EXPECT_TRUE(s.lbCvars.isEmpty());
    EXPECT_TRUE(s.leCvarMap.isEmpty());
    EXPECT_TRUE(s.leCvarCvar.isEmpty());
    EXPECT_TRUE(s.leCvarValue.isEmpty());
}

TEST(ListRows, RemovesEachRowOnceInAnyOrderAndSkipsRowsOutside) {
    QStringList list{"a", "b", "c", "d", "e"};
    // Rows 0, 2 and 4 go. The repeated 2 must not take a second line, and 9 and -1 lie outside the
    // list and are ignored.
    listrows::removeRows(list, {0, 4, 2, 2, 9, -1});
    EXPECT_EQ(list, (QStringList{"b", "d"}));
}

} // namespace

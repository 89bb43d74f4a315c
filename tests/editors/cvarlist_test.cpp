/*
 * Tests the override list logic without widgets. cvarlist::add() joins the three typed fields of a
 * ServerSettings into one line of lbCvars and returns a problem text, which is empty unless the
 * value was refused. How a value is quoted depends on the dialect passed in, so the table of cases
 * gives the expected line for both dialects, and one test sends a quoted entry through the config
 * writer and reader. The rest covers field lengths, the names offered for completion and the
 * removal of rows.
 */
#include "common/listrows.h"
#include "editors/cvarlist.h"
#include "serverfiles/settingsconfig.h"
#include "settings/serversettings.h"
#include "settings/servervariables.h"
#include "support/dialects.h"
#include "support/tempdir.h"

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
    EXPECT_TRUE(cvarlist::add(s, zserv110()).isEmpty());
    // The first add left the fields filled, so the same call appends the same line again.
    cvarlist::add(s, zserv110());
    EXPECT_EQ(s.lbCvars, (QStringList{"map07 teamplay 1", "map07 teamplay 1"}));
    EXPECT_EQ(s.leCvarMap, QStringLiteral("map07"));
    EXPECT_EQ(s.leCvarValue, QStringLiteral("1"));

    ServerSettings spaced = typed("map 7", "teamplay", "1");
    // Quoting concerns the value alone: the space in the map field goes into the line as typed.
    cvarlist::add(spaced, zserv108());
    EXPECT_EQ(spaced.lbCvars, QStringList{"map 7 teamplay 1"});
}

TEST(CvarOverrides, AddNeedsAllThreeFields) {
    // Taken by value, because the elements of a braced list are const and each round changes its
    // settings.
    for (ServerSettings s :
         {typed("", "teamplay", "1"), typed("map07", "", "1"), typed("map07", "teamplay", "")}) {
        s.lbCvars = QStringList{"kept"};
        // An incomplete entry is no problem to report. An empty result therefore does not prove
        // that a line was added.
        EXPECT_TRUE(cvarlist::add(s, zserv110()).isEmpty());
        EXPECT_EQ(s.lbCvars, QStringList{"kept"});
    }
}

struct ValueCase {
    const char* value;
    const char* entry110; // empty: refused
    const char* entry108;
};

class Values : public ::testing::TestWithParam<ValueCase> {};

// A value that would split into words or end the command is written between the version's
// quotes, the way the settings config then reads it back as one value.
TEST_P(Values, AreWrittenInTheQuotesOfTheVersion) {
    const ValueCase& c = GetParam();
    // Pointers keep the dialects from being copied into the pairs.
    for (const auto& [dialect, entry] :
         {std::pair{&zserv110(), c.entry110}, std::pair{&zserv108(), c.entry108}}) {
        ServerSettings s = typed("map01", "hostname", c.value);
        const QString problem = cvarlist::add(s, *dialect);
        // An empty entry starts with the terminating zero, so it skips this branch and goes on to
        // the refusal checks.
        if (*entry) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
            EXPECT_EQ(s.lbCvars, QStringList{QLatin1String(entry)})
                << dialect->name().toStdString();
            continue;
        }
        EXPECT_TRUE(s.lbCvars.isEmpty()) << dialect->name().toStdString();
        // The two-argument arg() fills both places in one pass, so a percent sign inside the value
        // would not be taken for a placeholder.
        EXPECT_EQ(problem,
                  QStringLiteral("The value '%1' was not added: it %2.")
                      .arg(QLatin1String(c.value), dialect->quotingProblem(s.leCvarValue)));
        // The expected message is built from the same call, so an empty reason would slip through
        // the comparison above.
        EXPECT_FALSE(dialect->quotingProblem(s.leCvarValue).isEmpty());
    }
}

// Plain 400 stays bare, while a space or a tab brings quotes. The value say "hi" gets backslashes
// before its quotes under zserv110 and is refused under zserv108. A value that needs quotes and
// ends in a backslash goes the other way round.
INSTANTIATE_TEST_SUITE_P(
    Quoting, Values,
    ::testing::Values(
        ValueCase{"400", "map01 hostname 400", "map01 hostname 400"},
        ValueCase{"two words", "map01 hostname \"two words\"", "map01 hostname \"two words\""},
        ValueCase{"a;echo X", "map01 hostname \"a;echo X\"", "map01 hostname \"a;echo X\""},
        ValueCase{"tab\there", "map01 hostname \"tab\there\"", "map01 hostname \"tab\there\""},
        // Each version has a value it cannot quote.
        ValueCase{R"(say "hi")", R"(map01 hostname "say \"hi\"")", ""},
        ValueCase{R"(back slash\)", "", R"(map01 hostname "back slash\")"},
        // Bare, a trailing backslash is no quote.
        ValueCase{R"(dir\)", R"(map01 hostname dir\)", R"(map01 hostname dir\)"}));

class CvarOverridesFile : public TempDirTest {};

// The entry holds the value as the file does, so the saved line reads back as one entry.
TEST_F(CvarOverridesFile, AQuotedValueReadsBackAsOneEntry) {
    for (const ServerDialect* dialect : {&zserv110(), &zserv108()}) {
        // Unquoted, this value would break into words at its spaces and end the command at the
        // semicolon.
        ServerSettings saved = typed("map01", "hostname", "Frag Hall; two words");
        ASSERT_TRUE(cvarlist::add(saved, *dialect).isEmpty());
        // The written line is the command followed by the entry unchanged. Quoting a second time
        // here would break the round trip.
        EXPECT_TRUE(serverfiles::settingsConfigLines(saved, *dialect)
                        .contains(QStringLiteral(
                            "add_cvaroverride map01 hostname \"Frag Hall; two words\"")));
        const QString file = path(QStringLiteral("cvars.cfg"));
        serverfiles::WriteSettingsConfig(file, saved, *dialect);
        ServerSettings read;
        // The reader is not told the dialect, so it has to understand what either one wrote.
        serverfiles::ReadSettingsConfig(file, read);
        EXPECT_EQ(read.lbCvars, saved.lbCvars) << dialect->name().toStdString();
    }
}

TEST(CvarOverrides, FieldsFitAMapNameTheLongestSettingAndALongValue) {
    // Measured from the table, so a longer variable name raises the expected limit by itself.
    qsizetype longest = 0;
    for (const servervariables::Variable& v : servervariables::all())
        longest = std::max(longest, v.name.size());
    EXPECT_EQ(cvarlist::variableLength(), longest);
    EXPECT_GE(cvarlist::variableLength(), QStringLiteral("specs_dont_disturb_players").size());
    EXPECT_EQ(cvarlist::kMapLength, 8);
    EXPECT_EQ(cvarlist::kValueLength, 255);

    const QStringList offered = cvarlist::offeredNames();
    EXPECT_TRUE(offered.contains(QStringLiteral("sv_weaponstay")));
    EXPECT_TRUE(offered.contains(QStringLiteral("fraglimit")));
    // Checks both directions: a public name missing from the offer fails, and so does an internal
    // one that is in it.
    for (const servervariables::Variable& v : servervariables::all())
        EXPECT_EQ(offered.contains(v.name), !v.internal()) << v.name.toStdString();
    EXPECT_FALSE(offered.contains(QStringLiteral("developer")));
}

TEST(CvarOverrides, RemoveTakesEverySelectedLineAndClearEmptiesAll) {
    ServerSettings s = typed("a", "b", "c");
    s.lbCvars = {"one", "two", "three", "four"};
    // The numbers refer to the list before removal: 3 is "four" and 1 is "two". An empty
    // selection, as below, changes nothing.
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
    // Rows 0, 2 and 4 go, leaving "b" and "d". The second 2 must not take a neighbour that moved
    // up, and 9 and -1 lie outside the five rows.
    listrows::removeRows(list, {0, 4, 2, 2, 9, -1});
    EXPECT_EQ(list, (QStringList{"b", "d"}));
}

} // namespace

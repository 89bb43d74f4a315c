#include "editors/dmflags.h"
#include "editors/dmflagscalc.h"
#include "platform/errors.h"
#include "settings/serversettings.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QStringList tickedCaptions(bool flags2, qint64 value) {
    const auto flags = dmflags::group(flags2);
    const QList<bool> ticked = dmflags::ticks(flags, value);
    QStringList captions;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (ticked[static_cast<qsizetype>(i)])
            captions << QLatin1String(flags[i].caption);
    }
    return captions;
}

TEST(DMFlags, GroupsHoldEveryBitInOrderWithHintsNamingTheirValue) {
    for (bool flags2 : {false, true}) {
        const auto flags = dmflags::group(flags2);
        ASSERT_EQ(flags.size(), flags2 ? 26u : 24u);
        QStringList names;
        for (std::size_t i = 0; i < flags.size(); ++i) {
            EXPECT_EQ(flags[i].value, 1 << i);
            EXPECT_TRUE(
                QLatin1String(flags[i].hint).endsWith(QStringLiteral(" (%1)").arg(flags[i].value)))
                << flags[i].hint;
            EXPECT_TRUE(QLatin1String(flags[i].hint).startsWith(QLatin1String("sv_")));
            names << QLatin1String(flags[i].control);
        }
        EXPECT_EQ(names.removeDuplicates(), 0);
    }
    EXPECT_STREQ(dmflags::group(false)[0].hint, "sv_nohealth (1)");
    EXPECT_STREQ(dmflags::group(false)[5].caption, "Don't kill on exit");
    EXPECT_STREQ(dmflags::group(false)[23].caption, "Quad respawn time");
    EXPECT_STREQ(dmflags::group(true)[7].hint, "sv_strong_monsters (128)");
    EXPECT_STREQ(dmflags::group(true)[25].caption, "Voodoo doll compatibility");
}

struct TickCase {
    bool flags2;
    qint64 value;
    QStringList expected;
};

class Ticks : public ::testing::TestWithParam<TickCase> {};

TEST_P(Ticks, FollowTheTopDownRule) {
    EXPECT_EQ(tickedCaptions(GetParam().flags2, GetParam().value), GetParam().expected);
}

QStringList allCaptions(bool flags2) {
    return tickedCaptions(flags2, (1 << 26) - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Ticks,
    ::testing::Values(
        TickCase{
            false,
            283652,
            {"Weapons stay", "No exit", "No monsters", "Respawn items", "Megapowerups respawn"}},
        TickCase{true, 1048576, {"No team starts"}}, TickCase{false, 0, {}},
        TickCase{false, 1, {"No health"}}, TickCase{false, 16777215, allCaptions(false)},
        TickCase{false, 16777216, allCaptions(false)},
        TickCase{false, 2147483647, allCaptions(false)},
        TickCase{true, 67108863, allCaptions(true)}, TickCase{true, 67108864, allCaptions(true)},
        TickCase{false, -5, {}}, TickCase{true, -2147483648LL, {}},
        // A value above the group with bits of its own: the top-down rule still ticks all.
        TickCase{false, 16777216 + 1, allCaptions(false)}));

TEST(DMFlags, AllCaptionsReallyAreAllBoxes) {
    EXPECT_EQ(allCaptions(false).size(), 24);
    EXPECT_EQ(allCaptions(true).size(), 26);
}

TEST(DMFlags, ClickMovesTheNumberByExactlyItsBit) {
    EXPECT_EQ(dmflags::click(283652, 1, true), 283653);
    EXPECT_EQ(dmflags::click(16777216, 1, false), 16777215);
    EXPECT_EQ(dmflags::click(-5, 1, true), -4);
    qint64 shown = 0;
    for (const DMFlag& flag : dmflags::group(false))
        shown = dmflags::click(shown, flag.value, true);
    EXPECT_EQ(shown, 16777215);
    shown = 0;
    for (const DMFlag& flag : dmflags::group(true))
        shown = dmflags::click(shown, flag.value, true);
    EXPECT_EQ(shown, 67108863);
}

// The calculator's state without its window: one value per field, written back on finish.
TEST(DMFlagsCalc, EditsOneFieldAtATimeAndWritesTheShownNumberBack) {
    ServerSettings settings;
    settings.edtDMFlags = QStringLiteral("16777216");
    settings.edtDMFlags2 = QStringLiteral("3");
    DMFlagsCalc calc(settings);

    calc.begin(false);
    EXPECT_EQ(calc.group().size(), 24u);
    EXPECT_EQ(calc.ticks(), QList<bool>(24, true));
    calc.click(1, false);
    EXPECT_EQ(calc.shown(), 16777215);
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("16777216")); // untouched until finished
    calc.finish();
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("16777215"));

    calc.begin(true);
    EXPECT_TRUE(calc.editingFlags2());
    EXPECT_EQ(calc.shown(), 3);
    EXPECT_EQ(calc.ticks().count(true), 2);
    calc.click(4, true);
    calc.finish();
    EXPECT_EQ(settings.edtDMFlags2, QStringLiteral("7"));
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("16777215"));
}

TEST(DMFlagsCalc, AFieldThatIsNoNumberThrowsButSwitchesTheFieldEdited) {
    ServerSettings settings;
    settings.edtDMFlags2 = QStringLiteral("12a");
    DMFlagsCalc calc(settings);
    EXPECT_THROW(calc.begin(true), ConvertError);
    EXPECT_TRUE(calc.editingFlags2());
    EXPECT_EQ(settings.edtDMFlags2, QStringLiteral("12a"));
}

} // namespace

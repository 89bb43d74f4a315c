/*
 * Checks the arithmetic that turns a flag number into ticked boxes and back, and the calculator
 * that edits such numbers for two server dialects. The first tests cover the flag tables and the
 * free functions, and the page tests pin which boxes a dialect offers and which tick rule its
 * pages carry. The calculator tests follow one sequence: begin reads the settings' texts, click
 * and show work on numbers held in the calculator, and finish writes them back. The parameterized
 * suites compare captions or switch names instead of booleans, so a failure names the boxes that
 * differ.
 */
#include "editors/dmflags.h"
#include "editors/dmflagscalc.h"
#include "platform/errors.h"
#include "settings/serversettings.h"
#include "settings/servervariables.h"
#include "support/dialects.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

namespace {

// The older server's page of DMFLAGS or DMFLAGS2.
dmflags::Page olderPage(bool flags2) {
    // Index 0 is the page of word 1 and index 1 that of word 2. The page is returned by value
    // because the list it is taken from is a temporary.
    return dmflags::pages(zserv108()).at(flags2 ? 1 : 0);
}

QStringList tickedCaptions(bool flags2, qint64 value) {
    const dmflags::Page page = olderPage(flags2);
    // One bool per box, in the page's own order, so index i means the same box in both lists.
    const QList<bool> ticked = dmflags::ticks(page, value);
    QStringList captions;
    for (qsizetype i = 0; i < page.boxes.size(); ++i) {
        if (ticked[i])
            captions << page.boxes[i].caption;
    }
    return captions;
}

TEST(DMFlags, GroupsHoldEveryBitInOrderWithHintsNamingTheirValue) {
    for (bool flags2 : {false, true}) {
        const auto flags = dmflags::group(flags2);
        // ASSERT rather than EXPECT, because the fixed indexes further down, 23 and 25, would read
        // past the end of a shorter group.
        ASSERT_EQ(flags.size(), flags2 ? 26u : 24u);
        QStringList names;
        for (std::size_t i = 0; i < flags.size(); ++i) {
            // Entry i stands for bit i with no gaps: entry 0 is 1, entry 7 is 128.
            EXPECT_EQ(flags[i].value, 1 << i);
            EXPECT_TRUE(
                QLatin1String(flags[i].hint).endsWith(QStringLiteral(" (%1)").arg(flags[i].value)))
                << flags[i].hint;
            EXPECT_TRUE(QLatin1String(flags[i].hint).startsWith(QLatin1String("sv_")));
            names << QLatin1String(flags[i].control);
        }
        // removeDuplicates returns how many names it took out, so 0 means no two boxes of a group
        // share a control name.
        EXPECT_EQ(names.removeDuplicates(), 0);
    }
    EXPECT_STREQ(dmflags::group(false)[0].hint, "sv_nohealth (1)");
    EXPECT_STREQ(dmflags::group(false)[5].caption, "Don't kill on exit");
    EXPECT_STREQ(dmflags::group(false)[23].caption, "Quad respawn time");
    EXPECT_STREQ(dmflags::group(true)[7].hint, "sv_strong_monsters (128)");
    EXPECT_STREQ(dmflags::group(true)[25].caption, "Voodoo doll compatibility");
}

// The expected captions stand in box order, lowest bit first, although the rule that picks them
// works from the highest bit down.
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
    // 67108863 has bits 0 to 25 set, an exact fit for the 26 boxes of the second group. It is too
    // large for the 24 boxes of the first, but the top-down rule then ticks them all, so one
    // number serves both groups.
    return tickedCaptions(flags2, (1 << 26) - 1);
}

// Top-down means: start at the highest box, tick it if the number left is at least its value,
// subtract, go on. 283652 loses 262144, 16384, 4096, 1024 and 4 in turn and ends at 0, which gives
// five ticks. 16777216 is one more than the 24 boxes add up to, so each box can be subtracted and
// 1 is left over. A negative number is below every box and ticks none.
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

// The cases above take their full lists from the code under test, so a fault that shortened both
// sides alike would go unseen there. The counts here rule that out.
TEST(DMFlags, AllCaptionsReallyAreAllBoxes) {
    EXPECT_EQ(allCaptions(false).size(), 24);
    EXPECT_EQ(allCaptions(true).size(), 26);
}

// A click adds or subtracts the box's value instead of setting or clearing a bit. The difference
// shows when bit and tick disagree: 16777216 has bit 0 clear, yet unticking box 1 gives 16777215,
// and -5 has bit 0 set, yet ticking it gives -4.
TEST(DMFlags, ClickMovesTheNumberByExactlyItsBit) {
    EXPECT_EQ(dmflags::click(283652, 1, true), 283653);
    EXPECT_EQ(dmflags::click(16777216, 1, false), 16777215);
    EXPECT_EQ(dmflags::click(-5, 1, true), -4);
    // Ticking each box once from 0 must reach the sum of the group: 16777215 for 24 bits, 67108863
    // for 26.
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

    calc.begin(1, zserv108());
    EXPECT_EQ(calc.page().boxes.size(), 24);
    // The only bit set in 16777216 has no box on this page, yet all 24 boxes are ticked, as the
    // top-down rule demands.
    EXPECT_EQ(calc.ticks(), QList<bool>(24, true));
    calc.click(1, false);
    EXPECT_EQ(calc.shown(), 16777215);
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("16777216")); // untouched until finished
    calc.finish();
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("16777215"));

    // The same calculator is reused for the second field. 3 is 1 + 2, hence two ticks, and adding
    // 4 gives 7. The first field must keep what the earlier finish wrote.
    calc.begin(2, zserv108());
    EXPECT_EQ(calc.editedWord(), 2);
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
    EXPECT_THROW(calc.begin(2, zserv108()), ConvertError);
    // The edited word is already 2 although begin threw, so the switch of field must come before
    // the conversion of its text.
    EXPECT_EQ(calc.editedWord(), 2);
    EXPECT_EQ(settings.edtDMFlags2, QStringLiteral("12a"));
}

// The older server's two groups stay as they were: its own boxes, shown one at a time.
TEST(DMFlagsPages, OlderServerKeepsItsTwoGroups) {
    const QList<dmflags::Page> pages = dmflags::pages(zserv108());
    ASSERT_EQ(pages.size(), 2);
    for (bool flags2 : {false, true}) {
        const dmflags::Page& page = pages[flags2 ? 1 : 0];
        EXPECT_EQ(page.word, flags2 ? 2 : 1);
        EXPECT_EQ(page.control,
                  flags2 ? QStringLiteral("gbDMFLAGS2") : QStringLiteral("gbDMFLAGS"));
        EXPECT_EQ(page.title, flags2 ? QStringLiteral("DMFLAGS 2") : QStringLiteral("DMFLAGS"));
        EXPECT_TRUE(page.alone);
        EXPECT_EQ(page.rule, dmflags::TickRule::TopDown);
        const auto group = dmflags::group(flags2);
        ASSERT_EQ(page.boxes.size(), qsizetype(group.size()));
        for (std::size_t i = 0; i < group.size(); ++i) {
            const dmflags::Box& box = page.boxes[qsizetype(i)];
            EXPECT_EQ(box.value, group[i].value);
            EXPECT_EQ(box.control, QLatin1String(group[i].control));
            EXPECT_EQ(box.caption, QLatin1String(group[i].caption));
            EXPECT_EQ(box.hint, QLatin1String(group[i].hint));
        }
    }
}

// The newest server: one page per word, a box for each bit the table names and no other.
TEST(DMFlagsPages, NewestServerHasABoxForEveryBitOfTheTable) {
    const QList<dmflags::Page> pages = dmflags::pages(zserv110());
    ASSERT_EQ(pages.size(), 3);
    QSet<QString> controls;
    for (int word = 1; word <= 3; ++word) {
        const dmflags::Page& page = pages[word - 1];
        const QString name = servervariables::flagWordName(word).toUpper();
        EXPECT_EQ(page.word, word);
        EXPECT_EQ(page.title, name);
        EXPECT_EQ(page.control, QStringLiteral("ts") + name);
        EXPECT_FALSE(page.alone);
        EXPECT_EQ(page.rule, dmflags::TickRule::SetBits);
        // Boxes must follow the order of this list, since the SetBits suite further down uses a
        // box's index to look up its switch.
        const QList<const servervariables::Variable*> bits = servervariables::flagBits(word);
        ASSERT_FALSE(bits.isEmpty());
        ASSERT_EQ(page.boxes.size(), bits.size()) << word;
        for (qsizetype i = 0; i < bits.size(); ++i) {
            const dmflags::Box& box = page.boxes[i];
            const servervariables::Variable& bit = *bits[i];
            EXPECT_EQ(quint32(box.value), bit.dmflagsBit) << bit.name.toStdString();
            // This form of arg fills all three places in one pass, so a percent sign followed by a
            // digit in a meaning would not be replaced again. It takes strings only, hence
            // QString::number.
            EXPECT_EQ(box.hint, QStringLiteral("%1 (%2): %3")
                                    .arg(bit.name, QString::number(bit.dmflagsBit), bit.meaning));
            EXPECT_EQ(box.caption, dmflags::caption(bit));
            // A caption of a few words, not the table's sentence.
            EXPECT_LE(box.caption.size(), 36) << bit.name.toStdString();
            EXPECT_FALSE(box.caption.isEmpty()) << bit.name.toStdString();
            controls << box.control;
        }
        // Lowest bit first, each bit once.
        for (qsizetype i = 1; i < page.boxes.size(); ++i)
            EXPECT_LT(page.boxes[i - 1].value, page.boxes[i].value);
    }
    // The set drops repeats, so its size equals the sum of the three pages only if no control name
    // is used twice, even on different pages.
    EXPECT_EQ(controls.size(),
              qsizetype(pages[0].boxes.size() + pages[1].boxes.size() + pages[2].boxes.size()));
    EXPECT_EQ(pages[0].boxes[2].hint,
              QStringLiteral("sv_weaponstay (4): Weapons stay in place after pickup, so everyone "
                             "can take them"));
    EXPECT_EQ(pages[0].boxes[2].control, QStringLiteral("cbweaponstay"));
    EXPECT_EQ(pages[0].boxes[2].caption, QStringLiteral("Weapons stay"));
    EXPECT_EQ(pages[1].boxes[0].control, QStringLiteral("cbtelemissiles"));
}

struct CaptionCase {
    const char* name;
    const char* meaning;
    const char* caption;
};

class Captions : public ::testing::TestWithParam<CaptionCase> {};

// A switch the calculator has words for gets those; otherwise the caption is derived from the
// meaning.
TEST_P(Captions, AreTheFewWordsOfTheSwitchOrItsMeaningUpToTheColon) {
    servervariables::Variable v;
    v.name = QLatin1String(GetParam().name);
    v.meaning = QLatin1String(GetParam().meaning);
    EXPECT_EQ(dmflags::caption(v), QLatin1String(GetParam().caption));
}

// For sv_newrule the meaning is cut at the colon and the part in parentheses dropped, leaving
// "Rockets bounce". For sv_other the parentheses sit in the middle, and just one space may remain
// in their place. A comma does not end the caption.
INSTANTIATE_TEST_SUITE_P(
    Switches, Captions,
    ::testing::Values(
        CaptionCase{"sv_falldamage", "Falling damage, Hexen style", "Falling damage (Hexen)"},
        CaptionCase{"sv_oldfalldamage", "Falling damage, ZDoom style", "Falling damage (ZDoom)"},
        // Switches the calculator has no words for.
        CaptionCase{"sv_newrule", "Rockets bounce (walls only): twice at most", "Rockets bounce"},
        CaptionCase{"sv_other", "Shots go (mostly) straight", "Shots go straight"},
        CaptionCase{"sv_plain", "Plain sentence, with a comma", "Plain sentence, with a comma"}));

struct SetBitsCase {
    int word;
    qint64 value;
    QStringList ticked; // the switches' names
};

class SetBits : public ::testing::TestWithParam<SetBitsCase> {};

TEST_P(SetBits, TickExactlyTheBoxesOfTheSetBits) {
    const SetBitsCase& c = GetParam();
    const dmflags::Page page = dmflags::pages(zserv110()).at(c.word - 1);
    const QList<bool> ticked = dmflags::ticks(page, c.value);
    const QList<const servervariables::Variable*> bits = servervariables::flagBits(c.word);
    QStringList names;
    for (qsizetype i = 0; i < ticked.size(); ++i) {
        // Valid because box i and table entry i are the same bit, which the page test above
        // checks.
        if (ticked[i])
            names << bits[i]->name;
    }
    EXPECT_EQ(names, c.ticked);
}

QStringList allNames(int word) {
    QStringList names;
    for (const servervariables::Variable* bit : servervariables::flagBits(word))
        names << bit->name;
    return names;
}

// Here a box is ticked when its own bit is set, whatever other bits the number has. 5 is 4 + 1 and
// ticks two boxes; 16 + 32 + 2 ticks just the box of 2. 2147483647 has bits 0 to 30 set, so no box
// is left out.
INSTANTIATE_TEST_SUITE_P(
    Values, SetBits,
    ::testing::Values(SetBitsCase{1, 16777220, {"sv_weaponstay", "sv_allowzoom"}},
                      SetBitsCase{1,
                                  283652,
                                  {"sv_weaponstay", "sv_noexit", "sv_nomonsters", "sv_itemrespawn",
                                   "sv_respawnsuper"}},
                      SetBitsCase{1, 0, {}}, SetBitsCase{1, 2147483647, allNames(1)},
                      // The sign bit has no box: -1 ticks every box, the lowest number none.
                      SetBitsCase{2, -1, allNames(2)}, SetBitsCase{2, -2147483648LL, {}},
                      SetBitsCase{3, 5, {"sv_instatele", "sv_infiniteitems"}},
                      // Bits without a box tick nothing.
                      SetBitsCase{3, 16 + 32 + 2, {"sv_nochasemode"}}));

// The first and second fields start from their defaults, 283652 and 1048576. One begin loads the
// three words, and show changes the page without losing a pending edit: 5 + 2 = 7 is still there
// after word 1 went from 283652 to 283648. The single finish writes them together.
TEST(DMFlagsCalc, NewestServerShowsAllThreeWordsAndWritesEachBack) {
    ServerSettings settings;
    settings.edtDMFlags3 = QStringLiteral("5");
    DMFlagsCalc calc(settings);
    calc.begin(3, zserv110());
    EXPECT_EQ(calc.page().word, 3);
    EXPECT_EQ(calc.ticks(), (QList<bool>{true, false, true, false}));
    calc.click(2, true);
    EXPECT_EQ(calc.shown(), 7);
    calc.show(1);
    EXPECT_EQ(calc.shown(), 283652);
    calc.click(4, false);
    EXPECT_EQ(calc.shown(), 283648);
    calc.show(3);
    EXPECT_EQ(calc.shown(), 7);
    EXPECT_EQ(settings.edtDMFlags3, QStringLiteral("5")); // untouched until finished
    calc.finish();
    EXPECT_EQ(settings.edtDMFlags3, QStringLiteral("7"));
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("283648"));
    EXPECT_EQ(settings.edtDMFlags2, QStringLiteral("1048576"));

    // A value whose bits have no box keeps them: a click moves it by its bit alone.
    settings.edtDMFlags = QStringLiteral("-2147483648");
    // A second begin reads the settings again, so the number held from the first round is
    // replaced.
    calc.begin(1, zserv110());
    EXPECT_EQ(calc.ticks().count(true), 0);
    calc.click(1, true);
    calc.finish();
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("-2147483647"));
}

// Only the field being edited makes begin throw; a bad text in another field is reported through
// taken and unavailable. The leading zeros show who was written: "0012" comes back as "12", while
// "12a" keeps its text.
TEST(DMFlagsCalc, AnotherFieldThatIsNoNumberLeavesItsPageOutAndUntouched) {
    ServerSettings settings;
    settings.edtDMFlags2 = QStringLiteral("12a");
    settings.edtDMFlags3 = QStringLiteral("0012");
    DMFlagsCalc calc(settings);
    calc.begin(1, zserv110());
    EXPECT_TRUE(calc.taken(1));
    EXPECT_FALSE(calc.taken(2));
    EXPECT_TRUE(calc.taken(3));
    EXPECT_EQ(calc.unavailable(2), QStringLiteral("'12a' is not a valid integer value"));
    EXPECT_TRUE(calc.unavailable(3).isEmpty());
    calc.finish();
    EXPECT_EQ(settings.edtDMFlags2, QStringLiteral("12a"));
    EXPECT_EQ(settings.edtDMFlags3, QStringLiteral("12"));
}

// The older calculator shows one field at a time and leaves the other alone.
TEST(DMFlagsCalc, OlderServerTakesOnlyTheFieldEdited) {
    ServerSettings settings;
    settings.edtDMFlags2 = QStringLiteral("0012");
    settings.edtDMFlags3 = QStringLiteral("x");
    DMFlagsCalc calc(settings);
    calc.begin(1, zserv108());
    EXPECT_FALSE(calc.taken(2));
    EXPECT_FALSE(calc.taken(3));
    calc.finish();
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("283652"));
    EXPECT_EQ(settings.edtDMFlags2, QStringLiteral("0012"));
    EXPECT_EQ(settings.edtDMFlags3, QStringLiteral("x"));
}

// The newest server's fields hold ten digits, as in 2147483647. The older server's need eight, the
// length of both group sums, 16777215 and 67108863.
TEST(DMFlags, FieldsTakeEveryNumberOfTheServersWords) {
    EXPECT_EQ(dmflags::fieldLength(zserv110()), QString::number(2147483647).size());
    EXPECT_EQ(dmflags::fieldLength(zserv108()), 8);
}

} // namespace

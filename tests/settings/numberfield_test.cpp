/*
 * Checks how a number field turns typed text into an int, how a value is held within bounds, and
 * which bounds, step and length belong to each listed settings field. The first two tests build a
 * NumberSpec by hand in the order min, max, inc, len. The last one looks specs up by name through
 * settingfields::named.
 */
#include "settings/numberfield.h"
#include "settings/settingfields.h"

#include <gtest/gtest.h>

TEST(NumberSpec, TextWithoutAnIntegerReadsAsMin) {
    // The min is 5 and not 0, so a fallback cannot be mistaken for a parsed zero. fromText does
    // not apply the bounds: "150" stays 150 and "-3" stays -3, and holding them in range is left
    // to clamp.
    const NumberSpec range{5, 100, 1, 3};
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42}, {"+7", 7}, {"-3", -3}, {"150", 150}, {"", 5},    {"1.5", 5},
        {"1,5", 5}, {"-", 5},  {"+", 5},   {"4-", 5},    {"abc", 5}, {"007", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(range.fromText(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(NumberSpec, ClampPullsToTheNearerBound) {
    const NumberSpec range{0, 100, 1, 3};
    const struct {
        int value;
        int clamped;
    } cases[] = {{-1, 0}, {0, 0}, {51, 51}, {100, 100}, {150, 100}, {-2147483647 - 1, 0}};
    // The last row is the smallest int, written as a subtraction because 2147483648 does not fit
    // an int.
    for (const auto& c : cases)
        EXPECT_EQ(range.clamp(c.value), c.clamped) << c.value;
}

TEST(NumberSpec, FieldRanges) {
    const struct {
        const char* name;
        NumberSpec expected;
    } cases[] = {
        {"sePort", {0, 99999, 1, 5}},
        {"seFraglimit", {0, 999999999, 5, 9}},
        {"seKillLimit", {0, 999999999, 5, 9}},
        {"seTimelimit", {0, 999999999, 3, 9}},
        {"seSpam", {0, 999999999, 1, 9}},
        {"seSpamW", {0, 999999999, 1, 9}},
        {"seDeathLimit", {0, 999999999, 15, 9}},
        {"seScorelimit", {0, 999999999, 5, 9}},
        {"seMapPercent", {0, 100, 1, 3}},
        {"semapskip", {0, 1023, 1, 4}},
        {"sekickpercent", {0, 100, 1, 3}},
        {"sevotelimit", {0, 9999, 1, 4}},
        {"sevoteduration", {0, 900, 5, 3}},
    };
    for (const auto& c : cases) {
        const NumberSpec range = settingfields::named(c.name).range;
        EXPECT_EQ(range.min, c.expected.min) << c.name;
        EXPECT_EQ(range.max, c.expected.max) << c.name;
        EXPECT_EQ(range.inc, c.expected.inc) << c.name;
        EXPECT_EQ(range.len, c.expected.len) << c.name;
        // Every maximum fits in the characters the field accepts.
        EXPECT_LE(QString::number(range.max).size(), range.len) << c.name;
    }
}

#include "settings/numberfield.h"

#include <gtest/gtest.h>

TEST(NumberSpec, TextWithoutAnIntegerReadsAsMin) {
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
    for (const auto& c : cases)
        EXPECT_EQ(range.clamp(c.value), c.clamped) << c.value;
}

TEST(NumberSpec, FieldRanges) {
    const struct {
        const char* name;
        NumberSpec range;
        NumberSpec expected;
    } cases[] = {
        {"sePort", numbers::sePort, {0, 99999, 1, 5}},
        {"seFraglimit", numbers::seFraglimit, {0, 999999999, 5, 9}},
        {"seKillLimit", numbers::seKillLimit, {0, 999999999, 5, 9}},
        {"seTimelimit", numbers::seTimelimit, {0, 999999999, 3, 9}},
        {"seSpam", numbers::seSpam, {0, 999999999, 1, 9}},
        {"seSpamW", numbers::seSpamW, {0, 999999999, 1, 9}},
        {"seDeathLimit", numbers::seDeathLimit, {0, 999999999, 15, 9}},
        {"seScorelimit", numbers::seScorelimit, {0, 999999999, 5, 9}},
        {"seMapPercent", numbers::seMapPercent, {0, 100, 1, 3}},
        {"semapskip", numbers::semapskip, {0, 1023, 1, 4}},
        {"sekickpercent", numbers::sekickpercent, {0, 100, 1, 3}},
        {"sevotelimit", numbers::sevotelimit, {0, 9999, 1, 4}},
        {"sevoteduration", numbers::sevoteduration, {0, 900, 5, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.range.min, c.expected.min) << c.name;
        EXPECT_EQ(c.range.max, c.expected.max) << c.name;
        EXPECT_EQ(c.range.inc, c.expected.inc) << c.name;
        EXPECT_EQ(c.range.len, c.expected.len) << c.name;
        // Every maximum fits in the characters the field accepts.
        EXPECT_LE(QString::number(c.range.max).size(), c.range.len) << c.name;
    }
}

/*
 * Pins down which texts are read as integers, switches and decimals, and the exact message of a
 * refusal. The integer and boolean tests walk a table: a good row compares the value, while a bad
 * one must throw ConvertError. ADD_FAILURE marks a row that was wrongly accepted and lets the
 * remaining rows run.
 */
#include "platform/convert.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

TEST(Convert, Integers) {
    // Blanks may lead but not trail. 2147483648 is one more than an int holds, so it must be
    // refused, not wrapped to a negative number.
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0},     {"42", true, 42},       {"-7", true, -7},
        {"+7", true, 7},    {"  12", true, 12},     {"2147483647", true, 2147483647},
        {"", false, 0},     {"1.5", false, 0},      {"12 ", false, 0},
        {"x1", false, 0},   {"2147483648", false, 0}, {" ", false, 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        if (c.ok) {
            EXPECT_EQ(convert::strToInt(text), c.value) << c.text;
            continue;
        }
        try {
            convert::strToInt(text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
}

TEST(Convert, Booleans) {
    // Numbers are switches too: "0.0" is false and "-3" is true. Words match in either case, but "
    // true" is refused although the integer "  12" is read.
    struct Case {
        const char* text;
        int value; // -1: no boolean
    } cases[] = {
        {"TRUE", 1}, {"true", 1}, {"tRuE", 1}, {"False", 0}, {"FALSE", 0},
        {"1", 1},    {"0", 0},    {"-3", 1},   {"0.0", 0},   {"yes", -1},
        {"", -1},    {"T", -1},   {" true", -1},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        if (c.value >= 0) {
            EXPECT_EQ(convert::strToBool(text), c.value == 1) << c.text;
            continue;
        }
        try {
            convert::strToBool(text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid boolean value").arg(text));
        }
    }
}

TEST(Convert, SwitchesAreWrittenAsTrueOrFalseAndReadBack) {
    EXPECT_EQ(convert::boolToStr(true), QStringLiteral("TRUE"));
    EXPECT_EQ(convert::boolToStr(false), QStringLiteral("FALSE"));
    for (const bool value : {true, false})
        EXPECT_EQ(convert::strToBool(convert::boolToStr(value)), value);
}

TEST(Convert, DecimalsUseAPoint) {
    EXPECT_DOUBLE_EQ(convert::strToFloatPoint(QStringLiteral("0.5")), 0.5);
    // The comma must neither count as the decimal separator nor end the number early at 0.
    EXPECT_THROW(convert::strToFloatPoint(QStringLiteral("0,5")), ConvertError);
    EXPECT_THROW(convert::strToFloatPoint(QStringLiteral("")), ConvertError);
}

#include "editors/windowplace.h"

#include <gtest/gtest.h>

namespace {

struct BesideCase {
    const char* name;
    QRect main;
    QSize wanted;
    QRect expected;
};

void PrintTo(const BesideCase& c, std::ostream* out) {
    *out << c.name;
}

class Beside : public ::testing::TestWithParam<BesideCase> {};

// A 1280x800 screen whose bottom 40 pixels a panel takes; the window asks for 760x500 and
// may be narrowed to 400.
TEST_P(Beside, OpensNextToTheMainWindowWhollyOnTheScreen) {
    const QRect area(0, 0, 1280, 760);
    const BesideCase& c = GetParam();
    const QRect frame = windowplace::besideFrame(c.main, c.wanted, QSize(400, 200), area);
    EXPECT_EQ(frame, c.expected);
    EXPECT_TRUE(area.contains(frame));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Beside,
    ::testing::Values(
        BesideCase{"RoomOnTheRight", {0, 0, 500, 600}, {760, 500}, {500, 0, 760, 500}},
        BesideCase{"RoomOnTheLeftOnly", {770, 100, 500, 600}, {760, 500}, {10, 100, 760, 500}},
        BesideCase{"NarrowedIntoTheWiderSide", {100, 0, 640, 700}, {760, 500}, {740, 0, 540, 500}},
        BesideCase{"NarrowedOnTheLeft", {600, 0, 640, 700}, {760, 500}, {0, 0, 600, 500}},
        BesideCase{"NoRoomEitherSideGoesToTheRightEdge",
                   {300, 0, 700, 700},
                   {760, 500},
                   {520, 0, 760, 500}},
        BesideCase{
            "TopKeptAboveTheBottomEdge", {0, 500, 500, 250}, {760, 500}, {500, 260, 760, 500}},
        BesideCase{
            "ALargerWindowShrinksToTheScreen", {0, 0, 300, 300}, {1000, 900}, {300, 0, 980, 760}}));

} // namespace

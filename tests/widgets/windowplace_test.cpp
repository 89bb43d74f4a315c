#include "widgets/windowplace.h"

#include <QTest>
#include <QWidget>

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

// The windows that open beside the main window: each opening puts it there again, at the
// size the last window of its kind was left at, even a new window of that kind.
TEST(OpenBeside, OpensBesideTheMainWindowAtTheSizeLastLeft) {
    QWidget main;
    main.setGeometry(20, 40, 300, 200);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    QWidget console(&main, Qt::Window);
    console.resize(240, 160);
    windowplace::openBeside(console, QStringLiteral("console"));
    ASSERT_TRUE(console.isVisible());
    EXPECT_EQ(console.size(), QSize(240, 160));
    EXPECT_GT(console.frameGeometry().left(), main.frameGeometry().right());
    EXPECT_EQ(console.frameGeometry().top(), main.frameGeometry().top());

    console.resize(280, 190);
    console.move(500, 400); // the user drags it away
    console.hide();
    main.move(60, 10);
    windowplace::openBeside(console, QStringLiteral("console"));
    EXPECT_EQ(console.size(), QSize(280, 190));
    EXPECT_GT(console.frameGeometry().left(), main.frameGeometry().right());
    EXPECT_EQ(console.frameGeometry().top(), main.frameGeometry().top());

    // A console made later for another server, and a window of another kind.
    QWidget another(&main, Qt::Window);
    another.resize(100, 100);
    windowplace::openBeside(another, QStringLiteral("console"));
    EXPECT_EQ(another.size(), QSize(280, 190));
    QWidget servers(&main, Qt::Window);
    servers.resize(150, 120);
    windowplace::openBeside(servers, QStringLiteral("servers"));
    EXPECT_EQ(servers.size(), QSize(150, 120));

    // An open window is raised where it is, not placed again.
    another.move(5, 300);
    const QPoint left = another.pos();
    windowplace::openBeside(another, QStringLiteral("console"));
    EXPECT_EQ(another.pos(), left);
}

} // namespace

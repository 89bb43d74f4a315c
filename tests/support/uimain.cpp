#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The smallest screen the windows are made for, whatever the platform's default.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TERVANE_TEST_DATA "/ui/offscreen.json");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The machine's own game data folders stay out of every scan.
    qputenv("XDG_DATA_HOME", "/nonexistent/tervane-test/data-home");
    qputenv("XDG_DATA_DIRS", "/nonexistent/tervane-test/data-dirs");
    // The smallest screen the windows are made for, whatever the platform's default.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TERVANE_TEST_DATA "/ui/offscreen.json");
    // The windows write for the older server, whose files these tests describe; the
    // server versions have tests of their own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // Port locks and the records of running servers too: the user's own stay untouched.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(runtime.path() + QStringLiteral("/state")));
    QDir(config.path()).mkpath(QStringLiteral("tervane"));
    QFile folders(config.filePath(QStringLiteral("tervane/folders.ini")));
    if (folders.open(QIODevice::WriteOnly))
        folders.write("[General]\nserverVersion=2\n");
    folders.close();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

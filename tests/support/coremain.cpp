#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // What a save keeps per folder goes to a configuration folder of the test's own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // Port locks and the records of running servers too: the user's own stay untouched.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(runtime.path() + QStringLiteral("/state")));
    // The machine's own game data folders stay out of every scan.
    qputenv("XDG_DATA_HOME", "/nonexistent/tervane-test/data-home");
    qputenv("XDG_DATA_DIRS", "/nonexistent/tervane-test/data-dirs");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

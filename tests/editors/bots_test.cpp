/*
 * Runs Bots::ensureFile against a temporary folder: missing parts are created, an existing
 * zcajun/bots.cfg keeps its bytes, and a failure arrives as an IoError that names the path which
 * could not be made. Each test sets up the folder first, makes the one call, then looks at what is
 * on disk.
 */
#include "editors/bots.h"
#include "platform/errors.h"
#include "support/tempdir.h"

#include <QFileInfo>

class BotsFileTest : public TempDirTest {};

TEST_F(BotsFileTest, CreatesTheDirectoryAndAnEmptyFile) {
    Bots::ensureFile();
    EXPECT_TRUE(QFileInfo(path("zcajun")).isDir());
    EXPECT_TRUE(QFileInfo(path("zcajun/bots.cfg")).isFile());
    EXPECT_EQ(readFile("zcajun/bots.cfg"), QByteArray());
}

TEST_F(BotsFileTest, CreatesTheFileInAnExistingDirectory) {
    makeDir("zcajun");
    writeFile("zcajun/other.cfg", "x");
    Bots::ensureFile();
    EXPECT_TRUE(QFileInfo(path("zcajun/bots.cfg")).isFile());
    EXPECT_EQ(readFile("zcajun/other.cfg"), "x");
}

TEST_F(BotsFileTest, LeavesAnExistingFileAsItIs) {
    const QByteArray bytes = "{\r\n name \"Bot\"\r\n aiming 50\r\n}\r\n";
    writeFile("zcajun/bots.cfg", bytes);
    Bots::ensureFile();
    EXPECT_EQ(readFile("zcajun/bots.cfg"), bytes);
}

TEST_F(BotsFileTest, ADirectoryThatCannotBeMadeIsNamed) {
    writeFile("zcajun", "a plain file");
    try {
        Bots::ensureFile();
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.fileName(), "zcajun");
    }
    EXPECT_EQ(readFile("zcajun"), "a plain file");
}

TEST_F(BotsFileTest, AFileThatCannotBeMadeIsNamed) {
    makeDir("zcajun");
    if (!lockDir("zcajun")) {
        unlockDir("zcajun");
        GTEST_SKIP() << "the folder cannot be made read-only here";
    }
    try {
        Bots::ensureFile();
        // ADD_FAILURE carries on where FAIL would return from the test, so the unlockDir at the
        // end still runs and the folder does not stay read-only.
        ADD_FAILURE() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.fileName(), "zcajun/bots.cfg");
    }
    unlockDir("zcajun");
}

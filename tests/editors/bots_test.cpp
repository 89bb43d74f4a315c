/*
 * Checks which bots file is picked, and that reading creates nothing while writing makes the
 * folder it needs. Bots works with relative names, and the fixture's path, writeFile and readFile
 * are used to set up and inspect the same names on disk. The last two tests make writing fail and
 * check which path the error carries.
 */
#include "editors/bots.h"
#include "platform/errors.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFileInfo>

class BotsFileTest : public TempDirTest {};

TEST_F(BotsFileTest, TheFileIsTheOneTheServerReadsFirst) {
    struct Case {
        const char* what;
        QStringList files;
        QStringList dirs;
        QString expected;
    };
    const Case cases[] = {
        {"neither", {}, {}, "zcajun/bots.cfg"},
        {"only the folder's", {"zcajun/bots.cfg"}, {}, "zcajun/bots.cfg"},
        {"only the one here", {"bots.cfg"}, {}, "bots.cfg"},
        {"both", {"bots.cfg", "zcajun/bots.cfg"}, {}, "bots.cfg"},
        {"a folder named bots.cfg", {"zcajun/bots.cfg"}, {"bots.cfg"}, "zcajun/bots.cfg"},
    };
    for (const Case& c : cases) {
        // The last case leaves a directory named bots.cfg, which QFile::remove cannot delete, so
        // directories go first and a plain bots.cfg after them.
        for (const QString& dir : {QStringLiteral("bots.cfg"), QStringLiteral("zcajun")})
            QDir(path(dir)).removeRecursively();
        QFile::remove(path("bots.cfg"));
        for (const QString& file : c.files)
            writeFile(file, "{ name x }\r\n");
        for (const QString& dir : c.dirs)
            makeDir(dir);
        EXPECT_EQ(Bots::fileName(), c.expected) << c.what;
    }
}

TEST_F(BotsFileTest, AMissingFileReadsAsNoBotsAndIsNotCreated) {
    EXPECT_TRUE(Bots::readFile(Bots::kFolderFileName).bots().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("zcajun")));
    EXPECT_FALSE(QFileInfo::exists(path("bots.cfg")));
}

TEST_F(BotsFileTest, WritingCreatesTheFolderWhenMissing) {
    Bots::writeFile(Bots::kFolderFileName, "{ name x }\r\n");
    EXPECT_EQ(readFile("zcajun/bots.cfg"), "{ name x }\r\n");

    // A second file in the folder shows that writing into an existing folder leaves its other
    // contents alone.
    writeFile("zcajun/other.cfg", "x");
    Bots::writeFile(Bots::kFolderFileName, "{ name y }\r\n");
    EXPECT_EQ(readFile("zcajun/bots.cfg"), "{ name y }\r\n");
    EXPECT_EQ(readFile("zcajun/other.cfg"), "x");

    Bots::writeFile(Bots::kFileName, "{ name z }\r\n");
    EXPECT_EQ(readFile("bots.cfg"), "{ name z }\r\n");
}

TEST_F(BotsFileTest, ADirectoryThatCannotBeMadeIsNamed) {
    writeFile("zcajun", "a plain file");
    try {
        Bots::writeFile(Bots::kFolderFileName, {});
        FAIL() << "no error";
    } catch (const IoError& error) {
        // The folder is what could not be made, so the error names it and not the bots.cfg inside.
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
        Bots::writeFile(Bots::kFolderFileName, {});
        // FAIL would return from the test here and leave the folder locked; ADD_FAILURE lets it
        // reach unlockDir.
        ADD_FAILURE() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.fileName(), "zcajun/bots.cfg");
    }
    unlockDir("zcajun");
}

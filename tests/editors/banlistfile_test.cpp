/*
 * Checks how the ban file is read and written, down to its bytes. Lines are split into mask and
 * reason by parseLine(), which is tested alone; the other tests run create(), read() and write()
 * on a real file in a temporary folder. Rows are built from UTF-8, while the file holds one byte
 * per character in Windows-1252, so the expected bytes check the conversion too. What write()
 * accepts must come back from read() unchanged, and what would not is refused before the file is
 * touched.
 */
#include "editors/banlistfile.h"
#include "support/tempdir.h"

#include <optional>

namespace {

const QByteArray kHeaderBytes = ";\r\n"
                                ";--------------------------\r\n"
                                "; ZDAEMON BAN FILE\r\n"
                                ";--------------------------\r\n"
                                ";\r\n"
                                ";\r\n";

// Non-ASCII text is passed as UTF-8 escapes, so é is "\xc3\xa9" here but the single byte "\xe9" in
// the expected file.
BanRow row(const char* mask, const char* reason) {
    return {QString::fromUtf8(mask), QString::fromUtf8(reason)};
}

} // namespace

TEST(BanLine, SplitsAtTheFirstHashAndTrimsNothing) {
    struct Case {
        const char* line;
        std::optional<BanRow> row;
    } cases[] = {
        {"192.168.0.1#spam", row("192.168.0.1", "spam")},
        {"10.0.0.5#", row("10.0.0.5", "")},
        {"#no mask", row("", "no mask")},
        {"#", row("", "")},
        {"1.2.3.4#a#b", row("1.2.3.4", "a#b")},
        {" 1.2.3.4#x", row(" 1.2.3.4", "x")},
        {"1.2.3.4 # x ", row("1.2.3.4 ", " x ")},
        {" ;1.2.3.4#x", row(" ;1.2.3.4", "x")},
        {";1.2.3.4#x", std::nullopt},
        {";", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BanListFile::parseLine(QString::fromUtf8(c.line)), c.row) << c.line;
}

class BanListFileTest : public TempDirTest {
  protected:
    // Constructed without a path, it works on "zd_bans.txt", the name the tests write and read
    // directly.
    BanListFile file;
};

TEST_F(BanListFileTest, CreatesExactlyTheHeader) {
    EXPECT_FALSE(file.exists());
    file.create();
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(readFile("zd_bans.txt"), kHeaderBytes);
    // The header consists of comment lines, so a new file has no rows.
    EXPECT_TRUE(file.read().isEmpty());
}

TEST_F(BanListFileTest, ReadsTheRowsInFileOrder) {
    writeFile("zd_bans.txt", ";\r\n"
                             ";1.2.3.4#x\r\n"
                             "192.168.0.1#spam\r\n"
                             "\r\n"
                             "1.2.3.4\r\n"
                             " 1.2.3.4#x\n"
                             "192.168.0.1#spam\r"
                             "5.6.7.*#caf\xe9 \x93quoted\x94");
    EXPECT_EQ(file.read(), (QList<BanRow>{row("192.168.0.1", "spam"), row(" 1.2.3.4", "x"),
                                          row("192.168.0.1", "spam"),
                                          row("5.6.7.*", "caf\u00e9 \u201cquoted\u201d")}));
}

TEST_F(BanListFileTest, ReadingAMissingFileNamesIt) {
    try {
        // A missing file must throw and not look like an empty list; FAIL() is reached if it does
        // not.
        file.read();
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.fileName(), QStringLiteral("zd_bans.txt"));
    }
}

TEST_F(BanListFileTest, WritesKeptLinesFirstThenOneLinePerRow) {
    // The four lines that are not bans survive in their order and move above the rows, even the
    // last one, which stood after them. Their line feeds become CRLF.
    writeFile("zd_bans.txt", "; my bans\r\n"
                             "1.1.1.1#old\r\n"
                             "\r\n"
                             "no hash here\n"
                             "2.2.2.2#old too\r\n"
                             ";9.9.9.9#commented out\r\n");
    // The row with both fields empty is written as "#". Dropping untouched rows is the model's
    // work and does not happen here.
    file.write({row("3.3.3.3", "new"), row("", ""), row("4.4.4.4", ""), row("", "no mask"),
                row(" 5.5.5.5", "a#b "), row("6.6.6.6", "\xc3\xa9")});
    EXPECT_EQ(readFile("zd_bans.txt"), QByteArray("; my bans\r\n"
                                                  "\r\n"
                                                  "no hash here\r\n"
                                                  ";9.9.9.9#commented out\r\n"
                                                  "3.3.3.3#new\r\n"
                                                  "#\r\n"
                                                  "4.4.4.4#\r\n"
                                                  "#no mask\r\n"
                                                  " 5.5.5.5#a#b \r\n"
                                                  "6.6.6.6#\xe9\r\n"));
}

TEST_F(BanListFileTest, WritesTheHeaderWhenTheFileIsMissing) {
    file.write({row("1.2.3.4", "spam")});
    EXPECT_EQ(readFile("zd_bans.txt"), kHeaderBytes + "1.2.3.4#spam\r\n");
}

TEST_F(BanListFileTest, WrittenRowsReadBackAsThemselves) {
    // The awkward cases: an empty mask with the reason "#" is written as "##" and splits back at
    // the first one; a ";" that opens a reason does not open the line; equal rows both stay; and
    // the euro sign has a byte of its own in Windows-1252.
    const QList<BanRow> rows = {row("1.2.3.4", "a#b#c"),
                                row(" 10.0.0.*", " spaced "),
                                row("", "#"),
                                row("", ""),
                                row("1.1.1.1", ";not a comment"),
                                row("1.1.1.1", "twice"),
                                row("1.1.1.1", "twice"),
                                row("\xe2\x82\xac", "")};
    file.write(rows);
    EXPECT_EQ(file.read(), rows);
    // The second write meets its own rows in the file and must replace them, not add to them.
    file.write(rows);
    EXPECT_EQ(file.read(), rows);
    EXPECT_TRUE(readFile("zd_bans.txt").startsWith(kHeaderBytes + "1.2.3.4#a#b#c\r\n"));
}

TEST_F(BanListFileTest, RefusesARowThatWouldNotReadBackAndWritesNothing) {
    const QByteArray before = kHeaderBytes + "7.7.7.7#keep\r\n";
    // names is a piece of text the error message must show: the offending mask, the words "line
    // break", or the character that Windows-1252 lacks.
    struct Case {
        BanRow bad;
        const char* names;
    } cases[] = {
        {row("1.2.3.4#5", "x"), "\"1.2.3.4#5\""},
        {row(";1.2.3.4", "x"), "\";1.2.3.4\""},
        {row("1.2.3.4\n", "x"), "line break"},
        {row("1.2.3.4", "two\r\nlines"), "line break"},
        {row("1.2.3.4", "a\rb"), "line break"},
        {row("1.2.3.4", "\xe4\xb8\xad"), "\xe4\xb8\xad"},
        {row("1.2.3.4", "\xf0\x9f\x98\x80"), "\xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) {
        // Written afresh for each case, so one case cannot affect the next.
        writeFile("zd_bans.txt", before);
        try {
            // The bad row is always third, so row() is 2 and the message says "row 3 ". The fourth
            // row is bad as well, which shows that the first one at fault is reported.
            file.write({row("1.1.1.1", "fine"), row("", ""), c.bad, row("2.2.2.2#", "")});
            ADD_FAILURE() << "no error for " << c.names;
        } catch (const BanRowError& error) {
            EXPECT_EQ(error.row(), 2);
            EXPECT_TRUE(error.message().contains("\"zd_bans.txt\"")) << error.what();
            EXPECT_TRUE(error.message().contains("row 3 ")) << error.what();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.names))) << error.what();
        }
        // Two good rows stand before the bad one, so every row has to be checked before anything
        // is written.
        EXPECT_EQ(readFile("zd_bans.txt"), before) << c.names;
    }
}

TEST_F(BanListFileTest, AFailedWriteLeavesTheFileAsItWas) {
    makeDir("locked");
    writeFile("locked/zd_bans.txt", kHeaderBytes);
    if (!lockDir("locked")) {
        // Permissions are restored before skipping too, since the content of a read-only folder
        // cannot be deleted.
        unlockDir("locked");
        GTEST_SKIP() << "the folder cannot be made read-only here";
    }
    const BanListFile locked(QStringLiteral("locked/zd_bans.txt"));
    // EXPECT and not ASSERT, so that unlockDir() below runs even if nothing is thrown.
    EXPECT_THROW(locked.write({row("1.2.3.4", "x")}), IoError);
    unlockDir("locked");
    EXPECT_EQ(readFile("locked/zd_bans.txt"), kHeaderBytes);
}

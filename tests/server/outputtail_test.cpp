#include "server/outputtail.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class OutputTailTest : public TempDirTest {
  protected:
    void append(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    }
    OutputTail tail;
};

// A server printing megabytes without a line break: the line comes in pieces that a text
// view can shape, after a note, and no call holds more than its limit.
TEST_F(OutputTailTest, AnEndlessLineComesInPiecesAndMemoryStaysBounded) {
    append(QStringLiteral("log"), "before\n");
    tail.open(path(QStringLiteral("log")), 0);
    append(QStringLiteral("log"), QByteArray(10 * 1024 * 1024 + 7, 'x') + "\nafter\n");
    const QStringList lines = tail.readLines();
    ASSERT_GE(lines.size(), 3);
    qsizetype chars = 0;
    for (const QString& line : lines) {
        EXPECT_LE(line.size(), OutputTail::kLongestLine);
        chars += line.size();
    }
    EXPECT_LE(chars, OutputTail::kMostChars + 1024);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("lines came faster")))
        << lines.first().toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("after"));
    EXPECT_EQ(lines.at(lines.size() - 2), QString(7, QLatin1Char('x')));
}

TEST_F(OutputTailTest, ALongLineIsSplitAndSaysSoOnce) {
    append(QStringLiteral("log"), {});
    tail.open(path(QStringLiteral("log")), 0);
    const qsizetype longest = OutputTail::kLongestLine;
    append(QStringLiteral("log"),
           QByteArray(longest, 'a') + "\n" + QByteArray(longest * 2 + 5, 'b') + "\nend\n");
    const QStringList lines = tail.readLines();
    ASSERT_EQ(lines.size(), 6);
    // Exactly the longest length is still one line.
    EXPECT_EQ(lines[0], QString(longest, QLatin1Char('a')));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("-- The server printed a line longer than")));
    EXPECT_EQ(lines[2], QString(longest, QLatin1Char('b')));
    EXPECT_EQ(lines[3], QString(longest, QLatin1Char('b')));
    EXPECT_EQ(lines[4], QString(5, QLatin1Char('b')));
    EXPECT_EQ(lines[5], QStringLiteral("end"));
}

// The log renamed away (twice between two reads) and started again: every line of the
// old files comes first, then the new file's, with no line lost or repeated.
TEST_F(OutputTailTest, FollowsTheLogAcrossRotations) {
    append(QStringLiteral("log"), "one\ntw");
    tail.open(path(QStringLiteral("log")), 0);
    EXPECT_EQ(tail.readLines(), QStringList{QStringLiteral("one")});
    append(QStringLiteral("log"), "o\n");
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("log")), path(QStringLiteral("log.1"))));
    append(QStringLiteral("log"), "three\n");
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("log.1")), path(QStringLiteral("log.2"))));
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("log")), path(QStringLiteral("log.1"))));
    append(QStringLiteral("log"), "four\nfi");
    EXPECT_EQ(tail.readLines(), (QStringList{QStringLiteral("two"), QStringLiteral("three"),
                                             QStringLiteral("four")}));
    append(QStringLiteral("log"), "ve\n");
    EXPECT_EQ(tail.readLines(), QStringList{QStringLiteral("five")});
    EXPECT_EQ(tail.finish(), QStringList());
}

} // namespace

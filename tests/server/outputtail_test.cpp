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

// A backlog of far more lines than the console keeps: only its end is read, starting at a
// line's start, after a note; the lines read are the last ones, whole and in order.
TEST_F(OutputTailTest, AHugeBacklogIsReadFromNearItsEnd) {
    append(QStringLiteral("log"), "first\nunfinished ");
    tail.open(path(QStringLiteral("log")), 0);
    EXPECT_EQ(tail.readLines(), QStringList{QStringLiteral("first")});
    QByteArray backlog = "line\n";
    const int count = 100000;
    for (int i = 1; i <= count; ++i)
        backlog += "line " + QByteArray::number(i) + ' ' + QByteArray(40, 'x') + '\n';
    append(QStringLiteral("log"), backlog);
    const QStringList lines = tail.readLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("lines came faster")))
        << lines.first().toStdString();
    qsizetype chars = 0;
    for (const QString& line : lines)
        chars += line.size();
    EXPECT_LT(chars, 2 * 1024 * 1024); // about what the console keeps, not 5 MB
    const int firstRead = lines.at(1).section(QLatin1Char(' '), 1, 1).toInt();
    ASSERT_GT(firstRead, 1);
    for (qsizetype i = 1; i < lines.size(); ++i)
        ASSERT_EQ(lines.at(i), QStringLiteral("line %1 ").arg(firstRead + i - 1) +
                                   QString(40, QLatin1Char('x')));
    EXPECT_EQ(firstRead + lines.size() - 2, count);
    append(QStringLiteral("log"), "next\n");
    EXPECT_EQ(tail.readLines(), QStringList{QStringLiteral("next")});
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

// Read between the log's rename and its new start: the old file's rest comes, and the new
// file's lines once it is there, however often it is renamed meanwhile.
TEST_F(OutputTailTest, ALogReadBeforeItIsStartedAgainIsFollowedOnceItIs) {
    append(QStringLiteral("log"), "one\n");
    tail.open(path(QStringLiteral("log")), 0);
    EXPECT_EQ(tail.readLines(), QStringList{QStringLiteral("one")});
    append(QStringLiteral("log"), "two\n");
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("log")), path(QStringLiteral("log.1"))));
    EXPECT_EQ(tail.readLines(), QStringList{QStringLiteral("two")});
    EXPECT_EQ(tail.readLines(), QStringList());
    append(QStringLiteral("log"), "three\n");
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("log.1")), path(QStringLiteral("log.2"))));
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("log")), path(QStringLiteral("log.1"))));
    append(QStringLiteral("log"), "four\n");
    EXPECT_EQ(tail.readLines(), (QStringList{QStringLiteral("three"), QStringLiteral("four")}));
}

} // namespace

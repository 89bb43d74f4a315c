#include "platform/errors.h"
#include "platform/textfile.h"
#include "support/tempdir.h"

#include <QFile>

using textfile::LineEnd;

TEST(TextCodec, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(textfile::encode(textfile::decode(all)), all);
}

TEST(TextCodec, MapsTheHighHalfAsWindows1252) {
    const QString text = textfile::decode(QByteArray("\x80\x81\x9f\xe9", 4));
    EXPECT_EQ(text, QString::fromUtf8("\u20ac\u0081\u0178\u00e9"));
    EXPECT_EQ(textfile::encode(QString::fromUtf8("a\u20acb\u00ffc")), QByteArray("a\x80"
                                                                                 "b\xff"
                                                                                 "c"));
}

TEST(TextCodec, RefusesWhatTheCodePageCannotHold) {
    const QString cjk = QString::fromUtf8("a\u20acb\u4e2dc");
    EXPECT_EQ(textfile::firstUnencodable(cjk), QString::fromUtf8("\u4e2d"));
    EXPECT_EQ(textfile::firstUnencodable(QString::fromUtf8("x\U0001F600y\u0416")),
              QString::fromUtf8("\U0001F600"));
    EXPECT_EQ(textfile::firstUnencodable(QString::fromUtf8("caf\u00e9 \u20ac")), QString());
    try {
        textfile::encode(cjk);
        FAIL() << "no error";
    } catch (const ConvertError& error) {
        EXPECT_EQ(error.message(),
                  QString::fromUtf8("'\u4e2d' cannot be written in the Windows-1252 code page"));
    }
}

TEST(TextCodec, PathsAreTheirBytesOnDiskAndComeBackWhole) {
    struct Case {
        const char* name;
        QString path;
        QByteArray bytes;
    } cases[] = {
        {"ASCII", QStringLiteral("/srv/wads/doom2.wad"), "/srv/wads/doom2.wad"},
        {"accented", QString::fromUtf8("/srv/w\u00e4ds"),
         "/srv/w\xc3\xa4"
         "ds"},
        {"Cyrillic", QString::fromUtf8("\u0412\u0430\u0434\u044b"),
         "\xd0\x92\xd0\xb0\xd0\xb4\xd1\x8b"},
        {"beyond the plane", QString::fromUtf8("\U0001F600.wad"), "\xf0\x9f\x98\x80.wad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString field = textfile::encodePath(c.path);
        EXPECT_EQ(textfile::encode(field), c.bytes);
        EXPECT_EQ(textfile::decodePath(field), c.path);
        EXPECT_EQ(textfile::decodePath(textfile::decode(c.bytes)), c.path);
    }
}

TEST(TextCodec, APathThatIsNoUtf8ReadsAsWindows1252) {
    // Written on Windows: "C:\Wäds\€" in the 8-bit code page.
    const QString field = textfile::decode(QByteArray("C:\\W\xe4"
                                                      "ds\\\x80"));
    EXPECT_EQ(textfile::decodePath(field), QString::fromUtf8("C:\\W\u00e4ds\\\u20ac"));
}

TEST(TextLines, SplitsAtEveryLineEnd) {
    struct Case {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textfile::splitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

class TextFileTest : public TempDirTest {};

TEST_F(TextFileTest, WritesCrLfAfterEveryLine) {
    textfile::writeLines(QStringLiteral("out.txt"),
                         {QStringLiteral("one"), QString(), QStringLiteral("\u00e9")});
    EXPECT_EQ(readFile(QStringLiteral("out.txt")), QByteArray("one\r\n\r\n\xe9\r\n"));
    textfile::writeLines(QStringLiteral("lf.sh"), {QStringLiteral("#!/bin/sh")}, LineEnd::Lf);
    EXPECT_EQ(readFile(QStringLiteral("lf.sh")), QByteArray("#!/bin/sh\n"));
}

TEST_F(TextFileTest, ReadsBackWhatItWrote) {
    writeFile(QStringLiteral("in.txt"), QByteArray("x\ry\nz\r\n\x93q\x94"));
    EXPECT_EQ(textfile::readLines(QStringLiteral("in.txt")),
              (QStringList{"x", "y", "z", QString::fromUtf8("\u201cq\u201d")}));
}

TEST_F(TextFileTest, MissingFileNamesTheFile) {
    try {
        textfile::readLines(QStringLiteral("absent.txt"));
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.fileName(), QStringLiteral("absent.txt"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("absent.txt")));
    }
}

TEST_F(TextFileTest, FailedWriteLeavesTheOldFile) {
    writeFile(QStringLiteral("keep/data.txt"), QByteArray("old\r\n"));
    if (!lockDir(QStringLiteral("keep"))) {
        unlockDir(QStringLiteral("keep"));
        GTEST_SKIP() << "cannot make a folder refuse writes here";
    }
    EXPECT_THROW(
        textfile::writeLines(path(QStringLiteral("keep/data.txt")), {QStringLiteral("new")}),
        IoError);
    unlockDir(QStringLiteral("keep"));
    EXPECT_EQ(readFile(QStringLiteral("keep/data.txt")), QByteArray("old\r\n"));
}

TEST_F(TextFileTest, WriteIntoAMissingFolderFails) {
    EXPECT_THROW(textfile::writeLines(path(QStringLiteral("nowhere/x.txt")), {QStringLiteral("a")}),
                 IoError);
}

TEST_F(TextFileTest, FolderIsNoFile) {
    makeDir(QStringLiteral("x.wad"));
    EXPECT_FALSE(textfile::fileExists(QStringLiteral("x.wad")));
    writeFile(QStringLiteral("y.wad"), "");
    EXPECT_TRUE(textfile::fileExists(QStringLiteral("y.wad")));
}

/*
 * Checks WadDirs, the list of WAD search directories, and the file in the current directory that
 * keeps it. load reads the lines of that file and then puts the WADDIR value given to the
 * constructor at the end. append, remove and clear work in memory, and save writes the result. The
 * tests compare exact bytes and entries, and expect a failed read or write to raise IoError and a
 * folder name that the file cannot hold to raise ConvertError.
 */
#include "platform/errors.h"
#include "support/tempdir.h"
#include "wads/waddirs.h"

#include <QFile>

namespace {

class WadDirsTest : public TempDirTest {
  protected:
    // Each call loads through a new object, as a fresh start of the program would, so nothing is
    // carried over from an earlier list.
    QStringList loaded(const QString& waddir) {
        WadDirs dirs(waddir);
        dirs.load();
        return dirs.entries();
    }
};

// A line equal to the WADDIR value is dropped wherever it stands and the value goes last: the
// lines /w, a, /w, b with WADDIR /w give a, b, /w. The comparison is exact, so /W stays beside /w.
TEST_F(WadDirsTest, LoadsTheFileThenTheWaddirValueOnce) {
    const struct {
        const char* name;
        QByteArray file; // empty: no file
        QString waddir;
        QStringList entries;
    } cases[] = {
        {"no file, no WADDIR", {}, {}, {}},
        {"no file, WADDIR", {}, "/w", {"/w"}},
        {"WADDIR on a line of the file", "/w\r\na\r\n/w\r\nb\r\n", "/w", {"a", "b", "/w"}},
        {"WADDIR differing in case", "a\r\n/W\r\n", "/w", {"a", "/W", "/w"}},
        {"lines kept as written, each once",
         "C:\\Wads\\\r\n dup\r\n dup\r\nC:\\wads\\\r\n",
         {},
         {"C:\\Wads\\", " dup", "C:\\wads\\"}},
        // An empty line equals an unset WADDIR value.
        {"empty line, no WADDIR", "a\r\n\r\nb\r\n", {}, {"a", "b"}},
        {"empty line, WADDIR", "a\r\n\r\nb\r\n", "/w", {"a", "", "b", "/w"}},
        {"any line end", "a\nb\rc", {}, {"a", "b", "c"}},
        {"UTF-8", "/jeux/\xc3\xa9t\xc3\xa9\r\n", {}, {QString::fromUtf8("/jeux/\u00e9t\u00e9")}},
        {"written on Windows",
         "/jeux/\xe9t\xe9\r\n",
         {},
         {QString::fromUtf8("/jeux/\u00e9t\u00e9")}},
        {"WADDIR in UTF-8",
         "/\xd0\x92\r\n",
         QString::fromUtf8("/\u0412"),
         {QString::fromUtf8("/\u0412")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory, and a file left by the case before would be read by those
        // that expect none.
        QFile::remove(WadDirs::kFileName);
        if (!c.file.isEmpty())
            writeFile(WadDirs::kFileName, c.file);
        // The bytes C3 A9 and a lone E9 must both load as the same accented letter, so the reader
        // cannot take every file for UTF-8.
        EXPECT_EQ(loaded(c.waddir), c.entries);
    }
}

TEST_F(WadDirsTest, SavesEveryEntryWithCrLf) {
    WadDirs dirs(QStringLiteral("/w"));
    dirs.load();
    dirs.append(QString::fromUtf8("/\u00e9"));
    dirs.append(QString::fromUtf8("/\u0412\u0430\u0434\u044b"));
    dirs.append(QStringLiteral("/x"));
    dirs.save();
    // The WADDIR entry is saved like the others, and the last line has its CR LF as well.
    EXPECT_EQ(readFile(WadDirs::kFileName),
              QByteArray("/w\r\n/\xc3\xa9\r\n/\xd0\x92\xd0\xb0\xd0\xb4\xd1\x8b\r\n/x\r\n"));
    // Built without a WADDIR value, so that the entries can come from nowhere but the file.
    WadDirs back;
    back.load();
    EXPECT_EQ(back.entries(), dirs.entries());

    dirs.clear();
    // An empty list is saved as an empty file; the file is not deleted.
    dirs.save();
    EXPECT_TRUE(QFile::exists(path(WadDirs::kFileName)));
    EXPECT_EQ(readFile(WadDirs::kFileName), QByteArray());
}

TEST_F(WadDirsTest, RemovedWaddirIsBackAtTheNextStart) {
    writeFile(WadDirs::kFileName, "a\r\n/w\r\n");
    WadDirs first(QStringLiteral("/w"));
    first.load();
    // Row 1 is /w, which load put after a. The removal lasts in the file but not past the next
    // load, which adds WADDIR again.
    first.remove({1});
    first.save();
    EXPECT_EQ(readFile(WadDirs::kFileName), QByteArray("a\r\n"));
    EXPECT_EQ(loaded(QStringLiteral("/w")), QStringList({"a", "/w"}));
}

TEST_F(WadDirsTest, ADirectoryListedAlreadyIsNotAddedAgain) {
    WadDirs dirs(QStringLiteral("/w"));
    dirs.load();
    QList<bool> added;
    // Directories are compared as plain text: /A and /a/ both count as different from /a. append
    // tells whether the entry was added.
    for (const char* dir : {"/a", "/w", "/a", "/A", "/a/"})
        added.append(dirs.append(QLatin1String(dir)));
    EXPECT_EQ(dirs.entries(), QStringList({"/w", "/a", "/A", "/a/"}));
    EXPECT_EQ(added, QList<bool>({true, false, false, true, true}));
}

TEST_F(WadDirsTest, RemovesEverySelectedRow) {
    WadDirs dirs;
    for (const char* dir : {"a", "b", "c", "d", "e"})
        dirs.append(QLatin1String(dir));
    // Rows refer to the list before the call, in any order. Here 0, 1 and 3 take out a, b and d;
    // the second 3 must not remove another entry, and 9 and -1 are ignored.
    dirs.remove({3, 0, 3, 9, -1, 1});
    EXPECT_EQ(dirs.entries(), QStringList({"c", "e"}));
    // A removed directory may be added again, one kept may not; after Clear, any.
    EXPECT_TRUE(dirs.append(QStringLiteral("a")));
    EXPECT_FALSE(dirs.append(QStringLiteral("c")));
    dirs.clear();
    EXPECT_TRUE(dirs.append(QStringLiteral("c")));
    EXPECT_EQ(dirs.entries(), QStringList({"c"}));
}

TEST_F(WadDirsTest, FailedSaveLeavesTheFileAsItWas) {
    makeDir("locked");
    writeFile("locked/" + WadDirs::kFileName, "old\r\n");
    if (!lockDir("locked"))
        GTEST_SKIP() << "cannot make a folder refuse writes here";
    // The file name has no folder, so the current directory decides where save writes.
    ASSERT_TRUE(QDir::setCurrent(path("locked")));
    WadDirs dirs;
    dirs.append(QStringLiteral("new"));
    try {
        dirs.save();
        ADD_FAILURE() << "no IoError";
    } catch (const IoError& error) {
        EXPECT_EQ(error.fileName(), WadDirs::kFileName);
    }
    unlockDir("locked");
    EXPECT_EQ(readFile("locked/" + WadDirs::kFileName), QByteArray("old\r\n"));
}

TEST_F(WadDirsTest, FailedReadAddsNoWaddir) {
    // Reading this file fails even for root.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path(WadDirs::kFileName)));
    WadDirs dirs(QStringLiteral("/w"));
    EXPECT_THROW(dirs.load(), IoError);
    // WADDIR must not be added after a failed read: a list holding just /w, once saved, would
    // replace the directories still in the file.
    EXPECT_TRUE(dirs.isEmpty());
}

// A folder name may hold a line break on Linux; written as it is, it would read back as two.
TEST_F(WadDirsTest, FolderWithALineBreakIsRefusedAndTheFileKept) {
    writeFile(WadDirs::kFileName, "old\r\n");
    // load ends a line at a lone LF as well as at a lone CR, so both have to be refused.
    for (const char* dir : {"wads\nevil", "wads\revil"}) {
        SCOPED_TRACE(dir);
        WadDirs dirs;
        dirs.append(QStringLiteral("first"));
        dirs.append(QString::fromLatin1(dir));
        try {
            dirs.save();
            ADD_FAILURE() << "no ConvertError";
        } catch (const ConvertError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("\"waddirs.ini\" was not saved: the folder "
                                                      "\"%1\" holds a line break, which the file "
                                                      "cannot hold.")
                                           .arg(QString::fromLatin1(dir)));
        }
        // "first" could have been written before the bad name was met; the old content shows that
        // nothing was.
        EXPECT_EQ(readFile(WadDirs::kFileName), QByteArray("old\r\n"));
    }
}

} // namespace

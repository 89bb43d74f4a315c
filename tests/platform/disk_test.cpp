/*
 * Runs the folder and path helpers against real files, folders and symbolic links. Each test lays
 * out its own entries through the fixture, then compares what the helpers report with that layout.
 * Most calls go through path(), but the folder-making test passes bare names, so it needs the
 * scratch folder to be the current one.
 */
#include "platform/disk.h"
#include "platform/errors.h"
#include "support/tempdir.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

class DiskTest : public TempDirTest {};

TEST_F(DiskTest, AFolderListsEveryEntryByItsBytes) {
    writeFile(QStringLiteral("dir/.hidden"), "");
    writeFile(QStringLiteral("dir/DOOM2.WAD"), "");
    makeDir(QStringLiteral("dir/sub"));
    // Not UTF-8: the name comes as the file system holds it.
    const QByteArray latin1 = QFile::encodeName(path(QStringLiteral("dir"))) + "/caf\xe9.wad";
    ::close(::open(latin1.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    std::vector<std::string> names;
    disk::forEachEntry(path(QStringLiteral("dir")),
                       [&names](disk::EntryName name) { names.emplace_back(name); });
    // A folder is read in no fixed order, so the names are sorted by byte: "." is 0x2E, "D" 0x44,
    // "c" 0x63 and "s" 0x73.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{".", "..", ".hidden", "DOOM2.WAD", "caf\xe9.wad", "sub"}));

    // A missing path and a plain file both end quietly, with no callback and no exception.
    for (const char* none : {"absent", "dir/DOOM2.WAD"}) {
        SCOPED_TRACE(none);
        bool called = false;
        disk::forEachEntry(path(QString::fromLatin1(none)),
                           [&called](disk::EntryName) { called = true; });
        EXPECT_FALSE(called);
    }
}

TEST_F(DiskTest, AFolderStampChangesWithItsEntries) {
    makeDir(QStringLiteral("dir"));
    writeFile(QStringLiteral("file"), "");
    const std::optional<disk::Stamp> before = disk::stampOf(path(QStringLiteral("dir")));
    ASSERT_TRUE(before);
    EXPECT_EQ(disk::stampOf(path(QStringLiteral("dir"))), before);
    EXPECT_NE(disk::stampOf(path(QStringLiteral("."))), before);
    ::usleep(10000);
    // The 10 ms pause comes first because file times can advance in coarse steps; without it both
    // stamps could carry the same time.
    writeFile(QStringLiteral("dir/new.wad"), "");
    const std::optional<disk::Stamp> after = disk::stampOf(path(QStringLiteral("dir")));
    ASSERT_TRUE(after);
    // The folder is still the same one, so only the modification time tells the stamps apart.
    EXPECT_EQ(after->inode, before->inode);
    EXPECT_GT(after->modified, before->modified);
    EXPECT_EQ(disk::stampOf(path(QStringLiteral("file"))), std::nullopt);
    EXPECT_EQ(disk::stampOf(path(QStringLiteral("absent"))), std::nullopt);
}

TEST_F(DiskTest, OnlyAFolderHasAListSize) {
    makeDir(QStringLiteral("dir"));
    writeFile(QStringLiteral("file"), "");
    // An empty result becomes -1 and fails the comparison.
    EXPECT_GT(disk::listBytesIfReadable(path(QStringLiteral("dir"))).value_or(-1), 0);
    EXPECT_EQ(disk::listBytesIfReadable(path(QStringLiteral("file"))), std::nullopt);
    EXPECT_EQ(disk::listBytesIfReadable(path(QStringLiteral("absent"))), std::nullopt);
}

TEST_F(DiskTest, ALinkExistsWhereItLeads) {
    writeFile(QStringLiteral("file"), "");
    // The target is relative, so it is resolved from the link's own folder.
    ASSERT_EQ(::symlink("file", QFile::encodeName(path(QStringLiteral("good"))).constData()), 0);
    // Making a link succeeds even when its target is missing.
    ASSERT_EQ(::symlink("absent", QFile::encodeName(path(QStringLiteral("bad"))).constData()), 0);
    EXPECT_TRUE(disk::exists(path(QStringLiteral("good"))));
    EXPECT_FALSE(disk::exists(path(QStringLiteral("bad"))));
    EXPECT_FALSE(disk::exists(path(QStringLiteral("absent"))));
}

TEST_F(DiskTest, AFolderIsMadeOnceAndAFileInItsPlaceIsNamed) {
    disk::makeFolder(QStringLiteral("made"));
    // Only a folder yields a size, so a value here also shows what was made.
    EXPECT_TRUE(disk::listBytesIfReadable(QStringLiteral("made")));
    EXPECT_NO_THROW(disk::makeFolder(QStringLiteral("made")));
    writeFile(QStringLiteral("taken"), "");
    const struct {
        const char* name;
        IoError::Code code;
    } cases[] = {{"taken", IoError::Code::Other}, {"absent/below", IoError::Code::NotFound}};
    // The second case has no parent folder, and makeFolder does not create one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            disk::makeFolder(QString::fromLatin1(c.name));
            // Records the failure without leaving the loop, so the other case still runs.
            ADD_FAILURE() << "made";
        } catch (const IoError& e) {
            EXPECT_EQ(e.fileName(), QString::fromLatin1(c.name));
            EXPECT_EQ(e.code(), c.code) << e.what();
        }
    }
}

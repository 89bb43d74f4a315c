#include "support/tempdir.h"
#include "wads/listingaside.h"
#include "wads/wadlisting.h"
#include "wads/wadscan.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

namespace {

// Listings kept by a store of the test's own, each reading counted.
class KeptListingTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        writeFile("d/a.wad", "x");
        writeFile("d/B.WAD", "x");
        age("d");
    }
    // The times a collection's folder has: set well before now.
    void age(const QString& dir) {
        timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 3600 + ++m_aged;
        times[1] = times[0];
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path(dir)).constData(), times, 0), 0);
    }
    QStringList listed(const QString& dir) {
        WadListing listing(
            [this](const QString& d) {
                ++reads;
                return wadscan::wadNames(d);
            },
            kept);
        return listing.wadNames(dir).toStringList();
    }

    KeptListings kept;
    int reads = 0;

  private:
    int m_aged = 0;
};

TEST_F(KeptListingTest, AnUnchangedFolderIsReadOnce) {
    EXPECT_EQ(listed(path("d")), QStringList({"a.wad", "B.WAD"}));
    EXPECT_EQ(listed(path("d")), QStringList({"a.wad", "B.WAD"}));
    EXPECT_EQ(listed(path("d") + "/"), QStringList({"a.wad", "B.WAD"}));
    EXPECT_EQ(reads, 1);
}

TEST_F(KeptListingTest, AFolderThatChangedIsReadAgain) {
    const struct {
        const char* name;
        std::function<void()> change;
        QStringList after;
    } cases[] = {
        {"a WAD added", [this] { writeFile("d/c.wad", "x"); }, {"a.wad", "B.WAD", "c.wad"}},
        {"a WAD removed", [this] { QFile::remove(path("d/a.wad")); }, {"B.WAD"}},
        {"a WAD renamed",
         [this] { QFile::rename(path("d/a.wad"), path("d/z.wad")); },
         {"B.WAD", "z.wad"}},
        // The times put back as they were: the change of the folder's own entry still shows.
        {"a WAD added and the times put back",
         [this] {
             struct stat before {};
             ASSERT_EQ(::stat(QFile::encodeName(path("d")).constData(), &before), 0);
             writeFile("d/c.wad", "x");
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path("d")).constData(), times, 0), 0);
         },
         {"a.wad", "B.WAD", "c.wad"}},
    };
    for (const auto& c : cases) {
        QDir(path("d")).removeRecursively();
        writeFile("d/a.wad", "x");
        writeFile("d/B.WAD", "x");
        age("d");
        ASSERT_EQ(listed(path("d")), QStringList({"a.wad", "B.WAD"})) << c.name;
        c.change();
        const int before = reads;
        EXPECT_EQ(listed(path("d")), c.after) << c.name;
        EXPECT_EQ(reads, before + 1) << c.name;
        // Settled again, it is kept again.
        age("d");
        listed(path("d"));
        EXPECT_EQ(listed(path("d")), c.after) << c.name;
        EXPECT_EQ(reads, before + 2) << c.name;
    }
}

// A change within the same tick of the file system's clock leaves the time as it was: a
// folder changed just now is not kept.
TEST_F(KeptListingTest, AFolderChangedJustNowIsReadEachTime) {
    writeFile("d/c.wad", "x");
    listed(path("d"));
    listed(path("d"));
    EXPECT_EQ(reads, 2);
}

TEST_F(KeptListingTest, AMissingFolderListsNothingAndIsKeptNowhere) {
    EXPECT_EQ(listed(path("missing")), QStringList());
    writeFile("missing/m.wad", "x");
    EXPECT_EQ(listed(path("missing")), QStringList({"m.wad"}));
}

// The program's own listings, through a lookup that needs the folder's names: a WAD added to
// or removed from a settled folder is seen at once.
TEST_F(KeptListingTest, LookupsSeeAWadAddedOrRemoved) {
    EXPECT_EQ(wadscan::lookupFile(path("d"), "A.WAD"), QStringLiteral("a.wad"));
    EXPECT_EQ(wadscan::lookupFile(path("d"), "C.WAD"), std::nullopt);
    writeFile("d/c.wad", "x");
    age("d");
    EXPECT_EQ(wadscan::lookupFile(path("d"), "C.WAD"), QStringLiteral("c.wad"));
    QFile::remove(path("d/a.wad"));
    age("d");
    EXPECT_EQ(wadscan::lookupFile(path("d"), "A.WAD"), std::nullopt);
    EXPECT_EQ(wadscan::lookupFile(path("d"), "c.WAD"), QStringLiteral("c.wad"));
}

TEST_F(KeptListingTest, ReadAsideListsWhatTheScansRead) {
    writeFile("e/DOOM2.WAD", "x");
    QDir::setCurrent(path("e"));
    WadListing listing = wadscan::readAside({path("d")});
    EXPECT_EQ(listing.wadNames(path("d")).toStringList(), QStringList({"a.wad", "B.WAD"}));
    EXPECT_EQ(listing.wadNames(".").toStringList(), QStringList({"DOOM2.WAD"}));
}

} // namespace

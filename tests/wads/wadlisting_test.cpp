#include "support/tempdir.h"
#include "wads/listingaside.h"
#include "wads/wadlisting.h"
#include "wads/wadscan.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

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

// Turns the event loop until `aside` says it finished, at most ten seconds; false when it
// did not.
bool waitFinished(wadscan::ListingAside& aside) {
    QEventLoop loop;
    bool done = false;
    QObject::connect(&aside, &wadscan::ListingAside::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return done;
}

// The reading runs beside the event loop, which goes on turning while a folder is slow, and
// hands over every name the scans need: nothing is read again afterwards.
TEST_F(KeptListingTest, ListingAsideReadsWhatTheScansReadBesideTheEventLoop) {
    writeFile("e/DOOM2.WAD", "x");
    QDir::setCurrent(path("e"));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> reads = 0;
    wadscan::ListingAside aside;
    aside.start({path("d")}, WadListing([&reads, released](const QString& dir) {
                    released.wait();
                    ++reads;
                    return wadscan::wadNames(dir);
                }));
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(turned);
    EXPECT_TRUE(aside.running());
    EXPECT_EQ(reads, 0);

    release.set_value();
    ASSERT_TRUE(waitFinished(aside));
    EXPECT_FALSE(aside.running());
    const int read = reads;
    EXPECT_GE(read, 2);
    wadscan::ListingAside::Found found = aside.take();
    EXPECT_EQ(found.iwadItems, QStringList({"DOOM 2: Hell on Earth", "Custom..."}));
    EXPECT_EQ(found.pwads.toStringList(),
              QStringList({path("d") + "/a.wad", path("d") + "/B.WAD"}));
    WadListing& listing = found.listing;
    EXPECT_EQ(listing.wadNames(path("d")).toStringList(), QStringList({"a.wad", "B.WAD"}));
    EXPECT_EQ(listing.wadNames(".").toStringList(), QStringList({"DOOM2.WAD"}));
    EXPECT_EQ(reads, read);
}

// Gone while still reading, it waits for the reading instead of leaving it to write into
// freed memory.
TEST_F(KeptListingTest, ListingAsideGoneWhileReadingWaitsForIt) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> ended = false;
    std::thread later([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.set_value();
    });
    {
        wadscan::ListingAside aside;
        aside.start({path("d")}, WadListing([&ended, released](const QString& dir) {
                        released.wait();
                        WadNames names = wadscan::wadNames(dir);
                        ended = true;
                        return names;
                    }));
    }
    later.join();
    EXPECT_TRUE(ended);
}

} // namespace

/*
 * Checks the help shown at a first start: foundWadFolders searches the standard data folders for
 * WADs, and intro builds a text from the settings, the start-up folder, the WAD folder, a launcher
 * and the folders found. A recording launcher lets the tests make the search for the server
 * program fail and see which lookups were made.
 */
#include "app/firststart.h"
#include "settings/serversettings.h"
#include "support/recordinglauncher.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class FirstStart : public TempDirTest {};

// Only the standard folders that hold a WAD are offered.
TEST_F(FirstStart, OffersTheStandardFoldersThatHoldWads) {
    // Both variables point into the test's directory, so the result depends on the files made
    // below and not on the machine's own WADs.
    const ScopedEnv home("XDG_DATA_HOME", path("home").toUtf8());
    const ScopedEnv dirs("XDG_DATA_DIRS", (path("local") + ":" + path("usr")).toUtf8());
    makeDir("local/games/doom");
    writeFile("local/games/doom/readme.txt", "");
    writeFile("usr/games/doom/freedoom2.wad", "IWAD");
    // The upper-case ending has to match too. This folder is expected first, because the user's
    // data folder comes before those of XDG_DATA_DIRS.
    writeFile("home/games/doom/mine.WAD", "PWAD");
    EXPECT_EQ(firststart::foundWadFolders(),
              QStringList({path("home/games/doom"), path("usr/games/doom")}));
}

TEST_F(FirstStart, SaysWhatIsNeededAndWhereEachStands) {
    const struct {
        bool programFound;
        QStringList found;
        QStringList said;
    } cases[] = {
        {true,
         {"/usr/share/games/doom"},
         {"a WAD folder", "the folders below hold WADs and are offered; OK keeps them",
          "the server program: found: /start/zserv."}},
        {false,
         {},
         {"none was found on this computer. Add the folder that holds your IWAD",
          "the server program: \"zserv\" was not found. Install it, or choose the program in "
          "\"Custom ZServ executable\" on the Advanced page."}},
    };
    for (const auto& c : cases) {
        RecordingLauncher launcher;
        if (!c.programFound)
            launcher.fail = RecordingLauncher::Fail::Find;
        // The third argument, the WAD folder, is empty here; the folders that were found go in
        // separately as the last one.
        const QString text =
            firststart::intro(ServerSettings(), QStringLiteral("/start"), {}, launcher, c.found);
        for (const QString& part : c.said)
            EXPECT_TRUE(text.contains(part))
                << text.toStdString() << "\nlacks " << part.toStdString();
        // Exactly one lookup is expected whether or not it succeeds, and nothing else may be asked
        // of the launcher.
        EXPECT_EQ(launcher.calls, QStringList{"find zserv"});
    }
}

// The server's own WAD is looked for where the server looks: the WADDIR folder it is given
// with -waddir, else beside the program (here in the start-up directory); only its absence
// is said, with where to put it.
TEST_F(FirstStart, SaysWhereToPutTheServersOwnWadWhenItIsMissing) {
    makeDir("start");
    makeDir("wads");
    // In the first and fourth rows the folder is named twice in the text, and the single arg()
    // call fills both places marked %1.
    const struct {
        const char* waddir;
        const char* serverWadAt; // nullptr: nowhere
        QString said;            // empty: nothing about it
    } cases[] = {
        {"wads", nullptr,
         QStringLiteral("\"zdaemon.wad\" is not in the WAD folder \"%1\" (-waddir): the server "
                        "stops with \"Can't find 'zdaemon.wad'\". Put the zdaemon.wad that comes "
                        "with the server in \"%1\".")
             .arg(path("wads"))},
        // Beside the program does not count once -waddir names a folder.
        {"wads", "start/zdaemon.wad",
         QStringLiteral("is not in the WAD folder \"%1\"").arg(path("wads"))},
        {"wads", "wads/zdaemon.wad", {}},
        {"", nullptr,
         QStringLiteral("\"zdaemon.wad\" is not beside the server program in \"%1\": the server "
                        "cannot start without it. Put the zdaemon.wad that comes with the server "
                        "in \"%1\".")
             .arg(path("start"))},
        {"", "start/zdaemon.wad", {}},
    };
    for (const auto& c : cases) {
        // The rows share one directory, so a WAD left by an earlier row would hide the absence
        // that a later one tests. Removing a file that isn't there does no harm.
        QFile::remove(path("start/zdaemon.wad"));
        QFile::remove(path("wads/zdaemon.wad"));
        if (c.serverWadAt)
            writeFile(c.serverWadAt, "PWAD");
        RecordingLauncher launcher;
        // An empty waddir is passed as a null QString, meaning that no -waddir is given.
        const QString text =
            firststart::intro(ServerSettings(), path("start"),
                              c.waddir[0] ? path(c.waddir) : QString(), launcher, {});
        // When the WAD is in place the text must not mention it at all, not even to say that it
        // was found.
        if (c.said.isEmpty())
            EXPECT_FALSE(text.contains("zdaemon.wad")) << c.waddir << " " << text.toStdString();
        else
            EXPECT_TRUE(text.contains(c.said))
                << text.toStdString() << "\nlacks " << c.said.toStdString();
    }
}

} // namespace

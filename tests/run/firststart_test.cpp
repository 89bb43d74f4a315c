/*
 * Checks what is offered and said on a first start. foundWadFolders is run over folders made for
 * the test, which the XDG variables point at; intro is given its list of folders directly and asks
 * a recording launcher for the server program, so neither result depends on what is installed.
 */
#include "app/firststart.h"
#include "settings/serversettings.h"
#include "support/recordinglauncher.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace {

class FirstStart : public TempDirTest {};

// Only the standard folders that hold a WAD are offered.
TEST_F(FirstStart, OffersTheStandardFoldersThatHoldWads) {
    const ScopedEnv home("XDG_DATA_HOME", path("home").toUtf8());
    // The variable holds several folders separated by colons, and "games/doom" is looked for under
    // each.
    const ScopedEnv dirs("XDG_DATA_DIRS", (path("local") + ":" + path("usr")).toUtf8());
    makeDir("local/games/doom");
    writeFile("local/games/doom/readme.txt", "");
    writeFile("usr/games/doom/freedoom2.wad", "IWAD");
    // The capital suffix must be recognised too.
    writeFile("home/games/doom/mine.WAD", "PWAD");
    // The home folder comes before the shared ones. "local" is left out because it holds only a
    // text file.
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
        // Makes the search for the program fail, which selects the "was not found" wording.
        if (!c.programFound)
            launcher.fail = RecordingLauncher::Fail::Find;
        const QString text =
            firststart::intro(ServerSettings(), QStringLiteral("/start"), launcher, c.found);
        for (const QString& part : c.said)
            EXPECT_TRUE(text.contains(part))
                << text.toStdString() << "\nlacks " << part.toStdString();
        // The program is looked up once and nothing is started.
        EXPECT_EQ(launcher.calls, QStringList{"find zserv"});
    }
}

} // namespace

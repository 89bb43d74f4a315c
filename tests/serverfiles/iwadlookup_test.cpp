/*
 * Runs the IWAD lookup against real files in a temporary directory and checks which name ends up
 * in the settings. The fixture starts on a listed title with two search directories; a test then
 * creates files whose names differ by case, calls lookUpIwad and reads cbIWAD and customIwad. A
 * scripted prompter supplies the answers and records what was asked. The WadListing carries what
 * was read from one lookup to the next. Several tests need a file system where names differing
 * only by case can stand side by side.
 */
#include "fielddump.h"
#include "scriptedloadcontext.h"
#include "serverfiles/iwadlookup.h"
#include "settings/serversettings.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "wads/wadlisting.h"
#include "wads/wadscan.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace serverfiles;

namespace {

class IwadLookupTest : public TempDirTest {
  protected:
    void SetUp() override {
        // The base set-up comes first, because makeDir and path below need the temporary
        // directory.
        TempDirTest::SetUp();
        // The custom item has index 1. Starting at 0 makes it visible when a lookup switches the
        // selection to the custom file.
        s.cbIWADItems = {QStringLiteral("DOOM 2: Hell on Earth"), ServerSettings::kCustomItem};
        s.cbIWAD = 0;
        makeDir(QStringLiteral("one"));
        makeDir(QStringLiteral("two"));
        context.dirs = {path(QStringLiteral("one")), path(QStringLiteral("two"))};
    }

    ServerSettings s;
    ScriptedLoadContext context;
    ScriptedPrompter prompter;
    WadListing listing;
};

// The directory listed last is preferred among the search directories, and a match for the bare
// name in the current directory beats them both. The first result is a full path, the second stays
// a bare name.
TEST_F(IwadLookupTest, LaterDirectoryWinsAndTheNameItselfWinsOverBoth) {
    writeFile(QStringLiteral("one/doom2.wad"), "a");
    writeFile(QStringLiteral("two/DOOM2.WAD"), "b");
    lookUpIwad(QStringLiteral("doom2.wad"), s, context, prompter, listing);
    EXPECT_EQ(s.cbIWAD, 1);
    EXPECT_EQ(s.customIwad, path(QStringLiteral("two/DOOM2.WAD")));

    writeFile(QStringLiteral("Doom2.Wad"), "c");
    // A new action, a new listing: the one above read the current directory already.
    WadListing later;
    lookUpIwad(QStringLiteral("doom2.wad"), s, context, prompter, later);
    EXPECT_EQ(s.customIwad, QStringLiteral("Doom2.Wad"));
    // This covers both lookups: a file that is found raises no question and no sound.
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(prompter.beeps.isEmpty());
}

// In code order "DOOM2.WAD" sorts before "Doom2.wad", since 'O' is less than 'o', so a lookup that
// took the first match ignoring case would fail here. The second pair checks the same inside a
// search directory.
TEST_F(IwadLookupTest, TheNameAsWrittenWinsOverOneEqualIgnoringCase) {
    writeFile(QStringLiteral("DOOM2.WAD"), "a");
    writeFile(QStringLiteral("Doom2.wad"), "b");
    lookUpIwad(QStringLiteral("Doom2.wad"), s, context, prompter, listing);
    EXPECT_EQ(s.customIwad, QStringLiteral("Doom2.wad"));
    writeFile(QStringLiteral("two/TNT.WAD"), "c");
    writeFile(QStringLiteral("two/tnt.wad"), "d");
    lookUpIwad(QStringLiteral("tnt.wad"), s, context, prompter, listing);
    EXPECT_EQ(s.customIwad, path(QStringLiteral("two/tnt.wad")));
}

// The case differs in the folder as well as in the file name, and both parts must come back in
// their spelling on disk.
TEST_F(IwadLookupTest, FoundFileIsNamedAsOnDisk) {
    writeFile(QStringLiteral("one/Sub Dir/tnt.wad"), "a");
    lookUpIwad(path(QStringLiteral("one/sub dir/TNT.wad")), s, context, prompter, listing);
    EXPECT_EQ(s.customIwad, path(QStringLiteral("one/Sub Dir/tnt.wad")));
    EXPECT_EQ(s.cbIWAD, 1);
}

TEST_F(IwadLookupTest, FoldersDoNotCount) {
    makeDir(QStringLiteral("two/doom2.wad"));
    // The folder matches the name exactly but is passed over, so the lookup asks. Answering No
    // stores the name in upper case, which tells this outcome from the untouched "doom2.wad".
    prompter.queueButton(Prompter::Button::No);
    lookUpIwad(QStringLiteral("doom2.wad"), s, context, prompter, listing);
    EXPECT_EQ(s.customIwad, QStringLiteral("DOOM2.WAD"));
}

TEST_F(IwadLookupTest, NotFoundAsks) {
    struct Case {
        Prompter::Button answer;
        int cbIWAD;
        QString customIwad;
        QStringList calls;
    };
    // Yes opens the directory set-up and leaves the selection alone. No takes the missing name
    // anyway, in upper case, as the custom file. Cancel changes nothing.
    const Case cases[] = {
        {Prompter::Button::Yes, 0, "doom2.wad", {"openDirSetup"}},
        {Prompter::Button::No, 1, "MY-IWAD_2.WAD", {}},
        {Prompter::Button::Cancel, 0, "doom2.wad", {}},
    };
    for (const Case& c : cases) {
        // Each answer starts from a copy of the settings and new helpers, so that calls and
        // messages of one case do not count in the next.
        ServerSettings before = s;
        ScriptedPrompter asked;
        ScriptedLoadContext dirs;
        asked.queueButton(c.answer);
        WadListing fresh;
        lookUpIwad(QStringLiteral("my-iwad_2.wad"), before, dirs, asked, fresh);
        // The lines below index the first message, so the test has to stop here when there is
        // none.
        ASSERT_EQ(asked.messages.size(), 1);
        EXPECT_EQ(asked.messages[0].kind, Prompter::Kind::Warning);
        EXPECT_EQ(asked.messages[0].text,
                  QStringLiteral("File \"MY-IWAD_2.WAD\" not found! Do you want to enter a new "
                                 "WAD directory?"));
        EXPECT_EQ(asked.beeps, QList<Prompter::Sound>{Prompter::Sound::Warning});
        EXPECT_EQ(before.cbIWAD, c.cbIWAD);
        EXPECT_EQ(before.customIwad, c.customIwad);
        EXPECT_EQ(dirs.calls, c.calls);
    }
}

// An absolute name is the file itself: it is not joined onto each WAD folder, where the
// lookup read every folder's entries and could take a file under it of the same tail.
TEST_F(IwadLookupTest, AnAbsoluteNameIsLookedUpAsItselfOnly) {
    makeDir(QStringLiteral("elsewhere"));
    writeFile(QStringLiteral("elsewhere/Mine.wad"), "a");
    lookUpIwad(path(QStringLiteral("elsewhere/mine.wad")), s, context, prompter, listing);
    EXPECT_EQ(s.customIwad, path(QStringLiteral("elsewhere/Mine.wad")));
    EXPECT_TRUE(prompter.messages.isEmpty());

    const QString gone = path(QStringLiteral("gone/mine.wad"));
    // The absolute path is nested whole under "one": for /tmp/x/gone/mine.wad the decoy is
    // one/tmp/x/gone/mine.wad. A lookup that joined the name onto the search directory would find
    // it.
    makeDir(QStringLiteral("one") + QFileInfo(gone).absolutePath());
    writeFile(QStringLiteral("one") + gone, "b");
    prompter.queueButton(Prompter::Button::No);
    lookUpIwad(gone, s, context, prompter, listing);
    ASSERT_EQ(prompter.messages.size(), 1);
    // The question and the upper-case path together show that the decoy was not taken.
    EXPECT_EQ(s.customIwad, wadscan::asciiUpper(gone));
}

TEST(FindFileIgnoringCase, PrefersTheExactName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.wad", "A.WAD"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(findFileIgnoringCase(dir.filePath("A.WAD")), dir.filePath("A.WAD"));
    EXPECT_EQ(findFileIgnoringCase(dir.filePath("a.wad")), dir.filePath("a.wad"));
    // Neither is exact: the first in case-insensitive order, ties in code order.
    EXPECT_EQ(findFileIgnoringCase(dir.filePath("A.wad")), dir.filePath("A.WAD"));
    // No match and an empty name both give an empty text, not an error.
    EXPECT_EQ(findFileIgnoringCase(dir.filePath("b.wad")), QString());
    EXPECT_EQ(findFileIgnoringCase(QString()), QString());
}

// Each pair is arranged so that the wrong kind sorts first. The folder "Doom2.wad" comes before
// the file "doom2.WAD", and the file "one/SUB" before the folder "one/Sub". The last part of a
// path must therefore be matched against files and the parts before it against folders.
TEST_F(IwadLookupTest, AFolderOfTheSameNameIsPassedOverForTheFile) {
    makeDir(QStringLiteral("Doom2.wad"));
    writeFile(QStringLiteral("doom2.WAD"), "a");
    makeDir(QStringLiteral("one/Sub"));
    writeFile(QStringLiteral("one/SUB"), "");
    writeFile(QStringLiteral("one/Sub/tnt.wad"), "b");
    EXPECT_EQ(findFileIgnoringCase(QStringLiteral("doom2.wad")), QStringLiteral("doom2.WAD"));
    EXPECT_EQ(findFileIgnoringCase(QStringLiteral("ONE/sub/TNT.WAD")),
              QStringLiteral("one/Sub/tnt.wad"));
}

} // namespace

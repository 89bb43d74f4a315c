/*
 * Checks how the IWAD chosen in the settings becomes a file name, where the dialog for a custom
 * one opens and what the window shows for it. choosing() builds settings with two titles and the
 * custom item, so its index picks the case. The folder tests use a fixture that points the home
 * and data folders into the temporary directory. cbIWADChange() asks through the scripted prompter
 * and leaves the answer in customIwad, which the tests read back.
 */
#include "settings/serversettings.h"
#include "support/scopedenv.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "wads/iwads.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Index 2 is the custom item and -1 no choice. The spelling of the Hexen title matters: it must
// equal the title in the table, and with "Beyond" the lookup falls back to doom2.wad, as a test
// below shows.
ServerSettings choosing(int index) {
    ServerSettings settings;
    settings.cbIWADItems = {"DOOM 2: Hell on Earth", "Hexen: Beyound Heretic", "Custom..."};
    settings.cbIWAD = index;
    return settings;
}

TEST(Iwads, ChoiceTextIsTheChosenItemElseEmpty) {
    ServerSettings s;
    EXPECT_EQ(iwads::choiceText(s), QString());
    s.cbIWADItems = {QStringLiteral("The Ultimate DOOM"), ServerSettings::kCustomItem};
    s.cbIWAD = 0;
    EXPECT_EQ(iwads::choiceText(s), QStringLiteral("The Ultimate DOOM"));
    // There are two items, so 2 is one past the last and must give an empty text.
    s.cbIWAD = 2;
    EXPECT_EQ(iwads::choiceText(s), QString());
}

TEST(Iwads, TitlesGiveTheirFileElseTheCustomOne) {
    // Each row of the table becomes item 0 in turn, so a title added to the table is checked
    // without a change here.
    for (const KnownIwad& row : iwads::table()) {
        ServerSettings settings;
        settings.cbIWADItems = {QString::fromLatin1(row.title), "Custom..."};
        settings.cbIWAD = 0;
        EXPECT_EQ(iwads::selectedFile(settings), QLatin1String(row.fileName)) << row.title;
    }
    EXPECT_EQ(iwads::selectedFile(choosing(1)), QStringLiteral("hexen.wad"));
    ServerSettings custom = choosing(2);
    custom.customIwad = "/i/My.wad";
    EXPECT_EQ(iwads::selectedFile(custom), QStringLiteral("/i/My.wad"));
    // No choice and a title missing from the table both fall back to doom2.wad.
    ServerSettings none = choosing(-1);
    EXPECT_EQ(iwads::selectedFile(none), QStringLiteral("doom2.wad"));
    ServerSettings misspelt;
    misspelt.cbIWADItems = {"Hexen: Beyond Heretic"};
    misspelt.cbIWAD = 0;
    EXPECT_EQ(iwads::selectedFile(misspelt), QStringLiteral("doom2.wad"));
}

// The user's folders, the standard game data folders and a home folder, made in a fresh
// directory; only "waddir", "wads", "data/games/doom" and "home" exist.
class IwadFolders : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* dir : {"waddir", "wads", "data/games/doom", "home"})
            makeDir(QLatin1String(dir));
        m_home.emplace("HOME", path("home").toUtf8());
        // This folder is not made, so the search has to go on to XDG_DATA_DIRS, where games/doom
        // exists.
        m_dataHome.emplace("XDG_DATA_HOME", path("nodata").toUtf8());
        m_dataDirs.emplace("XDG_DATA_DIRS", path("data").toUtf8());
    }
    void TearDown() override {
        // Undone in the reverse order of setting, and before the base class restores its own
        // state.
        m_dataDirs.reset();
        m_dataHome.reset();
        m_home.reset();
        TempDirTest::TearDown();
    }

  private:
    // Optional, so that SetUp() decides when each variable is set and TearDown() when it is put
    // back.
    std::optional<ScopedEnv> m_home, m_dataHome, m_dataDirs;
};

TEST_F(IwadFolders, TheDialogOpensOnTheFirstFolderThatExists) {
    // The order is WADDIR, the listed directories, then the data folders. The second row passes
    // over the missing "gone" and "gone2" to reach "wads".
    const struct {
        const char* waddir;
        QStringList dirs;
        const char* expected;
    } cases[] = {{"waddir", {"wads"}, "waddir"},
                 {"gone", {"gone2", "wads"}, "wads"},
                 {"", {"gone"}, "data/games/doom"},
                 {"", {}, "data/games/doom"}};
    for (const auto& c : cases) {
        QStringList dirs;
        for (const QString& dir : c.dirs)
            dirs << path(dir);
        // An empty WADDIR stays empty and does not go through path(), which would turn it into a
        // folder name.
        const QString waddir = *c.waddir ? path(QLatin1String(c.waddir)) : QString();
        EXPECT_EQ(iwads::dialogFolder(waddir, dirs), path(QLatin1String(c.expected))) << c.expected;
    }
    // With the data folder gone as well, the home folder is the last resort.
    QDir(path("data/games/doom")).removeRecursively();
    EXPECT_EQ(iwads::dialogFolder(path("gone"), {}), path("home"));
}

// The window names the file the server gets, not "Custom...", while the custom item is chosen.
TEST(Iwads, TheChosenCustomItemShowsItsFileName) {
    ServerSettings settings = choosing(2);
    settings.customIwad = QStringLiteral("/srv/iwads/freedoom2.wad");
    EXPECT_EQ(iwads::shownItems(settings),
              QStringList({"DOOM 2: Hell on Earth", "Hexen: Beyound Heretic", "freedoom2.wad"}));
    // customIwad is still set, but with a title chosen the custom item keeps its own text.
    settings.cbIWAD = 1;
    EXPECT_EQ(iwads::shownItems(settings), settings.cbIWADItems);
}

TEST_F(IwadFolders, CustomOpensTheDialogAndKeepsTheChoice) {
    ScriptedPrompter prompter;
    ServerSettings settings = choosing(2);
    prompter.queueFile(QStringLiteral("/iwads/freedoom2.wad"));
    iwads::cbIWADChange(settings, prompter, path("waddir"), {});
    EXPECT_EQ(settings.customIwad, QStringLiteral("/iwads/freedoom2.wad"));
    ASSERT_EQ(prompter.fileDialogs.size(), 1);
    EXPECT_EQ(prompter.fileDialogs[0].title, QStringLiteral("Choose the custom IWAD"));
    EXPECT_EQ(prompter.fileDialogs[0].filter,
              QStringLiteral("War Allocation Daemon files (*.wad)|*.wad|All files (*.*)|*.*"));
    EXPECT_EQ(prompter.fileDialogs[0].directory, path("waddir"));
    EXPECT_EQ(prompter.fileDialogs[0].fileName, QStringLiteral("doom2.wad"));

    // A cancelled dialog starts from the last file and changes neither that file nor the choice.
    prompter.queueFile(std::nullopt);
    iwads::cbIWADChange(settings, prompter, {}, {});
    EXPECT_EQ(prompter.fileDialogs[1].fileName, QStringLiteral("/iwads/freedoom2.wad"));
    EXPECT_EQ(settings.customIwad, QStringLiteral("/iwads/freedoom2.wad"));
    EXPECT_EQ(settings.cbIWAD, 2);
}

// A file whose name the server's command line cannot carry is named and not taken.
TEST_F(IwadFolders, ACustomIwadTheServerCannotBeGivenIsRefused) {
    ScriptedPrompter prompter;
    ServerSettings settings = choosing(2);
    settings.customIwad = QStringLiteral("/iwads/kept.wad");
    // The quote inside the name would end the quoted word early and leave +echo and X as words of
    // their own.
    prompter.queueFile(QStringLiteral("/iwads/doom2.wad\" +echo X \"x.wad"));
    iwads::cbIWADChange(settings, prompter, path("waddir"), {});
    EXPECT_EQ(settings.customIwad, QStringLiteral("/iwads/kept.wad"));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Warning);
    EXPECT_EQ(prompter.messages[0].text,
              QStringLiteral("The IWAD \"/iwads/doom2.wad\" +echo X \"x.wad\" cannot be given to "
                             "the server: its name holds a double quote, which the server's "
                             "command line cannot carry."));
}

TEST(Iwads, PickingATitleOpensNothing) {
    ScriptedPrompter prompter;
    ServerSettings settings = choosing(1);
    iwads::cbIWADChange(settings, prompter, {}, {});
    EXPECT_TRUE(prompter.fileDialogs.isEmpty());
    EXPECT_EQ(settings.customIwad, QStringLiteral("doom2.wad"));
}

} // namespace

#include "settings/serversettings.h"
#include "support/scriptedprompter.h"
#include "wads/iwads.h"

#include <gtest/gtest.h>

namespace {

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
    s.cbIWAD = 2;
    EXPECT_EQ(iwads::choiceText(s), QString());
}

TEST(Iwads, TitlesGiveTheirFileElseTheCustomOne) {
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
    ServerSettings none = choosing(-1);
    EXPECT_EQ(iwads::selectedFile(none), QStringLiteral("doom2.wad"));
    ServerSettings misspelt;
    misspelt.cbIWADItems = {"Hexen: Beyond Heretic"};
    misspelt.cbIWAD = 0;
    EXPECT_EQ(iwads::selectedFile(misspelt), QStringLiteral("doom2.wad"));
}

TEST(Iwads, CustomOpensTheDialogAndKeepsTheChoice) {
    ScriptedPrompter prompter;
    ServerSettings settings = choosing(2);
    prompter.queueFile(QStringLiteral("/iwads/freedoom2.wad"));
    iwads::cbIWADChange(settings, prompter, QStringLiteral("/waddir"));
    EXPECT_EQ(settings.customIwad, QStringLiteral("/iwads/freedoom2.wad"));
    ASSERT_EQ(prompter.fileDialogs.size(), 1);
    EXPECT_EQ(prompter.fileDialogs[0].title, QStringLiteral("Choose the custom IWAD"));
    EXPECT_EQ(prompter.fileDialogs[0].filter,
              QStringLiteral("War Allocation Daemon files (*.wad)|*.wad|All files (*.*)|*.*"));
    EXPECT_EQ(prompter.fileDialogs[0].directory, QStringLiteral("/waddir"));
    EXPECT_EQ(prompter.fileDialogs[0].fileName, QStringLiteral("doom2.wad"));

    prompter.queueFile(std::nullopt);
    iwads::cbIWADChange(settings, prompter, {});
    EXPECT_EQ(prompter.fileDialogs[1].fileName, QStringLiteral("/iwads/freedoom2.wad"));
    EXPECT_EQ(settings.customIwad, QStringLiteral("/iwads/freedoom2.wad"));
    EXPECT_EQ(settings.cbIWAD, 2);
}

TEST(Iwads, PickingATitleOpensNothing) {
    ScriptedPrompter prompter;
    ServerSettings settings = choosing(1);
    iwads::cbIWADChange(settings, prompter, {});
    EXPECT_TRUE(prompter.fileDialogs.isEmpty());
    EXPECT_EQ(settings.customIwad, QStringLiteral("doom2.wad"));
}

} // namespace

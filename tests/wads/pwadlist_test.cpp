/*
 * Checks the edits of the PWAD list kept in the settings: adding typed or chosen files, removing,
 * moving, marking as optional and clearing. The editing functions change lbPwads in place and
 * return the row to select next, -1 for none, so most tests check the list and the row together.
 * Typed names are looked up on disk, for which the fixture makes files in the current directory
 * and in two search directories; the remaining tests need only settings.
 */
#include "settings/serversettings.h"
#include "support/tempdir.h"
#include "wads/pwadlist.h"

namespace {

class PwadListTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The same name in two directories but in different case, so the spelling in the list
        // tells which directory was used.
        writeFile("a/Shared.WAD", "x");
        writeFile("b/shared.wad", "x");
        writeFile("b/only.wad", "x");
        writeFile("Local.wad", "x");
        writeFile("sub/Rel.wad", "x");
        // A folder named like a WAD, which must not be taken for a file.
        makeDir("a/folder.wad");
        dirs = {path("a"), path("b")};
    }

    int addTyped(const QString& text, int selected = -1) {
        // add() takes the typed name from the settings, as the panel's box leaves it there.
        settings.cbPWADSText = text;
        return pwadlist::add(settings, dirs, selected);
    }

    ServerSettings settings;
    QStringList dirs;
};

TEST_F(PwadListTest, AddsWhatIsFoundAsSpelledOnDisk) {
    // Case is ignored in folder names too: SUB/rel.wad becomes sub/Rel.wad, still relative. A name
    // typed with its full path keeps the path and gets the file's own spelling.
    const struct {
        QString typed;
        QStringList list;
    } cases[] = {
        {"shared.wad", {"Shared.WAD"}}, // the first directory holding it, bare name
        {"ONLY.WAD", {"only.wad"}},
        {"local.wad", {"Local.wad"}}, // the current directory first
        {"SUB/rel.wad", {"sub/Rel.wad"}},
        {path("b/Only.wad"), {path("b/only.wad")}},
        {"nowhere.wad", {}},
        {"folder.wad", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        settings.lbPwads.clear();
        EXPECT_EQ(addTyped(c.typed, -1), -1);
        EXPECT_EQ(settings.lbPwads, c.list);
        // The typed text is used up even when nothing was found, as in the nowhere.wad row.
        EXPECT_EQ(settings.cbPWADSText, QString());
    }
}

TEST_F(PwadListTest, AddingTwiceGivesTwoEntriesAndKeepsTheSelection) {
    settings.lbPwads = {"x.wad"};
    EXPECT_EQ(addTyped("only.wad", 0), 0);
    EXPECT_EQ(addTyped("only.wad", 0), 0);
    EXPECT_EQ(settings.lbPwads, QStringList({"x.wad", "only.wad", "only.wad"}));
}

TEST_F(PwadListTest, AddsChosenFilesInOrder) {
    settings.lbPwads = {"x.wad"};
    // Chosen paths go in as given, neither sorted nor looked up: the test makes no /p folder.
    EXPECT_EQ(pwadlist::addFiles(settings, {"/p/b.wad", "/p/a.wad"}, 0), 0);
    EXPECT_EQ(settings.lbPwads, QStringList({"x.wad", "/p/b.wad", "/p/a.wad"}));
}

// A file whose name the server's command line cannot carry is refused, typed or chosen.
TEST_F(PwadListTest, ANameTheServerCannotBeGivenIsRefused) {
    // The file exists, so the name is refused for its tabs and not because nothing was found.
    writeFile("b/a\t+echo\tX.wad", "x");
    QStringList refused;
    settings.cbPWADSText = "a\t+echo\tX.wad";
    EXPECT_EQ(pwadlist::add(settings, dirs, -1, &refused), -1);
    EXPECT_EQ(settings.lbPwads, QStringList());
    EXPECT_EQ(refused, QStringList({"a\t+echo\tX.wad"}));

    refused.clear();
    // A good name stands between two bad ones: spaces and +echo may stand inside a quoted word, so
    // it is added, and the others are reported in their order.
    EXPECT_EQ(pwadlist::addFiles(settings, {"/p/q\"a.wad", "/p/x +echo X y.wad", "/p/e\x1b.wad"},
                                 -1, &refused),
              -1);
    EXPECT_EQ(settings.lbPwads, QStringList({"/p/x +echo X y.wad"}));
    EXPECT_EQ(refused, QStringList({"/p/q\"a.wad", "/p/e\x1b.wad"}));
}

TEST(PwadList, RemovesTheSelectedEntry) {
    ServerSettings settings;
    settings.lbPwads = {"a", "b", "c"};
    EXPECT_EQ(pwadlist::remove(settings, -1), -1);
    // Row 3 is one past the last and, like -1, changes nothing.
    EXPECT_EQ(pwadlist::remove(settings, 3), -1);
    EXPECT_EQ(settings.lbPwads, QStringList({"a", "b", "c"}));
    // A removal that succeeds also returns -1: no row stays selected.
    EXPECT_EQ(pwadlist::remove(settings, 1), -1);
    EXPECT_EQ(settings.lbPwads, QStringList({"a", "c"}));
}

TEST(PwadList, MovesAtEveryPosition) {
    // The selection follows the moved entry: row 1 moved up turns 0, 1, 2 into 1, 0, 2 and returns
    // 0. At the end of the list, or with -1, both list and row stay as they are.
    const struct {
        int size;
        int selected;
        bool up;
        QStringList list;
        int after;
    } cases[] = {
        {3, 0, true, {"0", "1", "2"}, 0},
        {3, 1, true, {"1", "0", "2"}, 0},
        {3, 2, true, {"0", "2", "1"}, 1},
        {3, -1, true, {"0", "1", "2"}, -1},
        {3, 0, false, {"1", "0", "2"}, 1},
        {3, 1, false, {"0", "2", "1"}, 2},
        {3, 2, false, {"0", "1", "2"}, 2},
        {3, -1, false, {"0", "1", "2"}, -1},
        {1, 0, true, {"0"}, 0},
        {1, 0, false, {"0"}, 0},
        {2, 0, false, {"1", "0"}, 1},
        {2, 1, true, {"1", "0"}, 0},
    };
    for (const auto& c : cases) {
        ServerSettings settings;
        for (int i = 0; i < c.size; ++i)
            settings.lbPwads.append(QString::number(i));
        const int after =
            c.up ? pwadlist::up(settings, c.selected) : pwadlist::down(settings, c.selected);
        EXPECT_EQ(settings.lbPwads, c.list) << c.size << " " << c.selected << " " << c.up;
        EXPECT_EQ(after, c.after) << c.size << " " << c.selected << " " << c.up;
    }
}

TEST(PwadList, OptionalToggles) {
    // Only a full pair of brackets is taken off, so "[a.wad" gains a pair and becomes "[[a.wad]".
    // A lone "[" does not count as its own closing bracket, "[]" leaves an empty entry, and an
    // empty entry stays empty.
    const struct {
        QString entry;
        QString toggled;
    } cases[] = {
        {"a.wad", "[a.wad]"},   {"[a.wad]", "a.wad"}, {"[a.wad", "[[a.wad]"},
        {"a.wad]", "[a.wad]]"}, {"[]", ""},           {"", ""},
        {"[", "[[]"},
    };
    for (const auto& c : cases) {
        ServerSettings settings;
        settings.lbPwads = {"first", c.entry};
        EXPECT_EQ(pwadlist::toggleOptional(settings, 1), 1);
        EXPECT_EQ(settings.lbPwads, QStringList({"first", c.toggled})) << c.entry.toStdString();
    }
    ServerSettings settings;
    settings.lbPwads = {"a"};
    EXPECT_EQ(pwadlist::toggleOptional(settings, -1), -1);
    EXPECT_EQ(settings.lbPwads, QStringList({"a"}));
}

TEST(PwadList, TellsOptionalEntries) {
    EXPECT_TRUE(pwadlist::isOptional("[a.wad]"));
    EXPECT_FALSE(pwadlist::isOptional("[a.wad"));
    EXPECT_FALSE(pwadlist::isOptional("["));
    EXPECT_EQ(pwadlist::wadOf("[/p/a.wad]"), QStringLiteral("/p/a.wad"));
    // One bracket is part of the name and is kept.
    EXPECT_EQ(pwadlist::wadOf("a.wad]"), QStringLiteral("a.wad]"));
}

TEST(PwadList, ClearEmptiesTheListAndTheTypedName) {
    ServerSettings settings;
    settings.lbPwads = {"a", "b"};
    settings.cbPWADSText = "typed";
    EXPECT_EQ(pwadlist::clear(settings), -1);
    EXPECT_TRUE(settings.lbPwads.isEmpty());
    EXPECT_TRUE(settings.cbPWADSText.isEmpty());
}

} // namespace

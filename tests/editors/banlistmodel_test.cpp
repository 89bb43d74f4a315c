#include "editors/banlistmodel.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

namespace {

class BanListModelTest : public TempDirTest {
  protected:
    void set(int row, int column, const QString& text) {
        ASSERT_TRUE(model.setData(model.index(row, column), text));
    }

    BanListFile file;
    BanListModel model;
    ScriptedPrompter prompter;
};

TEST_F(BanListModelTest, SaveDropsOnlyTheRowsAddedAndNeverTyped) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n#\r\n");
    model.load(file, prompter);
    model.insertRows(0, 2);
    model.insertRows(4, 2);
    set(1, 1, "typed");
    set(4, 0, "4.4.4.4");
    set(4, 0, ""); // typed into and emptied again: the user made it, so it stays

    model.save(file);
    EXPECT_EQ(model.rows(), (QList<BanRow>{{"", "typed"}, {"1.1.1.1", "a"}, {"", ""}, {"", ""}}));
    EXPECT_EQ(readFile("zd_bans.txt"), "#typed\r\n1.1.1.1#a\r\n#\r\n#\r\n");
}

// The window puts the cursor on the row at fault, so its number must count the rows shown
// after the untyped ones are gone.
TEST_F(BanListModelTest, ARefusedRowIsNumberedAmongTheRowsKept) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n");
    model.load(file, prompter);
    model.insertRows(0, 3);
    set(2, 0, "bad#mask");
    try {
        model.save(file);
        FAIL() << "saved a row that does not read back";
    } catch (const BanRowError& error) {
        EXPECT_EQ(error.row(), 0);
        EXPECT_EQ(model.index(int(error.row()), 0).data().toString(), "bad#mask");
    }
    EXPECT_EQ(readFile("zd_bans.txt"), "1.1.1.1#a\r\n");
}

TEST_F(BanListModelTest, LoadingReplacesTheRowsAndAMissingFileIsCreatedAfterAWarning) {
    model.insertRows(0, 1);
    set(0, 0, "old");
    model.load(file, prompter);
    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Warning);
    EXPECT_EQ(prompter.beeps, QList<Prompter::Sound>{Prompter::Sound::Warning});
    EXPECT_TRUE(readFile("zd_bans.txt").startsWith(";\r\n"));

    writeFile("zd_bans.txt", "2.2.2.2#b\r\n");
    model.load(file, prompter);
    model.load(file, prompter);
    EXPECT_EQ(model.rows(), (QList<BanRow>{{"2.2.2.2", "b"}}));
    EXPECT_EQ(prompter.messages.size(), 1);
}

} // namespace

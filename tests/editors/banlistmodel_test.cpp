#include "editors/banlistmodel.h"
#include "support/tempdir.h"

namespace {

class BanListModelTest : public TempDirTest {
  protected:
    // setData() returns false when it refuses, and the ASSERT turns that into a failure at once.
    void set(int row, int column, const QString& text) {
        ASSERT_TRUE(model.setData(model.index(row, column), text));
    }

    BanListFile file;
    BanListModel model;
};

TEST_F(BanListModelTest, SaveDropsOnlyTheRowsAddedAndNeverTyped) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n#\r\n");
    model.load(file);
    model.insertRows(0, 2);
    model.insertRows(4, 2);
    set(1, 0, "3.3.3.3");
    set(1, 1, "typed");
    set(4, 0, "4.4.4.4");
    set(4, 0, ""); // typed into and emptied again: the user made it, so it stays
    set(5, 0, ""); // an editor opened and closed on it hands back its empty text

    model.save(file);
    EXPECT_EQ(model.rows(),
              (QList<BanRow>{{"3.3.3.3", "typed"}, {"1.1.1.1", "a"}, {"", ""}, {"", ""}}));
    EXPECT_EQ(readFile("zd_bans.txt"), "3.3.3.3#typed\r\n1.1.1.1#a\r\n#\r\n#\r\n");
}

// What the server would log as "Bad IP address" and skip; the row is numbered among the kept.
TEST_F(BanListModelTest, AMaskTheServerSkipsIsRefusedAndNothingIsWritten) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n#no mask\r\n");
    model.load(file);
    model.insertRows(0, 1);
    try {
        model.save(file);
        FAIL() << "saved a row without a mask";
    } catch (const BanRowError& error) {
        EXPECT_EQ(error.row(), 1);
        EXPECT_TRUE(error.message().contains("row 2 has the IP mask \"\", which the server "
                                             "rejects"))
            << error.what();
    }
    EXPECT_EQ(readFile("zd_bans.txt"), "1.1.1.1#a\r\n#no mask\r\n");
}

// The window puts the cursor on the row at fault, so its number must count the rows shown
// after the untyped ones are gone.
TEST_F(BanListModelTest, ARefusedRowIsNumberedAmongTheRowsKept) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n");
    model.load(file);
    model.insertRows(0, 3);
    set(2, 0, "bad#mask");
    try {
        // Rows 0 and 1 were not typed into and go first, so the bad row moves from index 2 to 0.
        // They leave the model even though the save then fails.
        model.save(file);
        FAIL() << "saved a row that does not read back";
    } catch (const BanRowError& error) {
        EXPECT_EQ(error.row(), 0);
        EXPECT_EQ(model.index(int(error.row()), 0).data().toString(), "bad#mask");
    }
    EXPECT_EQ(readFile("zd_bans.txt"), "1.1.1.1#a\r\n");
}

TEST_F(BanListModelTest, LoadingReplacesTheRowsAndCreatesAMissingFile) {
    // Gives the model a row of its own, which the load must throw away.
    model.insertRows(0, 1);
    set(0, 0, "old");
    // The result tells whether the file had to be created: true here, false below, where it
    // exists.
    EXPECT_TRUE(model.load(file));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(readFile("zd_bans.txt").startsWith(";\r\n"));

    writeFile("zd_bans.txt", "2.2.2.2#b\r\n");
    EXPECT_FALSE(model.load(file));
    // Loading the same file again must not double its row.
    EXPECT_FALSE(model.load(file));
    EXPECT_EQ(model.rows(), (QList<BanRow>{{"2.2.2.2", "b"}}));
}

// The server rewrites the file when an admin bans or unbans someone while the editor is open.
TEST_F(BanListModelTest, WhatTheServerChangedSinceTheLoadIsMergedIntoTheSave) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n2.2.2.2#b\r\n3.3.3.3#c\r\n");
    model.load(file);
    set(0, 1, "edited");
    model.removeRows(1, 1); // the user's deletion of 2.2.2.2 stands
    model.insertRows(2, 1);
    set(2, 0, "4.4.4.4");
    writeFile("zd_bans.txt", ";by the server\r\n1.1.1.1#a\r\n2.2.2.2#b\r\n5.5.5.5#new\r\n");

    const BanMerge merge = model.save(file);
    EXPECT_EQ(merge.added, (QList<BanRow>{{"5.5.5.5", "new"}}));
    EXPECT_EQ(merge.removed, (QList<BanRow>{{"3.3.3.3", "c"}}));
    const QList<BanRow> written{{"1.1.1.1", "edited"}, {"4.4.4.4", ""}, {"5.5.5.5", "new"}};
    // The model takes over the merged rows as well, so the grid shows what the file holds.
    EXPECT_EQ(model.rows(), written);
    EXPECT_EQ(readFile("zd_bans.txt"),
              ";by the server\r\n1.1.1.1#edited\r\n4.4.4.4#\r\n5.5.5.5#new\r\n");

    // What was saved is what the file holds now: a second save finds nothing new there.
    const BanMerge again = model.save(file);
    EXPECT_FALSE(again.changedOnDisk());
    EXPECT_EQ(model.rows(), written);
    EXPECT_EQ(readFile("zd_bans.txt"),
              ";by the server\r\n1.1.1.1#edited\r\n4.4.4.4#\r\n5.5.5.5#new\r\n");
}

// read is the file at loading, onDisk the file at saving and edited the grid; rows is what gets
// written, added and removed what gets reported. Copies are counted: with one a read and two on
// disk, one a is new, and it is kept even though the user deleted the first. If the user has
// edited a ban that the disk lost, the edited row stays and nothing is reported.
TEST(BanMerge, TheUsersChangesStandAndTheFilesAreAdded) {
    const BanRow a{"1.1.1.1", "a"}, b{"2.2.2.2", "b"}, c{"3.3.3.3", "c"}, x{"9.9.9.9", "x"};
    const struct {
        const char* what;
        QList<BanRow> read, onDisk, edited;
        QList<BanRow> rows, added, removed;
    } cases[] = {
        {"nothing changed on disk", {a, b}, {a, b}, {b, x}, {b, x}, {}, {}},
        {"a ban added on disk", {a}, {a, c}, {a, x}, {a, x, c}, {c}, {}},
        {"deleted by both", {a, b}, {a}, {a}, {a}, {}, {}},
        {"deleted on disk, kept by the user", {a, b}, {a}, {a, b}, {a}, {}, {b}},
        {"deleted on disk, edited by the user", {a, b}, {a}, {a, x}, {a, x}, {}, {}},
        {"a second copy added on disk", {a}, {a, a}, {}, {a}, {a}, {}},
        {"one of two copies deleted on disk", {a, a}, {a}, {a, a}, {a}, {}, {a}},
        {"the file emptied by the user", {a, b}, {a, b, c}, {}, {c}, {c}, {}},
    };
    for (const auto& t : cases) {
        const BanMerge merge = mergeBans(t.read, t.onDisk, t.edited);
        EXPECT_EQ(merge.rows, t.rows) << t.what;
        EXPECT_EQ(merge.added, t.added) << t.what;
        EXPECT_EQ(merge.removed, t.removed) << t.what;
    }
}

} // namespace

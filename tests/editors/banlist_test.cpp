#include "editors/banlistwindow.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// What a newly created ban file must hold, to the byte, including the CRLF line ends. Tests also
// put it before their own rows to see that Save keeps it.
const QByteArray kHeaderBytes = ";\r\n"
                                ";--------------------------\r\n"
                                "; ZDAEMON BAN FILE\r\n"
                                ";--------------------------\r\n"
                                ";\r\n"
                                ";\r\n";

} // namespace

// Builds the window without showing it, so that a test can first write the ban file that the
// showing reads. The helpers reach the cells through the grid's model, where row and column count
// from 0: column 0 is the IP mask, column 1 the reason.
class BanlistWindowTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        window = std::make_unique<TfrmBanlist>(prompter);
        grid = window->findChild<QTableView*>("veBans");
        ASSERT_NE(grid, nullptr);
    }

    // Shows the window and runs what its showing queued.
    void showWindow() {
        window->show();
        QCoreApplication::sendPostedEvents();
    }
    // Focus and shortcuts need the window to be the active one.
    void showActiveWindow() {
        showWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QPushButton* button(const char* name) const {
        return window->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Sets the text in the model without opening an editor, so it needs neither focus nor an
    // active window. It can also store masks that Save will refuse.
    void setCell(int row, int column, const char* text) {
        grid->model()->setData(grid->model()->index(row, column), QString::fromUtf8(text));
    }
    QStringList column(int index) const {
        QStringList texts;
        for (int i = 0; i < rowCount(); ++i)
            texts << grid->model()->index(i, index).data().toString();
        return texts;
    }
    int rowCount() const { return grid->model()->rowCount(); }
    // Gives -1 when no cell is current.
    int currentRow() const { return grid->currentIndex().row(); }
    void setCurrentCell(int row, int column) {
        grid->setCurrentIndex(grid->model()->index(row, column));
    }

    // Declared before the window that is constructed with it, and so destroyed after it.
    ScriptedPrompter prompter;
    std::unique_ptr<TfrmBanlist> window;
    QTableView* grid = nullptr;
};

TEST_F(BanlistWindowTest, HasItsCaptionAndColumns) {
    EXPECT_EQ(window->windowTitle(), "Banlist Editor");
    EXPECT_EQ(grid->model()->columnCount(), 2);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal), "IP Mask");
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal), "Reason");
    EXPECT_EQ(button("btnClear")->text(), "Clear");
    EXPECT_EQ(button("btnSave")->text(), "Save");
}

// Said on the window, with no box to dismiss first.
TEST_F(BanlistWindowTest, AMissingFileIsCreatedWithTheHeaderAndTheWindowSaysSoOnce) {
    const auto notice = [this] { return window->findChild<QLabel*>("lbNotice"); };
    ASSERT_NE(notice(), nullptr);
    showWindow();
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->text(), QStringLiteral("\"%1\" did not exist: an empty ban list was "
                                               "created there.")
                                    .arg(path("zd_bans.txt")));
    // A sound and a line in the window take the place of a message box: one beep, and no message
    // recorded.
    EXPECT_EQ(prompter.beeps, QList<Prompter::Sound>{Prompter::Sound::Warning});
    EXPECT_EQ(readFile("zd_bans.txt"), kHeaderBytes);
    EXPECT_EQ(rowCount(), 0);

    // The file exists by the second showing, so the notice goes and the count of beeps stays at
    // one.
    window->close();
    showWindow();
    EXPECT_FALSE(notice()->isVisible());
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(prompter.beeps.size(), 1);
}

TEST_F(BanlistWindowTest, EachShowingFillsTheGridOnceFromTheFile) {
    // Six lines, four rows. The first `#` parts mask from reason, so `a#b` is a reason. A line
    // starting with `;` is a comment, and one without any `#` gives no row. An empty mask or
    // reason is kept as it is, and so is the space before a mask.
    const QByteArray bytes = kHeaderBytes + "192.168.0.1#spam\r\n"
                                            "10.0.0.5#\r\n"
                                            ";1.2.3.4#x\r\n"
                                            "#no mask\r\n"
                                            " 1.2.3.4#a#b\r\n"
                                            "1.2.3.4\r\n";
    writeFile("zd_bans.txt", bytes);
    const QStringList masks = {"192.168.0.1", "10.0.0.5", "", " 1.2.3.4"};
    const QStringList reasons = {"spam", "", "no mask", "a#b"};
    showWindow();
    EXPECT_EQ(column(0), masks);
    EXPECT_EQ(column(1), reasons);
    EXPECT_TRUE(prompter.messages.isEmpty());

    // A second showing must replace the rows, not append to them: four again, not eight.
    window->close();
    showWindow();
    EXPECT_EQ(column(0), masks);

    // Clear empties the grid only, so closing without Save leaves the file as it was and the next
    // showing brings the rows back.
    prompter.queueButton(Prompter::Button::Yes);
    QTest::mouseClick(button("btnClear"), Qt::LeftButton);
    EXPECT_EQ(rowCount(), 0);
    window->close();
    EXPECT_EQ(readFile("zd_bans.txt"), bytes);
    showWindow();
    EXPECT_EQ(column(1), reasons);
}

TEST_F(BanlistWindowTest, ResetsClearEmptiesTheGridAndLeavesTheFile) {
    writeFile("zd_bans.txt", "1.2.3.4#x\r\n");
    showWindow();
    window->close();
    // Calls the handler directly while the window is closed and with no Yes queued: the rows go
    // all the same, and the file keeps its ban.
    window->btnClearClick();
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(readFile("zd_bans.txt"), "1.2.3.4#x\r\n");
}

TEST_F(BanlistWindowTest, KeysInsertAndDeleteRows) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n2.2.2.2#b\r\n");
    showWindow();

    // Insert puts the new row above the current one, which then becomes the current row itself at
    // index 1.
    setCurrentCell(1, 0);
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(column(0), (QStringList{"1.1.1.1", "", "2.2.2.2"}));
    EXPECT_EQ(currentRow(), 1);

    // From row 1 there is still a row below, so Down just moves. The next Down starts on the last
    // row and appends one.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(currentRow(), 2);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(column(0), (QStringList{"1.1.1.1", "", "2.2.2.2", ""}));
    EXPECT_EQ(currentRow(), 3);

    setCurrentCell(0, 1);
    // Delete alone must not take the row away; that needs Ctrl as well.
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(rowCount(), 4);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(column(0), (QStringList{"", "2.2.2.2", ""}));

    prompter.queueButton(Prompter::Button::Yes);
    QTest::mouseClick(button("btnClear"), Qt::LeftButton);
    // In an empty grid Down makes the first row. Ctrl+Delete then removes it and Insert makes
    // another, so the count ends at one; had the delete failed, it would be two.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(rowCount(), 1);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(rowCount(), 1);
}

// The buttons do what Insert and Ctrl+Delete do, for those who use the mouse only.
TEST_F(BanlistWindowTest, AddAppendsARowToTypeIntoAndDeleteRemovesTheCurrentOne) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n2.2.2.2#b\r\n");
    showActiveWindow();
    setCurrentCell(0, 1);
    // Add appends at the end wherever the current cell is, here in row 0, unlike Insert.
    QTest::mouseClick(button("btnAdd"), Qt::LeftButton);
    EXPECT_EQ(column(0), (QStringList{"1.1.1.1", "2.2.2.2", ""}));
    EXPECT_EQ(currentRow(), 2);
    EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget())); // its mask's editor
    setCell(2, 0, "3.3.3.3");

    setCurrentCell(0, 0);
    QTest::mouseClick(button("btnDelete"), Qt::LeftButton);
    EXPECT_EQ(column(0), (QStringList{"2.2.2.2", "3.3.3.3"}));
    // With no current cell there is nothing to delete, and both rows must stay.
    grid->setCurrentIndex({});
    QTest::mouseClick(button("btnDelete"), Qt::LeftButton);
    EXPECT_EQ(rowCount(), 2);
    // Leaves an untouched row at the end, which Save must drop: the file gets two lines. A ban
    // without a reason is still written with its `#`.
    QTest::mouseClick(button("btnAdd"), Qt::LeftButton);

    QTest::mouseClick(button("btnSave"), Qt::LeftButton);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(readFile("zd_bans.txt"), "2.2.2.2#b\r\n3.3.3.3#\r\n");
}

// A letter to press with Alt, the button it belongs to, and the masks left afterwards when row 0
// of two was current.
struct MnemonicCase {
    Qt::Key key;
    const char* button;
    QStringList masks;
};

class BanlistMnemonicTest : public BanlistWindowTest,
                            public ::testing::WithParamInterface<MnemonicCase> {};

TEST_P(BanlistMnemonicTest, AltAndTheUnderlinedLetterPressTheButton) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n2.2.2.2#b\r\n");
    showActiveWindow();
    setCurrentCell(0, 0);
    // A mnemonic presses its button as a short animation, so the click comes a moment later.
    QSignalSpy clicked(button(GetParam().button), &QPushButton::clicked);
    // The key goes to the grid, not to the button, because the shortcut has to work while the user
    // is in the table.
    QTest::keyClick(grid, GetParam().key, Qt::AltModifier);
    ASSERT_TRUE(clicked.wait());
    EXPECT_EQ(column(0), GetParam().masks);
}

INSTANTIATE_TEST_SUITE_P(
    AddAndDelete, BanlistMnemonicTest,
    ::testing::Values(MnemonicCase{Qt::Key_A, "btnAdd", {"1.1.1.1", "2.2.2.2", ""}},
                      MnemonicCase{Qt::Key_D, "btnDelete", {"2.2.2.2"}}));

// An answer to Clear's question and how many of the two rows remain after it.
struct ClearCase {
    Prompter::Button answer;
    int rowsLeft;
};

class BanlistClearTest : public BanlistWindowTest,
                         public ::testing::WithParamInterface<ClearCase> {};

TEST_P(BanlistClearTest, ClearAsksFirstAndOnlyYesEmptiesTheGrid) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n2.2.2.2#b\r\n");
    showWindow();
    // The answer must be queued before the click, as the question is asked while the click is
    // being handled.
    prompter.queueButton(GetParam().answer);
    QTest::mouseClick(button("btnClear"), Qt::LeftButton);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Confirmation);
    EXPECT_TRUE(prompter.messages[0].text.contains("\"zd_bans.txt\""));
    EXPECT_EQ(rowCount(), GetParam().rowsLeft);
    // Even after Yes the file still has both bans: clearing takes effect on disk only with Save.
    EXPECT_EQ(readFile("zd_bans.txt"), "1.1.1.1#a\r\n2.2.2.2#b\r\n");
    EXPECT_TRUE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, BanlistClearTest,
                         ::testing::Values(ClearCase{Prompter::Button::Yes, 0},
                                           ClearCase{Prompter::Button::No, 2}));

TEST_F(BanlistWindowTest, ClearOfAnEmptyGridAsksNothing) {
    // A comment alone gives no rows, so there is nothing to lose and no question to ask.
    writeFile("zd_bans.txt", ";\r\n");
    showWindow();
    QTest::mouseClick(button("btnClear"), Qt::LeftButton);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(BanlistWindowTest, SaveWritesTheRowsBackAndCloses) {
    // The comment between header and ban has no row in the grid, yet Save must put it back in its
    // place.
    writeFile("zd_bans.txt", kHeaderBytes + "; kept\r\n1.1.1.1#old\r\n");
    showWindow();
    setCell(0, 1, "edited");
    setCurrentCell(0, 0);
    // The new row comes before the old ban, which moves to row 1; the order in the grid is the
    // order in the file.
    QTest::keyClick(grid, Qt::Key_Insert);
    setCell(currentRow(), 0, "9.9.9.9");
    setCurrentCell(1, 0);
    // Down on the last row adds one that stays untouched and must not appear in the file.
    QTest::keyClick(grid, Qt::Key_Down);

    QTest::mouseClick(button("btnSave"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(readFile("zd_bans.txt"), kHeaderBytes + "; kept\r\n9.9.9.9#\r\n1.1.1.1#edited\r\n");
}

TEST_F(BanlistWindowTest, SaveKeepsTheBansTheServerAddedMeanwhileAndSaysSo) {
    writeFile("zd_bans.txt", kHeaderBytes + "1.1.1.1#a\r\n2.2.2.2#b\r\n");
    showWindow();
    setCell(0, 1, "edited");
    // Written while the window is open, as a running server would do it: the window still holds
    // the two bans it read.
    writeFile("zd_bans.txt", kHeaderBytes + "1.1.1.1#a\r\n2.2.2.2#b\r\n7.7.7.7#flood\r\n");

    QTest::mouseClick(button("btnSave"), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // Both sides survive: the edit made in the window and the ban added on disk, which goes after
    // the others.
    EXPECT_EQ(readFile("zd_bans.txt"),
              kHeaderBytes + "1.1.1.1#edited\r\n2.2.2.2#b\r\n7.7.7.7#flood\r\n");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Information);
    const QString& text = prompter.messages[0].text;
    EXPECT_TRUE(text.startsWith("\"zd_bans.txt\" was changed on disk")) << text.toStdString();
    EXPECT_TRUE(text.contains("Kept 1 ban(s) added there:\n  7.7.7.7 (flood)"))
        << text.toStdString();
    // Nothing was taken out of the file on disk, so the message must not speak of removals.
    EXPECT_FALSE(text.contains("removed")) << text.toStdString();
}

// Two kinds of empty row look alike in the grid and must be told apart on Save: the `#` line read
// from the file is written back, while rows added and never filled in are dropped.
TEST_F(BanlistWindowTest, AnEmptyRowOfTheFileIsSavedButAnUntouchedNewRowIsNot) {
    writeFile("zd_bans.txt", "#\r\n1.1.1.1#a\r\n");
    showWindow();
    ASSERT_EQ(rowCount(), 2);
    // One blank row is added at the end and one at the top, so the four rows hold the file's two
    // in the middle.
    setCurrentCell(1, 0);
    QTest::keyClick(grid, Qt::Key_Down);
    setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(rowCount(), 4);

    QTest::mouseClick(button("btnSave"), Qt::LeftButton);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(readFile("zd_bans.txt"), "#\r\n1.1.1.1#a\r\n");
    showWindow();
    EXPECT_EQ(column(0), (QStringList{"", "1.1.1.1"}));
    EXPECT_EQ(column(1), (QStringList{"", "a"}));
}

TEST_F(BanlistWindowTest, ARowThatWouldNotReadBackKeepsTheWindowOpenOnIt) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n2.2.2.2#b\r\n3.3.3.3#c\r\n");
    showWindow();
    setCell(1, 0, "2.2.2.2#x");
    // Puts the current cell in another row, so that the jump to the faulty one can be seen.
    setCurrentCell(2, 1);

    QTest::mouseClick(button("btnSave"), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Error);
    // Messages count rows from 1, the model from 0: `row 2` is index 1.
    EXPECT_TRUE(prompter.messages[0].text.contains("row 2 "))
        << prompter.messages[0].text.toStdString();
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(column(0), (QStringList{"1.1.1.1", "2.2.2.2#x", "3.3.3.3"}));
    // One bad row stops the whole save; the good rows are not written either.
    EXPECT_EQ(readFile("zd_bans.txt"), "1.1.1.1#a\r\n2.2.2.2#b\r\n3.3.3.3#c\r\n");
}

TEST_F(BanlistWindowTest, TheCloseBoxWritesNothing) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n");
    showWindow();
    setCell(0, 1, "changed");
    window->close();
    // The edit is dropped without a question, and the result tells the caller that nothing was
    // saved.
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(readFile("zd_bans.txt"), "1.1.1.1#a\r\n");
}

TEST_F(BanlistWindowTest, AFileThatCannotBeCreatedIsReportedAndTheWindowStaysUsable) {
    // A folder under the file's name makes creating or opening the file fail, without relying on
    // permissions, which root would pass.
    makeDir("zd_bans.txt");
    showWindow();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages[0].text.contains("zd_bans.txt"));
    EXPECT_FALSE(window->findChild<QLabel*>("lbNotice")->isVisible()); // nothing was created
    EXPECT_TRUE(window->isVisible());
    // The failed read must not leave the grid locked: a row can still be added.
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(rowCount(), 1);
}

// What the keys reach: the editor open in the grid, else the grid.
static QWidget* typingTarget(QTableView* grid) {
    // Asked anew for each key, since Tab closes one cell's editor and opens the next, and a widget
    // kept from before could be gone.
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : grid;
}

// The last edit ended in Reason: the new row must still start in IP Mask, and Tab at the
// row's end must not carry the typing to another row's cell.
TEST_F(BanlistWindowTest, AddThenTypingFillsTheNewRowAndTabStopsAtItsEnd) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n2.2.2.2#b\r\n");
    showActiveWindow();
    // Starts in the Reason column, so that a new row which merely kept the current column would be
    // caught.
    setCurrentCell(1, 1);
    QTest::mouseClick(button("btnAdd"), Qt::LeftButton);
    ASSERT_EQ(rowCount(), 3);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 0));

    QTest::keyClicks(typingTarget(grid), "3.3.3.3");
    // The first Tab leads from mask to reason within the row. The two further ones have nowhere to
    // go and must leave the current cell at row 2, column 1.
    QTest::keyClick(typingTarget(grid), Qt::Key_Tab);
    QTest::keyClicks(typingTarget(grid), "flood");
    QTest::keyClick(typingTarget(grid), Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 1));
    QTest::keyClick(typingTarget(grid), Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 1));

    // The typing reached the new row alone; the rows above are unchanged.
    EXPECT_EQ(column(0), (QStringList{"1.1.1.1", "2.2.2.2", "3.3.3.3"}));
    EXPECT_EQ(column(1), (QStringList{"a", "b", "flood"}));
}

TEST_F(BanlistWindowTest, ShiftTabInTheMaskStaysInTheRow) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n");
    showActiveWindow();
    QTest::mouseClick(button("btnAdd"), Qt::LeftButton);
    QTest::keyClicks(typingTarget(grid), "2.2.2.2");
    // Going back from the first column would lead to the row above. The current cell must stay at
    // row 1, and the mask typed so far must be kept.
    QTest::keyClick(typingTarget(grid), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 0));
    EXPECT_EQ(column(0), (QStringList{"1.1.1.1", "2.2.2.2"}));
    EXPECT_EQ(column(1), (QStringList{"a", ""}));
}

TEST_F(BanlistWindowTest, InsertStartsEditingTheMaskOfTheNewRow) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n");
    showActiveWindow();
    // Current in Reason, so that the typed text lands in the mask only if Insert moves to that
    // column.
    setCurrentCell(0, 1);
    QTest::keyClick(grid, Qt::Key_Insert);
    QTest::keyClicks(typingTarget(grid), "4.4.4.4");
    QTest::keyClick(typingTarget(grid), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands its text on once Return is done
    EXPECT_EQ(column(0), (QStringList{"4.4.4.4", "1.1.1.1"}));
    EXPECT_EQ(column(1), (QStringList{"", "a"}));
}

TEST_F(BanlistWindowTest, AMaskTheServerRejectsIsRefusedNamingIt) {
    // A mask needs four parts, each a number up to 255 or a lone `*`. That rules out 256, three or
    // five parts, an empty part, a sign, a space in front and a `*` after digits.
    const struct {
        const char* mask;
        bool taken;
    } cases[] = {
        {"192.168.0.1", true}, {"10.*.*.*", true},   {"0.0.0.255", true},  {"not-an-ip", false},
        {"1.2.3", false},      {"1.2.3.4.5", false}, {"1.2.3.256", false}, {"1.2..4", false},
        {" 1.2.3.4", false},   {"1.2.3.4*", false},  {"1.2.3.+4", false},  {"", false},
    };
    for (const auto& c : cases) {
        // Every case starts from the same file, and showing the window reads it into the grid
        // again.
        writeFile("zd_bans.txt", "5.5.5.5#keep\r\n");
        // The prompter lives as long as the test, so messages of earlier cases would spoil the
        // count below.
        prompter.messages.clear();
        showWindow();
        // For the last case this leaves an empty mask beside the reason `keep`. Such a row is
        // refused, whereas a row blank in both columns is allowed.
        setCell(0, 0, c.mask);
        QSignalSpy saved(window.get(), &TfrmBanlist::saved);
        QTest::mouseClick(button("btnSave"), Qt::LeftButton);
        if (c.taken) {
            EXPECT_TRUE(prompter.messages.isEmpty()) << c.mask;
            EXPECT_EQ(readFile("zd_bans.txt"), QByteArray(c.mask) + "#keep\r\n");
            EXPECT_EQ(saved.size(), 1) << c.mask;
            // A successful save has already closed the window; only a refused one needs the
            // `close()` at the end of the loop.
            continue;
        }
        EXPECT_TRUE(window->isVisible()) << c.mask;
        EXPECT_EQ(saved.size(), 0) << c.mask;
        EXPECT_EQ(readFile("zd_bans.txt"), "5.5.5.5#keep\r\n") << c.mask;
        ASSERT_EQ(prompter.messages.size(), 1) << c.mask;
        const QString& text = prompter.messages[0].text;
        EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Error);
        EXPECT_TRUE(text.contains(QStringLiteral("row 1 has the IP mask \"%1\", which the server "
                                                 "rejects")
                                      .arg(c.mask)))
            << text.toStdString();
        EXPECT_TRUE(text.contains("0 to 255 or \"*\"")) << text.toStdString();
        // Drops the refused mask, so that the next case opens the window afresh.
        window->close();
    }
}

// The server skips such rows, but they are the user's: they load, say so, and block Save
// until corrected; a blank "#" line is no ban and is kept as it was.
TEST_F(BanlistWindowTest, AFileWithABadMaskLoadsMarkedAndSavesOnceItIsCorrected) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\nnot-an-ip#b\r\n#\r\n");
    showWindow();
    EXPECT_EQ(column(0), (QStringList{"1.1.1.1", "not-an-ip", ""}));
    const auto* notice = window->findChild<QLabel*>("lbNotice");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), "1 row of \"zd_bans.txt\" has an IP mask the server skips, "
                              "shown in red: correct or delete it before saving.");
    // The tooltip gives the reason for the mark on the cell itself; the cells checked below, a
    // good mask and a blank one, have none.
    EXPECT_TRUE(grid->model()
                    ->index(1, 0)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains("\"not-an-ip\", which the server rejects"));
    EXPECT_FALSE(grid->model()->index(0, 0).data(Qt::ToolTipRole).isValid());
    EXPECT_FALSE(grid->model()->index(2, 0).data(Qt::ToolTipRole).isValid());

    // Away from the faulty row, so that Save has to move the current cell there.
    setCurrentCell(0, 0);
    QTest::mouseClick(button("btnSave"), Qt::LeftButton);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].text.contains("row 2 has the IP mask \"not-an-ip\""));
    EXPECT_EQ(currentRow(), 1);
    EXPECT_TRUE(window->isVisible());

    setCell(1, 0, "2.2.2.*");
    // The mark goes as soon as the mask is right, without waiting for a save.
    EXPECT_FALSE(grid->model()->index(1, 0).data(Qt::ToolTipRole).isValid());
    QTest::mouseClick(button("btnSave"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // The blank `#` line is written back too and did not stand in the way of saving.
    EXPECT_EQ(readFile("zd_bans.txt"), "1.1.1.1#a\r\n2.2.2.*#b\r\n#\r\n");
}

TEST_F(BanlistWindowTest, SaveSaysHowManyBansItWroteWhere) {
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n2.2.2.2#b\r\n");
    showWindow();
    // One spy serves all the saves, so its size grows from 1 to 3, and `saved[1][0]` is the text
    // of the second signal.
    QSignalSpy saved(window.get(), &TfrmBanlist::saved);
    setCurrentCell(1, 0);
    QTest::keyClick(grid, Qt::Key_Down);
    // Fills the row that Down just added, which makes it the third ban to be counted.
    setCell(2, 0, "3.3.3.3");
    QTest::keyClick(grid, Qt::Key_Down); // untouched: not written, not counted
    QTest::mouseClick(button("btnSave"), Qt::LeftButton);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0][0].toString(), "Saved 3 bans to zd_bans.txt.");

    showWindow();
    // Saving an emptied grid is allowed: it is reported as 0 bans, not refused.
    prompter.queueButton(Prompter::Button::Yes);
    QTest::mouseClick(button("btnClear"), Qt::LeftButton);
    QTest::mouseClick(button("btnSave"), Qt::LeftButton);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[1][0].toString(), "Saved 0 bans to zd_bans.txt.");

    // One ban, for the singular in the text; a fresh file is needed, as the last save left no
    // bans.
    writeFile("zd_bans.txt", "1.1.1.1#a\r\n");
    showWindow();
    QTest::mouseClick(button("btnSave"), Qt::LeftButton);
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved[2][0].toString(), "Saved 1 ban to zd_bans.txt.");
    showWindow();
    window->close();
    EXPECT_EQ(saved.size(), 3); // the close box writes nothing
}

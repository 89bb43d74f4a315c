/*
 * Drives the PWAD panel by keys and clicks and checks that its box and list stay in step with the
 * settings. SetUp() fills two search directories, scans them and hands the result to the panel, so
 * the box offers three full paths. The panel writes to the settings itself, but a test that
 * changes them directly calls showSettings() before it looks at the widgets. Messages for the user
 * arrive as statusMessage signals, which a spy records, and the file dialog gets its answers from
 * the scripted prompter.
 */
#include "settings/serversettings.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "wads/pwadpanel.h"
#include "wads/waddirs.h"
#include "wads/wadscan.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

class PwadPanelTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        writeFile("a/Shared.WAD", "x");
        writeFile("b/shared.wad", "x");
        writeFile("b/MyDoom2.wad", "x");
        // This folder is not made; it serves as the place where the file dialog is expected to
        // open.
        dirs = std::make_unique<WadDirs>(QStringLiteral("/waddir"));
        dirs->append(path("a"));
        dirs->append(path("b"));
        panel = std::make_unique<PwadPanel>(settings, *dirs, prompter);
        panel->showOffered(wadscan::ScanPWADs(dirs->entries()));
        panel->show();
        combo = panel->findChild<QComboBox*>("cbPWADS");
        list = panel->findChild<QListWidget*>("lbPwads");
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(list, nullptr);
    }
    void click(const char* name) {
        auto* button = panel->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void type(const QString& text) {
        // Cleared first, so that the keys replace the old text. Key events are sent because the
        // completion list opens on typing, not on text set by code.
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), text);
    }
    QStringList shown() const {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items;
    }

    ServerSettings settings;
    ScriptedPrompter prompter;
    std::unique_ptr<WadDirs> dirs;
    // Built on settings, *dirs and prompter, so it is declared after them and destroyed before
    // them.
    std::unique_ptr<PwadPanel> panel;
    QComboBox* combo = nullptr;
    QListWidget* list = nullptr;
};

TEST_F(PwadPanelTest, HasEveryControl) {
    for (const char* name : {"btnPwads", "btnRmWAD", "sbUp", "sbDown", "btnOptional", "btnOdWads",
                             "btnWaddir", "btnClrPwads"})
        EXPECT_NE(panel->findChild<QAbstractButton*>(name), nullptr) << name;
    auto* label = panel->findChild<QLabel*>("lblPWADS");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("PWADs:"));
    EXPECT_TRUE(combo->isEditable());
}

TEST_F(PwadPanelTest, OffersTheScannedWads) {
    // Directories keep the order in which they were added and names are sorted within each, so
    // item 1 is MyDoom2.wad of b.
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), path("a") + "/Shared.WAD");
    EXPECT_EQ(combo->itemText(2), path("b") + "/shared.wad");
    EXPECT_EQ(combo->currentText(), QString());
}

TEST_F(PwadPanelTest, EnterAddsTheTypedNameAsFound) {
    type("SHARED.wad");
    EXPECT_EQ(settings.cbPWADSText, QStringLiteral("SHARED.wad"));
    QTest::keyClick(combo, Qt::Key_Return);
    // The spelling comes from the file in a, the first directory searched, and the name stays bare
    // because it was typed without a folder.
    EXPECT_EQ(settings.lbPwads, QStringList({"Shared.WAD"}));
    EXPECT_EQ(shown(), settings.lbPwads);
    EXPECT_EQ(combo->currentText(), QString());
    // No offered item may stay picked behind the empty text.
    EXPECT_EQ(combo->currentIndex(), -1);
}

// A name found nowhere stays in the box to be mended, and the panel says why.
TEST_F(PwadPanelTest, ANameFoundNowhereIsSaidAndKept) {
    QSignalSpy said(panel.get(), &PwadPanel::statusMessage);
    type("nowhere.wad");
    click("btnPwads");
    EXPECT_EQ(settings.lbPwads, QStringList());
    EXPECT_EQ(combo->currentText(), QStringLiteral("nowhere.wad"));
    EXPECT_EQ(settings.cbPWADSText, QStringLiteral("nowhere.wad"));
    // Still three: the typed text must not become an item of its own, as it can in an editable
    // combo box.
    EXPECT_EQ(combo->count(), 3);
    ASSERT_EQ(said.count(), 1);
    EXPECT_EQ(said[0][0].toString(), QStringLiteral("PWAD \"nowhere.wad\" not found in the "
                                                    "start-up folder or the WAD search "
                                                    "directories."));
    // An empty box adds nothing and says nothing.
    type("");
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(said.count(), 1);
    EXPECT_EQ(settings.lbPwads, QStringList());
}

// A file whose name the server's command line cannot carry is not added, typed or chosen,
// and the panel says why.
TEST_F(PwadPanelTest, ANameTheServerCannotBeGivenIsSaidAndNotAdded) {
    // The file exists in b, so the name is refused for its quote and not as missing.
    writeFile("b/q\"a.wad", "x");
    QSignalSpy said(panel.get(), &PwadPanel::statusMessage);
    type("q\"a.wad");
    click("btnPwads");
    EXPECT_EQ(settings.lbPwads, QStringList());
    EXPECT_EQ(combo->currentText(), QStringLiteral("q\"a.wad"));
    ASSERT_EQ(said.count(), 1);
    EXPECT_EQ(said[0][0].toString(),
              QStringLiteral("PWAD \"q\"a.wad\" cannot be given to the server: its name holds a "
                             "double quote, which the server's command line cannot carry."));

    // A good and a bad name in one answer: the good one is added and the message names only the
    // other.
    prompter.queueFiles({"/p/x.wad", "/p/a\tb.wad"});
    click("btnOdWads");
    EXPECT_EQ(settings.lbPwads, QStringList({"/p/x.wad"}));
    EXPECT_EQ(shown(), settings.lbPwads);
    ASSERT_EQ(said.count(), 2);
    EXPECT_EQ(said[1][0].toString(),
              QStringLiteral("PWAD \"/p/a\tb.wad\" cannot be given to the server: its name holds "
                             "a tab, at which the server would split it."));
}

// With the completion list open, one Enter or one click on Add adds the typed WAD.
TEST_F(PwadPanelTest, OnePressAddsFromTheOpenCompletionList) {
    QWidget* popup = combo->completer()->popup();
    const struct {
        const char* name;
        std::function<void()> press;
    } cases[] = {
        {"Enter", [popup] { QTest::keyClick(popup, Qt::Key_Return); }},
        {"Add",
         [this] {
             // Through the window system, which hands a click to the open list first.
             auto* add = panel->findChild<QAbstractButton*>("btnPwads");
             // The click goes to the window, so the button's centre is mapped to the coordinates
             // of the panel, which is the top-level widget here.
             QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {},
                               add->mapTo(panel.get(), add->rect().center()));
         }},
    };
    for (const auto& c : cases) {
        // Each pass starts from an empty list, or the second would find the entry of the first.
        settings.lbPwads.clear();
        panel->showSettings();
        type("MyDoom2.wad"); // the list offers the one path that holds it
        // The list appears only once events are handled, so the test waits for it before pressing.
        ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); })) << c.name;
        c.press();
        // One entry under the typed name: the press must not merely close the list, add the WAD
        // twice or put in the full path that was offered.
        EXPECT_EQ(settings.lbPwads, QStringList({"MyDoom2.wad"})) << c.name;
        EXPECT_FALSE(popup->isVisible()) << c.name;
    }
}

TEST_F(PwadPanelTest, AddsAPickedItemByItsFullPath) {
    combo->setCurrentIndex(1);
    click("btnPwads");
    EXPECT_EQ(settings.lbPwads, QStringList({path("b") + "/MyDoom2.wad"}));
}

TEST_F(PwadPanelTest, CompletesOnAnyPartIgnoringCase) {
    QCompleter* completer = combo->completer();
    ASSERT_NE(completer, nullptr);
    // Set directly, without typing, so that only the matching is tested: DOOM2 lies in the middle
    // of the path and differs in case.
    completer->setCompletionPrefix(QStringLiteral("DOOM2"));
    ASSERT_EQ(completer->completionCount(), 1);
    EXPECT_EQ(completer->currentCompletion(), path("b") + "/MyDoom2.wad");
    // Each key lays out the popup's matching rows: with rows of one height that is no
    // measuring of every row, which froze typing among 100,000 WADs.
    auto* popup = qobject_cast<QListView*>(completer->popup());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->uniformItemSizes());
}

TEST_F(PwadPanelTest, EditsTheList) {
    settings.lbPwads = {"a.wad", "b.wad", "c.wad"};
    panel->showSettings();
    list->setCurrentRow(0);
    click("sbDown");
    EXPECT_EQ(shown(), QStringList({"b.wad", "a.wad", "c.wad"}));
    EXPECT_EQ(list->currentRow(), 1);
    // The first click takes a.wad back to the top; the second has nowhere to go and must change
    // nothing.
    click("sbUp");
    click("sbUp");
    EXPECT_EQ(shown(), QStringList({"a.wad", "b.wad", "c.wad"}));
    EXPECT_EQ(list->currentRow(), 0);

    list->setCurrentRow(2);
    click("btnOptional");
    EXPECT_EQ(settings.lbPwads.at(2), QStringLiteral("[c.wad]"));
    EXPECT_EQ(list->currentRow(), 2);
    const QRect first = list->visualItemRect(list->item(0));
    // A double click arrives after the press of its first click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
    // The double click toggles row 0 once. If the single click before it toggled too, the two
    // would cancel out and leave a.wad.
    EXPECT_EQ(settings.lbPwads, QStringList({"[a.wad]", "b.wad", "[c.wad]"}));

    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(settings.lbPwads, QStringList({"[a.wad]", "[c.wad]"}));
    // Removing leaves no row selected, as pwadlist::remove() returns -1, so the next row is chosen
    // anew.
    list->setCurrentRow(0);
    click("btnRmWAD");
    EXPECT_EQ(shown(), QStringList({"[c.wad]"}));
}

TEST_F(PwadPanelTest, AddsFilesFromTheDialog) {
    prompter.queueFiles({"/p/x.wad", "/p/y.wad"});
    // An empty answer stands for a cancelled dialog: the second click adds nothing, yet its dialog
    // is recorded and checked below.
    prompter.queueFiles({});
    click("btnOdWads");
    click("btnOdWads");
    EXPECT_EQ(settings.lbPwads, QStringList({"/p/x.wad", "/p/y.wad"}));
    ASSERT_EQ(prompter.fileDialogs.size(), 2);
    const Prompter::FileDialog& dialog = prompter.fileDialogs[0];
    EXPECT_EQ(dialog.title, QStringLiteral("Select PWADs to use"));
    EXPECT_EQ(dialog.filter,
              QStringLiteral("War Allocation Daemon files (*.wad)|*.wad|All files (*.*)|*.*"));
    EXPECT_EQ(dialog.directory, QStringLiteral("/waddir"));
    // The next dialog starts from the first file of the last choice, not from the last one.
    EXPECT_EQ(prompter.fileDialogs[1].fileName, QStringLiteral("/p/x.wad"));
}

TEST_F(PwadPanelTest, WaddirAsksForTheDirectoryWindow) {
    // The panel asks by a signal; the test has no directory window to open.
    QSignalSpy spy(panel.get(), &PwadPanel::directoriesRequested);
    click("btnWaddir");
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(PwadPanelTest, ClearKeepsTheOfferedWads) {
    settings.lbPwads = {"a.wad"};
    panel->showSettings();
    type("typed");
    click("btnClrPwads");
    EXPECT_TRUE(settings.lbPwads.isEmpty());
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(combo->currentText(), QString());
    EXPECT_EQ(settings.cbPWADSText, QString());
    // Clear empties the list and the typed text, but the drop-down must still hold the three
    // scanned WADs.
    combo->showPopup();
    EXPECT_EQ(combo->view()->model()->rowCount(), 3);
    combo->hidePopup();
}

TEST_F(PwadPanelTest, ShowsARescanAndKeepsTheText) {
    type("part");
    writeFile("a/New.wad", "x");
    // New.wad sorts before Shared.WAD, so the old items each move down by one while the half-typed
    // text has to stay.
    panel->showOffered(wadscan::ScanPWADs(dirs->entries()));
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), path("a") + "/New.wad");
    EXPECT_EQ(combo->itemText(1), path("a") + "/Shared.WAD");
    EXPECT_EQ(combo->itemText(3), path("b") + "/shared.wad");
    EXPECT_EQ(combo->currentText(), QStringLiteral("part"));
}

} // namespace

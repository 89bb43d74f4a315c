/*
 * Drives the bot editor window as a user would, through clicks, keys and close events, and checks
 * the widgets, the values in bots() and the bytes of the bots file. Files are put in place before
 * showWindow, because the window reads them when it is shown. Answers to its questions are queued
 * on the scripted prompter before the action that asks, and the prompter records each message for
 * checking afterwards. The Edit button doubles as Save, so two clicks on it open the bot's fields
 * and then save them.
 */
#include "editors/botsetupwindow.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTest>

namespace {

// The texts in list order, so that one comparison covers the entries, their order and their
// number.
QStringList items(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

// Gives each test its own main window, scripted prompter and unshown bot window, on top of the
// temporary folder of TempDirTest. A test writes the files it needs and then calls showWindow.
class BotSetupWindowTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // A fixed place near the screen's corner, so that being centred over the main window can
        // be told from being centred on the screen.
        mainWindow.setGeometry(40, 30, 500, 400);
        mainWindow.show();
        window = std::make_unique<TfrmBotSetup>(prompter, &mainWindow);
    }

    // Shows the window and runs what its showing queued.
    void showWindow() {
        window->show();
        QCoreApplication::sendPostedEvents();
    }
    // Finds a widget by its object name. A missing one records a failure with that name but still
    // returns null, so a test that must stop there needs its own ASSERT_NE.
    template <typename T> T* child(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPushButton* btnEdit() const { return child<QPushButton>("btnEdit"); }
    // isVisible is also false while the window itself is hidden, so this tells the two states
    // apart only after showWindow.
    bool expanded() const { return child<QWidget>("pBot")->isVisible(); }
    // Reads the colour as painted: the middle pixel is clear of the frame's border, and the mask
    // drops the alpha byte so the result compares with a plain 0xRRGGBB value.
    QRgb swatch() const {
        const QImage image = child<QFrame>("pColor")->grab().toImage();
        return image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF;
    }

    ScriptedPrompter prompter;
    QWidget mainWindow;
    // Declared last so that it is destroyed first. It is a child of mainWindow, which would
    // otherwise delete it before this pointer did, and it is given the prompter, which has to
    // outlive it.
    std::unique_ptr<TfrmBotSetup> window;
};

TEST_F(BotSetupWindowTest, StartsCompactWithItsInitialValues) {
    showWindow();
    EXPECT_EQ(window->windowTitle(), "Bot Editor");
    EXPECT_EQ(btnEdit()->text(), "&Edit");
    EXPECT_FALSE(expanded());
    EXPECT_TRUE(child<QWidget>("pControl")->isVisible());
    EXPECT_EQ(child<QComboBox>("cbBots")->count(), 0);

    const auto* skin = child<QComboBox>("cbSkin");
    // No skin is chosen at first, unlike the voice, which has an entry of its own for "None".
    EXPECT_EQ(skin->currentIndex(), -1);
    QStringList skins;
    for (int i = 0; i < skin->count(); ++i)
        skins << skin->itemText(i);
    EXPECT_EQ(skins, (QStringList{"base", "zbot"}));
    const auto* voice = child<QComboBox>("cbVoice");
    QStringList voices;
    for (int i = 0; i < voice->count(); ++i)
        voices << voice->itemText(i);
    EXPECT_EQ(voices,
              (QStringList{"None", "Arabian", "Babe", "Bugs", "Elexis", "Picard", "Protoss"}));
    EXPECT_EQ(voice->currentText(), "None");
    for (const char* number : {"stAim", "stPerfect", "stReact", "stISP"})
        EXPECT_EQ(child<QLabel>(number)->text(), "0") << number;
    EXPECT_EQ(swatch(), 0x40CF00u);
}

TEST_F(BotSetupWindowTest, EditSwitchesStates) {
    showWindow();
    const int compactHeight = window->height();

    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    EXPECT_TRUE(expanded());
    EXPECT_EQ(btnEdit()->text(), "&Save");
    EXPECT_FALSE(child<QWidget>("pControl")->isVisible());
    EXPECT_GT(window->height(), compactHeight);

    // The same button is Save by now. Nothing was changed, so the click only folds the window back
    // to its earlier height.
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    EXPECT_FALSE(expanded());
    EXPECT_EQ(btnEdit()->text(), "&Edit");
    EXPECT_TRUE(child<QWidget>("pControl")->isVisible());
    EXPECT_EQ(window->height(), compactHeight);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

namespace {

// The ways a user closes the window: Escape, and the close box or Alt+F4, which reach the
// window as a close event.
struct Closer {
    const char* what;
    void (*close)(QWidget&);
};
// The lambdas capture nothing, so they convert to plain function pointers. The names go into the
// failure messages, since the tests run the same steps once for each entry.
const Closer kClosers[] = {
    {"Escape", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    {"close box", [](QWidget& w) { w.close(); }},
};

} // namespace

TEST_F(BotSetupWindowTest, AnUnchangedBotClosesInEveryStateWithoutAsking) {
    for (const Closer& closer : kClosers) {
        for (const char* button : {"btnNew", "btnEdit"}) {
            showWindow();
            QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
            ASSERT_TRUE(expanded());
            closer.close(*window);
            EXPECT_FALSE(window->isVisible()) << closer.what << " " << button;
            // Closing while expanded must also reset the state: the next showing has to start
            // compact, with the button reading Edit again.
            showWindow();
            EXPECT_FALSE(expanded()) << closer.what << " " << button;
            EXPECT_EQ(btnEdit()->text(), "&Edit");
            // Hidden again, so the next round starts from a fresh showing.
            window->close();
        }
    }
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("zcajun")));
}

TEST_F(BotSetupWindowTest, ClosingAChangedBotAsksSaveDiscardOrCancel) {
    for (const Closer& closer : kClosers) {
        // The round before ends by saving Keeper into this folder. Left there, it would break the
        // check below that Discard creates no folder, and old messages would upset the count of
        // one.
        QDir(path("zcajun")).removeRecursively();
        prompter.messages.clear();
        prompter.choiceButtons.clear();
        showWindow();
        QTest::mouseClick(child<QPushButton>("btnNew"), Qt::LeftButton);
        QTest::keyClicks(child<QLineEdit>("leName"), "Newbie");

        // Choices are positions in the list of buttons checked below: 0 is Save, 1 is Discard and
        // 2 is Cancel.
        prompter.queueChoice(2); // Cancel
        closer.close(*window);
        EXPECT_TRUE(window->isVisible()) << closer.what;
        EXPECT_TRUE(expanded());
        ASSERT_EQ(prompter.messages.size(), 1) << closer.what;
        EXPECT_TRUE(prompter.messages[0].text.contains("\"Newbie\""));
        EXPECT_TRUE(prompter.messages[0].text.contains("zcajun/bots.cfg"));
        EXPECT_EQ(prompter.choiceButtons[0], (QStringList{"*Save", "Discard", "Cancel"}));

        // Dismissing the question without picking a button has to count as Cancel, or the edits
        // would be lost by accident.
        prompter.queueChoice(-1); // the question's box closed
        closer.close(*window);
        EXPECT_TRUE(window->isVisible()) << closer.what;

        prompter.queueChoice(1); // Discard
        closer.close(*window);
        EXPECT_FALSE(window->isVisible()) << closer.what;
        EXPECT_FALSE(QFileInfo::exists(path("zcajun"))) << closer.what;
        // Discard empties the field too, so the abandoned name cannot turn up in the next bot.
        EXPECT_EQ(child<QLineEdit>("leName")->text(), "");

        showWindow();
        EXPECT_FALSE(expanded());
        QTest::mouseClick(child<QPushButton>("btnNew"), Qt::LeftButton);
        QTest::keyClicks(child<QLineEdit>("leName"), "Keeper");
        // Save chosen from the question writes the file and then lets the close go on, with no
        // second click needed.
        prompter.queueChoice(0); // Save
        closer.close(*window);
        EXPECT_FALSE(window->isVisible()) << closer.what;
        EXPECT_TRUE(readFile("zcajun/bots.cfg").contains("name \"Keeper\"")) << closer.what;
        EXPECT_TRUE(prompter.allAnswersUsed()) << closer.what;
    }
}

TEST_F(BotSetupWindowTest, SavingANamelessBotOnClosingKeepsTheWindowOpen) {
    showWindow();
    QTest::mouseClick(child<QPushButton>("btnNew"), Qt::LeftButton);
    // Moving a bar is enough to make the bot count as changed, although its name is still empty.
    child<QScrollBar>("sbAim")->setValue(10);
    prompter.queueChoice(0);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(expanded());
    // The first message is the question about saving, the second the refusal of a bot without a
    // name. The failed save must cancel the close, or the new bot would be lost.
    ASSERT_EQ(prompter.messages.size(), 2);
    EXPECT_TRUE(prompter.messages[1].text.contains("no name"));
    EXPECT_FALSE(QFileInfo::exists(path("zcajun")));
}

TEST_F(BotSetupWindowTest, OkAndCancelClose) {
    for (const char* name : {"btnOk", "btnCancel"}) {
        showWindow();
        QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
        EXPECT_FALSE(window->isVisible()) << name;
    }
}

TEST_F(BotSetupWindowTest, CentresOnTheScreenUntilEditThenOverTheMainWindow) {
    showWindow();
    const QPoint screenCentre = window->screen()->availableGeometry().center();
    // The distance is the sum of both axes, so a limit of 2 allows one pixel of rounding in each.
    EXPECT_LE((window->frameGeometry().center() - screenCentre).manhattanLength(), 2);

    // Once Edit has been used, the next showing centres over the main window. The second click
    // folds the window again with nothing changed, so closing it raises no question.
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    window->close();
    showWindow();
    const QPoint mainCentre = mainWindow.frameGeometry().center();
    EXPECT_LE((window->frameGeometry().center() - mainCentre).manhattanLength(), 2);
}

TEST_F(BotSetupWindowTest, ChangingStateLeavesTheWindowWhereItIs) {
    showWindow();
    for (const char* button : {"btnNew", "btnEdit", "btnEdit", "btnEdit", "btnEdit"}) {
        // Moved before every click, so each change of state is measured from the same spot and one
        // shift cannot hide another.
        window->move(123, 77);
        const QPoint before = window->pos();
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
        EXPECT_EQ(window->pos(), before) << button << (expanded() ? " expanded" : " compact");
    }

    // Near the screen's foot, growing lifts it only as far as keeps it on the screen.
    const QRect area = window->screen()->availableGeometry();
    // The frame's last row ends up one pixel above the bottom of the area: a frame 300 high starts
    // at bottom - 300 and ends at bottom - 1. Expanding from there must therefore lift the window.
    window->move(123, area.bottom() - window->frameGeometry().height());
    QTest::mouseClick(child<QPushButton>("btnNew"), Qt::LeftButton);
    EXPECT_EQ(window->frameGeometry().left(), 123);
    // Without a window manager the frame is the window: room is kept for a title bar.
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // The two bounds go together: the first keeps the window on the screen, the second shows that
    // it was lifted by no more than a title bar beyond what was needed.
    EXPECT_LE(window->frameGeometry().bottom(), area.bottom());
    EXPECT_GE(window->frameGeometry().bottom(), area.bottom() - titleBar);
}

TEST_F(BotSetupWindowTest, ShowingWritesNothingAndNamesTheFileSaveWouldCreate) {
    showWindow();
    // The folder must still be empty after showing, so merely looking at the bots never creates a
    // file.
    EXPECT_TRUE(QDir(path(".")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(prompter.beeps.isEmpty());
    auto* file = child<QLabel>("stFile");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->text(), "File: zcajun/bots.cfg (new, written on Save)");
    EXPECT_TRUE(file->toolTip().contains(path("zcajun/bots.cfg")));

    QTest::mouseClick(child<QPushButton>("btnNew"), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>("leName"), "Newbie");
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    EXPECT_TRUE(readFile("zcajun/bots.cfg").contains("name \"Newbie\""));
    EXPECT_EQ(file->text(), "File: zcajun/bots.cfg");
    EXPECT_FALSE(QFileInfo::exists(path("bots.cfg")));

    window->close();
    // Replaced while the window is closed: the next showing has to read the file again, so it
    // lists the one bot x and not the Newbie saved before.
    writeFile("zcajun/bots.cfg", "{ name x }\r\n");
    showWindow();
    EXPECT_EQ(readFile("zcajun/bots.cfg"), "{ name x }\r\n");
    EXPECT_EQ(child<QComboBox>("cbBots")->count(), 1);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(BotSetupWindowTest, EditsTheBotsCfgHereWhichTheServerReadsFirst) {
    writeFile("zcajun/bots.cfg", "{ name \"Folder\" }\r\n");
    writeFile("bots.cfg", "{\r\n  name \"Here\"\r\n}\r\n");
    showWindow();
    EXPECT_EQ(items(child<QComboBox>("cbBots")), QStringList{"Here"});
    auto* file = child<QLabel>("stFile");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->text(), "File: bots.cfg");
    EXPECT_TRUE(file->toolTip().contains(path("bots.cfg")));

    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    child<QScrollBar>("sbAim")->setValue(5);
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    // Only the value that was changed gains a line. The other numbers stay at 0 without being
    // written, unlike in a newly added bot, which gets them all.
    EXPECT_EQ(readFile("bots.cfg"), "{\r\n  name \"Here\"\r\n  aiming 5\r\n}\r\n");
    EXPECT_EQ(readFile("zcajun/bots.cfg"), "{ name \"Folder\" }\r\n");

    // The answer is No because only the wording matters here: the question must name the file
    // being edited. A count of one also shows that the save before it raised no message.
    prompter.queueButton(Prompter::Button::No);
    QTest::mouseClick(child<QPushButton>("btnDelete"), Qt::LeftButton);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].text.endsWith("from bots.cfg?"));
}

TEST_F(BotSetupWindowTest, AFileThatCannotBeMadeIsReportedOnSaveAndTheWindowStaysOpen) {
    // A plain file where the folder belongs makes creating the folder fail. Showing the window
    // stays silent, since there are simply no bots to read, and the error comes only with Save.
    writeFile("zcajun", "");
    showWindow();
    EXPECT_TRUE(prompter.messages.isEmpty());
    QTest::mouseClick(child<QPushButton>("btnNew"), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>("leName"), "Newbie");
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages[0].text.contains("zcajun"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(readFile("zcajun"), "");
}

TEST_F(BotSetupWindowTest, IspAndTheWeaponOrderAreExplainedInTooltips) {
    showWindow();
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    // Finds a caption by its visible text, so the caption can be checked for the same tooltip as
    // the control beside it.
    const auto labelTip = [&](const QString& text) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->text() == text)
                return label->toolTip();
        }
        // FAIL cannot be used in a lambda that returns a value, so the failure is recorded and an
        // empty tooltip handed back.
        ADD_FAILURE() << "no label " << text.toStdString();
        return QString();
    };
    for (const char* name : {"sbISP", "stISP"})
        EXPECT_TRUE(child<QWidget>(name)->toolTip().contains("self-preservation")) << name;
    EXPECT_EQ(labelTip("ISP:"), child<QWidget>("sbISP")->toolTip());
    const QString pwo = child<QWidget>("lePWO")->toolTip();
    for (const char* word : {"weapon order", "most wanted first", "\"weaponpref\"", "\"pwo\""})
        EXPECT_TRUE(pwo.contains(word)) << word;
    EXPECT_EQ(labelTip("PWO:"), pwo);
}

TEST_F(BotSetupWindowTest, EachScrollBarShowsItsPosition) {
    showWindow();
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    const std::pair<const char*, const char*> pairs[] = {
        {"sbAim", "stAim"}, {"sbPerfect", "stPerfect"}, {"sbReact", "stReact"}, {"sbISP", "stISP"}};
    for (const auto& [bar, number] : pairs) {
        // End takes the bar to its maximum, so a label reading 100 checks both the range and the
        // pairing of bar and number.
        QTest::keyClick(child<QScrollBar>(bar), Qt::Key_End);
        EXPECT_EQ(child<QLabel>(number)->text(), "100") << bar;
    }
    EXPECT_EQ(window->bots().sbAim, 100);
    EXPECT_EQ(window->bots().sbISP, 100);

    QTest::keyClick(child<QScrollBar>("sbPerfect"), Qt::Key_Home);
    EXPECT_EQ(child<QLabel>("stPerfect")->text(), "0");
    // Still 100 after another bar went to 0, so the bars do not write into each other's labels.
    EXPECT_EQ(child<QLabel>("stAim")->text(), "100");
    // The bar clamps 250 to its maximum of 100. The step down that follows then gives 99, which
    // shows that no larger value was kept behind the label.
    child<QScrollBar>("sbReact")->setValue(250);
    EXPECT_EQ(child<QLabel>("stReact")->text(), "100");
    child<QScrollBar>("sbReact")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(child<QLabel>("stReact")->text(), "99");
    EXPECT_EQ(window->bots().sbReact, 99);
}

TEST_F(BotSetupWindowTest, TheColourDialogStartsGreenThenAtTheLastColourChosen) {
    showWindow();
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    auto* swatchFrame = child<QFrame>("pColor");

    // An empty answer stands for a cancelled dialog, which must leave both the swatch and the
    // stored colour as they were.
    prompter.queueColor(std::nullopt);
    QTest::mouseClick(swatchFrame, Qt::LeftButton);
    EXPECT_EQ(swatch(), 0x40CF00u);
    EXPECT_EQ(window->bots().pColor, 0x40CF00u);

    prompter.queueColor(0x123456u);
    QTest::mouseClick(swatchFrame, Qt::LeftButton);
    EXPECT_EQ(swatch(), 0x123456u);
    EXPECT_EQ(window->bots().pColor, 0x123456u);

    prompter.queueColor(std::nullopt);
    QTest::mouseClick(swatchFrame, Qt::LeftButton);
    EXPECT_EQ(swatch(), 0x123456u);

    // One entry for each opening: the default green, green again because the first dialog was
    // cancelled, then the colour chosen in the second.
    EXPECT_EQ(prompter.colorInitials, (QList<unsigned>{0x40CF00u, 0x40CF00u, 0x123456u}));
    // The custom colours offered do not follow the choice; they hold the default green at every
    // opening.
    for (const QList<unsigned>& custom : prompter.colorCustoms)
        EXPECT_EQ(custom, QList<unsigned>{0x40CF00u});
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(BotSetupWindowTest, NameAndPwoAreCut) {
    showWindow();
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    // Twenty letters are typed and fifteen stay, A to O. Of the thirteen digits typed below, nine
    // stay.
    QTest::keyClicks(child<QLineEdit>("leName"), "ABCDEFGHIJKLMNOPQRST");
    QTest::keyClicks(child<QLineEdit>("lePWO"), "1234567890123");
    EXPECT_EQ(child<QLineEdit>("leName")->text(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(child<QLineEdit>("lePWO")->text(), "123456789");
    EXPECT_EQ(window->bots().leName, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(window->bots().lePWO, "123456789");
}

namespace {

// Holds what a careless save would lose: a comment above the blocks, one behind a value, a taunt
// line, and a skin that the window's list does not offer.
const QByteArray kTwo = "// our bots\r\n"
                        "{\r\n"
                        "  name \"Crash\"\r\n"
                        "  aiming 80\r\n"
                        "  skin zbot\r\n"
                        "  taunt \"gg\"\r\n"
                        "}\r\n"
                        "{\r\n"
                        "  name \"Ghost\" // quiet\r\n"
                        "  voice Protoss\r\n"
                        "  skin doomguy\r\n"
                        "}\r\n";

} // namespace

TEST_F(BotSetupWindowTest, ListsTheBotsAndShowsTheChosenOne) {
    writeFile("zcajun/bots.cfg", kTwo);
    showWindow();
    auto* bots = child<QComboBox>("cbBots");
    EXPECT_EQ(items(bots), (QStringList{"Crash", "Ghost"}));
    EXPECT_EQ(child<QLineEdit>("leName")->text(), "Crash");
    EXPECT_EQ(child<QLabel>("stAim")->text(), "80");
    EXPECT_EQ(child<QComboBox>("cbSkin")->currentText(), "zbot");

    bots->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test sends it itself.
    emit bots->activated(1);
    EXPECT_EQ(child<QLineEdit>("leName")->text(), "Ghost");
    // Ghost has no aiming line, so the number must fall back to 0 and not keep the 80 shown for
    // Crash.
    EXPECT_EQ(child<QLabel>("stAim")->text(), "0");
    EXPECT_EQ(child<QComboBox>("cbVoice")->currentText(), "Protoss");
    EXPECT_EQ(child<QComboBox>("cbSkin")->currentIndex(), -1); // "doomguy" is not offered
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(BotSetupWindowTest, EditAndSaveWithoutChangesKeepsTheFileByteForByte) {
    writeFile("zcajun/bots.cfg", kTwo);
    showWindow();
    auto* bots = child<QComboBox>("cbBots");
    for (int index : {0, 1}) {
        bots->setCurrentIndex(index);
        emit bots->activated(index);
        QTest::mouseClick(btnEdit(), Qt::LeftButton);
        QTest::mouseClick(btnEdit(), Qt::LeftButton);
        // Comparing every byte covers what the window cannot show: saving Ghost must keep "skin
        // doomguy" although no skin is selected.
        EXPECT_EQ(readFile("zcajun/bots.cfg"), kTwo) << index;
    }
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(BotSetupWindowTest, SaveWritesTheEditedBotsBlock) {
    writeFile("zcajun/bots.cfg", kTwo);
    showWindow();
    auto* bots = child<QComboBox>("cbBots");
    bots->setCurrentIndex(1);
    emit bots->activated(1);
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    auto* name = child<QLineEdit>("leName");
    // With the old name selected, typing replaces "Ghost" and does not add to it.
    name->selectAll();
    QTest::keyClicks(name, "Spectre");
    QTest::keyClick(child<QScrollBar>("sbISP"), Qt::Key_End);
    auto* voice = child<QComboBox>("cbVoice");
    // Entry 0 is "None", which is saved by removing the voice line.
    voice->setCurrentIndex(0);
    emit voice->activated(0);
    QTest::keyClicks(child<QLineEdit>("lePWO"), "21");
    QTest::mouseClick(btnEdit(), Qt::LeftButton);

    // Everything before Ghost's block is expected unchanged. Inside it the name is replaced in
    // place, so its comment survives, the voice line goes, the unlisted skin stays, and the new
    // isp and weaponpref lines come last before the brace.
    EXPECT_EQ(readFile("zcajun/bots.cfg"), kTwo.left(kTwo.indexOf("{\r\n  name \"Ghost")) +
                                               "{\r\n"
                                               "  name \"Spectre\" // quiet\r\n"
                                               "  skin doomguy\r\n"
                                               "  isp 100\r\n"
                                               "  weaponpref 21\r\n"
                                               "}\r\n");
    EXPECT_EQ(items(bots), (QStringList{"Crash", "Spectre"}));
    EXPECT_EQ(bots->currentIndex(), 1);
}

TEST_F(BotSetupWindowTest, NewBotIsAddedAndANamelessOneIsNot) {
    writeFile("zcajun/bots.cfg", kTwo);
    showWindow();
    QTest::mouseClick(child<QPushButton>("btnNew"), Qt::LeftButton);
    EXPECT_TRUE(expanded());
    EXPECT_EQ(child<QLineEdit>("leName")->text(), "");
    EXPECT_EQ(child<QLabel>("stAim")->text(), "0");
    // The new bot is not in the file yet, so there is nothing to delete.
    EXPECT_FALSE(child<QPushButton>("btnDelete")->isEnabled());
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].text.contains("no name"));
    EXPECT_EQ(readFile("zcajun/bots.cfg"), kTwo);

    QTest::mouseClick(child<QPushButton>("btnNew"), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>("leName"), "Newbie");
    child<QScrollBar>("sbAim")->setValue(42);
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    // The new block goes after the old text, which stays as it was. The four numbers and the
    // colour are written even at their initial values, while the unset voice, skin and weapon
    // order get no line.
    EXPECT_EQ(readFile("zcajun/bots.cfg"), kTwo + "{\r\n"
                                                  "  name \"Newbie\"\r\n"
                                                  "  aiming 42\r\n"
                                                  "  perfection 0\r\n"
                                                  "  reaction 0\r\n"
                                                  "  isp 0\r\n"
                                                  "  color \"40 cf 00\"\r\n"
                                                  "}\r\n");
    EXPECT_EQ(items(child<QComboBox>("cbBots")), (QStringList{"Crash", "Ghost", "Newbie"}));
    EXPECT_EQ(child<QComboBox>("cbBots")->currentIndex(), 2);
    // Still one: the refusal of the nameless bot was the only message, and the good save added
    // none.
    EXPECT_EQ(prompter.messages.size(), 1);
}

TEST_F(BotSetupWindowTest, DeleteAsksThenRemovesTheChosenBot) {
    writeFile("zcajun/bots.cfg", kTwo);
    showWindow();
    prompter.queueButton(Prompter::Button::No);
    QTest::mouseClick(child<QPushButton>("btnDelete"), Qt::LeftButton);
    EXPECT_EQ(readFile("zcajun/bots.cfg"), kTwo);

    prompter.queueButton(Prompter::Button::Yes);
    QTest::mouseClick(child<QPushButton>("btnDelete"), Qt::LeftButton);
    ASSERT_EQ(prompter.messages.size(), 2);
    EXPECT_TRUE(prompter.messages[1].text.contains("\"Crash\""));
    // Just the block of Crash goes; the comment above it belongs to the file and stays.
    EXPECT_EQ(readFile("zcajun/bots.cfg"),
              "// our bots\r\n" + kTwo.mid(kTwo.indexOf("{\r\n  name \"Ghost")));
    EXPECT_EQ(items(child<QComboBox>("cbBots")), QStringList{"Ghost"});
    // The fields must move on to the bot that is left, or they would still show the deleted one.
    EXPECT_EQ(child<QLineEdit>("leName")->text(), "Ghost");
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(BotSetupWindowTest, AMalformedFileIsNamedByLineAndReplacedOnlyWhenTheUserAgrees) {
    const QByteArray broken = "{\r\n  name \"Crash\"\r\n  aiming lots\r\n}\r\n";
    writeFile("zcajun/bots.cfg", broken);
    showWindow();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].text.startsWith("zcajun/bots.cfg, line 3:"))
        << prompter.messages[0].text.toStdString();
    // One bad line means no bots are listed, not even Crash, whose name was readable.
    EXPECT_EQ(child<QComboBox>("cbBots")->count(), 0);

    QTest::mouseClick(child<QPushButton>("btnNew"), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>("leName"), "Fresh");
    prompter.queueButton(Prompter::Button::No);
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    EXPECT_EQ(readFile("zcajun/bots.cfg"), broken);
    EXPECT_TRUE(prompter.messages[1].text.contains("line 3"));

    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    // Queued only now, so that Yes answers the question raised by the click after it and not by
    // the one before.
    prompter.queueButton(Prompter::Button::Yes);
    QTest::mouseClick(btnEdit(), Qt::LeftButton);
    // The broken text is gone as a whole. The block is indented with a tab here, where the one
    // added to kTwo gets two spaces like its neighbours.
    EXPECT_TRUE(readFile("zcajun/bots.cfg").startsWith("{\r\n\tname \"Fresh\"\r\n"));
    EXPECT_EQ(items(child<QComboBox>("cbBots")), QStringList{"Fresh"});
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(BotSetupWindowTest, MnemonicsAreUniqueInTheWindow) {
    showWindow();
    const auto letters = [&] {
        QStringList found;
        QStringList texts;
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
            texts << button->text();
        for (const QLabel* label : window->findChildren<QLabel*>())
            texts << label->text();
        for (const QString& text : texts) {
            // The letter after the ampersand is the mnemonic, and "&Save" gives S. Upper case
            // makes "&s" and "&S" count as the same key, and an ampersand at the very end is
            // skipped.
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            if (at >= 0 && at + 1 < text.size())
                found << text.mid(at + 1, 1).toUpper();
        }
        return found;
    };
    // Both states are checked because the Edit button changes its text, and with it its letter,
    // when the window expands.
    for (bool expand : {false, true}) {
        if (expand)
            QTest::mouseClick(btnEdit(), Qt::LeftButton);
        const QStringList found = letters();
        // A set drops repeats, so the sizes differ as soon as two widgets share a letter: E, N, E
        // has three entries but a set of two.
        EXPECT_EQ(found.size(), QSet<QString>(found.begin(), found.end()).size())
            << found.join(' ').toStdString();
    }
    // Without this, buttons with no mnemonic at all would pass the check for uniqueness.
    for (const char* name : {"btnNew", "btnEdit", "btnDelete", "btnOk", "btnCancel"})
        EXPECT_TRUE(child<QPushButton>(name)->text().contains('&')) << name;
}

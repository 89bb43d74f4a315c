/*
 * Drives the launcher's main window through its actions and checks what the settings check, the
 * command window and the map list editor show and change. Each test gets a new window over a
 * temporary folder of small WADs, and reads the outcome from the scripted prompter, the recording
 * launcher, the settings or the disk. A modal window holds up the call that opens it, so a test
 * that expects one makes its ModalActor first and then triggers the action. The actor's timer
 * fires in the modal's own event loop, answers it, and so lets the trigger return.
 */
#include "../app/modalcloser.h"
#include "app/main.h"
#include "server/checkwindow.h"
#include "server/commandpreview.h"
#include "settings/serversettings.h"
#include "support/recordinglauncher.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "support/wadbuilder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Acts on the next modal window once it shows, as a user would: notes its title and the
// problems it lists, then runs `act` on it.
class ModalActor {
  public:
    explicit ModalActor(std::function<void(QWidget*)> act) : m_act(std::move(act)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // Nothing is modal yet: the timer keeps running and looks again 5 ms later.
            if (!modal)
                return;
            // Stopped before `act` runs, so one actor answers one window, even if `act` lets
            // further events through.
            m_timer.stop();
            title = modal->windowTitle();
            // A window without this tree, such as the map list editor, leaves `rows` empty.
            if (auto* tree = modal->findChild<QTreeWidget*>(QStringLiteral("lvProblems"))) {
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    rows << tree->topLevelItem(i)->text(0) + ": " + tree->topLevelItem(i)->text(1);
            }
            // Comes last because `act` may close the window, and the title and rows must be read
            // before that.
            m_act(modal);
        });
        m_timer.start(5);
    }
    // Presses the named button.
    explicit ModalActor(const char* button)
        : ModalActor([name = QLatin1String(button)](QWidget* modal) {
              // `name` only points at the caller's characters, so they must outlive the actor; the
              // string literals passed here do.
              auto* pushButton = modal->findChild<QPushButton*>(name);
              ASSERT_NE(pushButton, nullptr) << name.data();
              pushButton->click();
          }) {}

    // Stays empty if no modal window came up, so a test comparing it also notices a missing
    // window.
    QString title;
    QStringList rows;

  private:
    std::function<void(QWidget*)> m_act;
    // Declared last and so destroyed first, which drops the connection whose lambda uses the
    // members above.
    QTimer m_timer;
};

class ServerCheckUi : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        makeDir(QStringLiteral("wads"));
        setWaddir(path(QStringLiteral("wads")));
        // The IWAD holds just MAP01 and MAP02, so a map list naming map31 is a problem.
        QList<wadbuilder::Lump> maps = wadbuilder::doomMap("MAP01");
        maps += wadbuilder::doomMap("MAP02");
        writeFile(QStringLiteral("wads/doom2.wad"), wadbuilder::build(maps, "IWAD"));
        // Holds no lumps; its presence alone keeps the check from reporting a missing server WAD.
        writeFile(QStringLiteral("wads/zdaemon.wad"), wadbuilder::build({}));
        // MAP02 is in the IWAD too, so the map list test can see that a map found twice is offered
        // once.
        QList<wadbuilder::Lump> pwad = wadbuilder::udmfMap("MYMAP");
        pwad += wadbuilder::doomMap("MAP02");
        // Lies beside the "wads" folder, not in it, and is still found by its bare name.
        writeFile(QStringLiteral("extra.wad"), wadbuilder::build(pwad));

        // Made after the files and the WAD folder setting, which its first scan depends on.
        window = std::make_unique<TfrmMain>(prompter, launcher);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::qWait(10); // the first activation runs just after the window turns active
        // The first scan reads the WAD folders beside the window.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->startingUp(); }));
        // Shows that the scan recognised doom2.wad. A fatal failure here keeps the test body from
        // running.
        ASSERT_EQ(window->settings().cbIWADItems.value(0), QStringLiteral("DOOM 2: Hell on Earth"));
        window->settings().cbBackground = true; // Run goes to the recording launcher
    }
    void TearDown() override {
        window.reset();
        TempDirTest::TearDown();
    }

    void trigger(const char* action) {
        auto* item = window->findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(item, nullptr) << action;
        item->trigger();
    }
    // Looks below every top-level window, since the command preview is a window of its own. It
    // returns a value, so it cannot use ASSERT: a miss is recorded as a failure and gives null.
    template <typename T = QWidget> T* find(const char* name) const {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (T* widget = top->findChild<T*>(QLatin1String(name)))
                return widget;
        }
        ADD_FAILURE() << name;
        return nullptr;
    }

    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(ServerCheckUi, RunAnywayStartsDespiteTheProblems) {
    window->settings().lbPwads = {QStringLiteral("gone.wad")};
    ModalActor clicker("btnRunAnyway");
    trigger("Run1");
    EXPECT_EQ(clicker.title, QStringLiteral("Tervane - Check Settings"));
    ASSERT_EQ(clicker.rows.size(), 1);
    EXPECT_TRUE(clicker.rows[0].startsWith(QStringLiteral("PWADs: \"gone.wad\" was found neither")))
        << clicker.rows[0].toStdString();
    EXPECT_EQ(launcher.started.size(), 1);
    // Going on also saves: the response file is on disk, while after Cancel it is not.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("default.rsp"))));
}

TEST_F(ServerCheckUi, CancelSavesAndStartsNothing) {
    window->settings().lbPwads = {QStringLiteral("gone.wad")};
    ModalActor clicker("btnCancel");
    trigger("Run1");
    EXPECT_EQ(clicker.rows.size(), 1);
    EXPECT_TRUE(launcher.calls.filter(QStringLiteral("start")).isEmpty());
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("default.rsp"))));
}

TEST_F(ServerCheckUi, CleanSettingsRunWithoutAsking) {
    window->settings().lbPwads = {QStringLiteral("extra.wad")};
    ModalCloser closer;
    trigger("Run1");
    EXPECT_TRUE(closer.closed.isEmpty());
    EXPECT_EQ(launcher.started.size(), 1);
}

TEST_F(ServerCheckUi, CheckSettingsShowsTheProblemsOrSaysThereAreNone) {
    // Without problems the answer is a prompter message and no window opens, so no actor is needed
    // yet.
    trigger("CheckSettings1");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("No problems found."));

    window->settings().setCbMaplist(true);
    // The IWAD's lump is "MAP01": the lower-case "map01" still matches it, and only "map31" gives
    // a row.
    window->settings().lbMaps = {QStringLiteral("map01"), QStringLiteral("map31")};
    ModalActor clicker("btnOk");
    trigger("CheckSettings1");
    EXPECT_EQ(clicker.rows,
              QStringList{QStringLiteral("Map list: Map \"map31\" is in neither the IWAD nor a "
                                         "PWAD.")});
    // Still the one message from the first check: the second used the window instead.
    EXPECT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(launcher.started.isEmpty());
}

// The WAD folder the server is given lacks its own WAD: Check Settings names it and where it
// goes, and says nothing of it once it is there.
TEST_F(ServerCheckUi, CheckSettingsNamesAMissingZdaemonWadAndWhereToPutIt) {
    // Removed after the first scan has ended, so the check has to notice a change made since then.
    QFile::remove(path(QStringLiteral("wads/zdaemon.wad")));
    ModalActor clicker("btnOk");
    trigger("CheckSettings1");
    EXPECT_EQ(clicker.rows,
              QStringList{QStringLiteral("Server WAD: \"zdaemon.wad\" is not in the WAD folder "
                                         "\"%1\" (-waddir): the server stops with \"Can't find "
                                         "'zdaemon.wad'\". Put the zdaemon.wad that comes with "
                                         "the server in \"%1\".")
                              .arg(path(QStringLiteral("wads")))});
    writeFile(QStringLiteral("wads/zdaemon.wad"), wadbuilder::build({}));
    trigger("CheckSettings1");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("No problems found."));
}

// The advice at the end of a long problem stays readable: the row grows to hold its text.
TEST_F(ServerCheckUi, ALongProblemWrapsInARowHighEnoughForIt) {
    TfrmCheck check(prompter, window.get());
    const QString advice = QStringLiteral(
        "Server program \"zserv\" not found in the start-up directory or on the PATH. Install "
        "it, or choose the program in \"Custom ZServ executable\" on the Advanced page.");
    int rowHeight = 0;
    int textHeight = 0;
    int lineHeight = 0;
    // Row and column sizes are measured while the window is shown, and are kept in the locals for
    // the checks after it closes.
    ModalActor reader([&](QWidget* modal) {
        auto* tree = modal->findChild<QTreeWidget*>(QStringLiteral("lvProblems"));
        QTreeWidgetItem* item = tree->topLevelItem(0);
        rowHeight = tree->visualItemRect(item).height();
        // As wide as the text column with practically no limit on height, so the result is the
        // height the wrapped text needs.
        const QRect cell(0, 0, tree->header()->sectionSize(1), QWIDGETSIZE_MAX);
        textHeight = tree->fontMetrics().boundingRect(cell, Qt::TextWordWrap, advice).height();
        lineHeight = tree->fontMetrics().height();
        qobject_cast<QDialog*>(modal)->accept();
    });
    check.showProblems({{QStringLiteral("Server program"), advice}});
    // Without this, a text that fits on one line would let the row check pass without testing any
    // wrapping.
    EXPECT_GT(textHeight, lineHeight); // it does wrap at the window's width
    EXPECT_GE(rowHeight, textHeight);
}

TEST_F(ServerCheckUi, ShowCommandFollowsTheSettingsAndCopiesTheCommand) {
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    auto* text = find<QPlainTextEdit>("mCommand");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->window()->isVisible());
    EXPECT_FALSE(text->window()->isModal());
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("\n  @default.rsp\n")));

    // Typed into a field: the edit writes back, and the window follows.
    auto* leResponse = find<QLineEdit>("leResponse");
    // Selected so that the typing replaces "default.rsp" instead of adding to it.
    leResponse->selectAll();
    QTest::keyClicks(leResponse, QStringLiteral("other.rsp"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return text->toPlainText().contains(QStringLiteral("\n  @other.rsp\n")); }));

    // Changed by code, then shown through the main window.
    trigger("Reset1");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return text->toPlainText().contains(QStringLiteral("\n  @default.rsp\n")); }));
    window->settings().leAddParam = QStringLiteral("+set extra 1");
    window->showSettings();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return text->toPlainText().endsWith(QStringLiteral("  +set extra 1\n")); }));

    find<QPushButton>("btnCopy")->click();
    // The expected text is built anew from the window's present settings, so a stale copy from
    // before the edits would fail.
    EXPECT_EQ(
        QApplication::clipboard()->text(),
        copyCommand(makeCommandPreview(window->settings(), window->startupDir(), window->waddir(),
                                       window->wadDirs().entries(), launcher, window->dialect())));
    // The copy quotes the argument, which the window shows bare, and ends there: "+set extra 1",
    // the last line in the window, does not follow it.
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral(" '@default.rsp'")));
}

TEST_F(ServerCheckUi, TheMapListOffersAndAddsTheMapsOfTheWads) {
    window->settings().lbPwads = {QStringLiteral("extra.wad")};
    window->settings().lbMaps = {QStringLiteral("MAP02")};
    QStringList offered;
    ModalActor actor([&](QWidget* maplist) {
        auto* cbMaps = maplist->findChild<QComboBox*>(QStringLiteral("cbMaps"));
        for (int i = 0; i < cbMaps->count(); ++i)
            offered << cbMaps->itemText(i);
        // Pressed after the offered maps are read. Of map01, map02 and mymap it adds the first and
        // last; map02 is already listed.
        maplist->findChild<QPushButton*>(QStringLiteral("btnWadMaps"))->click();
        // Ends the modal window, so that the trigger below returns.
        maplist->close();
    });
    trigger("Maplist1");
    EXPECT_EQ(actor.title, QStringLiteral("MapList Editor"));
    EXPECT_EQ(offered, (QStringList{"map01", "map02", "mymap"}));
    // The entry "MAP02" keeps its place and its capitals, and the new maps follow it in the order
    // offered.
    EXPECT_EQ(window->settings().lbMaps, (QStringList{"MAP02", "map01", "mymap"}));
}

} // namespace

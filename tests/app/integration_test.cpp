// The main window together with the files, the scans and the other windows: what a user
// gets from the keys F2, F3, F8, F9, the menus and the first show.
#include "app/main.h"
#include "editors/advrconwindow.h"
#include "editors/banlistwindow.h"
#include "editors/motdwindow.h"
#include "modalcloser.h"
#include "modaldriver.h"
#include "serverfiles/serverdialect.h"
#include "serverfiles/serverversion.h"
#include "serverfiles/settingsconfig.h"
#include "settings/gametypes.h"
#include "support/recordinglauncher.h"
#include "support/scopedenv.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "support/wadbuilder.h"
#include "wads/waddirs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <memory>

namespace {

// Each test works in its own temporary folder and usually writes its files before open(), because
// the first show already reads them. The prompter answers from a queue and keeps the messages it
// was given, and the launcher records what it was asked to do, so no test waits for a person or
// starts a server.
class Integration : public TempDirTest {
  protected:
    // The window has to go before the base class ends its part, as it works on the test's folder
    // until then.
    void TearDown() override {
        window.reset();
        TempDirTest::TearDown();
    }

    // Returns only when the start-up is over, so a start that raises a modal window needs its
    // ModalCloser or ModalDriver made before this call. A second call builds the new window before
    // the old one is destroyed; a test that needs the old one gone first calls window.reset()
    // itself.
    TfrmMain& open() {
        window = std::make_unique<TfrmMain>(prompter, launcher);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::qWait(10); // the first activation runs just after the window turns active
        // The first scan reads the WAD folders beside the window.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->startingUp(); }));
        return *window;
    }
    // A known WAD directory holding these files, so the first show scans without asking.
    void wadDirWith(const QStringList& files) {
        // An empty list still makes the folder, which is enough to keep the first show from asking
        // for one. The files are empty, so tests that need real WAD contents write those
        // themselves afterwards.
        makeDir(QStringLiteral("wads"));
        for (const QString& file : files)
            writeFile(QStringLiteral("wads/") + file, "");
        setWaddir(path(QStringLiteral("wads")));
    }
    // The key goes to the window itself, not to the focused field; tests about a field's own
    // handling send the key to that field. The window is activated again each time, since a
    // shortcut works only in the active window and a modal window may have taken that place.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key(key), modifiers);
    }
    QString status() const { return window->statusBar()->currentMessage(); }
    // A missing widget is reported but still returned as null, because ASSERT_NE cannot be used in
    // a function that returns a value. Where a widget may rightly be absent, the tests call
    // findChild directly.
    template <typename T = QWidget> T* find(const char* name) const {
        T* widget = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Writing here changes the stored values, not the controls. The tests call
    // window->showSettings() after such a write, so that both agree before a key is pressed.
    ServerSettings& settings() { return window->settings(); }

    // The window is given both of these objects, so they are declared before it: members are
    // destroyed in reverse order, and the window goes first.
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(Integration, FirstShowWithoutWadDirectoriesAsksForOneThenScans) {
    // The closer must exist before open(), which would otherwise wait inside the directory window
    // with nobody to close it.
    ModalCloser closer;
    open();
    EXPECT_EQ(closer.closed, QStringList{QStringLiteral("Tervane - Directory setup")});
    // Closed by its close box, the directory window ran no scan: nothing is chosen yet.
    EXPECT_EQ(find<QComboBox>("cbIWAD")->currentIndex(), -1);
    // The focus has to return to the main window's first choice once the modal window is gone.
    EXPECT_EQ(window->focusWidget(), find("cbGtype"));
}

// One window tells a new user what is needed and offers the game data folder that holds
// an IWAD; OK keeps it, and the IWAD found there is offered at once.
TEST_F(Integration, FirstShowExplainsWhatIsNeededAndOffersTheFoldersFound) {
    // Both search paths point into the test's folder, so game data installed on the machine cannot
    // add to the folders offered. "nohome" is never made; only "share" holds an IWAD.
    const ScopedEnv home("XDG_DATA_HOME", path("nohome").toUtf8());
    const ScopedEnv dirs("XDG_DATA_DIRS", path("share").toUtf8());
    writeFile("share/games/doom/freedoom2.wad", "IWAD");
    // With the lookup of the server program failing as well, the one window has two things to
    // explain: the missing WAD folder and the missing "zserv".
    launcher.fail = RecordingLauncher::Fail::Find;
    QString intro;
    QStringList offered;
    ModalDriver driver;
    // Everything is read before btnOk is clicked, since the click ends the window. The checks
    // follow after open(), where a failure can be told apart from a window that never came.
    driver.then([&](QWidget* modal) {
        // The visibility counts, not only the presence: a label that exists but is hidden explains
        // nothing to the user.
        if (auto* label = modal->findChild<QLabel*>(QStringLiteral("lbIntro"));
            label && label->isVisible())
            intro = label->text();
        if (auto* list = modal->findChild<QListWidget*>(QStringLiteral("lbWadDirs"))) {
            for (int i = 0; i < list->count(); ++i)
                offered.append(list->item(i)->text());
        }
        if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("btnOk")))
            ok->click();
    });
    open();
    EXPECT_TRUE(driver.allUsed());
    EXPECT_TRUE(intro.contains(QStringLiteral("a WAD folder"))) << intro.toStdString();
    EXPECT_TRUE(intro.contains(QStringLiteral("\"zserv\" was not found"))) << intro.toStdString();
    EXPECT_EQ(offered, QStringList{path("share/games/doom")});
    // OK writes the directories file with one folder on its line, ended by CR LF.
    EXPECT_EQ(readFile(WadDirs::kFileName), path("share/games/doom").toUtf8() + "\r\n");
    EXPECT_EQ(find<QComboBox>("cbIWAD")->itemText(0), QStringLiteral("Freedoom: Phase 2"));

    // Later showings are the plain directory window.
    intro.clear();
    // The text noted at the first show was cleared above, so whatever intro holds after F5 comes
    // from this second showing.
    ModalCloser closer;
    closer.look = [&intro](QWidget& modal) {
        if (auto* label = modal.findChild<QLabel*>(QStringLiteral("lbIntro"));
            label && label->isVisible())
            intro = label->text();
    };
    press(Qt::Key_F5);
    EXPECT_EQ(closer.closed, QStringList{QStringLiteral("Tervane - Directory setup")});
    EXPECT_TRUE(intro.isEmpty());
}

TEST_F(Integration, FirstShowWithWaddirScansAtOnce) {
    // The names are in mixed case and not in the order of the box: DOOM 2 must come before TNT,
    // and "TNT.WAD" must be known despite its capitals.
    wadDirWith({QStringLiteral("TNT.WAD"), QStringLiteral("doom2.wad"), QStringLiteral("x.wad")});
    ModalCloser closer;
    open();
    EXPECT_TRUE(closer.closed.isEmpty());
    auto* cbIWAD = find<QComboBox>("cbIWAD");
    // The two known IWADs take two of the three entries; "x.wad" gets no title. The PWAD box
    // checked below has three entries as well.
    ASSERT_EQ(cbIWAD->count(), 3);
    EXPECT_EQ(cbIWAD->itemText(0), QStringLiteral("DOOM 2: Hell on Earth"));
    EXPECT_EQ(cbIWAD->itemText(1), QStringLiteral("TNT: Evilution"));
    EXPECT_EQ(cbIWAD->currentIndex(), 0);
    EXPECT_EQ(find<QComboBox>("cbPWADS")->count(), 3);
    EXPECT_TRUE(find("cbGtype")->hasFocus());
}

// The directory window is made when first opened; making it must not read the directories
// file again over the folders the start-up load added from its "-waddir" lines.
TEST_F(Integration, TheDirectoryWindowShowsTheFoldersTheLoadAdded) {
    wadDirWith({});
    makeDir(QStringLiteral("more"));
    // The start-up load reads this response file, and its "-waddir" line adds a folder that is not
    // in the list yet.
    writeFile(QStringLiteral("default.rsp"),
              "-waddir " + path(QStringLiteral("more")).toUtf8() + "\r\n");
    open();
    QStringList shown;
    ModalCloser closer;
    // The list is copied while the window is open; the closer ends it afterwards.
    closer.look = [&shown](QWidget& modal) {
        if (auto* list = modal.findChild<QListWidget*>(QStringLiteral("lbWadDirs"))) {
            for (int i = 0; i < list->count(); ++i)
                shown.append(list->item(i)->text());
        }
    };
    press(Qt::Key_F5);
    EXPECT_EQ(closer.closed, QStringList{QStringLiteral("Tervane - Directory setup")});
    // The order matters too: the folder known beforehand stays first and the one from the response
    // file follows it.
    EXPECT_EQ(shown, QStringList({path(QStringLiteral("wads")), path(QStringLiteral("more"))}));
}

TEST_F(Integration, AnUnreadableDirectoriesFileIsShownOnceAndWaddirLeftOut) {
    wadDirWith({});
    // On Linux this file can be opened, but reading it from the start fails, even for root, whom
    // permission bits would not stop. The link thus gives a directories file that exists and
    // cannot be read.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path(WadDirs::kFileName)));
    ModalCloser closer;
    open();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages[0].text.contains(WadDirs::kFileName));
    // With no folder known, the start asks for one.
    EXPECT_EQ(closer.closed, QStringList{QStringLiteral("Tervane - Directory setup")});
    // The good folder set by wadDirWith is left out as well: after the failed read the list stays
    // empty and is not half filled.
    EXPECT_TRUE(window->wadDirs().entries().isEmpty());
}

TEST_F(Integration, PreferencesAreReadAtFirstShowAndAFaultyLineIsReported) {
    wadDirWith({});
    // The fourth line should hold a boolean. The three lines before it must still take effect:
    // FALSE ticks rbConsole, the second line fills the program's path and the third names the
    // response file.
    writeFile(QStringLiteral("tervane.ini"), "FALSE\r\n/opt/zserv\r\nmine.rsp\r\nmaybe\r\n");
    open();
    EXPECT_TRUE(find<QRadioButton>("rbConsole")->isChecked());
    EXPECT_EQ(find<QLineEdit>("leCustomExe")->text(), QStringLiteral("/opt/zserv"));
    EXPECT_EQ(find<QLineEdit>("leResponse")->text(), QStringLiteral("mine.rsp"));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("'maybe' is not a valid boolean value"));
    // A faulty line is reported and start-up goes on; it must not keep the window from showing.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Integration, SaveWritesTheFourFilesIntoTheStartupDirectory) {
    wadDirWith({});
    open();
    makeDir(QStringLiteral("elsewhere"));
    // The files are named without a folder, so a save that relied on the current directory would
    // put them into "elsewhere".
    QDir::setCurrent(path(QStringLiteral("elsewhere"))); // as a file dialog leaves it
    press(Qt::Key_F2);
    EXPECT_TRUE(prompter.messages.isEmpty());
    // The eight lines have fixed places and no names, so an empty value still keeps its line, like
    // the second one here. Dropping it would shift every value after it.
    EXPECT_EQ(
        readFile(QStringLiteral("tervane.ini")),
        QByteArray(
            "TRUE\r\n\r\ndefault.rsp\r\nFALSE\r\nTRUE\r\nmyserver.bat\r\nFALSE\r\nFALSE\r\n"));
    // Only the marker line is written here; the settings themselves are in default.cfg, which the
    // "+exec" line of default.rsp brings in.
    EXPECT_EQ(readFile(QStringLiteral("zserv.cfg")), QByteArray("cfg_activated 1\r\n"));
    EXPECT_TRUE(readFile(QStringLiteral("default.rsp")).contains("+exec \"default.cfg\"\r\n"));
    EXPECT_TRUE(readFile(QStringLiteral("default.cfg")).contains("ZDaemon Server"));
    // One of the four files is enough to show that the save did not follow the current directory.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("elsewhere/default.rsp"))));
    EXPECT_EQ(status(), QStringLiteral("Saved default.rsp, default.cfg, zserv.cfg and "
                                       "tervane.ini in ") +
                            m_dir.path() + QStringLiteral(" for zserv 1.08"));
}

// A wrapper script holds no version mark: the window asks it beside itself and writes
// for what it answers, asking once.
TEST_F(Integration, AProgramWithoutAVersionMarkIsAskedAndItsAnswerDecides) {
    wadDirWith({});
    // With the choice on Automatic, the version has to come from the program itself; a fixed
    // choice would leave nothing to ask.
    serverversion::storeChoice(m_dir.path(), serverversion::Automatic);
    writeFile(QStringLiteral("zserv"), "#!/bin/sh\nexec /opt/zdaemon/zserv \"$@\"\n");
    // The owner's execute permission makes the script a program that can be run.
    QFile::setPermissions(path(QStringLiteral("zserv")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The answer is filed under the program's full path, so it is given only if the window asks
    // exactly this script.
    launcher.versionAnswers.insert(path(QStringLiteral("zserv")), "1.10.13\n");
    // Files saved for the older server, loaded at start.
    writeFile(QStringLiteral("default.rsp"), "+exec default.cfg\r\n");
    writeFile(QStringLiteral("default.cfg"), "deathmatch 1\r\n");
    open();
    auto* said = window->findChild<QLabel*>(QStringLiteral("lbServerVersion"));
    // The answer may come after open() has returned, so the label is polled until it names the
    // version.
    QTRY_COMPARE(said->text(), QStringLiteral("The server program is zserv 1.10.13: files are "
                                              "written for zserv 1.10."));
    // The answer also reaches the controls: cbUnlag is not available once the files are written
    // for zserv 1.10.
    EXPECT_FALSE(find<QCheckBox>("cbUnlag")->isEnabled());
    // The longer text came after the window took its size: it wraps, and the page still fits.
    auto* advanced = window->findChild<QScrollArea*>(QStringLiteral("AdvancedScroll"));
    ASSERT_NE(advanced, nullptr);
    // The page is brought to the front and the pending events are run first, so that the widths
    // compared below come from a finished layout.
    window->findChild<QTabWidget*>()->setCurrentWidget(advanced);
    QApplication::processEvents();
    EXPECT_LE(advanced->widget()->sizeHint().width(), advanced->viewport()->width());
    press(Qt::Key_F2);
    // The loaded "deathmatch 1" is written in the newer form as "gametype 0", and no zserv.cfg is
    // written at all: both follow from the version the script answered.
    EXPECT_TRUE(readFile(QStringLiteral("default.cfg")).contains("gametype 0"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("zserv.cfg"))));
    // The count covers the start and the save together: F2 uses the answer already given instead
    // of running the program again.
    EXPECT_EQ(launcher.asked.loadRelaxed(), 1);
}

TEST_F(Integration, SaveResetLoadBringsTheSettingsBack) {
    wadDirWith({QStringLiteral("doom2.wad")});
    open();
    // The values cover the different kinds of fields: a text, a number, lists, a tick and a
    // message. The empty line inside the message must survive the round trip as well.
    settings().edtHostname = QStringLiteral("Frag Hall");
    settings().seFraglimit = 77;
    settings().lbMaps = {QStringLiteral("MAP01"), QStringLiteral("MAP07")};
    settings().setCbMaplist(true);
    settings().lbCvars = {QStringLiteral("MAP01 sv_gravity 600")};
    settings().mMOTD = {QStringLiteral("Hello"), QString(), QStringLiteral("Bye")};
    window->showSettings();
    // The reset between save and load matters: without it the checks at the end would pass even if
    // F3 read nothing.
    press(Qt::Key_F2);
    press(Qt::Key_F8);
    EXPECT_EQ(find<QLineEdit>("edtHostname")->text(), ServerSettings::kHostname);
    EXPECT_TRUE(settings().lbMaps.isEmpty());

    press(Qt::Key_F3);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(status(), "Loaded default.rsp and default.cfg from " + m_dir.path());
    EXPECT_EQ(find<QLineEdit>("edtHostname")->text(), QStringLiteral("Frag Hall"));
    EXPECT_EQ(find("seFraglimit")->property("value").toInt(), 77);
    EXPECT_TRUE(find<QCheckBox>("cbMaplist")->isChecked());
    EXPECT_EQ(settings().lbMaps, (QStringList{"MAP01", "MAP07"}));
    EXPECT_EQ(settings().lbCvars, QStringList{QStringLiteral("MAP01 sv_gravity 600")});
    EXPECT_EQ(settings().mMOTD, (QStringList{"Hello", "", "Bye"}));
}

TEST_F(Integration, LoadWithoutTheResponseFileChangesNothing) {
    wadDirWith({});
    open();
    settings().edtHostname = QStringLiteral("Kept");
    // The file is looked for before anything is reset, so "Kept" must still be there afterwards. A
    // load that fails inside the file behaves differently: it has already reset the settings.
    settings().leResponse = QStringLiteral("absent.rsp");
    window->showSettings();
    press(Qt::Key_F3);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("Please select correct response file."));
    EXPECT_EQ(prompter.beeps, QList<Prompter::Sound>{Prompter::Sound::Error});
    EXPECT_EQ(settings().edtHostname, QStringLiteral("Kept"));
    // The focus goes to the field that has to be corrected.
    EXPECT_TRUE(find("leResponse")->hasFocus());
    EXPECT_EQ(status(), QString());
}

// Without the response file, F3 loads neither Tervane's settings config alone nor its
// output config; the server's own config it loads only once the user agrees.
TEST_F(Integration, LoadWithoutTheResponseFileLoadsOnlyTheServersOwnConfigWhenAsked) {
    wadDirWith({});
    open();
    press(Qt::Key_F2);
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("default.rsp"))));
    settings().edtHostname = QStringLiteral("Kept");
    window->showSettings();
    // Each text names what is left in the folder in that round. The first finds default.cfg and
    // zserv.cfg; the second finds only zserv.cfg with its marker line.
    for (const char* left : {"default.cfg and zserv.cfg", "zserv.cfg: cfg_activated 1"}) {
        SCOPED_TRACE(left);
        prompter.messages.clear();
        press(Qt::Key_F3);
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages[0].text,
                  QStringLiteral("Please select correct response file."));
        EXPECT_EQ(find<QLineEdit>("edtHostname")->text(), QStringLiteral("Kept"));
        EXPECT_TRUE(find("leResponse")->hasFocus());
        // Prepares the second round. There the file is already gone, and the failed removal does
        // not matter.
        QFile::remove(path(QStringLiteral("default.cfg")));
    }

    // Now zserv.cfg holds a setting of the server's own and not just the marker, so F3 asks
    // whether to load it where it refused before.
    writeFile(QStringLiteral("zserv.cfg"), "set hostname \"Mine\"\r\n");
    prompter.messages.clear();
    // A refusal must leave the settings alone, so the same question is declined first and accepted
    // afterwards.
    prompter.queueChoice(1); // Cancel
    press(Qt::Key_F3);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Confirmation);
    EXPECT_EQ(find<QLineEdit>("edtHostname")->text(), QStringLiteral("Kept"));
    prompter.queueChoice(0); // Load zserv.cfg
    press(Qt::Key_F3);
    EXPECT_EQ(find<QLineEdit>("edtHostname")->text(), QStringLiteral("Mine"));
    // The loaded file also becomes the config the settings name, in place of default.cfg.
    EXPECT_EQ(settings().leConfig, QStringLiteral("zserv.cfg"));
    EXPECT_TRUE(prompter.allAnswersUsed());
}

// A folder Tervane saved, loaded at the next start: a setting switched on then takes its
// place in the file, as in a fresh save, not the file's end.
TEST_F(Integration, SettingsSwitchedOnAfterTheStartupLoadTakeTheirPlaces) {
    wadDirWith({QStringLiteral("doom2.wad")});
    open();
    press(Qt::Key_F2);
    // The old window is destroyed first, so that the second open() stands for a true restart that
    // loads the saved folder.
    window.reset();
    open();
    // The settings must remember lines from the loaded file. Without them the save below would be
    // a fresh one anyway, and the comparison would prove nothing.
    ASSERT_FALSE(settings().loadedConfigLines.isEmpty());
    settings().rconPasswords[0] = QStringLiteral("pw");
    settings().rconCommands[0] = QStringLiteral("map");
    settings().cbMinplayers = 3;
    settings().cbGtype = 2;
    window->showSettings();
    press(Qt::Key_F2);
    EXPECT_TRUE(prompter.messages.isEmpty());
    // The copy holds the same values but no remembered lines, so the writer has only its own order
    // to go by. That gives the order the real save has to match byte for byte.
    ServerSettings fresh = settings();
    fresh.loadedConfigLines.clear();
    serverfiles::WriteSettingsConfig(path(QStringLiteral("fresh.cfg")), fresh,
                                     ServerDialect::of(ServerVersion::V108));
    const QByteArray saved = readFile(QStringLiteral("default.cfg"));
    EXPECT_EQ(saved, readFile(QStringLiteral("fresh.cfg")));
    EXPECT_TRUE(
        saved.contains("rcon_password \"\"\r\nrcon_pwd_1 \"pw\"\r\nrcon_cmds_1 \"map\"\r\n"));
    // cbMinplayers holds an index, and the file gets one more than it: 3 is written as "minplayers
    // 4". In the same way slot 0 of the rcon lists above is written as rcon_pwd_1 and rcon_cmds_1.
    EXPECT_TRUE(saved.contains("\r\nminplayers 4\r\nremovebotswhenhumans "));
}

TEST_F(Integration, AFailingLoadShowsWhatItReadBeforeTheFault) {
    wadDirWith({QStringLiteral("doom2.wad")});
    // The first line can be read and the second cannot, so the load stops halfway through the
    // file.
    writeFile(QStringLiteral("bad.rsp"), "-iwad \"doom2.wad\"\r\n-nbots many\r\n");
    open();
    settings().leResponse = QStringLiteral("bad.rsp");
    settings().edtHostname = QStringLiteral("Gone after the reset");
    window->showSettings();
    press(Qt::Key_F3);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("'many' is not a valid integer value"));
    // The load resets the settings before it reads, and after the fault the window must show that
    // state; the old host name may not stay in the field while the settings hold the default.
    EXPECT_EQ(find<QLineEdit>("edtHostname")->text(), ServerSettings::kHostname);
}

// A hidden start is handed to the system; a normal one goes to the server console's tests.
TEST_F(Integration, RunSavesThenStartsTheServer) {
    wadDirWith({});
    // Here the files get real WAD contents in place of empty ones, as this start has to pass the
    // settings check without a question.
    writeFile(QStringLiteral("wads/doom2.wad"), wadbuilder::build({}, "IWAD"));
    writeFile(QStringLiteral("wads/zdaemon.wad"), wadbuilder::build({}));
    open();
    // The background setting sends the start through the launcher, where the test can see it.
    settings().cbBackground = true;
    window->showSettings();
    press(Qt::Key_F9);
    EXPECT_TRUE(prompter.messages.isEmpty());
    // The settings check looks the program up too, and finds nothing to ask about.
    EXPECT_EQ(launcher.calls, (QStringList{"find zserv", "find zserv", "start"}));
    ASSERT_EQ(launcher.started.size(), 1);
    // The response file is passed by its bare name, so the working directory checked next has to
    // be the folder it was saved into.
    EXPECT_EQ(launcher.started[0].arguments, QStringList{QStringLiteral("@default.rsp")});
    EXPECT_EQ(launcher.started[0].workingDirectory, m_dir.path());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("default.rsp"))));
    // The save that F9 makes also writes the start script, next to the files F2 writes.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("myserver.bat"))));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(status(), QStringLiteral("Server started"));
}

TEST_F(Integration, RunStopsWhenTheSaveFails) {
    wadDirWith({});
    writeFile(QStringLiteral("wads/doom2.wad"), wadbuilder::build({}, "IWAD"));
    writeFile(QStringLiteral("wads/zdaemon.wad"), wadbuilder::build({}));
    open();
    // The folders in this path do not exist, so the config cannot be created and the save fails
    // partway.
    settings().leConfig = path(QStringLiteral("missing/dir/x.cfg"));
    window->showSettings();
    press(Qt::Key_F9);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].text.contains(QStringLiteral("x.cfg")));
    // The start depends on the save: the server must not run with files that are missing or out of
    // date.
    EXPECT_TRUE(launcher.started.isEmpty());
}

TEST_F(Integration, ALineBreakPastedIntoAFieldIsRefusedAndNothingIsWrittenOrStarted) {
    wadDirWith({});
    writeFile(QStringLiteral("wads/doom2.wad"), wadbuilder::build({}, "IWAD"));
    writeFile(QStringLiteral("wads/zdaemon.wad"), wadbuilder::build({}));
    open();
    // The quote and the line break would end the hostname line early and make the rest a command
    // of its own, here a second rcon_password line in the config.
    QApplication::clipboard()->setText(QStringLiteral("mine\"\nrcon_password \"mine"));
    auto* hostname = find<QLineEdit>("edtHostname");
    hostname->setFocus();
    hostname->selectAll();
    QTest::keyClick(hostname, Qt::Key_V, Qt::ControlModifier);
    // Makes sure that the break reached the settings. If the field had dropped it on pasting,
    // there would be nothing left for the save to refuse.
    ASSERT_TRUE(settings().edtHostname.contains(QLatin1Char('\n')));
    // F9 saves before it starts, so both keys must meet the same refusal.
    for (const int key : {Qt::Key_F2, Qt::Key_F9}) {
        prompter.messages.clear();
        press(key);
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Error);
        EXPECT_EQ(prompter.messages[0].text,
                  QStringLiteral("Nothing was saved: \"Hostname\" holds a line break."));
    }
    EXPECT_TRUE(launcher.started.isEmpty());
    // None of the four files may exist: the values are checked before the first file is written,
    // so a refusal leaves no partial save behind.
    for (const char* file : {"tervane.ini", "zserv.cfg", "default.rsp", "default.cfg"})
        EXPECT_FALSE(QFile::exists(path(QLatin1String(file)))) << file;
}

// The field is named as the value is typed and as it is loaded, long before Save refuses it.
TEST_F(Integration, AValueItsFileCannotHoldIsNamedOnTypingAndOnLoad) {
    wadDirWith({QStringLiteral("doom2.wad")});
    open();
    auto* hostname = find<QLineEdit>("edtHostname");
    hostname->setFocus();
    hostname->selectAll();
    // Real keystrokes are needed here, since the problem has to be named while the user types and
    // without any save.
    QTest::keyClicks(hostname, QStringLiteral("Inj\""));
    EXPECT_EQ(status(), QStringLiteral("\"Hostname\" holds a double quote, which zserv 1.08 "
                                       "cannot read inside quotes: it cannot be saved as it is."));
    // The action in the field marks it as faulty. It has to come and go together with the text in
    // the status bar.
    ASSERT_NE(hostname->findChild<QAction*>(QStringLiteral("valueProblem")), nullptr);
    // Removing the quote leaves "Inj", which the file can hold, so the message and the mark must
    // both disappear.
    QTest::keyClick(hostname, Qt::Key_Backspace);
    EXPECT_EQ(status(), QString());
    EXPECT_EQ(hostname->findChild<QAction*>(QStringLiteral("valueProblem")), nullptr);

    press(Qt::Key_F2);
    ASSERT_TRUE(prompter.messages.isEmpty());
    // The faulty line is added to a file that was saved without trouble, so the value comes in
    // through the load and not through typing.
    QFile config(path(QStringLiteral("default.cfg")));
    ASSERT_TRUE(config.open(QIODevice::Append));
    config.write("set sv_gravity \"800;quit\"\r\n");
    // Closing writes out the buffered line; F3 would otherwise read the file without it.
    config.close();
    press(Qt::Key_F3);
    EXPECT_TRUE(prompter.messages.isEmpty());
    // The load succeeds and raises no message box. The value is taken as it stands, and the
    // warning is added to the usual text in the status bar.
    EXPECT_EQ(status(), "Loaded default.rsp and default.cfg from " + m_dir.path() +
                            ". \"Gravity\" holds \"800;quit\": a \";\" or a double quote, which "
                            "would end the command: change it before saving.");
    EXPECT_NE(find<QLineEdit>("edtGravity")->findChild<QAction*>(QStringLiteral("valueProblem")),
              nullptr);
    // Only the field with the faulty value is marked; the host name, put right above, stays
    // unmarked.
    EXPECT_EQ(hostname->findChild<QAction*>(QStringLiteral("valueProblem")), nullptr);

    // A field of another window is named as that window closes.
    ModalDriver driver;
    // The quote is typed into the message window, and the main window's status bar can name it
    // only once that window has closed.
    driver.then([](QWidget* modal) {
        auto* mMOTD = modal->findChild<QPlainTextEdit*>(QStringLiteral("mMOTD"));
        ASSERT_NE(mMOTD, nullptr);
        QTest::keyClicks(mMOTD, QStringLiteral("say \"hi\""));
        modal->close();
    });
    press(Qt::Key_F4);
    ASSERT_TRUE(driver.allUsed());
    EXPECT_TRUE(status().startsWith(QStringLiteral("\"Message of the Day\" holds a double quote")))
        << status().toStdString();
}

// The bind address is an IPv4 address or nothing: a command typed after it is named at once,
// and Save refuses it.
TEST_F(Integration, ABindAddressThatIsNoIpv4AddressIsNamedOnTyping) {
    wadDirWith({QStringLiteral("doom2.wad")});
    open();
    auto* address = find<QLineEdit>("leLocalIP");
    address->setFocus();
    QTest::keyClicks(address, QStringLiteral("127.0.0.1 +echo X"));
    // The reason is the same text in both places: typing adds ": it cannot be saved as it is." and
    // the save puts "Nothing was saved: " before it.
    const QString said = QStringLiteral("\"Bind to IP address\" is \"127.0.0.1 +echo X\", which is "
                                        "no IPv4 address: four numbers from 0 to 255 separated by "
                                        "dots, as 192.168.0.10");
    EXPECT_EQ(status(), said + QStringLiteral(": it cannot be saved as it is."));
    EXPECT_NE(address->findChild<QAction*>(QStringLiteral("valueProblem")), nullptr);
    press(Qt::Key_F2);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("Nothing was saved: %1.").arg(said));
    // The refusal comes before the response file is written, so the address never reaches it.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("default.rsp"))));
}

TEST_F(Integration, ResetClearsTheBanGridAndLeavesTheBanFile) {
    wadDirWith({});
    writeFile(QStringLiteral("zd_bans.txt"), "10.0.0.*#spam\r\n");
    open();
    // Before the ban window is first opened there is no grid to clear: it reads the file.
    press(Qt::Key_F8);
    // The reset must not create the window just to clear it. Opened later, it has to show the bans
    // from the file, as the next step checks.
    EXPECT_EQ(window->findChild<TfrmBanlist*>(), nullptr);
    {
        // The block ends the closer's life before the rest of the test goes on without modal
        // windows.
        ModalCloser closer;
        press(Qt::Key_F7);
        EXPECT_EQ(closer.closed, QStringList{QStringLiteral("Banlist Editor")});
    }
    // Closing the ban window does not destroy it: it stays a child of the main window and keeps
    // its rows, which the next reset has to clear.
    auto* frmBanlist = window->findChild<TfrmBanlist*>();
    ASSERT_NE(frmBanlist, nullptr);
    ASSERT_EQ(frmBanlist->rows().size(), 1);
    press(Qt::Key_F8);
    EXPECT_TRUE(frmBanlist->rows().isEmpty());
    // The reset empties only the grid. The file keeps its ban until the user saves the list.
    EXPECT_EQ(readFile(QStringLiteral("zd_bans.txt")), QByteArray("10.0.0.*#spam\r\n"));
}

TEST_F(Integration, DeleteAllProgramDataRemovesTheSavedFiles) {
    wadDirWith({});
    open();
    press(Qt::Key_F2);
    const char* names[] = {"tervane.ini", "zserv.cfg", "default.rsp", "default.cfg"};
    // No is tried first, while all four files are there, so a deletion that ignored the answer
    // would show.
    prompter.queueChoice(1); // No
    press(Qt::Key_F8, Qt::ShiftModifier);
    for (const char* name : names)
        EXPECT_TRUE(QFile::exists(path(QLatin1String(name)))) << name;
    prompter.queueChoice(0); // Yes
    press(Qt::Key_F8, Qt::ShiftModifier);
    for (const char* name : names)
        EXPECT_FALSE(QFile::exists(path(QLatin1String(name)))) << name;
    // Two questions, one for each press, and the report after the second. The refused deletion
    // reports nothing.
    ASSERT_EQ(prompter.messages.size(), 3);
    // The star marks the default button: a careless Enter must choose No. Both questions are
    // expected to offer the same two buttons.
    EXPECT_EQ(prompter.choiceButtons, (QList<QStringList>(2, {"Yes", "*No"})));
    // The question lists every file with its full path, so the user sees what will be lost before
    // answering.
    for (const char* name : names)
        EXPECT_TRUE(prompter.messages[0].text.contains(path(QLatin1String(name)))) << name;
    EXPECT_EQ(prompter.messages[2].kind, Prompter::Kind::Information);
    EXPECT_TRUE(prompter.messages[2].text.startsWith(QStringLiteral("Deleted:\n")));
}

TEST_F(Integration, GameTypeByTheUserAndPresetFromTheMenu) {
    wadDirWith({});
    open();
    auto* cbGtype = find<QComboBox>("cbGtype");
    // The game type is changed by a key and not by setCurrentIndex, because the row of values must
    // be applied when the user picks a type.
    QTest::keyClick(cbGtype, Qt::Key_End); // "Capture The Flag"
    EXPECT_EQ(find<QLineEdit>("edtDMFlags2")->text(), QStringLiteral("655376"));
    EXPECT_TRUE(find<QCheckBox>("cbOverTime")->isChecked());
    // Ctrl with F3 applies the preset, while F3 alone loads the files; the two differ only in the
    // modifier.
    press(Qt::Key_F3, Qt::ControlModifier); // "DM 3.0"
    EXPECT_EQ(cbGtype->currentText(), QStringLiteral("Deathmatch"));
    EXPECT_EQ(find<QLineEdit>("edtDMFlags")->text(), QStringLiteral("4936708"));
    EXPECT_EQ(find("seScorelimit")->property("value").toInt(), 5);
    EXPECT_TRUE(find<QCheckBox>("cbOverTime")->isChecked());
}

// A game type's row replaces values on both pages: the status bar names each one it
// changed, and Ctrl+Z brings them back with the game type before.
TEST_F(Integration, AGameTypeNamesWhatItsRowChangedAndCtrlZBringsItBack) {
    wadDirWith({});
    open();
    auto* cbGtype = find<QComboBox>("cbGtype");
    auto* undo = find<QAction>("Undo1");
    // The texts name only what differs from Deathmatch, where every round begins. The last case
    // picks Deathmatch again, so nothing changes and Ctrl+Z is not offered.
    const struct {
        int type;
        const char* said;
    } cases[] = {
        {3, "Capture The Flag changed FragLimit, Scorelimit, DMFlags, DMFlags 2, Max. Clients, "
            "Max. Players, Restart empty maps and Overtime: Ctrl+Z brings the values before it "
            "back."},
        {5, "Double Domination changed FragLimit, Scorelimit, DMFlags, DMFlags 2, Max. Clients, "
            "Max. Players, Restart empty maps and Overtime: Ctrl+Z brings the values before it "
            "back."},
        {7, "Duel changed FragLimit, TimeLimit, Max. Clients, Max. Players, Overtime and "
            "DeathLimit (seconds): Ctrl+Z brings the values before it back."},
        {2, "Team Deathmatch changed FragLimit, TimeLimit, Scorelimit, DMFlags 2, Max. Clients "
            "and Max. Players: Ctrl+Z brings the values before it back."},
        {1, "Deathmatch changed no other setting."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.type);
        // The starting point is set directly in the settings and not through the box, so it does
        // not count as a user's change that could be undone.
        settings().cbGtype = 1;
        applyGameType(settings(), 1);
        window->showSettings();
        // A copy of all the settings lets the undo be checked as a whole and not only in the
        // fields the message names.
        const ServerSettings deathmatch = settings();
        cbGtype->setFocus();
        cbGtype->setCurrentIndex(each.type);
        // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex,
        // so the test sends it itself.
        emit cbGtype->activated(each.type);
        EXPECT_EQ(status(), QLatin1String(each.said));
        if (each.type == 1)
            continue;
        EXPECT_NE(settings(), deathmatch);
        EXPECT_TRUE(undo->isEnabled());
        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(settings(), deathmatch);
        EXPECT_EQ(cbGtype->currentText(), QStringLiteral("Deathmatch"));
        EXPECT_EQ(find("seFraglimit")->property("value").toInt(), 40);
        EXPECT_EQ(find<QLineEdit>("edtDMFlags2")->text(), QStringLiteral("1179648"));
        // The undo goes back one step only, so the action is switched off once it has been used.
        EXPECT_FALSE(undo->isEnabled());
    }
}

// The IWAD of a title is written by its file; read back, the box names it by that title
// again, once. A file of the same name elsewhere is no IWAD the box offers.
TEST_F(Integration, AKnownIwadReadBackIsShownOnceByItsTitle) {
    wadDirWith({QStringLiteral("freedoom1.wad"), QStringLiteral("freedoom2.wad")});
    open();
    auto* cbIWAD = find<QComboBox>("cbIWAD");
    const QStringList offered{QStringLiteral("Freedoom: Phase 1"),
                              QStringLiteral("Freedoom: Phase 2"), ServerSettings::kCustomItem};
    ASSERT_EQ(cbIWAD->currentText(), offered[0]);
    press(Qt::Key_F2);
    const QByteArray saved = readFile(QStringLiteral("default.rsp"));
    // The pointer is captured by reference because it is set again after the window is reopened; a
    // copy would still point into the destroyed one.
    const auto items = [&cbIWAD] {
        QStringList texts;
        for (int i = 0; i < cbIWAD->count(); ++i)
            texts << cbIWAD->itemText(i);
        return texts;
    };

    // The first read-back happens in the same window, where the scanned titles are already in the
    // box: the file name must find its title and not add an entry.
    press(Qt::Key_F3);
    EXPECT_EQ(items(), offered);
    EXPECT_EQ(cbIWAD->currentText(), offered[0]);

    window.reset();
    open(); // the folder reopened loads its files
    cbIWAD = find<QComboBox>("cbIWAD");
    EXPECT_EQ(items(), offered);
    EXPECT_EQ(cbIWAD->currentText(), offered[0]);
    // Saving again without a change must give the same bytes, so the title is turned back into its
    // file name and not into a path or the title's text.
    press(Qt::Key_F2);
    EXPECT_EQ(readFile(QStringLiteral("default.rsp")), saved);

    writeFile(QStringLiteral("other/freedoom1.wad"), "");
    QByteArray elsewhere = saved;
    elsewhere.replace("-iwad \"freedoom1.wad\"", "-iwad \"other/freedoom1.wad\"");
    // If the response file ever wrote the line differently, replace() would change nothing, and
    // the rest would test the known IWAD again.
    ASSERT_NE(elsewhere, saved);
    writeFile(QStringLiteral("default.rsp"), elsewhere);
    press(Qt::Key_F3);
    // The box shows the bare file name and not the title, though the name is the same as that of a
    // known IWAD. The path needed to find the file is kept in customIwad.
    EXPECT_EQ(cbIWAD->currentText(), QStringLiteral("freedoom1.wad"));
    EXPECT_EQ(settings().customIwad, QStringLiteral("other/freedoom1.wad"));
}

TEST_F(Integration, FlagsCalculatorRefusesAFieldThatIsNoNumber) {
    wadDirWith({});
    open();
    settings().edtDMFlags = QStringLiteral("12a");
    window->showSettings();
    // Should the calculator open after all, the closer would end it and note its title, so the
    // test would fail and not hang.
    ModalCloser closer;
    press(Qt::Key_F11);
    EXPECT_TRUE(closer.closed.isEmpty());
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("'12a' is not a valid integer value"));
}

TEST_F(Integration, TheMessageTypedInItsWindowIsWhatSaveWrites) {
    wadDirWith({});
    open();
    const QString longLine = QStringLiteral("Welcome to a server whose greeting runs on and on");
    ModalDriver driver;
    driver.then([&longLine](QWidget* modal) {
        auto* frmMOTD = qobject_cast<TfrmMOTD*>(modal);
        ASSERT_NE(frmMOTD, nullptr);
        // The break the window makes on screen is not part of the text. Only the Return typed
        // below may appear in the file.
        frmMOTD->resize(200, 200); // narrow, so the long line wraps on screen
        auto* mMOTD = frmMOTD->findChild<QPlainTextEdit*>(QStringLiteral("mMOTD"));
        ASSERT_NE(mMOTD, nullptr);
        QTest::mouseClick(frmMOTD->findChild<QPushButton*>(QStringLiteral("btnClear")),
                          Qt::LeftButton);
        QTest::keyClicks(mMOTD, longLine);
        QTest::keyClick(mMOTD, Qt::Key_Return);
        QTest::keyClicks(mMOTD, QStringLiteral("Bye"));
        frmMOTD->close();
    });
    // The key press returns only when the message window has closed, so the actions have to be
    // queued before it.
    press(Qt::Key_F4);
    ASSERT_TRUE(driver.allUsed());

    press(Qt::Key_F2);
    const QByteArray config = readFile(QStringLiteral("default.cfg"));
    // Each line typed ends in "<br>", the last one too, and the long line has none inside it
    // although it was wrapped on screen.
    EXPECT_TRUE(config.contains("motd \"" + longLine.toLatin1() + "<br>Bye<br>\"\r\n"))
        << config.toStdString();
}

TEST_F(Integration, RconSlotsAndOverridesTypedInTheirControlsAreSaved) {
    wadDirWith({});
    open();
    ModalDriver driver;
    driver.then([](QWidget* modal) {
        auto* frmAdvRcon = qobject_cast<TfrmAdvRcon*>(modal);
        ASSERT_NE(frmAdvRcon, nullptr);
        // The second slot is used and the first left empty: its number must stay 2 in the file and
        // not move up.
        QTest::keyClicks(frmAdvRcon->findChild<QLineEdit*>(QStringLiteral("edtRcon2")),
                         QStringLiteral("s3cret"));
        QTest::keyClicks(frmAdvRcon->findChild<QLineEdit*>(QStringLiteral("edtcmds2")),
                         QStringLiteral("kick map"));
        frmAdvRcon->close();
    });
    press(Qt::Key_F6);
    ASSERT_TRUE(driver.allUsed());

    QWidget* advanced = find<QTabWidget>("tnOptions")->widget(1);
    // The override fields are on the second page, which is brought to the front so that they are
    // used as a user would use them.
    find<QTabWidget>("tnOptions")->setCurrentWidget(advanced);
    QTest::keyClicks(find("leCvarMap"), QStringLiteral("MAP05"));
    QTest::keyClicks(find("leCvarCvar"), QStringLiteral("sv_grav"));
    QTest::keyClicks(find("leCvarValue"), QStringLiteral("400"));
    QTest::mouseClick(find("btnAddCvar"), Qt::LeftButton);

    press(Qt::Key_F2);
    const QByteArray config = readFile(QStringLiteral("default.cfg"));
    EXPECT_TRUE(config.contains("rcon_pwd_2 \"s3cret\"\r\nrcon_cmds_2 \"kick map\"\r\n"))
        << config.toStdString();
    // The three fields become one line, map first, then the variable, then its value, with single
    // spaces between them.
    EXPECT_TRUE(config.contains("add_cvaroverride MAP05 sv_grav 400\r\n")) << config.toStdString();
}

TEST_F(Integration, ARefreshOfTheWindowKeepsTheListSelections) {
    wadDirWith({});
    open();
    settings().lbPwads = {QStringLiteral("a.wad"), QStringLiteral("b.wad")};
    settings().lbCvars = {QStringLiteral("MAP01 a 1"), QStringLiteral("MAP02 b 2")};
    window->showSettings();
    auto* lbPwads = find<QListWidget>("lbPwads");
    auto* lbCvars = find<QListWidget>("lbCvars");
    // The second row is chosen on purpose: a list filled anew could fall back to no row or to the
    // first one, and either would show here.
    lbPwads->setCurrentRow(1);
    lbCvars->setCurrentRow(1);
    find<QCheckBox>("cbMaplist")->click(); // its handler shows every field again
    EXPECT_EQ(lbPwads->currentRow(), 1);
    EXPECT_EQ(lbCvars->currentRow(), 1);
    // The button removes the selected row. With row 1 still selected, "b.wad" goes and "a.wad"
    // stays; a selection that had slipped to row 0 would remove the wrong one.
    QTest::mouseClick(find("btnRmWAD"), Qt::LeftButton);
    EXPECT_EQ(settings().lbPwads, QStringList{QStringLiteral("a.wad")});
}

// ---- unsaved settings on quitting ----

TEST_F(Integration, ClosingWithUnsavedSettingsAsksAndEachAnswerDoesWhatItSays) {
    struct Case {
        const char* what;
        int answer; // Save, Discard, Cancel, -1 for a closed box
        bool closed;
        bool saved;
    };
    const Case cases[] = {
        {"Save", 0, true, true},
        {"Discard", 1, true, false},
        {"Cancel", 2, false, false},
        {"closed box", -1, false, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Files saved in an earlier round would be loaded by the next open() and could pass for
        // the result of this round's answer.
        for (const char* file : {"tervane.ini", "zserv.cfg", "default.rsp", "default.cfg"})
            QFile::remove(path(QLatin1String(file)));
        wadDirWith({});
        open();
        settings().edtHostname = QStringLiteral("Unsaved Hall");
        window->showSettings();
        // Assigning a new value drops the messages and questions of earlier rounds, while the
        // object handed to the window stays the same one.
        prompter = ScriptedPrompter{};
        prompter.queueChoice(each.answer);
        window->close();
        EXPECT_EQ(prompter.choiceButtons, (QList<QStringList>{{"*Save", "Discard", "Cancel"}}));
        // A cancelled question and a closed box must both keep the window open; only Save and
        // Discard let it go.
        EXPECT_EQ(window->isVisible(), !each.closed);
        EXPECT_EQ(readFile(QStringLiteral("default.cfg")).contains("Unsaved Hall"), each.saved);
        // The window is destroyed before the next round removes the files, so the old one plays no
        // part in the new start.
        window.reset();
    }
}

TEST_F(Integration, NothingIsAskedOnQuittingOnceTheSettingsMatchTheFiles) {
    wadDirWith({QStringLiteral("doom2.wad")});
    open();
    // No file has been saved yet, but the user has changed nothing either, so the defaults do not
    // count as unsaved.
    window->close(); // the start-up state
    EXPECT_FALSE(window->isVisible());
    open();
    settings().seFraglimit = 12;
    window->showSettings();
    press(Qt::Key_F2);
    window->close();
    EXPECT_FALSE(window->isVisible());
    // This open() replaces the closed window and loads the files at start, which must also count
    // as settings that match.
    open(); // loads what was saved
    EXPECT_EQ(settings().seFraglimit, 12);
    // Load reads what another hand wrote: the settings then match the files again.
    QByteArray config = readFile(QStringLiteral("default.cfg"));
    // The edit below works by replacing this text, so its presence is checked first; otherwise the
    // file would stay as it was.
    ASSERT_TRUE(config.contains("fraglimit 12\r\n"));
    writeFile(QStringLiteral("default.cfg"), config.replace("fraglimit 12", "fraglimit 30"));
    press(Qt::Key_F3);
    ASSERT_EQ(settings().seFraglimit, 30);
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Covers all three closings at once, and the saves and loads between them: none of them may
    // have asked or reported anything.
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(Integration, ASaveOnQuittingThatFailsKeepsTheWindowOpen) {
    wadDirWith({});
    open();
    settings().leConfig = path(QStringLiteral("missing/dir/x.cfg"));
    window->showSettings();
    // Answer 0 is Save, so the window tries to write the config whose folder does not exist.
    prompter.queueChoice(0);
    window->close();
    // The question comes first and the error of the failed save second. After that the window
    // stays, because closing it would lose the settings.
    ASSERT_EQ(prompter.messages.size(), 2);
    EXPECT_EQ(prompter.messages[1].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages[1].text.contains(QStringLiteral("x.cfg")));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Integration, ExitAsksAboutUnsavedSettingsToo) {
    wadDirWith({});
    open();
    settings().edtHostname = QStringLiteral("Unsaved Hall");
    window->showSettings();
    // Answer 2 is Cancel, so F10 asks its question but does not quit. The same question guards the
    // close box.
    prompter.queueChoice(2);
    press(Qt::Key_F10);
    EXPECT_EQ(prompter.choiceButtons.size(), 1);
    EXPECT_TRUE(prompter.allAnswersUsed());
}

// ---- undoing a reset, a preset or a clear ----

TEST_F(Integration, ResetAndPresetSayWhatTheyDidAndCtrlZBringsTheSettingsBack) {
    wadDirWith({});
    open();
    settings().edtHostname = QStringLiteral("Frag Hall");
    settings().lbMaps = {QStringLiteral("MAP01"), QStringLiteral("MAP07")};
    // A time is among the changed values because the comparison below covers all the settings, not
    // only the texts and lists.
    settings().dtpDelay = QTime(23, 45);
    window->showSettings();
    const ServerSettings mine = settings();

    press(Qt::Key_F8);
    EXPECT_EQ(status(), QStringLiteral("Settings reset to the defaults: Ctrl+Z brings them back."));
    EXPECT_EQ(find<QLineEdit>("edtHostname")->text(), ServerSettings::kHostname);
    // The undo must bring back both the stored settings and what the controls show, so each is
    // checked.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(settings(), mine);
    EXPECT_EQ(find<QLineEdit>("edtHostname")->text(), QStringLiteral("Frag Hall"));
    // One level only: a second Ctrl+Z leaves the settings as they are.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(settings(), mine);

    press(Qt::Key_F3, Qt::ControlModifier); // "DM 3.0"
    EXPECT_EQ(status(), QStringLiteral("Preset \"DM 3.0\" applied: Ctrl+Z brings the settings "
                                       "before it back."));
    EXPECT_EQ(settings().edtDMFlags, QStringLiteral("4936708"));
    // From a text field with nothing of its own to undo, Ctrl+Z still reaches the settings.
    auto* hostname = find<QLineEdit>("edtHostname");
    hostname->setFocus();
    // This time the key is sent to the field itself, since a text field would normally keep Ctrl+Z
    // for its own undo.
    QTest::keyClick(hostname, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(settings(), mine);
}

TEST_F(Integration, AnEditAfterTheResetKeepsItFromBeingUndone) {
    wadDirWith({});
    open();
    settings().edtHostname = QStringLiteral("Frag Hall");
    window->showSettings();
    press(Qt::Key_F8);
    // Typing after the reset makes the stored state out of date: bringing it back would wipe out
    // the address just entered.
    QTest::keyClicks(find("edtEmail"), QStringLiteral("me@example.org"));
    // The focus leaves the text field, so Ctrl+Z is not taken as an undo of the typing there.
    find("cbGtype")->setFocus();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(settings().edtHostname, ServerSettings::kHostname);
    EXPECT_EQ(settings().edtEmail, QStringLiteral("me@example.org"));
}

TEST_F(Integration, ClearOfThePwadsTheMapsAndTheMessageCanBeUndone) {
    wadDirWith({});
    open();
    settings().lbPwads = {QStringLiteral("a.wad"), QStringLiteral("b.wad")};
    settings().lbMaps = {QStringLiteral("MAP01"), QStringLiteral("MAP02")};
    settings().mMOTD = {QStringLiteral("Hello")};
    settings().setCbMaplist(true);
    window->showSettings();
    // The same copy serves all three undos: each must lead back to exactly this state before the
    // next clear begins.
    const ServerSettings mine = settings();

    QTest::mouseClick(find("btnClrPwads"), Qt::LeftButton);
    EXPECT_TRUE(settings().lbPwads.isEmpty());
    EXPECT_EQ(status(), QStringLiteral("PWAD list cleared: Ctrl+Z brings it back."));
    // The focus moves to the game type box, so that Ctrl+Z is meant for the settings and not for a
    // text field.
    find("cbGtype")->setFocus();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(settings(), mine);

    const struct {
        int key;
        const char* said;
        const char* window;
    } editors[] = {
        {Qt::Key_F1, "Map list cleared: Ctrl+Z brings it back.", "frmMaplist"},
        {Qt::Key_F4, "MOTD cleared: Ctrl+Z brings it back.", "frmMOTD"},
    };
    for (const auto& editor : editors) {
        SCOPED_TRACE(editor.window);
        ModalDriver driver;
        // Both editors have a button named btnClear, so one action serves for the maps and for the
        // message.
        driver.then([](QWidget* modal) {
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("btnClear")),
                              Qt::LeftButton);
            modal->close();
        });
        press(editor.key);
        ASSERT_TRUE(driver.allUsed());
        // Shows that the clear was taken over when the editor closed. Without this, an undo with
        // nothing to do would pass as well.
        EXPECT_NE(settings(), mine);
        EXPECT_EQ(status(), QLatin1String(editor.said));
        find("cbGtype")->setFocus();
        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(settings(), mine);
    }
}

TEST_F(Integration, CancelAndEscapeInTheMessageEditorDropTheEdits) {
    wadDirWith({});
    open();
    settings().mMOTD = {QStringLiteral("Hello")};
    window->showSettings();
    // Both ways out are tried, as each could keep the typed text on a path of its own.
    for (const char* how : {"Cancel", "Escape"}) {
        SCOPED_TRACE(how);
        ModalDriver driver;
        driver.then([how](QWidget* modal) {
            auto* text = modal->findChild<QPlainTextEdit*>(QStringLiteral("mMOTD"));
            // Puts the cursor behind the existing text, so the edit would read "Hello there" if it
            // were wrongly kept.
            QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(text, QStringLiteral(" there"));
            if (QLatin1String(how) == QLatin1String("Cancel"))
                QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("btnCancel")),
                                  Qt::LeftButton);
            else
                QTest::keyClick(text, Qt::Key_Escape);
        });
        press(Qt::Key_F4);
        ASSERT_TRUE(driver.allUsed());
        EXPECT_EQ(settings().mMOTD, QStringList{QStringLiteral("Hello")});
    }
}

// ---- the start time across a restart ----

TEST_F(Integration, TheStartTimeComesBackWithItsTick) {
    wadDirWith({QStringLiteral("doom2.wad")});
    open();
    settings().cbDelay = true;
    settings().dtpDelay = QTime(23, 45);
    window->showSettings();
    press(Qt::Key_F2);
    // The old window has to be gone, so that the time can only come from the saved files.
    window.reset();
    open();
    EXPECT_TRUE(find<QCheckBox>("cbDelay")->isChecked());
    EXPECT_EQ(find<QTimeEdit>("dtpDelay")->time(), QTime(23, 45));
    // The file keeps the eight lines it has without a start time; a ninth would break its layout
    // of fixed places.
    EXPECT_EQ(readFile(QStringLiteral("tervane.ini")).count('\n'), 8);
}

// ---- scheduled starts ----

class QueuedStart : public Integration {
  protected:
    // The two WADs get real contents so that F9 reaches the queue without a question about them.
    // The ticked start time is what makes F9 queue the server and not start it at once.
    void openToQueue() {
        wadDirWith({});
        writeFile(QStringLiteral("wads/doom2.wad"), wadbuilder::build({}, "IWAD"));
        writeFile(QStringLiteral("wads/zdaemon.wad"), wadbuilder::build({}));
        open();
        settings().cbDelay = true;
        settings().dtpDelay = QTime(23, 45);
        window->showSettings();
    }
    // The folder is the window's own and the port defaults to 10666, so a job made without a port
    // counts as a start of this same server. Another port, such as 10667, makes it a different
    // server.
    atqueue::QueuedStart queued(const char* number, int port = 10666) const {
        return {QLatin1String(number), QDateTime(QDate(2026, 12, 16), QTime(23, 45)),
                window->startupDir(), port};
    }
};

TEST_F(QueuedStart, TheStatusBarNamesTheJobUntilItIsGone) {
    openToQueue();
    press(Qt::Key_F9);
    ASSERT_EQ(launcher.scheduled.size(), 1);
    const QString said = status();
    // The day between the two checked parts is left out, because it depends on when the test runs.
    EXPECT_TRUE(said.startsWith(QStringLiteral("Server queued for "))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral(" 23:45 (job 1)"))) << said.toStdString();

    auto* watch = window->findChild<QTimer*>(QStringLiteral("queueWatch"));
    ASSERT_NE(watch, nullptr);
    // The timer is made to fire every 5 ms, so the waits below cover several looks at the queue
    // and the test stays short.
    watch->setInterval(5);
    // While the job is listed the message must stay as it is, however often the queue is looked
    // at.
    launcher.queue = {queued("1")};
    QTest::qWait(50);
    EXPECT_EQ(status(), said);
    launcher.queue.clear(); // it ran
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return status() ==
               QStringLiteral("The queued start (job 1) has run or was removed from the queue.");
    }));
}

TEST_F(QueuedStart, ASecondStartForTheSameFolderAndPortIsAskedAbout) {
    openToQueue();
    // Only job 9 has the same folder and port. Job 8 differs in its port and comes first in the
    // list, so a check that went by the folder alone would name the wrong one.
    launcher.queue = {queued("8", 10667), queued("9")};
    prompter.queueButton(Prompter::Button::No);
    press(Qt::Key_F9);
    EXPECT_TRUE(prompter.allAnswersUsed());
    // After No the second start must not reach the queue.
    EXPECT_TRUE(launcher.scheduled.isEmpty());
    ASSERT_FALSE(prompter.messages.isEmpty());
    EXPECT_TRUE(prompter.messages.last().text.contains(QStringLiteral("job 9,")));
    EXPECT_FALSE(prompter.messages.last().text.contains(QStringLiteral("job 8,")));
}

TEST_F(QueuedStart, TheQueuedStartsWindowListsAndCancels) {
    openToQueue();
    launcher.queue = {queued("8", 10667), queued("9")};
    QStringList shown;
    ModalDriver driver;
    driver.then([&shown](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("lbQueued"));
        for (int i = 0; i < list->count(); ++i)
            shown.append(list->item(i)->text());
        // Row 1 is job 9. Cancelling the second row shows that the window uses the chosen row and
        // not simply the first.
        list->setCurrentRow(1);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("btnCancelStart")),
                          Qt::LeftButton);
        // The number of rows is added after the click, as a third entry: "1" means that the list
        // was updated while the window was still open.
        shown.append(QString::number(list->count()));
        modal->close();
    });
    // The action returns only after the window has closed, so what was noted inside it can be
    // checked right after.
    window->findChild<QAction*>(QStringLiteral("QueuedStarts1"))->trigger();
    ASSERT_TRUE(driver.allUsed());
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("job 8, "))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("job 9, "))) << shown[1].toStdString();
    EXPECT_EQ(shown[2], QStringLiteral("1"));
    EXPECT_TRUE(launcher.calls.contains(QStringLiteral("cancel 9")));
    ASSERT_EQ(launcher.queue.size(), 1);
    EXPECT_EQ(launcher.queue[0].number, QStringLiteral("8"));
    EXPECT_EQ(status(), QStringLiteral("Queued start cancelled (job 9)."));
}

// "Cancelled" is replaced once a start of this server is queued again elsewhere (another
// window, tervane --at); a job that ran before Cancel Start is refused, never said cancelled.
TEST_F(QueuedStart, TheCancelMessageGoesWhenUntrueAndARefusedCancelIsNoCancel) {
    openToQueue();
    // Cancels the start on `row` of Queued Starts, doing `before` first.
    const auto cancelRow = [this](int row, const std::function<void()>& before) {
        // The driver lives only for this one showing. The result tells the caller whether the
        // window came up at all.
        ModalDriver driver;
        driver.then([row, before](QWidget* modal) {
            modal->findChild<QListWidget*>(QStringLiteral("lbQueued"))->setCurrentRow(row);
            // Runs after the list has been filled and before the click, so a test can change the
            // queue behind the window's back at that very moment.
            before();
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("btnCancelStart")),
                              Qt::LeftButton);
            modal->close();
        });
        window->findChild<QAction*>(QStringLiteral("QueuedStarts1"))->trigger();
        return driver.allUsed();
    };
    launcher.queue = {queued("4")};
    ASSERT_TRUE(cancelRow(0, [] {}));
    EXPECT_EQ(status(), QStringLiteral("Queued start cancelled (job 4)."));
    auto* watch = window->findChild<QTimer*>(QStringLiteral("queueWatch"));
    // The watch goes on after a cancel, since a later start could make the message untrue. The
    // short interval lets it look several times within each wait of 50 ms.
    watch->setInterval(5);
    QTest::qWait(50);
    EXPECT_EQ(status(), QStringLiteral("Queued start cancelled (job 4)."));
    launcher.queue = {queued("5", 10667)}; // another port: still true
    QTest::qWait(50);
    EXPECT_EQ(status(), QStringLiteral("Queued start cancelled (job 4)."));
    // Job 6 has this window's folder and port, so the message about job 4 no longer describes the
    // state and has to give way to the new start.
    launcher.queue.append(queued("6"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return status().endsWith(QStringLiteral("(job 6)")); }))
        << status().toStdString();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Server queued for ")))
        << status().toStdString();

    // Job 6 runs between the listing and the click.
    window->statusBar()->showMessage(QStringLiteral("before"));
    // The queue holds jobs 5 and 6, so row 1 is job 6, and removeLast() takes exactly that one
    // away just before the click.
    ASSERT_TRUE(cancelRow(1, [this] { launcher.queue.removeLast(); }));
    // The refused cancel leaves the earlier text in place; only the error names the job.
    EXPECT_EQ(status(), QStringLiteral("before"));
    ASSERT_FALSE(prompter.messages.isEmpty());
    EXPECT_EQ(prompter.messages.last().kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages.last().text.contains(QStringLiteral("job number 6")))
        << prompter.messages.last().text.toStdString();
}

} // namespace

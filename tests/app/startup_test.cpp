// A folder with a saved server configuration, the launcher started in it, and what its
// Save and Run do to those files.
#include "../run/standin.h"
#include "app/dialogprompter.h"
#include "app/main.h"
#include "editors/banlistfile.h"
#include "editors/bots.h"
#include "ftp/remotebanswindow.h"
#include "modaldriver.h"
#include "platform/systemlauncher.h"
#include "serverfiles/saveload.h"
#include "support/dialects.h"
#include "support/recordinglauncher.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "support/wadbuilder.h"
#include "wads/waddirs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

class Startup : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        makeDir(QStringLiteral("wads"));
        // Real WADs and the server's own, so that Run's settings check has nothing to ask.
        writeFile(
            QStringLiteral("wads/doom2.wad"),
            wadbuilder::build(wadbuilder::doomMap("MAP07") + wadbuilder::doomMap("MAP11"), "IWAD"));
        writeFile(QStringLiteral("wads/castle.wad"), wadbuilder::build({}));
        writeFile(QStringLiteral("wads/zdaemon.wad"), wadbuilder::build({}));
        setWaddir(path(QStringLiteral("wads")));
    }
    void TearDown() override {
        window.reset();
        TempDirTest::TearDown();
    }

    // What an earlier run saved: its own settings, beside the defaults of this run.
    ServerSettings savedSettings() const {
        ServerSettings s;
        s.edtHostname = QStringLiteral("Saved Server");
        s.mMOTD = QStringList{QStringLiteral("Welcome back"), QStringLiteral("No camping")};
        s.lbMaps = QStringList{QStringLiteral("MAP07"), QStringLiteral("MAP11")};
        s.setCbMaplist(true);
        s.lbPwads = QStringList{path(QStringLiteral("wads/castle.wad"))};
        s.leCustomExe = path(QStringLiteral("zserv"));
        s.cbBackground = true; // started detached: no terminal emulator of the machine
        return s;
    }
    void saveEarlierRun() {
        const QString wads = path(QStringLiteral("wads"));
        serverfiles::WriteSettingsFiles(savedSettings(), m_dir.path(), wads, {wads}, zserv108());
        savedResponse = readFile(QStringLiteral("default.rsp"));
        savedConfig = readFile(QStringLiteral("default.cfg"));
    }

    TfrmMain& open(Prompter& prompter, SystemLauncher& launcher) {
        window = std::make_unique<TfrmMain>(prompter, launcher);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::qWait(10); // the first activation runs just after the window turns active
        // The first scan reads the WAD folders beside the window.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->startingUp(); }));
        return *window;
    }
    void press(int key) {
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key(key));
    }
    // Every line of `saved` is still in `now`, but the IWAD, which a load names by the
    // path it found.
    static void expectKept(const QByteArray& saved, const QByteArray& now) {
        for (const QByteArray& line : saved.split('\n')) {
            if (!line.startsWith("-iwad ")) {
                EXPECT_TRUE(now.contains(line + '\n')) << "lost: " << line.toStdString();
            }
        }
    }

    QByteArray savedResponse;
    QByteArray savedConfig;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(Startup, RunAfterARestartKeepsTheSavedConfiguration) {
    saveEarlierRun();
    standin::writeServer(path(QStringLiteral("zserv")), path(QStringLiteral("zserv.rec")));
    ScriptedPrompter prompter;
    const std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    open(prompter, *launcher);
    EXPECT_EQ(window->settings().edtHostname, QStringLiteral("Saved Server"));
    EXPECT_EQ(window->settings().leCustomExe, path(QStringLiteral("zserv")));

    press(Qt::Key_F9);
    const auto record = standin::waitForRecord(path(QStringLiteral("zserv.rec")));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, QStringList{QStringLiteral("@default.rsp")});
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.value(0).text.toStdString();
    const QByteArray config = readFile(QStringLiteral("default.cfg"));
    EXPECT_TRUE(config.contains("hostname \"Saved Server\"\r\n"));
    EXPECT_TRUE(config.contains("addmap MAP11\r\n"));
    expectKept(savedConfig, config);
    expectKept(savedResponse, readFile(QStringLiteral("default.rsp")));
    EXPECT_TRUE(readFile(QStringLiteral("tervane.ini")).contains(path("zserv").toUtf8() + "\r\n"));
}

// Files that another run wrote while this one was open: Save and Run ask before replacing
// them, and only Replace writes.
TEST_F(Startup, SaveAndRunAskBeforeReplacingFilesThisRunHasNotSeen) {
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    open(prompter, launcher);
    window->settings().cbBackground = true; // Run goes to the recording launcher
    saveEarlierRun();
    const QByteArray before = readFile(QStringLiteral("default.cfg"));
    const QStringList question = {"Replace", "Load it instead", "Choose other names", "*Cancel"};

    for (const int dismissed : {3, -1}) {
        prompter.queueChoice(dismissed);
        press(Qt::Key_F2);
        prompter.queueChoice(dismissed);
        press(Qt::Key_F9);
    }
    EXPECT_EQ(prompter.choiceButtons, QList<QStringList>(4, question));
    EXPECT_TRUE(prompter.messages.value(0).text.contains(path(QStringLiteral("default.rsp"))));
    EXPECT_EQ(readFile(QStringLiteral("default.cfg")), before);
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_EQ(window->settings().edtHostname, ServerSettings().edtHostname);

    prompter.queueChoice(1); // load it instead
    press(Qt::Key_F2);
    EXPECT_EQ(window->settings().edtHostname, QStringLiteral("Saved Server"));
    EXPECT_EQ(readFile(QStringLiteral("default.cfg")), before);

    // Loaded now, so saving asks only about the other run's tervane.ini, which a load does
    // not read; a change on disk since makes it ask again.
    window->settings().edtHostname = QStringLiteral("Edited");
    window->settings().cbBackground = true; // the load gave the launch fields their defaults
    prompter.queueChoice(0);                // replace
    press(Qt::Key_F2);
    EXPECT_TRUE(readFile(QStringLiteral("default.cfg")).contains("hostname \"Edited\"\r\n"));
    writeFile(QStringLiteral("default.cfg"), before);
    prompter.queueChoice(0); // replace
    press(Qt::Key_F9);
    EXPECT_TRUE(readFile(QStringLiteral("default.cfg")).contains("hostname \"Edited\"\r\n"));
    EXPECT_EQ(launcher.calls.value(0), QStringLiteral("find zserv"));
    QStringList texts;
    for (const auto& message : prompter.messages)
        texts << message.text;
    ASSERT_EQ(prompter.messages.size(), 7) << texts.join(QStringLiteral("\n|")).toStdString();
    EXPECT_TRUE(prompter.messages[5].text.contains(path(QStringLiteral("tervane.ini"))));
    EXPECT_EQ(prompter.messages[5].text.count(QStringLiteral("default.")), 0);
    EXPECT_EQ(prompter.messages[6].text.count(QStringLiteral("default.")), 1); // only the config
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(Startup, AFreshFolderAsksNothing) {
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    open(prompter, launcher);
    // In the background the server goes to the system launcher, not the console.
    window->settings().cbBackground = true;
    window->showSettings();
    press(Qt::Key_F2);
    press(Qt::Key_F9);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(readFile(QStringLiteral("default.rsp")).contains("+exec \"default.cfg\"\r\n"));
    EXPECT_EQ(launcher.started.size(), 1);
}

// After a file dialog confirmed a file in another folder, every bare name the launcher
// uses still lands in the start-up directory.
TEST_F(Startup, BareNamesResolveHereAfterADialogChoseAFileElsewhere) {
    writeFile(QStringLiteral("elsewhere/zserv-x"), "");
    DialogPrompter prompter;
    RecordingLauncher launcher;
    open(prompter, launcher);
    prompter.setParent(window.get());
    ModalDriver driver;
    driver.then([this](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        chooseFile(dialog, path(QStringLiteral("elsewhere/zserv-x")));
    });
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("sbOpenZserv")), Qt::LeftButton);
    ASSERT_TRUE(driver.allUsed());
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("leCustomExe"))->text(),
              path(QStringLiteral("elsewhere/zserv-x")));

    window->settings().cbBackground = true; // Run goes to the recording launcher
    BanListFile().create();
    Bots::writeFile(Bots::kFolderFileName, {});
    WadDirs dirs;
    dirs.append(path(QStringLiteral("wads")));
    dirs.save();
    press(Qt::Key_F9);
    for (const char* name : {"zd_bans.txt", "zcajun/bots.cfg", "waddirs.ini", "myserver.bat",
                             "default.rsp", "tervane.ini"}) {
        EXPECT_TRUE(QFile::exists(path(QLatin1String(name)))) << name;
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("elsewhere/") + QLatin1String(name))))
            << name;
    }
    EXPECT_EQ(QFileInfo(RemoteBanList::kRemoteFile).absoluteFilePath(),
              path(QStringLiteral("remotebans.txt")));
}

} // namespace

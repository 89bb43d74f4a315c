#include "platform/systemlauncher.h"
#include "platform/userservice.h"
#include "server/serverconsolewindow.h"
#include "server/serversmodel.h"
#include "server/serverswindow.h"
#include "server/supervisor.h"
#include "serverfiles/saveload.h"
#include "serverfixture.h"
#include "settings/folderstore.h"
#include "settings/serversettings.h"
#include "support/atdaemon.h"
#include "support/dialects.h"
#include "support/scopedenv.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "support/wadbuilder.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <csignal>
#include <memory>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class ServersWindow : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_env.push_back(
            std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", QFile::encodeName(path("run"))));
        m_env.push_back(
            std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", QFile::encodeName(path("config"))));
        m_env.push_back(std::make_unique<ScopedEnv>("TERVANE_STANDIN", QByteArray()));
        settings.leCustomExe = standinServer();
        settings.customIwad = QStringLiteral("doom2.wad");
        settings.sePort = freeUdpPort();
        settings.leLocalIP = QStringLiteral("127.0.0.1");
        makeDir(QStringLiteral("srv"));
        writeFile(QStringLiteral("srv/DOOM2.WAD"), wadbuilder::build({}, "IWAD"));
        serverfiles::WriteSettingsFiles(settings, path(QStringLiteral("srv")), {}, {}, zserv110());
        QDir::setCurrent(m_dir.path());
        // canonicalPath() gives an empty string for a folder that does not exist, so this must
        // come after makeDir(). It also resolves symbolic links, and the result is the key by
        // which the tests look up rows and select folders.
        folder = QDir(path(QStringLiteral("srv"))).canonicalPath();
    }
    void TearDown() override {
        // The window goes first, so it no longer reacts while the servers are killed. The
        // environment is dropped after that, so registry::list() sees the same variables the test
        // ran with.
        window.reset();
        // A failed test leaves no server behind.
        for (const ServerRecord& record : registry::list())
            registry::signalServer(record, SIGKILL);
        m_env.clear();
        TempDirTest::TearDown();
    }
    // Builds a new window and selects the fixture's folder in it, so a click can follow at once.
    // The program and the grace time are overwritten whatever the caller passes; the other fields
    // of the setup are kept. The 500 ms keep the case of a server that ignores SIGTERM short.
    TfrmServers& open(ServersWindowSetup setup = {}) {
        setup.program = QStringLiteral(TERVANE_PROGRAM);
        setup.grace = std::chrono::milliseconds(500);
        window = std::make_unique<TfrmServers>(prompter, setup);
        window->show();
        EXPECT_TRUE(window->select(folder));
        return *window;
    }
    // Looks the row up anew on each call, so a QTRY macro that repeats the expression sees the
    // current state. There must be such a row: find() gives a negative index otherwise, which is
    // why waits for a new row test hasRow() first.
    const ServerRow& row() {
        return window->model().row(window->model().find(folder, settings.sePort));
    }
    bool hasRow() { return window->model().find(folder, settings.sePort) >= 0; }
    // A click on a disabled QPushButton does nothing, so without the check a test would just run
    // into its next timeout. The assertions leave this helper, not the calling test, which goes on
    // with the failure recorded.
    void click(const char* name) {
        auto* button = window->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }

    ServerSettings settings;
    QString folder;
    ScriptedPrompter prompter;
    // Empty until open() is called, so row(), hasRow() and click() need open() first.
    std::unique_ptr<TfrmServers> window;
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

// The row changes with no refresh asked: the registry's folder, the pidfd and the log are
// watched.
TEST_F(ServersWindow, AServerStartedFromItRunsAndStopEndsIt) {
    const struct {
        const char* what;
        QByteArray standin;
    } cases[] = {{"ends on SIGTERM", ""},
                 {"ignores SIGTERM: killed after the grace time", "ignore-term"}};
    for (const auto& c : cases) {
        qputenv("TERVANE_STANDIN", c.standin);
        open();
        click("btnStart");
        QTRY_VERIFY_WITH_TIMEOUT(hasRow() && row().state == ServerState::Running, 30000);
        // Copied, because the row moves on to Stopped while this run's record is still needed to
        // ask whether its process lives.
        const ServerRecord record = *row().record;
        EXPECT_TRUE(registry::isLive(record));
        QTRY_COMPARE_WITH_TIMEOUT(row().lastLine, QStringLiteral("ready"), 3000);
        EXPECT_TRUE(prompter.messages.isEmpty());

        window->select(folder);
        click("btnStop");
        QTRY_VERIFY_WITH_TIMEOUT(row().state == ServerState::Stopped, 10000);
        EXPECT_FALSE(registry::isLive(record)) << c.what;
        // Assigning a new window in open() would build it before the old one is destroyed.
        // Resetting here keeps the windows of the two passes from living at the same time.
        window.reset();
    }
}

// Nothing rewrites the record when its supervisor and server are killed: the pidfd tells.
TEST_F(ServersWindow, AServerKilledWithItsSupervisorShowsStopped) {
    open();
    click("btnStart");
    QTRY_VERIFY_WITH_TIMEOUT(hasRow() && row().state == ServerState::Running, 30000);
    const ServerRecord record = *row().record;
    // The supervisor has to die first, and be seen dead, before the server is killed. A supervisor
    // still alive could notice the server's end and write it into the record, and the last check
    // would fail.
    ASSERT_EQ(::kill(static_cast<pid_t>(record.supervisorPid), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!registry::supervisorAlive(record), 3000);
    ASSERT_TRUE(registry::signalServer(record, SIGKILL));
    QTRY_VERIFY_WITH_TIMEOUT(row().state == ServerState::Stopped, 2000);
    // The stored phase still says Running while the row says Stopped, so the row's state cannot
    // come from the phase alone.
    EXPECT_EQ(registry::find(settings.sePort)->phase, ServerState::Running);
}

// Checks that a restart replaces the process instead of keeping it, and that the old one is gone
// by the time the new one runs.
TEST_F(ServersWindow, RestartStartsANewRunOnceTheOldHasEnded) {
    open();
    click("btnStart");
    QTRY_VERIFY_WITH_TIMEOUT(hasRow() && row().state == ServerState::Running, 30000);
    const ServerRecord first = *row().record;
    window->select(folder);
    click("btnRestart");
    // Running alone would not do, as the row may still show the first run right after the click.
    // The different pid tells the second run from the first.
    QTRY_VERIFY_WITH_TIMEOUT(row().state == ServerState::Running && row().record->pid != first.pid,
                             30000);
    EXPECT_FALSE(registry::isLive(first));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// Ticks and unticks the login column through the model, as a view's check box would, and follows
// the effect to the unit file on disk.
TEST_F(ServersWindow, TheLoginTickEnablesAndRemovesTheFoldersUnit) {
    open();
    ServersModel& model = window->model();
    // The index holds a row number and serves both setData() calls, so it relies on the row
    // keeping its place in between.
    const QModelIndex tick =
        model.index(model.find(folder, settings.sePort), ServersModel::AtLogin);
    ASSERT_TRUE(model.setData(tick, Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(row().unit);
    const QString unit =
        userservice::unitDirectory() + QLatin1Char('/') + userservice::unitName(*row().unit);
    EXPECT_TRUE(row().atLogin);
    EXPECT_EQ(model.data(tick, Qt::CheckStateRole), Qt::Checked);
    EXPECT_TRUE(QFile::exists(unit));
    EXPECT_TRUE(QFile(unit).open(QIODevice::ReadOnly));
    EXPECT_TRUE(userservice::isEnabled(*row().unit));

    ASSERT_TRUE(model.setData(tick, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(row().atLogin);
    EXPECT_FALSE(QFile::exists(unit));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(ServersWindow, ALoginTickThatCannotBeWrittenNamesTheFile) {
    // A plain file stands where the folder for units is expected, so no unit can be created
    // beneath it.
    writeFile(QStringLiteral("config/systemd/user"), "not a folder");
    open();
    ServersModel& model = window->model();
    const QModelIndex tick =
        model.index(model.find(folder, settings.sePort), ServersModel::AtLogin);
    model.setData(tick, Qt::Checked, Qt::CheckStateRole);
    // Exactly one message is required before at(0) reads it, and the tick must then stay off.
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.at(0).text.contains(path(QStringLiteral("config/systemd/user"))))
        << prompter.messages.at(0).text.toStdString();
    EXPECT_FALSE(row().atLogin);
}

// Hands the window a supervisor that lives in this process, together with its console, and checks
// that the buttons act on these two.
TEST_F(ServersWindow, TheMainWindowsOwnServerGoesThroughItsSupervisor) {
    Supervisor supervisor;
    TfrmServerConsole console(supervisor, prompter);
    supervisor.start({{standinServer(), {}, folder, false},
                      path(QStringLiteral("srv/console.log")),
                      QStringLiteral("127.0.0.1"),
                      settings.sePort});
    ServersWindowSetup setup;
    setup.ownFolder = folder;
    setup.ownSupervisor = &supervisor;
    setup.ownConsole = &console;
    open(setup);
    QTRY_VERIFY_WITH_TIMEOUT(hasRow() && row().state == ServerState::Running, 5000);
    window->select(folder);

    click("btnConsole");
    EXPECT_TRUE(console.isVisible());
    // The console that opened is the one passed in; the window made none of its own.
    EXPECT_EQ(window->findChildren<TfrmServerConsole*>().size(), 0);

    click("btnStop");
    // Checked without waiting: the click itself must already have moved the supervisor out of
    // Running. The process and the row may follow later, hence the two waits.
    EXPECT_NE(supervisor.state(), Supervisor::State::Running);
    QTRY_VERIFY_WITH_TIMEOUT(!supervisor.isActive(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(row().state == ServerState::Stopped, 3000);
}

// The scheduler is asked again when a start is due, so that one that ran does not stay
// "scheduled" until the next minute's asking.
TEST_F(ServersWindow, AStartThatIsDueIsAskedAboutAgainWhenItsTimeComes) {
    const QDateTime due = QDateTime::currentDateTime().addSecs(2);
    std::atomic<int> asked = 0;
    ServersWindowSetup setup;
    // Plays the scheduler: it reports one job until the due time and an empty list from then on,
    // counting how often it is asked.
    setup.queuedStarts = [&] {
        ++asked;
        return QDateTime::currentDateTime() < due
                   ? QList<atqueue::QueuedStart>{{QStringLiteral("4"), due, folder,
                                                  settings.sePort}}
                   : QList<atqueue::QueuedStart>{};
    };
    open(setup);
    // The limit lies below the 2 s until the start is due, so the row has to show the start while
    // it is still to come.
    QTRY_VERIFY_WITH_TIMEOUT(row().scheduledAt.has_value(), 1500);
    // 6 s leave room after the due time yet stay far below a minute, so waiting for the regular
    // asking would be too slow to pass.
    QTRY_VERIFY_WITH_TIMEOUT(!row().scheduledAt.has_value(), 6000);
    EXPECT_EQ(row().stateText(QDateTime::currentDateTime()), QStringLiteral("stopped"));
    const int after = asked;
    QTest::qWait(500);
    EXPECT_EQ(asked, after); // nothing due: not asked over and over
}

// A record whose folder was removed says so and can be forgotten; one whose folder is there
// cannot.
TEST_F(ServersWindow, ARecordOfAFolderThatIsGoneCanBeForgotten) {
    const int gonePort = freeUdpPort();
    // The folder "removed" is not created, so its record points at nothing. The second record,
    // below, belongs to the fixture's folder, which exists, and must survive the Forget.
    RecordKeeper gone(path(QStringLiteral("removed")), gonePort, standinServer(), {},
                      path(QStringLiteral("removed/zserv.log")));
    gone.ended(QStringLiteral("exit status 255, at 2027-01-04 18:25:00"), 255);
    RecordKeeper here(folder, settings.sePort, standinServer(), {}, path(QStringLiteral("log")));
    here.stopped(QStringLiteral("stopped"));
    ASSERT_TRUE(gone.failure().isEmpty() && here.failure().isEmpty());
    open();
    ServersModel& model = window->model();
    auto* forget = window->findChild<QPushButton*>(QStringLiteral("btnForget"));
    ASSERT_TRUE(forget);
    // open() has selected the folder that exists, so Forget has to be disabled here.
    EXPECT_FALSE(forget->isEnabled());

    const QString removed = path(QStringLiteral("removed"));
    const int index = model.find(removed, gonePort);
    ASSERT_GE(index, 0);
    EXPECT_EQ(model.row(index).stateText(QDateTime::currentDateTime()),
              QStringLiteral("failed: exit status 255, at 2027-01-04 18:25:00 (the folder no "
                             "longer exists)"));
    ASSERT_TRUE(window->select(removed));
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("btnStart"))->isEnabled());
    click("btnForget");
    EXPECT_LT(model.find(removed, gonePort), 0);
    EXPECT_FALSE(registry::find(gonePort).has_value());
    EXPECT_TRUE(registry::find(settings.sePort).has_value());
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// A saved folder that is gone is listed as gone, and Forget drops what is kept for it alone.
TEST_F(ServersWindow, ASavedFolderThatIsGoneIsShownSoAndCanBeForgotten) {
    const QString removed = path(QStringLiteral("removed"));
    folderstore::setValue(removed, QStringLiteral("serverVersion"), 1);
    // The key of this subfolder begins with the removed folder's path. It must still be there
    // after Forget, which shows that the whole path is compared and not its beginning.
    folderstore::setValue(removed + QStringLiteral("/sub"), QStringLiteral("serverVersion"), 2);
    open();
    ServersModel& model = window->model();
    // Searches by folder alone, without a port. The pointer leads into the model's rows and is
    // good until they change, so the search is repeated after Forget.
    const auto rowOf = [&model](const QString& folder) -> const ServerRow* {
        for (const ServerRow& row : model.rows()) {
            if (row.folder == folder)
                return &row;
        }
        return nullptr;
    };
    const ServerRow* row = rowOf(removed);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->stateText(QDateTime::currentDateTime())
                    .endsWith(QStringLiteral(" (the folder no longer exists)")));
    ASSERT_TRUE(window->select(removed));
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("btnOpenSettings"))->isEnabled());
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("btnForget"))->isEnabled());
    click("btnForget");
    EXPECT_FALSE(rowOf(removed));
    EXPECT_FALSE(folderstore::folders().contains(removed));
    EXPECT_TRUE(folderstore::folders().contains(removed + QStringLiteral("/sub")));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// A start queued with the real scheduler runs as Tervane's own run: the window sees it
// running and stops it. The job stays in atq (queue "=") while it runs, yet it is never
// shown as a start still to come, also after the server ended.
TEST_F(ServersWindow, AQueuedStartThatRanIsSupervisedAndNoLongerScheduled) {
    AtDaemon daemon;
    // The reason is empty when the daemon runs; otherwise the test is skipped with that reason,
    // not failed.
    if (const QString why = daemon.ensureRunning(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    ServersWindowSetup setup;
    setup.queuedStarts = [&launcher] { return launcher->queuedStarts(); };
    open(setup);
    // The job's text is the marker line for this folder and port, followed by the command. With
    // exec the program takes the place of the job's shell, so the job lasts as long as the program
    // does.
    const QString job =
        launcher->schedule({{QStringLiteral("now")},
                            QFile::encodeName(atqueue::markerLine(folder, settings.sePort) +
                                              QStringLiteral("exec '%1' --run --dir '%2'\n")
                                                  .arg(QStringLiteral(TERVANE_PROGRAM), folder))});
    ASSERT_FALSE(job.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(hasRow() && row().state == ServerState::Running, 30000);
    EXPECT_TRUE(AtDaemon::jobNumbers().contains(job));
    // Asks the scheduler while the job is still listed, the moment at which it could be mistaken
    // for a start to come. The pause gives the answer time to reach the row before the checks
    // below.
    window->fetchQueued();
    QTest::qWait(1000);

    window->select(folder);
    click("btnStop");
    QTRY_VERIFY_WITH_TIMEOUT(row().state == ServerState::Stopped, 15000);
    EXPECT_FALSE(row().scheduledAt.has_value());
    EXPECT_EQ(row().stateText(QDateTime::currentDateTime()), QStringLiteral("stopped"));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

} // namespace

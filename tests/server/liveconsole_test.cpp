// The console against a stand-in that behaves as zserv 1.10 does: its standard output is
// buffered unless it writes to a terminal, so its lines reach the console while it runs
// only because it runs on one.
#include "server/serverconsolewindow.h"
#include "server/servercontrol.h"
#include "server/serverregistry.h"
#include "server/supervisor.h"
#include "serverfixture.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class LiveConsole : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("run"))));
        qputenv("ZSERV_STANDIN_TICK_MS", "200");
        supervisor = std::make_unique<Supervisor>();
        supervisor->setGraceTime(2s);
        console = std::make_unique<TfrmServerConsole>(*supervisor, prompter);
    }
    void TearDown() override {
        console.reset();
        supervisor.reset();
        qunsetenv("ZSERV_STANDIN_TICK_MS");
        qputenv("XDG_RUNTIME_DIR", m_runtime);
        TempDirTest::TearDown();
    }

    // The 1.10 stand-in on the config `cfg`, `more` arguments after it.
    void start(const QByteArray& cfg, const QStringList& more = {}) {
        supervisor->start(startOf(cfg, more, false));
    }
    SupervisedStart startOf(const QByteArray& cfg, const QStringList& more, bool restartIfCrashed) {
        writeFile(QStringLiteral("server.cfg"), cfg);
        return {{QStringLiteral(TERVANE_STANDIN_110),
                 QStringList{QStringLiteral("-cfg"), QStringLiteral("server.cfg")} + more,
                 m_dir.path(), false},
                path(QStringLiteral("console.log")),
                QStringLiteral("127.0.0.1"),
                freeUdpPort(),
                restartIfCrashed};
    }

    QString output() const {
        return console->findChild<QPlainTextEdit*>(QStringLiteral("mOutput"))->toPlainText();
    }
    QString status() const {
        return console->findChild<QLabel*>(QStringLiteral("lbStatus"))->text();
    }
    bool waitForOutput(const QString& text, int timeoutMs = 10000) {
        return QTest::qWaitFor([&] { return output().contains(text); }, timeoutMs);
    }

    ScriptedPrompter prompter;
    std::unique_ptr<Supervisor> supervisor;
    std::unique_ptr<TfrmServerConsole> console;
    QByteArray m_runtime;
};

TEST_F(LiveConsole, LinesArriveAsTheServerPrintsThemAndCommandsReachIt) {
    start("gametype 0\n");
    ASSERT_TRUE(waitForOutput(QStringLiteral("\nStarting map MAP01"))) << output().toStdString();
    EXPECT_TRUE(console->isVisible());
    // A tick every 0.2 s: each arrives within a second of the one before, long before a
    // buffer of a pipe would be full.
    QElapsedTimer sincePrevious;
    sincePrevious.start();
    for (int tick = 1; tick <= 5; ++tick) {
        const QString line = QStringLiteral("\ntick %1\n").arg(tick);
        ASSERT_TRUE(waitForOutput(line, tick == 1 ? 3000 : 1000))
            << "tick " << tick << " after " << sincePrevious.elapsed() << " ms";
        sincePrevious.restart();
    }
    // The growing log holds them too, while the server runs.
    EXPECT_TRUE(readFile(QStringLiteral("console.log")).contains("tick 5\n"));

    auto* command = console->findChild<QLineEdit*>(QStringLiteral("edtCommand"));
    QTest::keyClicks(command, QStringLiteral("echo hello there"));
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_TRUE(waitForOutput(QStringLiteral("\nhello there\n"), 1000)) << output().toStdString();
    QTest::keyClicks(command, QStringLiteral("maplist"));
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_TRUE(waitForOutput(QStringLiteral("TOTAL: "), 1000)) << output().toStdString();
    // Nothing typed is echoed back by the terminal.
    EXPECT_EQ(output().count(QStringLiteral("echo hello there")), 1);

    QTest::keyClicks(command, QStringLiteral("quit"));
    QTest::keyClick(command, Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return supervisor->state() == Supervisor::State::Ended; }, 10000));
    EXPECT_TRUE(supervisor->statusText().startsWith(QStringLiteral("Exited with code 0 at ")))
        << supervisor->statusText().toStdString();
}

TEST_F(LiveConsole, AFailedStartShowsTheServersReason) {
    start("hostname \"no game type\"\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return supervisor->state() == Supervisor::State::Ended; }, 10000));
    EXPECT_TRUE(
        status().startsWith(QStringLiteral("Failed to start: the server exited with code 255 at ")))
        << status().toStdString();
    EXPECT_TRUE(status().endsWith(
        QStringLiteral(": You need to specify at least the gametype before zserv will run.")))
        << status().toStdString();
}

// A WAD folder without the server's own WAD: the server stops at once, and the console and
// the record the servers window reads both say it failed to start, and why.
TEST_F(LiveConsole, AWadFolderWithoutZdaemonWadFailsToStartWithThatReason) {
    makeDir(QStringLiteral("wads"));
    start("gametype 0\n", {QStringLiteral("-waddir"), path(QStringLiteral("wads"))});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return supervisor->state() == Supervisor::State::Ended; }, 10000));
    EXPECT_TRUE(
        status().startsWith(QStringLiteral("Failed to start: the server exited with code 1 at ")))
        << status().toStdString();
    EXPECT_TRUE(
        status().endsWith(QStringLiteral("within 5 s of its start: Can't find 'zdaemon.wad'")))
        << status().toStdString();
    EXPECT_FALSE(status().contains(QStringLiteral("Refused")));
    const std::optional<ServerRecord> record = registry::find(supervisor->current().port);
    ASSERT_TRUE(record);
    EXPECT_EQ(registry::state(*record), ServerState::Refused);
    EXPECT_EQ(record->note, QStringLiteral("Can't find 'zdaemon.wad'"));
}

// The main window's status bar follows the run: the failed start it said goes once the
// restart after it took, here after the missing zdaemon.wad was put in place.
TEST_F(LiveConsole, TheStatusBarNoLongerSaysFailedOnceARestartTook) {
    QWidget mainWindow;
    ServerControl control(prompter, &mainWindow);
    QString bar;
    QObject::connect(&control, &ServerControl::statusMessage,
                     [&bar](const QString& text) { bar = text; });
    Supervisor& run = control.supervisor();
    run.setGraceTime(2s);
    run.setRestartTiming({1500ms, 1500ms, 60s, 5s, 3});
    makeDir(QStringLiteral("wads"));
    run.start(
        startOf("gametype 0\n", {QStringLiteral("-waddir"), path(QStringLiteral("wads"))}, true));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return run.state() == Supervisor::State::WaitingToRestart; }, 10000));
    EXPECT_TRUE(bar.startsWith(QStringLiteral("Failed to start: ")) &&
                bar.contains(QStringLiteral("Can't find 'zdaemon.wad'")))
        << bar.toStdString();
    writeFile(QStringLiteral("wads/zdaemon.wad"), "PWAD");
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.state() == Supervisor::State::Running; }, 10000));
    EXPECT_TRUE(bar.startsWith(QStringLiteral("Running: process ")) &&
                !bar.contains(QStringLiteral("zdaemon.wad")))
        << bar.toStdString();
    run.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.state() == Supervisor::State::Ended; }, 10000));
}

} // namespace

#include "../app/modaldriver.h"
#include "app/main.h"
#include "server/serverconsolewindow.h"
#include "server/supervisor.h"
#include "serverfixture.h"
#include "support/recordinglauncher.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "support/wadbuilder.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/wait.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Records detached starts as the base does, and finds the stand-in where it is.
class Launcher : public RecordingLauncher {
  public:
    QString findProgram(const QString& program, const QString&) const override {
        calls.append(QStringLiteral("find ") + program);
        return program;
    }
};

class ServerConsole : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Port locks go here, not into the user's runtime folder.
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("run"))));
        makeDir(QStringLiteral("wads"));
        // A readable IWAD and the server's own WAD, so that Run's settings check has nothing
        // to ask.
        writeFile(QStringLiteral("wads/doom2.wad"), wadbuilder::build({}, "IWAD"));
        writeFile(QStringLiteral("wads/zdaemon.wad"), wadbuilder::build({}));
        setWaddir(path(QStringLiteral("wads")));
    }
    void TearDown() override {
        window.reset();
        qunsetenv("TERVANE_STANDIN");
        qputenv("XDG_RUNTIME_DIR", m_runtime);
        TempDirTest::TearDown();
    }

    // The main window set to run the stand-in with `orders` on a free port.
    void open(const char* orders) {
        qputenv("TERVANE_STANDIN", orders);
        window = std::make_unique<TfrmMain>(prompter, launcher);
        window->show();
        activateMain();
        // The first scan reads the WAD folders beside the window.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->startingUp(); }));
        ServerSettings& settings = window->settings();
        settings.leCustomExe = standinServer();
        settings.leLocalIP = QStringLiteral("127.0.0.1");
        settings.sePort = freeUdpPort();
        window->showSettings();
        supervisor = window->findChild<Supervisor*>();
        ASSERT_NE(supervisor, nullptr);
        supervisor->setGraceTime(300ms);
        // No run counts as refused unless a test says so.
        supervisor->setRestartTiming({50ms, 200ms, 60s, 0ms});
    }

    // A shortcut reaches only the active window, and the console takes over when it opens. Each
    // key press for the main window therefore activates it first.
    void activateMain() {
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        activateMain();
        QTest::keyClick(window.get(), Qt::Key(key), modifiers);
    }

    // The console window, made at the first run or Ctrl+L.
    TfrmServerConsole* madeConsole() const {
        return window->findChild<TfrmServerConsole*>(QStringLiteral("frmServerConsole"));
    }
    TfrmServerConsole* console() const {
        TfrmServerConsole* made = madeConsole();
        EXPECT_NE(made, nullptr);
        return made;
    }
    bool consoleShown() const { return madeConsole() && madeConsole()->isVisible(); }

    template <typename T> T* find(const char* name) const {
        T* widget = console()->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QString output() const { return find<QPlainTextEdit>("mOutput")->toPlainText(); }
    QString status() const { return find<QLabel>("lbStatus")->text(); }

    bool waitForOutput(const QString& text) {
        // qWaitFor runs the event loop between tries, which is what lets the output arrive at all.
        return QTest::qWaitFor([&] { return output().contains(text); }, 10000);
    }
    bool waitForStatus(const QString& text) {
        return QTest::qWaitFor([&] { return status().contains(text); }, 10000);
    }

    // Starts the stand-in with F9 and waits until it reads its input.
    void runToReady() {
        press(Qt::Key_F9);
        ASSERT_TRUE(waitForOutput(QStringLiteral("\nready"))) << output().toStdString();
    }

    ScriptedPrompter prompter;
    Launcher launcher;
    std::unique_ptr<TfrmMain> window;
    Supervisor* supervisor = nullptr;
    QByteArray m_runtime;
};

TEST_F(ServerConsole, RunShowsTheOutputInOrderAndSendsCommands) {
    open("lines 40");
    runToReady();
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_TRUE(console()->isVisible());
    EXPECT_FALSE(console()->isModal());
    auto* command = find<QLineEdit>("edtCommand");
    EXPECT_EQ(console()->focusWidget(), command);

    QStringList lines = output().split(QLatin1Char('\n'));
    lines = lines.filter(QRegularExpression(QStringLiteral("^line ")));
    QStringList expected;
    for (int n = 1; n <= 40; ++n)
        expected.append(QStringLiteral("line %1").arg(n));
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(status().contains(QStringLiteral("Running: process %1, port %2")
                                      .arg(supervisor->processId())
                                      .arg(window->settings().sePort)))
        << status().toStdString();

    QTest::keyClicks(command, QStringLiteral("say hi all"));
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_TRUE(waitForOutput(QStringLiteral("\necho: say hi all")));
    EXPECT_TRUE(command->text().isEmpty());
}

TEST_F(ServerConsole, UpAndDownRecallTheCommandsSentAndKeepTheLineBeingTyped) {
    open("");
    runToReady();
    auto* command = find<QLineEdit>("edtCommand");
    for (const char* line : {"say one", "say two"}) {
        QTest::keyClicks(command, QLatin1String(line));
        QTest::keyClick(command, Qt::Key_Return);
    }
    QTest::keyClicks(command, QStringLiteral("kick"));
    QTest::keyClick(command, Qt::Key_Up);
    EXPECT_EQ(command->text(), QStringLiteral("say two"));
    QTest::keyClick(command, Qt::Key_Up);
    EXPECT_EQ(command->text(), QStringLiteral("say one"));
    QTest::keyClick(command, Qt::Key_Down);
    EXPECT_EQ(command->text(), QStringLiteral("say two"));
    QTest::keyClick(command, Qt::Key_Down);
    EXPECT_EQ(command->text(), QStringLiteral("kick"));

    command->clear();
    QTest::keyClick(command, Qt::Key_Up);
    QTest::keyClick(command, Qt::Key_Up);
    QTest::keyClick(command, Qt::Key_Return);
    // The recalled line is sent again: the server answers it after the second one. The
    // relay's notes of the lines sent may stand between the answers.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return output().count(QStringLiteral("echo: say one")) == 2; }, 10000))
        << output().toStdString();
    EXPECT_GT(output().lastIndexOf(QStringLiteral("echo: say one")),
              output().indexOf(QStringLiteral("echo: say two")))
        << output().toStdString();
    QTest::keyClick(command, Qt::Key_Up);
    EXPECT_EQ(command->text(), QStringLiteral("say one"));
}

TEST_F(ServerConsole, EnterWithNoServerSaysWhyInTheWindowAndKeepsTheLine) {
    open("");
    press(Qt::Key_L, Qt::ControlModifier);
    auto* command = find<QLineEdit>("edtCommand");
    QTest::keyClicks(command, QStringLiteral("say hi"));
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(output().endsWith(
        QStringLiteral("\"say hi\" was not sent: no server is running; Run (F9) starts one.")))
        << output().toStdString();
    EXPECT_EQ(command->text(), QStringLiteral("say hi"));
    QTest::keyClick(command, Qt::Key_Up); // nothing was sent, so nothing is recalled
    EXPECT_EQ(command->text(), QStringLiteral("say hi"));
}

struct StopCase {
    const char* name;
    const char* orders;
    // A part of the status line, which must say which signal ended the server.
    const char* status;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class ServerConsoleStop : public ServerConsole, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ServerConsoleStop, StopEndsTheServerAndSaysHow) {
    const StopCase& c = GetParam();
    open(c.orders);
    runToReady();
    QTest::mouseClick(find<QPushButton>("btnStop"), Qt::LeftButton);
    ASSERT_TRUE(waitForStatus(QLatin1String(c.status))) << status().toStdString();
    EXPECT_TRUE(status().startsWith(QLatin1String(c.status))) << status().toStdString();
    EXPECT_FALSE(find<QPushButton>("btnStop")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerConsoleStop,
                         ::testing::Values(StopCase{"Sigterm", "", "Stopped by SIGTERM at "},
                                           StopCase{"IgnoredSigtermIsKilled", "ignore-term",
                                                    "Killed by SIGKILL after the grace time, at "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerConsole, ACrashRestartsWithGrowingDelaysAndStopEndsTheLoop) {
    open("crash 11");
    window->settings().cbAutoRestart = true;
    window->showSettings();
    press(Qt::Key_F9);
    ASSERT_TRUE(waitForOutput(QStringLiteral("Restart 4 in 0.2 s."))) << output().toStdString();
    for (const char* wait : {"Restart 1 in 0.05 s.", "Restart 2 in 0.1 s.", "Restart 3 in 0.2 s."})
        EXPECT_TRUE(output().contains(QLatin1String(wait))) << wait;
    EXPECT_TRUE(output().contains(QStringLiteral("Server killed by signal 11 (")));

    QTest::mouseClick(find<QPushButton>("btnStop"), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return supervisor->state() == Supervisor::State::Ended; }, 10000));
    ASSERT_TRUE(waitForStatus(QStringLiteral(" at 20")));
    const qsizetype starts = output().count(QStringLiteral("-- Server started"));
    // Longer than any restart wait: no start may follow the Stop.
    QTest::qWait(500);
    EXPECT_EQ(output().count(QStringLiteral("-- Server started")), starts);
}

// A server's escape sequences and other control characters show as marks, as the window
// is shown first and as it is shown again; a CR before the line end is no mark.
TEST_F(ServerConsole, ControlCharactersInTheOutputShowAsMarks) {
    const QByteArray printed = "title \x1b]0;owned\x07 clear \x1b[2J\x1b[H del \x7f soh \x01 "
                               "cr \r tab\tend\r\n";
    open(("bytes " + printed.toHex()).constData());
    runToReady();
    const QString shown = QStringLiteral("title ^[]0;owned^G clear ^[[2J^[[H del ^? soh ^A cr ^M "
                                         "tab\tend\nready");
    const auto onlyTabsAndLineEnds = [](const QString& text) {
        return std::none_of(text.begin(), text.end(), [](QChar c) {
            return (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')) ||
                   c.unicode() == 0x7f;
        });
    };
    EXPECT_TRUE(output().contains(shown)) << output().toStdString();
    EXPECT_TRUE(onlyTabsAndLineEnds(output()));
    console()->hide();
    console()->showConsole();
    EXPECT_TRUE(output().contains(shown)) << output().toStdString();
    EXPECT_TRUE(onlyTabsAndLineEnds(output()));
}

TEST_F(ServerConsole, ASecondRunAsksToStopTheFirst) {
    open("");
    runToReady();
    const qint64 first = supervisor->processId();

    // Queued first, as the question comes up and is answered while the key press is being handled.
    prompter.queueButton(Prompter::Button::Cancel);
    press(Qt::Key_F9);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(
        prompter.messages[0].text.contains(QStringLiteral("still running (process %1, port %2)")
                                               .arg(first)
                                               .arg(window->settings().sePort)));
    EXPECT_TRUE(
        prompter.messages[0].text.contains(QStringLiteral("Stop it and start the new one?")));
    EXPECT_EQ(supervisor->processId(), first);

    prompter.queueButton(Prompter::Button::Yes);
    press(Qt::Key_F9);
    // Both conditions are needed: right after Yes the old server may still be running, and a new
    // process id alone does not say that it is up.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return supervisor->state() == Supervisor::State::Running &&
                   supervisor->processId() != first;
        },
        10000));
    EXPECT_TRUE(prompter.allAnswersUsed());
    EXPECT_EQ(prompter.messages.size(), 2);
    // Signal 0 only asks whether the process exists. One that has ended but was not collected
    // would still be found, so -1 also shows that it was reaped.
    EXPECT_EQ(kill(static_cast<pid_t>(first), 0), -1);
}

TEST_F(ServerConsole, ABusyPortIsReportedAndNothingStarts) {
    open("");
    HeldUdpPort held;
    window->settings().sePort = held.port();
    window->showSettings();
    // The check before Run lists the port first; past "Run anyway" the start refuses it too.
    QStringList listed;
    ModalDriver driver;
    driver.then([&](QWidget* check) {
        auto* problems = check->findChild<QTreeWidget*>(QStringLiteral("lvProblems"));
        for (int i = 0; problems && i < problems->topLevelItemCount(); ++i)
            listed << problems->topLevelItem(i)->text(0);
        check->findChild<QPushButton*>(QStringLiteral("btnRunAnyway"))->click();
    });
    press(Qt::Key_F9);
    EXPECT_TRUE(driver.allUsed());
    EXPECT_EQ(listed, QStringList{QStringLiteral("Port")});
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages[0].text.contains(QStringLiteral("UDP port %1").arg(held.port())))
        << prompter.messages[0].text.toStdString();
    EXPECT_EQ(supervisor->state(), Supervisor::State::Idle);
    EXPECT_FALSE(consoleShown());
}

TEST_F(ServerConsole, HiddenAndClosingRunsStayDetached) {
    open("");
    struct {
        bool cbBackground;
        bool cbCloseProgram;
        bool cbAutoRestart;
    } const runs[] = {{true, false, false}, {false, true, false}, {true, false, true}};
    const QString runner = QStringLiteral("/usr/bin/tervane");
    for (const auto& run : runs) {
        // The restarting start needs Tervane's own run, which only a runner gives.
        if (run.cbAutoRestart)
            launcher.runnerProgram = runner;
        ServerSettings& settings = window->settings();
        settings.cbBackground = run.cbBackground;
        settings.cbCloseProgram = run.cbCloseProgram;
        settings.cbAutoRestart = run.cbAutoRestart;
        window->showSettings();
        window->show();
        press(Qt::Key_F9);
    }
    EXPECT_TRUE(prompter.messages.isEmpty());
    ASSERT_EQ(launcher.started.size(), 3);
    EXPECT_EQ(launcher.started[0].program, standinServer());
    EXPECT_EQ(launcher.started[1].program, standinServer());
    // Restart if crashed: the hidden start runs the server through Tervane's own run.
    EXPECT_EQ(launcher.started[2].program, runner);
    EXPECT_EQ(launcher.started[2].arguments,
              (QStringList{QStringLiteral("--run"), QStringLiteral("--dir"),
                           launcher.started[2].workingDirectory}));
    EXPECT_EQ(supervisor->state(), Supervisor::State::Idle);
}

TEST_F(ServerConsole, CtrlLShowsTheConsole) {
    open("");
    EXPECT_EQ(madeConsole(), nullptr); // not made before it is wanted
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(console()->isVisible());
    EXPECT_EQ(status(), QStringLiteral("No server started from here."));
}

TEST_F(ServerConsole, QuittingAsksAndCancelKeepsEverything) {
    open("");
    runToReady();
    prompter.queueButton(Prompter::Button::Cancel);
    press(Qt::Key_F10);
    prompter.queueButton(Prompter::Button::Cancel);
    // False means that the window refused to close. F10 and closing the window must both ask,
    // hence two answers and two messages.
    EXPECT_FALSE(window->close());
    ASSERT_EQ(prompter.messages.size(), 2);
    EXPECT_TRUE(
        prompter.messages[0].text.contains(QStringLiteral("Yes: stop the server and quit.")));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(supervisor->state(), Supervisor::State::Running);
}

TEST_F(ServerConsole, QuittingCanStopTheServerFirst) {
    open("");
    runToReady();
    prompter.queueButton(Prompter::Button::Yes);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 10000));
    // Said only of a server that ended after SIGTERM from a Stop.
    EXPECT_TRUE(supervisor->statusText().startsWith(QStringLiteral("Stopped")))
        << supervisor->statusText().toStdString();
}

TEST_F(ServerConsole, QuittingCanLeaveTheServerRunningIntoItsNamedLog) {
    open("");
    runToReady();
    // Noted now, since the supervisor that knows it goes with the window.
    const auto pid = static_cast<pid_t>(supervisor->processId());
    const QString log = path(QStringLiteral("zserv-console-%1.log").arg(window->settings().sePort));
    prompter.queueButton(Prompter::Button::No);
    EXPECT_TRUE(window->close());
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].text.contains(log)) << prompter.messages[0].text.toStdString();
    // The server has to outlive the whole window with its supervisor, not just a hidden one.
    window.reset();

    ASSERT_EQ(kill(pid, SIGUSR1), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("got SIGUSR1\n");
        },
        10000));
    // No window is left to stop the server, so the test ends it and collects it, or it would
    // outlive the test run.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The next window on the folder finds the server left running: Ctrl+L shows its output
// and takes commands, and Stop ends it.
// The commands typed show among the output once each, also in the console of the next window,
// read back from the log; marked as the relay's own lines, unlike the server's "> " events.
TEST_F(ServerConsole, AServerLeftRunningIsFoundByTheNextWindow) {
    open("");
    runToReady();
    const auto pid = static_cast<pid_t>(supervisor->processId());
    const QString sent = QStringLiteral("\n-- tervane-pty: > map MAP02\n");
    auto* typed = find<QLineEdit>("edtCommand");
    QTest::keyClicks(typed, QStringLiteral("map MAP02"));
    QTest::keyClick(typed, Qt::Key_Return);
    EXPECT_TRUE(waitForOutput(QStringLiteral("\necho: map MAP02")));
    EXPECT_EQ(output().count(QStringLiteral("map MAP02")), 2) << output().toStdString();
    EXPECT_TRUE(output().contains(sent)) << output().toStdString();
    const int port = window->settings().sePort;
    prompter.queueButton(Prompter::Button::No);
    EXPECT_TRUE(window->close());
    window.reset();

    open("");
    window->settings().sePort = port;
    window->showSettings();
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(waitForOutput(QStringLiteral("Found running: process %1").arg(pid)))
        << output().toStdString();
    EXPECT_TRUE(output().contains(QStringLiteral("\nready"))) << output().toStdString();
    EXPECT_TRUE(output().contains(sent)) << output().toStdString();
    EXPECT_TRUE(status().contains(QStringLiteral("Running: process %1").arg(pid)));
    auto* command = find<QLineEdit>("edtCommand");
    QTest::keyClicks(command, QStringLiteral("say found you"));
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_TRUE(waitForOutput(QStringLiteral("\necho: say found you")));

    QTest::mouseClick(find<QPushButton>("btnStop"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::kill(pid, 0) != 0; }, 10000));
    EXPECT_TRUE(waitForStatus(QStringLiteral("Stopped at "))) << status().toStdString();
}

} // namespace

namespace {

// A failed start ends the run at once: the main status bar says why instead of "Server
// started", and so does the console.
TEST_F(ServerConsole, AFailedStartReplacesServerStartedInTheStatusBar) {
    open("lines 2 exit 255");
    supervisor->setRestartTiming({50ms, 200ms, 60s, 5s});
    press(Qt::Key_F9);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return supervisor->state() == Supervisor::State::Ended; }, 10000));
    const QString bar = window->statusBar()->currentMessage();
    EXPECT_TRUE(
        bar.startsWith(QStringLiteral("Failed to start: the server exited with code 255 at ")))
        << bar.toStdString();
    EXPECT_TRUE(bar.endsWith(QStringLiteral(": line 2"))) << bar.toStdString();
    EXPECT_TRUE(waitForStatus(QStringLiteral(": line 2")));
}

// The server's last words in the console's status line: neither markup nor control
// characters reach the label as such.
TEST_F(ServerConsole, TheReasonOfAFailedStartIsShownAsPlainTextWithMarks) {
    open(("bytes " + QByteArray("<b>bad</b> \x1b[2Jconfig\x07\n").toHex() + " exit 255")
             .constData());
    supervisor->setRestartTiming({50ms, 200ms, 60s, 5s});
    press(Qt::Key_F9);
    ASSERT_TRUE(waitForStatus(QStringLiteral(": <b>bad</b> ^[[2Jconfig^G")))
        << status().toStdString();
    EXPECT_EQ(find<QLabel>("lbStatus")->textFormat(), Qt::PlainText);
}

// SIGTERM to the launcher stops the supervised server as quitting with "stop it" does,
// without asking, instead of ending the launcher and leaving the server behind.
TEST_F(ServerConsole, SigtermStopsTheServerBeforeTheLauncherEnds) {
    open("");
    runToReady();
    const auto pid = static_cast<pid_t>(supervisor->processId());
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return supervisor->state() == Supervisor::State::Ended; }, 10000));
    // Said only of a server that ended after SIGTERM from a Stop.
    EXPECT_TRUE(supervisor->statusText().startsWith(QStringLiteral("Stopped")))
        << supervisor->statusText().toStdString();
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_NE(kill(pid, 0), 0);
}

} // namespace

namespace {

// The console alone, fed by the supervisor's signal as a fast server's batches feed it.
class ConsoleView : public ::testing::Test {
  protected:
    ConsoleView() : console(supervisor, prompter) {
        console.show();
        output = console.findChild<QPlainTextEdit*>(QStringLiteral("mOutput"));
    }

    // Lines "line FROM".."line TO", in batches of the sizes given, over and over.
    void feed(int from, int to, const QList<int>& sizes) {
        for (int next = from, turn = 0; next <= to; ++turn) {
            QStringList batch;
            const int size = sizes.at(turn % sizes.size());
            for (int i = 0; i < size && next <= to; ++i)
                batch.append(QStringLiteral("line %1").arg(next++));
            // The batches follow each other with no event loop in between, so the console gets
            // them faster than it can show them in slices.
            emit supervisor.linesAdded(batch);
        }
    }

    static QString lines(int from, int to) {
        QStringList text;
        for (int n = from; n <= to; ++n)
            text.append(QStringLiteral("line %1").arg(n));
        return text.join(QLatin1Char('\n'));
    }

    bool shows(int last) {
        const QString end = QStringLiteral("line %1").arg(last);
        return QTest::qWaitFor([&] { return output->document()->lastBlock().text() == end; },
                               20000);
    }

    // The line under a point just inside the upper left corner, that is the first one in view.
    QString topLine() const { return output->cursorForPosition(QPoint(4, 4)).block().text(); }

    Supervisor supervisor;
    ScriptedPrompter prompter;
    TfrmServerConsole console;
    QPlainTextEdit* output = nullptr;
};

// More lines than the console keeps, in batches of every size, shown over many slices: the
// view holds exactly the newest ones, in order, none lost at the end.
TEST_F(ConsoleView, KeepsTheNewestLinesInOrderAcrossSlices) {
    feed(1, 9000, {1, 7, 333});
    ASSERT_TRUE(shows(9000));
    // Still below the limit, so nothing may be dropped yet.
    EXPECT_EQ(output->toPlainText(), lines(1, 9000));
    feed(9001, 25003, {4000, 1, 250, 12});
    ASSERT_TRUE(shows(25003));
    EXPECT_EQ(output->document()->blockCount(), Supervisor::kKeptLines);
    // Both ends are included: from 25004 - kKeptLines to 25003 makes exactly kKeptLines lines.
    EXPECT_EQ(output->toPlainText(), lines(25004 - Supervisor::kKeptLines, 25003));
}

// Old lines dropped at the top move neither a reader scrolled back nor one at the end.
TEST_F(ConsoleView, TrimmingKeepsTheLinesInView) {
    // Fills the view to its limit, so that from here on each new line pushes out an old one.
    feed(1, Supervisor::kKeptLines, {500});
    ASSERT_TRUE(shows(Supervisor::kKeptLines));
    QScrollBar* bar = output->verticalScrollBar();
    ASSERT_EQ(bar->value(), bar->maximum());
    bar->setValue(3000);
    const QString top = topLine();
    ASSERT_EQ(top, QStringLiteral("line 3001"));
    feed(Supervisor::kKeptLines + 1, Supervisor::kKeptLines + 120, {1, 50});
    ASSERT_TRUE(shows(Supervisor::kKeptLines + 120));
    EXPECT_EQ(topLine(), top);
    // 120 lines were dropped above the reader, so the same line now sits 120 steps higher, at
    // 2880.
    EXPECT_EQ(bar->value(), 3000 - 120);

    // Back at the end, where the view must go on following new lines.
    bar->setValue(bar->maximum());
    feed(Supervisor::kKeptLines + 121, Supervisor::kKeptLines + 300, {60});
    ASSERT_TRUE(shows(Supervisor::kKeptLines + 300));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(output->document()->firstBlock().text(), QStringLiteral("line 301"));
}

} // namespace

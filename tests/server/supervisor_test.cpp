#include "platform/errors.h"
#include "server/serverregistry.h"
#include "server/supervisor.h"
#include "serverfixture.h"
#include "support/tempdir.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtCore/qtestsupport_core.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Owns one supervisor, built after the runtime folder has been redirected and destroyed before it
// is put back.
class SupervisorTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Port locks go here, not into the user's runtime folder.
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("run"))));
        supervisor = std::make_unique<Supervisor>();
    }
    void TearDown() override {
        // Goes first, while the runtime folder and the log it may still use exist.
        supervisor.reset();
        qputenv("XDG_RUNTIME_DIR", m_runtime);
        TempDirTest::TearDown();
    }

    // Picks a free port at each call. A test that wants two starts to collide has to copy one
    // start instead of calling this twice.
    SupervisedStart startOf(const QStringList& words, bool restartIfCrashed = false) {
        return {{standinServer(), words, m_dir.path(), false},
                path(QStringLiteral("console.log")),
                QStringLiteral("127.0.0.1"),
                freeUdpPort(),
                restartIfCrashed};
    }

    // A snapshot as QStringList, which offers the count(), filter() and contains() the tests use
    // and does not change while events run.
    QStringList kept() const {
        QStringList lines;
        for (const QString& line : supervisor->lines())
            lines.append(line);
        return lines;
    }

    bool waitForLine(const QString& line, int timeoutMs = 10000) {
        return QTest::qWaitFor([&] { return kept().contains(line); }, timeoutMs);
    }

    bool waitForEnd() {
        return QTest::qWaitFor([&] { return supervisor->state() == Supervisor::State::Ended; },
                               10000);
    }

    // A pointer, so that a test can destroy the supervisor midway or replace it with a fresh one.
    std::unique_ptr<Supervisor> supervisor;
    QByteArray m_runtime;
};

TEST_F(SupervisorTest, OutputOfBothStreamsArrivesInOrder) {
    const SupervisedStart start = startOf({QStringLiteral("lines"), QStringLiteral("300")});
    supervisor->start(start);
    // No wait is needed: start() returns with the process running and its pid known.
    const qint64 pid = supervisor->processId();
    EXPECT_EQ(supervisor->state(), Supervisor::State::Running);
    EXPECT_TRUE(supervisor->statusText().contains(QStringLiteral("process %1").arg(pid)));
    EXPECT_TRUE(supervisor->statusText().contains(QStringLiteral("port %1").arg(start.port)));
    ASSERT_TRUE(waitForLine(QStringLiteral("ready")));

    // The line with the leading dashes is the supervisor's own and comes before anything the
    // server prints.
    QStringList expected{
        QStringLiteral("-- Server started: process %1, port %2.").arg(pid).arg(start.port),
        QStringLiteral("standin started")};
    // Odd numbers come from standard output and even ones from standard error. Comparing the full
    // list therefore also proves that the two streams keep their common order.
    for (int n = 1; n <= 300; ++n)
        expected.append(QStringLiteral("line %1").arg(n));
    expected.append(QStringLiteral("ready"));
    EXPECT_EQ(kept(), expected);
}

TEST_F(SupervisorTest, ALineSentReachesTheServer) {
    supervisor->start(startOf({}));
    ASSERT_TRUE(waitForLine(QStringLiteral("ready")));
    supervisor->sendLine(QStringLiteral("say hello there"));
    ASSERT_TRUE(waitForLine(QStringLiteral("echo: say hello there")));
    supervisor->sendLine(QStringLiteral("quit"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(supervisor->statusText().startsWith(QStringLiteral("Exited with code 0 at ")))
        << supervisor->statusText().toStdString();
    EXPECT_THROW(supervisor->sendLine(QStringLiteral("late")), TervaneError);
}

// What the console and the record say of each ending.
TEST(DescribeEnding, SaysHowTheServerEndedInPlainWords) {
    const QDateTime at(QDate(2027, 1, 4), QTime(18, 25, 0));
    using Stop = ServerEnding::Stop;
    const struct {
        Stop stop;
        bool signalled;
        int code;
        bool known;
        QString said;
    } cases[] = {
        {Stop::None, false, 255, true,
         QStringLiteral("exited with code 255 at 2027-01-04 18:25:00")},
        {Stop::None, true, SIGSEGV, true,
         QStringLiteral("killed by signal 11 (%1) at 2027-01-04 18:25:00")
             .arg(QString::fromLocal8Bit(strsignal(SIGSEGV)))},
        {Stop::Term, true, SIGTERM, true,
         QStringLiteral("stopped by SIGTERM at 2027-01-04 18:25:00")},
        {Stop::Term, false, 10, true,
         QStringLiteral("stopped: exited with code 10 after SIGTERM, at 2027-01-04 18:25:00")},
        {Stop::Kill, true, SIGKILL, true,
         QStringLiteral("killed by SIGKILL after the grace time, at 2027-01-04 18:25:00")},
        {Stop::None, false, 0, false, QStringLiteral("ended at 2027-01-04 18:25:00")},
        {Stop::Term, false, 0, false, QStringLiteral("stopped at 2027-01-04 18:25:00")},
    };
    for (const auto& c : cases) {
        ServerEnding ending;
        ending.stop = c.stop;
        ending.signalled = c.signalled;
        ending.code = c.code;
        ending.known = c.known;
        ending.at = at;
        EXPECT_EQ(describeEnding(ending), c.said);
    }
}

// The record tells a server that ended by itself, with its exit status, from a stopped one.
TEST_F(SupervisorTest, TheRecordTellsAnEndingByItselfFromAStop) {
    // Any ending counts as after the start, so that this one is no failed start.
    supervisor->setRestartTiming({50ms, 200ms, 60s, 0ms});
    SupervisedStart failing = startOf({QStringLiteral("exit"), QStringLiteral("255")});
    supervisor->start(failing);
    ASSERT_TRUE(waitForEnd());
    std::optional<ServerRecord> record = registry::find(failing.port);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->phase, ServerState::Ended);
    EXPECT_EQ(record->exitStatus, 255);
    EXPECT_EQ(registry::state(*record), ServerState::Failed);
    EXPECT_TRUE(record->note.startsWith(QStringLiteral("exited with code 255 at ")))
        << record->note.toStdString();

    const SupervisedStart stopped = startOf({});
    supervisor->start(stopped);
    ASSERT_TRUE(waitForLine(QStringLiteral("ready")));
    supervisor->stop();
    ASSERT_TRUE(waitForEnd());
    record = registry::find(stopped.port);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->phase, ServerState::Stopped);
    EXPECT_EQ(registry::state(*record), ServerState::Stopped);
}

TEST_F(SupervisorTest, StopEndsTheServerWithSigterm) {
    supervisor->start(startOf({}));
    ASSERT_TRUE(waitForLine(QStringLiteral("ready")));
    supervisor->stop();
    EXPECT_EQ(supervisor->state(), Supervisor::State::Stopping);
    ASSERT_TRUE(waitForEnd());
    // Said only of a server that SIGTERM ended after a Stop.
    EXPECT_TRUE(supervisor->statusText().startsWith(QStringLiteral("Stopped by SIGTERM at ")))
        << supervisor->statusText().toStdString();
}

TEST_F(SupervisorTest, AServerIgnoringSigtermIsKilledAfterTheGraceTime) {
    supervisor->setGraceTime(300ms);
    supervisor->start(startOf({QStringLiteral("ignore-term")}));
    ASSERT_TRUE(waitForLine(QStringLiteral("ready")));
    supervisor->stop();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(kept()
                  .filter(QStringLiteral("-- The server did not end within 0.3 s: SIGKILL sent."))
                  .size(),
              1);
    EXPECT_TRUE(supervisor->statusText().startsWith(
        QStringLiteral("Killed by SIGKILL after the grace time, at ")))
        << supervisor->statusText().toStdString();
}

TEST_F(SupervisorTest, ACrashRestartsWithGrowingDelaysUntilStopped) {
    // No run counts as refused here: the delays go on growing.
    supervisor->setRestartTiming({50ms, 200ms, 60s, 0ms});
    supervisor->start(startOf({QStringLiteral("crash"), QString::number(SIGSEGV)}, true));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !kept().filter(QStringLiteral(". Restart 5 in ")).isEmpty(); }, 10000));
    const QStringList lines = kept();
    for (const char* wait : {"Restart 1 in 0.05 s.", "Restart 2 in 0.1 s.", "Restart 3 in 0.2 s.",
                             "Restart 4 in 0.2 s."})
        EXPECT_EQ(lines.filter(QLatin1String(wait)).size(), 1) << wait;
    EXPECT_GE(lines.count(QStringLiteral("standin started")), 4);
    const QStringList fifth = lines.filter(QStringLiteral(". Restart 5 in "));
    ASSERT_EQ(fifth.size(), 1);
    EXPECT_TRUE(fifth[0].startsWith(QStringLiteral("-- Server killed by signal %1 (").arg(SIGSEGV)))
        << fifth[0].toStdString();

    supervisor->stop();
    ASSERT_TRUE(waitForEnd());
    const qsizetype starts = kept().filter(QStringLiteral("-- Server started")).size();
    // Longer than any restart wait: no start may follow a Stop.
    QTest::qWait(500);
    EXPECT_EQ(kept().filter(QStringLiteral("-- Server started")).size(), starts);
    EXPECT_EQ(supervisor->state(), Supervisor::State::Ended);
}

struct EndCase {
    const char* name;
    QStringList words;
    bool restartIfCrashed;
    int code;
};

// Found by the test framework through the parameter's namespace. Without it a failing case would
// be shown as the raw bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class SupervisorEnd : public SupervisorTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SupervisorEnd, OnlyACrashWithRestartOnStartsAgain) {
    const EndCase& c = GetParam();
    supervisor->start(startOf(c.words, c.restartIfCrashed));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(kept().filter(QStringLiteral(". Restart ")).isEmpty());
    EXPECT_TRUE(
        supervisor->statusText().contains(QStringLiteral("xited with code %1 at ").arg(c.code)))
        << supervisor->statusText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SupervisorEnd,
    ::testing::Values(EndCase{"CleanExitWithRestartOn", {"exit", "0"}, true, 0},
                      EndCase{"FailureWithRestartOff", {"exit", "3"}, false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SupervisorTest, ATakenPortStartsNothing) {
    // Holds the port for the length of the test, so the start meets a port that is really in use.
    HeldUdpPort held;
    SupervisedStart start = startOf({});
    start.port = held.port();
    try {
        supervisor->start(start);
        FAIL() << "started on a taken port";
    } catch (const TervaneError& error) {
        EXPECT_TRUE(error.message().contains(QString::number(held.port())));
    }
    // The port is checked before anything is created: the supervisor stays idle and no log file
    // appears.
    EXPECT_EQ(supervisor->state(), Supervisor::State::Idle);
    EXPECT_FALSE(QFile::exists(start.logFile));
}

TEST_F(SupervisorTest, AServerLeftRunningGoesOnLoggingAfterTheSupervisorEnds) {
    const SupervisedStart start = startOf({});
    supervisor->start(start);
    ASSERT_TRUE(waitForLine(QStringLiteral("ready")));
    // Noted now, because the supervisor that knows it is destroyed below.
    const auto pid = static_cast<pid_t>(supervisor->processId());
    supervisor->leaveRunning();
    supervisor.reset();

    // The signal handler writes one line. With no supervisor left, the line can only be looked for
    // in the log file itself.
    ASSERT_EQ(kill(pid, SIGUSR1), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QFile log(start.logFile);
            return log.open(QIODevice::ReadOnly) && log.readAll().contains("got SIGUSR1\n");
        },
        10000));
    // Its input did not end with the supervisor: the echo loop still waits.
    QTest::qWait(300);
    // A zombie still has a pid and would accept a signal, so the state is read from /proc: it is
    // the letter after the parenthesis that closes the process name.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    EXPECT_FALSE(stat.readAll().contains(") Z "));
    // Nothing else ends this server once its supervisor has let it go.
    kill(pid, SIGKILL);
}

TEST_F(SupervisorTest, KeepsTheLastTenThousandLines) {
    supervisor->start(startOf({QStringLiteral("lines"), QStringLiteral("10050")}));
    ASSERT_TRUE(waitForLine(QStringLiteral("ready"), 30000));
    ASSERT_EQ(supervisor->lines().size(), size_t(Supervisor::kKeptLines));
    EXPECT_EQ(supervisor->lines().front(), QStringLiteral("line 52"));
    EXPECT_EQ(supervisor->lines().back(), QStringLiteral("ready"));
}

} // namespace

namespace {

// A failure within the first seconds is a failed start: its last line of output is the
// reason, and restarts end after three in a row.
TEST_F(SupervisorTest, AFailedStartIsNamedAndRestartsGiveUpAfterThreeInARow) {
    supervisor->setRestartTiming({10ms, 40ms, 60s, 5s, 3});
    const QStringList refuse{QStringLiteral("lines"), QStringLiteral("4"), QStringLiteral("exit"),
                             QStringLiteral("255")};
    supervisor->start(startOf(refuse, true));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(kept().filter(QStringLiteral(". Restart 2 in ")).size(), 1);
    EXPECT_TRUE(kept().filter(QStringLiteral(". Restart 3 in ")).isEmpty());
    EXPECT_EQ(kept().count(QStringLiteral("standin started")), 3);
    // Gave up on a refused run; its reason, written last and to standard error, ends the
    // status: its order with standard output holds.
    const QString status = supervisor->statusText();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Gave up after 3 failed starts in a row. Failed "
                                                 "to start: the server exited with code 255 at ")))
        << status.toStdString();
    EXPECT_TRUE(status.endsWith(QStringLiteral(": line 4"))) << status.toStdString();
    EXPECT_EQ(kept().filter(QStringLiteral("failed to start 3 times in a row")).size(), 1);

    // Without restarts, one failed start says the same.
    supervisor->start(startOf(refuse, false));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(supervisor->statusText().startsWith(QStringLiteral("Failed to start: ")));
    EXPECT_EQ(kept().filter(QStringLiteral("within 5 s of its start: it failed to start.")).size(),
              1);
    EXPECT_TRUE(supervisor->statusText().endsWith(QStringLiteral(": line 4")));
}

TEST_F(SupervisorTest, ALateFailureIsNoRefusal) {
    supervisor->setRestartTiming({10ms, 40ms, 60s, 0ms, 3});
    supervisor->start(startOf({QStringLiteral("exit"), QStringLiteral("3")}));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(supervisor->statusText().startsWith(QStringLiteral("Exited with code 3 at ")))
        << supervisor->statusText().toStdString();
}

// Stop reaches what the server started in its process group (a wrapper script without
// exec, a forking server); what survives SIGTERM is named and killed.
TEST_F(SupervisorTest, StopEndsTheServersWholeProcessGroup) {
    for (const char* order : {"child", "child-stubborn"}) {
        SCOPED_TRACE(order);
        // A fresh supervisor, so that the first round's child line cannot be taken for the
        // second's.
        supervisor = std::make_unique<Supervisor>();
        // Long enough for the ordinary child to die of SIGTERM by itself. The stubborn one
        // outlasts it and has to be killed.
        supervisor->setGraceTime(5s);
        supervisor->start(startOf({QLatin1String(order)}));
        ASSERT_TRUE(waitForLine(QStringLiteral("ready")));
        QString childLine;
        // The child prints its line from its own process, so it may arrive after the parent's
        // "ready" and needs its own wait.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList found =
                    kept().filter(QRegularExpression(QStringLiteral("^child \\d+$")));
                childLine = found.isEmpty() ? QString() : found.first();
                return !childLine.isEmpty();
            },
            10000));
        // Skips the six characters of "child ", so "child 4321" gives 4321.
        const auto child = static_cast<pid_t>(childLine.mid(6).toLongLong());
        supervisor->stop();
        ASSERT_TRUE(waitForEnd());
        const bool stubborn = QLatin1String(order) == QLatin1String("child-stubborn");
        EXPECT_EQ(kept().filter(QStringLiteral("now killed: %1 (").arg(child)).size(),
                  stubborn ? 1 : 0);
        // Gone, or a zombie about to be reaped by whoever adopted it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
                return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
            },
            5000));
    }
}

// Two supervisors in one process play the two launchers. The second start must fail while the
// first server runs and succeed once it has ended.
TEST_F(SupervisorTest, TwoLaunchersCannotBothStartOnOnePort) {
    const SupervisedStart start = startOf({});
    supervisor->start(start);
    Supervisor other;
    SupervisedStart second = start;
    // A log of its own, so that its absence below shows that the refused start created nothing.
    second.logFile = path(QStringLiteral("other.log"));
    try {
        other.start(second);
        FAIL() << "a second server started on the same port";
    } catch (const TervaneError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("UDP port %1").arg(start.port)))
            << error.message().toStdString();
    }
    EXPECT_EQ(other.state(), Supervisor::State::Idle);
    EXPECT_FALSE(QFile::exists(second.logFile));
    // The port is free again only after the end has been seen, hence the wait before the second
    // try.
    supervisor->stop();
    ASSERT_TRUE(waitForEnd());
    other.start(second);
    EXPECT_EQ(other.state(), Supervisor::State::Running);
}

// A link, dangling or not, or a FIFO in the log's place is refused: nothing is emptied
// or created through it, and nothing hangs.
TEST_F(SupervisorTest, TheConsoleLogIsNeverWrittenThroughALink) {
    // Its contents are compared at the end, to show that the start did not empty it through the
    // link.
    writeFile(QStringLiteral("victim"), "precious\n");
    // A link to an existing file could empty it, a dangling one could create its target, and a
    // FIFO with no reader would block an ordinary open for writing.
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"link", [&](const QString& log) { QFile::link(path(QStringLiteral("victim")), log); }},
        {"dangling link",
         [&](const QString& log) { QFile::link(path(QStringLiteral("created")), log); }},
        {"fifo", [](const QString& log) { mkfifo(QFile::encodeName(log).constData(), 0600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SupervisedStart start = startOf({});
        // Turns the case name into a file name, "dangling link" into "dangling-link", so that the
        // cases do not meet at one path.
        start.logFile = path(QLatin1String(c.name).toString().replace(' ', '-'));
        c.make(start.logFile);
        try {
            supervisor->start(start);
            FAIL() << "started";
        } catch (const IoError& error) {
            // The error names the log path as it was given, not the target of the link.
            EXPECT_EQ(error.fileName(), start.logFile);
        }
        // Back at Idle, the same supervisor can be used for the next case.
        EXPECT_EQ(supervisor->state(), Supervisor::State::Idle);
    }
    EXPECT_EQ(readFile(QStringLiteral("victim")), "precious\n");
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("created"))));
}

// The log is started again at its limit, keeping three old ones, and the supervisor
// follows it into each new file without losing a line. The output (about 87 KiB) makes
// exactly three old files whatever the size of the relay's pieces (a terminal gives at
// most 4 KiB a read), so a supervisor that lags behind under load still finds every line
// in the files kept.
TEST_F(SupervisorTest, TheConsoleLogRotatesAndIsFollowed) {
    constexpr qint64 kLimit = 24 * 1024;
    constexpr int kLines = 9000;
    SupervisedStart start = startOf({QStringLiteral("lines"), QString::number(kLines)});
    start.logLimit = kLimit;
    supervisor->start(start);
    ASSERT_TRUE(waitForLine(QStringLiteral("ready"), 30000));
    QStringList expected;
    for (int n = 1; n <= kLines; ++n)
        expected.append(QStringLiteral("line %1").arg(n));
    EXPECT_EQ(kept().filter(QRegularExpression(QStringLiteral("^line "))), expected);
    for (int n = 1; n <= 3; ++n) {
        const QFileInfo old(start.logFile + QStringLiteral(".%1").arg(n));
        EXPECT_TRUE(old.exists()) << n;
        EXPECT_LE(old.size(), kLimit + 65536) << n;
    }
    EXPECT_FALSE(QFile::exists(start.logFile + QStringLiteral(".4")));
    EXPECT_LE(QFileInfo(start.logFile).size(), kLimit + 65536);
}

// The server echoes its arguments and answers with its settings, passwords among them: the
// log and its old files are for their owner alone, as the files holding the same passwords
// are, whatever the umask. A wider log and old file of an earlier run are narrowed.
TEST_F(SupervisorTest, TheConsoleLogAndItsOldFilesAreReadableByTheirOwnerAlone) {
    const struct Umask {
        mode_t before = ::umask(022);
        ~Umask() { ::umask(before); }
    } umask022;
    SupervisedStart start = startOf({QStringLiteral("exit"), QStringLiteral("0")});
    const QString log = QFileInfo(start.logFile).fileName();
    writeFile(log, "earlier run\n");
    writeFile(log + QStringLiteral(".3"), "oldest run\n");
    ASSERT_EQ(modeOf(log), 0644u);
    ASSERT_EQ(modeOf(log + QStringLiteral(".3")), 0644u);
    supervisor->start(start);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(modeOf(log), 0600u);
    EXPECT_EQ(modeOf(log + QStringLiteral(".3")), 0600u);
    EXPECT_EQ(readFile(log + QStringLiteral(".3")), "oldest run\n");

    for (const char* name : {"", ".1", ".2", ".3"})
        QFile::remove(start.logFile + QLatin1String(name));
    // Enough lines for three old files, and fewer than the four files' budget, so that none
    // is deleted before it is looked at.
    start = startOf({QStringLiteral("lines"), QStringLiteral("1600")});
    start.logLimit = 4096;
    supervisor->start(start);
    ASSERT_TRUE(waitForLine(QStringLiteral("ready"), 30000));
    for (const char* name : {"", ".1", ".2", ".3"}) {
        EXPECT_TRUE(QFile::exists(start.logFile + QLatin1String(name))) << name;
        EXPECT_EQ(modeOf(log + QLatin1String(name)), 0600u) << name;
    }
}

} // namespace

#include "platform/errors.h"
#include "server/supervisor.h"
#include "serverfixture.h"
#include "support/tempdir.h"

#include <QFile>
#include <QtCore/qtestsupport_core.h>

#include <csignal>
#include <memory>
#include <sys/wait.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class SupervisorTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        supervisor = std::make_unique<Supervisor>();
    }

    SupervisedStart startOf(const QStringList& words, bool restartIfCrashed = false) {
        return {{standinServer(), words, m_dir.path(), false},
                path(QStringLiteral("console.log")),
                QStringLiteral("127.0.0.1"),
                freeUdpPort(),
                restartIfCrashed};
    }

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

    std::unique_ptr<Supervisor> supervisor;
};

TEST_F(SupervisorTest, OutputOfBothStreamsArrivesInOrder) {
    const SupervisedStart start = startOf({QStringLiteral("lines"), QStringLiteral("300")});
    supervisor->start(start);
    const qint64 pid = supervisor->processId();
    EXPECT_EQ(supervisor->state(), Supervisor::State::Running);
    EXPECT_TRUE(supervisor->statusText().contains(QStringLiteral("process %1").arg(pid)));
    EXPECT_TRUE(supervisor->statusText().contains(QStringLiteral("port %1").arg(start.port)));
    ASSERT_TRUE(waitForLine(QStringLiteral("ready")));

    QStringList expected{
        QStringLiteral("-- Server started: process %1, port %2.").arg(pid).arg(start.port),
        QStringLiteral("standin started")};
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
    EXPECT_EQ(supervisor->lastEnding()->code, 0);
    EXPECT_THROW(supervisor->sendLine(QStringLiteral("late")), TervaneError);
}

TEST_F(SupervisorTest, StopEndsTheServerWithSigterm) {
    supervisor->start(startOf({}));
    ASSERT_TRUE(waitForLine(QStringLiteral("ready")));
    supervisor->stop();
    EXPECT_EQ(supervisor->state(), Supervisor::State::Stopping);
    ASSERT_TRUE(waitForEnd());
    const ServerEnding ending = *supervisor->lastEnding();
    EXPECT_EQ(ending.stop, ServerEnding::Stop::Term);
    EXPECT_TRUE(ending.signalled);
    EXPECT_EQ(ending.code, SIGTERM);
    EXPECT_TRUE(supervisor->statusText().contains(QStringLiteral("stopped with SIGTERM")))
        << supervisor->statusText().toStdString();
}

TEST_F(SupervisorTest, AServerIgnoringSigtermIsKilledAfterTheGraceTime) {
    supervisor->setGraceTime(300ms);
    supervisor->start(startOf({QStringLiteral("ignore-term")}));
    ASSERT_TRUE(waitForLine(QStringLiteral("ready")));
    supervisor->stop();
    ASSERT_TRUE(waitForEnd());
    const ServerEnding ending = *supervisor->lastEnding();
    EXPECT_EQ(ending.stop, ServerEnding::Stop::Kill);
    EXPECT_EQ(ending.code, SIGKILL);
    EXPECT_TRUE(supervisor->statusText().contains(QStringLiteral("killed with SIGKILL")))
        << supervisor->statusText().toStdString();
}

TEST_F(SupervisorTest, ACrashRestartsWithGrowingDelaysUntilStopped) {
    supervisor->setRestartTiming({50ms, 200ms, 60s});
    supervisor->start(startOf({QStringLiteral("crash"), QString::number(SIGSEGV)}, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return supervisor->restartCount() >= 5; }, 10000));
    const QStringList lines = kept();
    for (const char* wait : {"Restart 1 in 0.05 s.", "Restart 2 in 0.1 s.", "Restart 3 in 0.2 s.",
                             "Restart 4 in 0.2 s."})
        EXPECT_EQ(lines.filter(QLatin1String(wait)).size(), 1) << wait;
    EXPECT_GE(lines.count(QStringLiteral("standin started")), 4);
    EXPECT_TRUE(supervisor->lastEnding()->signalled);
    EXPECT_EQ(supervisor->lastEnding()->code, SIGSEGV);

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

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class SupervisorEnd : public SupervisorTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SupervisorEnd, OnlyACrashWithRestartOnStartsAgain) {
    const EndCase& c = GetParam();
    supervisor->start(startOf(c.words, c.restartIfCrashed));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(supervisor->restartCount(), 0);
    EXPECT_EQ(supervisor->lastEnding()->code, c.code);
    EXPECT_TRUE(supervisor->statusText().contains(QStringLiteral("exit code %1").arg(c.code)))
        << supervisor->statusText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SupervisorEnd,
    ::testing::Values(EndCase{"CleanExitWithRestartOn", {"exit", "0"}, true, 0},
                      EndCase{"FailureWithRestartOff", {"exit", "3"}, false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SupervisorTest, ATakenPortStartsNothing) {
    HeldUdpPort held;
    SupervisedStart start = startOf({});
    start.port = held.port();
    try {
        supervisor->start(start);
        FAIL() << "started on a taken port";
    } catch (const TervaneError& error) {
        EXPECT_TRUE(error.message().contains(QString::number(held.port())));
    }
    EXPECT_EQ(supervisor->state(), Supervisor::State::Idle);
    EXPECT_FALSE(QFile::exists(start.logFile));
}

TEST_F(SupervisorTest, AServerLeftRunningGoesOnLoggingAfterTheSupervisorEnds) {
    const SupervisedStart start = startOf({});
    supervisor->start(start);
    ASSERT_TRUE(waitForLine(QStringLiteral("ready")));
    const auto pid = static_cast<pid_t>(supervisor->processId());
    supervisor->leaveRunning();
    supervisor.reset();

    ASSERT_EQ(kill(pid, SIGUSR1), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QFile log(start.logFile);
            return log.open(QIODevice::ReadOnly) && log.readAll().contains("got SIGUSR1\n");
        },
        10000));
    // Its input did not end with the supervisor: the echo loop still waits.
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

TEST_F(SupervisorTest, KeepsTheLastTenThousandLines) {
    supervisor->start(startOf({QStringLiteral("lines"), QStringLiteral("10050")}));
    ASSERT_TRUE(waitForLine(QStringLiteral("ready"), 30000));
    ASSERT_EQ(supervisor->lines().size(), size_t(Supervisor::kKeptLines));
    EXPECT_EQ(supervisor->lines().front(), QStringLiteral("line 52"));
    EXPECT_EQ(supervisor->lines().back(), QStringLiteral("ready"));
}

} // namespace

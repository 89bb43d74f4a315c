#include "cli/foregroundrun.h"
#include "processwatch.h"
#include "serverfixture.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const RestartTiming kQuick{milliseconds(10), milliseconds(40), milliseconds(60000)};

struct Case {
    const char* name;
    QStringList words; // the stand-in's orders
    bool restart;
    int status;
    // True without a restart as well: CrashNotRestartedWhenOff expects the marker after its one
    // crashed run. The status tells the two crash-first cases apart, 0 after the second run
    // against 128 + SIGSEGV.
    bool restarted; // the marker of crash-first is there
};

class ForegroundRun : public TempDirTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ForegroundRun, ReturnsTheLastRunsStatusAsAShellDoes) {
    const Case& c = GetParam();
    const ProcessStart process{standinServer(), c.words, m_dir.path(), false};
    // From elsewhere: the stand-in's marker lands in the working directory.
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("/")));
    EXPECT_EQ(runInForeground(process, c.restart, kQuick), c.status);
    EXPECT_EQ(QFile::exists(path(QStringLiteral("marker"))), c.restarted);
}

const QString kSegv = QString::number(SIGSEGV);

INSTANTIATE_TEST_SUITE_P(
    Cases, ForegroundRun,
    ::testing::Values(
        Case{"CleanExit", {QStringLiteral("exit"), QStringLiteral("0")}, true, 0, false},
        Case{"ExitCodeWithoutRestart",
             {QStringLiteral("exit"), QStringLiteral("3")},
             false,
             3,
             false},
        Case{"SignalWithoutRestart", {QStringLiteral("crash"), kSegv}, false, 128 + SIGSEGV, false},
        Case{"CrashThenCleanRun",
             {QStringLiteral("crash-first"), kSegv, QStringLiteral("marker")},
             true,
             0,
             true},
        Case{"CrashNotRestartedWhenOff",
             {QStringLiteral("crash-first"), kSegv, QStringLiteral("marker")},
             false,
             128 + SIGSEGV,
             true},
        Case{"SigtermEndingIsAStatusToo",
             {QStringLiteral("crash"), QString::number(SIGTERM)},
             false,
             128 + SIGTERM,
             false}),
    [](const auto& info) { return std::string(info.param.name); });

// A server that refuses to run (fails within seconds of its start) is started three times
// in all, not forever.
TEST_F(TempDirTest, RestartsEndAfterThreeRefusalsInARow) {
    // Spells out the last two values, which kQuick leaves at their defaults, because the count
    // expected below depends on them.
    const RestartTiming timing{milliseconds(10), milliseconds(40), milliseconds(60000),
                               milliseconds(5000), 3};
    // Each start adds a line to the file and then exits with 255, so three lines mean the first
    // start and two restarts.
    const ProcessStart process{standinServer(),
                               {QStringLiteral("mark"), path(QStringLiteral("starts")),
                                QStringLiteral("exit"), QStringLiteral("255")},
                               m_dir.path(),
                               false};
    EXPECT_EQ(runInForeground(process, true, timing), 255);
    EXPECT_EQ(readFile(QStringLiteral("starts")), "started\nstarted\nstarted\n");
}

TEST_F(TempDirTest, AProgramThatCannotStartGives127) {
    const ProcessStart missing{path(QStringLiteral("no such server")), {}, m_dir.path(), false};
    EXPECT_EQ(runInForeground(missing, true, kQuick), 127);
    // Here the program exists and its working directory does not; that gives 127 too. Restart is
    // on in both calls, and they must still return.
    const ProcessStart noDir{standinServer(), {}, path(QStringLiteral("gone")), false};
    EXPECT_EQ(runInForeground(noDir, true, kQuick), 127);
}

// Sends SIGTERM to the thread that runs the server once `ready` finds the console log
// ready, from a thread that takes none of the signals the run waits for. A run still going
// `rescueAfter` later has its processes killed, so that a run that would wait forever fails
// rather than hangs.
class Stopper {
  public:
    Stopper(const QString& dir, const QString& log, milliseconds rescueAfter,
            const std::function<bool(const QString&)>& ready)
        : m_runner(pthread_self()), m_thread([=, this] {
              sigset_t taken;
              sigemptyset(&taken);
              for (const int signal : {SIGINT, SIGTERM, SIGCHLD})
                  sigaddset(&taken, signal);
              pthread_sigmask(SIG_BLOCK, &taken, nullptr);
              const auto wait = [this](const std::function<bool()>& until, milliseconds within) {
                  const Clock::time_point end = Clock::now() + within;
                  while (!m_done && !until() && Clock::now() < end)
                      std::this_thread::sleep_for(milliseconds(10));
                  return until();
              };
              if (wait([&] { return ready(readAll(log)); }, milliseconds(30000))) {
                  m_sentAt = Clock::now();
                  pthread_kill(m_runner, SIGTERM);
              }
              if (!wait([this] { return m_done.load(); }, rescueAfter))
                  for (const pid_t pid : processesNaming(dir))
                      ::kill(pid, SIGKILL);
          }) {}
    ~Stopper() { finish(); }
    Stopper(const Stopper&) = delete;
    Stopper& operator=(const Stopper&) = delete;

    // How long the run took after SIGTERM; call once it returned.
    milliseconds sinceSignal() {
        finish();
        return std::chrono::duration_cast<milliseconds>(Clock::now() - m_sentAt);
    }

  private:
    void finish() {
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    static QString readAll(const QString& file) {
        QFile log(file);
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }

    pthread_t m_runner;
    std::atomic<bool> m_done = false;
    Clock::time_point m_sentAt = Clock::time_point::max();
    std::thread m_thread;
};

const QRegularExpression kChildLine(QStringLiteral("child (\\d+)\n"));

struct StopCase {
    const char* name;
    QStringList orders;
    int status;
    QString said; // on standard error; %1 the server's child, %2 the program's name
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class ForegroundStop : public TempDirTest, public ::testing::WithParamInterface<StopCase> {};

// SIGTERM reaches the whole group of the server; what ignores it is killed after the grace
// time, or once the server ended, and the run ends with nothing of it left.
TEST_P(ForegroundStop, ASignalEndsTheServersWholeGroupWithinTheGraceTime) {
    const StopCase& c = GetParam();
    // The stand-in ignores a word "@...": this one names the folder in its command line, where
    // processesNaming looks.
    const ProcessStart process{standinServer(), QStringList(c.orders) << u'@' + m_dir.path(),
                               m_dir.path(), false};
    const QString log = path(QStringLiteral("console.log"));
    const milliseconds grace(500);
    QString child;
    int status = -1;
    QString said;
    milliseconds took{};
    {
        Stopper stopper(m_dir.path(), log, grace + milliseconds(10000), [&](const QString& text) {
            const QRegularExpressionMatch match = kChildLine.match(text);
            child = match.captured(1);
            return match.hasMatch() && text.contains(QLatin1String("ready\n"));
        });
        CapturedFd err(STDERR_FILENO, path(QStringLiteral("stderr")));
        status = runInForeground(process, false, kQuick, ForegroundRecord{freeUdpPort(), log},
                                 GroupStop{grace});
        took = stopper.sinceSignal();
        said = err.text();
    }
    EXPECT_EQ(status, c.status) << said.toStdString();
    // The relay drains the server's output for up to 2 s after its end.
    EXPECT_LT(took, grace + milliseconds(4000));
    const QList<pid_t> left = processesNaming(m_dir.path());
    EXPECT_EQ(left, QList<pid_t>());
    for (const pid_t pid : left)
        ::kill(pid, SIGKILL);
    ASSERT_FALSE(child.isEmpty());
    const QString program = QFileInfo(standinServer()).fileName().left(15);
    QString expected = c.said;
    expected.replace(QLatin1String("%1"), child).replace(QLatin1String("%2"), program);
    EXPECT_TRUE(said.contains(expected)) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForegroundStop,
    ::testing::Values(
        StopCase{"ServerIgnoresIt",
                 {QStringLiteral("ignore-term"), QStringLiteral("child-stubborn")},
                 128 + SIGKILL,
                 QStringLiteral("tervane: The server did not end within 0.5 s: SIGKILL sent.\n")},
        StopCase{"ItsChildIgnoresIt",
                 {QStringLiteral("child-stubborn")},
                 128 + SIGTERM,
                 QStringLiteral("tervane: Still alive in the server's process group after it "
                                "ended, now killed: %1 (%2).\n")}),
    [](const auto& info) { return std::string(info.param.name); });

// A process SIGKILL cannot end (stood in for: the kernel ends every one a test can make) is
// named after a stop, and a server that ended well then fails the run all the same.
TEST_F(TempDirTest, WhatOutlivesSigkillIsNamedAndFailsTheRun) {
    const QString script = path(QStringLiteral("server.sh"));
    writeFile(QStringLiteral("server.sh"),
              "trap 'exit 0' TERM\necho ready\nwhile :; do sleep 0.05; done\n");
    const ProcessStart process{QStringLiteral("/bin/sh"), {script}, m_dir.path(), false};
    const QString log = path(QStringLiteral("console.log"));
    GroupStop stop{milliseconds(500), milliseconds(200)};
    stop.members = [](qint64 group) {
        return processes::groupMembers(group) << QStringLiteral("4242 (stuck)");
    };
    int status = -1;
    QString said;
    {
        Stopper stopper(m_dir.path(), log, milliseconds(10000),
                        [](const QString& text) { return text.contains(QLatin1String("ready")); });
        CapturedFd err(STDERR_FILENO, path(QStringLiteral("stderr")));
        status =
            runInForeground(process, false, kQuick, ForegroundRecord{freeUdpPort(), log}, stop);
        said = err.text();
    }
    EXPECT_EQ(status, 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String(
        "tervane: Still in the server's process group after SIGKILL: 4242 (stuck).\n")))
        << said.toStdString();
    EXPECT_EQ(processesNaming(m_dir.path()), QList<pid_t>());
}

} // namespace

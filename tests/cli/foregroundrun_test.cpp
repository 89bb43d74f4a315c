#include "cli/foregroundrun.h"
#include "serverfixture.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>

#include <csignal>

#include <gtest/gtest.h>

namespace {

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

} // namespace

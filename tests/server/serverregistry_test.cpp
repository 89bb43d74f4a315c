#include "platform/errors.h"
#include "server/serverregistry.h"
#include "server/supervisor.h"
#include "serverfixture.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QtCore/qtestsupport_core.h>

#include <csignal>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Gives a test an empty registry of its own, so fixed ports such as 10666 and 7 cannot meet
// records of servers the user runs.
class RegistryTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Comes after the base SetUp() because path() needs the temporary directory. The folder is
        // not created here: tests that care about its earlier contents make it themselves.
        m_runtime.emplace("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("run"))));
    }
    void TearDown() override {
        // Reverse order of SetUp(): the variable is let go while the directory it names still
        // exists.
        m_runtime.reset();
        TempDirTest::TearDown();
    }

    // A record of this very process, as a live server's would be.
    static ServerRecord ofThisProcess() {
        ServerRecord record;
        record.folder = QStringLiteral("/srv/dm");
        record.port = 10666;
        record.pid = ::getpid();
        // A pid can be reused, so it is paired with the start time of the same process. Both have
        // to match for the record to count as running.
        record.pidStart = registry::processStart(record.pid);
        record.bootId = registry::bootId();
        record.startedAt = QDateTime::currentDateTime();
        return record;
    }

    // Optional, so that the override begins in SetUp() and ends in TearDown() instead of living as
    // long as the fixture object.
    std::optional<ScopedEnv> m_runtime;
};

// The values are awkward for a format of key=value lines: the folder holds spaces, a percent sign,
// a newline and an equals sign, and the last argument is empty yet must come back as a fourth
// element.
TEST_F(RegistryTest, ARecordReadsBackAsWritten) {
    ServerRecord record = ofThisProcess();
    record.folder = QStringLiteral("/srv/my dm/100%\nnew=line");
    record.program = QStringLiteral("/opt/zserv/zserv");
    record.arguments = {QStringLiteral("-port"), QStringLiteral("10666"),
                        QStringLiteral("+exec a b=c.cfg"), QString()};
    record.logFile = QStringLiteral("/srv/my dm/zserv-console-10666.log");
    // Arbitrary numbers: find() has to hand them back unchanged, whatever process has that pid.
    record.supervisorPid = 42;
    record.supervisorStart = 4242;
    record.phase = ServerRecord::Phase::Refused;
    record.refusals = 2;
    record.note = QStringLiteral("You need to specify at least the gametype");
    registry::write(record);

    const std::optional<ServerRecord> back = registry::find(10666);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->folder, record.folder);
    EXPECT_EQ(back->program, record.program);
    EXPECT_EQ(back->arguments, record.arguments);
    EXPECT_EQ(back->logFile, record.logFile);
    EXPECT_EQ(back->pid, record.pid);
    EXPECT_EQ(back->pidStart, record.pidStart);
    EXPECT_EQ(back->bootId, record.bootId);
    // Compared in whole seconds, so milliseconds lost in the file do not matter.
    EXPECT_EQ(back->startedAt.toSecsSinceEpoch(), record.startedAt.toSecsSinceEpoch());
    EXPECT_EQ(back->supervisorPid, 42);
    EXPECT_EQ(back->supervisorStart, 4242u);
    EXPECT_EQ(back->phase, ServerRecord::Phase::Refused);
    EXPECT_EQ(back->refusals, 2);
    EXPECT_EQ(back->note, record.note);
    EXPECT_EQ(registry::list().size(), 1);
}

// Reading one record is strict and listing is lenient: readRecord() throws, while list() passes
// over the bad entry and still returns the good one.
TEST_F(RegistryTest, AMalformedRecordIsNamedAndLeftOutOfTheList) {
    // The inner handler checks the message and throws again. Without that last throw EXPECT_THROW
    // would report that nothing was thrown.
    EXPECT_THROW(
        {
            try {
                registry::readRecord("folder=/srv\nport=eleven\n", QStringLiteral("the file"));
            } catch (const TervaneError& error) {
                EXPECT_TRUE(error.message().contains(QStringLiteral("\"the file\"")));
                EXPECT_TRUE(error.message().contains(QStringLiteral("port")));
                throw;
            }
        },
        TervaneError);
    registry::write(ofThisProcess());
    // QFile creates no folders, so the open succeeds only because entryFolder() has made the one
    // for port 7.
    QFile broken(registry::entryFolder(7) + QStringLiteral("/record"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("phase=dancing\n");
    // Closed before list() runs, so that the buffered text is in the file by then.
    broken.close();
    const QList<ServerRecord> records = registry::list();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.constFirst().port, 10666);
}

// One way to alter a live record and the state that must follow. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct StateCase {
    const char* name;
    std::function<void(ServerRecord&)> change;
    ServerState state;
};

// The fixture already derives from a test class, so the parameter is added through
// WithParamInterface and not through TestWithParam.
class RegistryState : public RegistryTest, public ::testing::WithParamInterface<StateCase> {};

// Only the very process recorded counts as running: not one that took its pid later, not
// one of an earlier boot.
TEST_P(RegistryState, IsFoundFromTheProcessAndThePhase) {
    // The record is never written: state() judges the struct it is given.
    ServerRecord record = ofThisProcess();
    GetParam().change(record);
    EXPECT_EQ(registry::state(record), GetParam().state);
}

// Makes a live record look dead without killing anything. The pid still belongs to this process,
// but a start time of, say, 5000 becomes 5001, which describes some other process.
const auto kDead = [](ServerRecord& r) { r.pidStart += 1; };

// Read together: a server that is gone counts as Stopped unless its phase says more. Refused
// stands by itself, while Restarting needs a supervisor that is still alive.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryState,
    ::testing::Values(StateCase{"Alive", [](ServerRecord&) {}, ServerState::Running},
                      StateCase{"PidReusedByAnotherProcess", kDead, ServerState::Stopped},
                      StateCase{"EarlierBoot",
                                [](ServerRecord& r) { r.bootId = QStringLiteral("another-boot"); },
                                ServerState::Stopped},
                      StateCase{"NoProcessAtAll",
                                [](ServerRecord& r) {
                                    // Zero is no ordinary pid: to kill() it means the caller's own
                                    // process group. A record holding it must still come out as
                                    // stopped.
                                    r.pid = 0;
                                    r.pidStart = 0;
                                },
                                ServerState::Stopped},
                      StateCase{"RefusedAndGone",
                                [](ServerRecord& r) {
                                    // The server has to be gone first: the case shows that a
                                    // refusal is still told after the process has ended.
                                    kDead(r);
                                    r.phase = ServerRecord::Phase::Refused;
                                },
                                ServerState::Refused},
                      StateCase{"RestartingUnderALiveSupervisor",
                                [](ServerRecord& r) {
                                    // The wait between two runs: no server process, but a living
                                    // supervisor, played here by the test process.
                                    kDead(r);
                                    r.phase = ServerRecord::Phase::Restarting;
                                    r.supervisorPid = ::getpid();
                                    r.supervisorStart = registry::processStart(::getpid());
                                },
                                ServerState::Restarting},
                      StateCase{"RestartingUnderAGoneSupervisor",
                                [](ServerRecord& r) {
                                    kDead(r);
                                    r.phase = ServerRecord::Phase::Restarting;
                                    r.supervisorPid = ::getpid();
                                    // Same pid, wrong start time: the supervisor is identified as
                                    // strictly as the server. With nobody left to restart it, the
                                    // server is stopped.
                                    r.supervisorStart = registry::processStart(::getpid()) + 1;
                                },
                                ServerState::Stopped}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers both a folder that exists with too wide a mode, which must be narrowed, and folders that
// are made on the way.
TEST_F(RegistryTest, OnlyTheUserMayEnterTheFoldersAndWriteTheInput) {
    makeDir(QStringLiteral("run"));
    makeDir(QStringLiteral("run/tervane"));
    // Set explicitly, because the mode makeDir() gives depends on the umask. A mode of 0700
    // afterwards can then only come from inputFor().
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("run/tervane"))).constData(), 0755), 0);
    // Returns the path and also creates what leads to it, the FIFO included: nothing else in this
    // test does.
    const QString input = registry::inputFor(10666);
    EXPECT_EQ(modeOf(QStringLiteral("run/tervane")), 0700u);
    EXPECT_EQ(modeOf(QStringLiteral("run/tervane/servers")), 0700u);
    EXPECT_EQ(modeOf(QStringLiteral("run/tervane/servers/port-10666")), 0700u);
    struct stat info {};
    // lstat() does not follow links, so a link to a FIFO would fail the next check.
    ASSERT_EQ(::lstat(QFile::encodeName(input).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // The mask drops the file type and keeps the permission, set-id and sticky bits, so a stray
    // special bit would show as well.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(RegistryTest, AFileWhereTheFolderGoesIsRefusedByName) {
    makeDir(QStringLiteral("run"));
    writeFile(QStringLiteral("run/tervane"), "not a folder");
    try {
        registry::folder();
        FAIL() << "no error";
    } catch (const IoError& error) {
        // The error has to name the file in the way, not a folder that would have gone below it.
        EXPECT_EQ(error.fileName(), path(QStringLiteral("run/tervane")));
    }
}

// Delivery needs two things, a reader on the FIFO and a live process behind the record. The test
// takes away first the one, then the other.
TEST_F(RegistryTest, ALineReachesWhatReadsTheInputAndNothingElse) {
    const ServerRecord record = ofThisProcess();
    const QString input = registry::inputFor(record.port);
    // Nobody reads yet. A plain open for writing would block until a reader came, so the call has
    // to fail at once instead.
    EXPECT_THROW(registry::sendLine(record, "say nobody"), TervaneError);
    // O_NONBLOCK lets the open succeed with no writer present. Without it the test would hang
    // here, since the writer comes on the next lines.
    const int reader = ::open(QFile::encodeName(input).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    registry::sendLine(record, "say hello");
    char buffer[64] = {};
    // Nine characters plus the newline that sendLine() adds make 10. The size leaves the last zero
    // byte of the buffer in place as terminator for the comparison below.
    EXPECT_EQ(::read(reader, buffer, sizeof buffer - 1), 10);
    EXPECT_STREQ(buffer, "say hello\n");
    ServerRecord gone = record;
    // The reader is still open, so the error can only come from the start time that no longer
    // matches.
    kDead(gone);
    EXPECT_THROW(registry::sendLine(gone, "say late"), TervaneError);
    ::close(reader);
}

class RegistrySupervisorTest : public RegistryTest {
  protected:
    // Keep the returned value: its port is the key under which the record is found, and another
    // call may pick another port.
    SupervisedStart startOf(const QStringList& words, bool restartIfCrashed) {
        return {{standinServer(), words, m_dir.path(), false},
                path(QStringLiteral("console.log")),
                QStringLiteral("127.0.0.1"),
                freeUdpPort(),
                restartIfCrashed};
    }
    static bool waitForLine(const Supervisor& supervisor, const QString& line) {
        return QTest::qWaitFor(
            [&] {
                return std::find(supervisor.lines().begin(), supervisor.lines().end(), line) !=
                       supervisor.lines().end();
            },
            10000);
    }
    static bool waitForEnd(const Supervisor& supervisor) {
        return QTest::qWaitFor([&] { return supervisor.state() == Supervisor::State::Ended; },
                               10000);
    }
};

// A server left running by one launcher is found by the next: its output shows, lines
// reach it, and a Stop from there ends it for good, though its first supervisor would
// restart it after a crash.
TEST_F(RegistrySupervisorTest, AServerStartedByOneSupervisorIsFoundAndStoppedByAnother) {
    Supervisor first;
    const SupervisedStart start = startOf({}, true);
    first.start(start);
    ASSERT_TRUE(waitForLine(first, QStringLiteral("ready")));
    const std::optional<ServerRecord> record = registry::find(start.port);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pid, first.processId());
    EXPECT_EQ(record->folder, QDir(m_dir.path()).absolutePath());
    EXPECT_EQ(record->logFile, start.logFile);
    EXPECT_EQ(registry::state(*record), ServerState::Running);

    Supervisor second;
    second.adopt(*record);
    EXPECT_TRUE(second.adopted());
    // This line was printed before the adoption, so the second supervisor must read the existing
    // output too, not just what is new.
    EXPECT_TRUE(waitForLine(second, QStringLiteral("standin started")));
    second.sendLine(QStringLiteral("from the second"));
    EXPECT_TRUE(waitForLine(second, QStringLiteral("echo: from the second")));
    // The first supervisor has not been detached: both follow the same server.
    EXPECT_TRUE(waitForLine(first, QStringLiteral("echo: from the second")));

    second.stop();
    ASSERT_TRUE(waitForEnd(second));
    ASSERT_TRUE(waitForEnd(first));
    // The first supervisor was told to restart after crashes and did not call stop() itself, yet
    // it must see a stop here and not a crash.
    EXPECT_EQ(first.restartCount(), 0);
    EXPECT_EQ(first.lastEnding()->stop, ServerEnding::Stop::Term);
    // The record outlives the server, so find() still returns one to judge.
    EXPECT_EQ(registry::state(*registry::find(start.port)), ServerState::Stopped);
}

TEST_F(RegistrySupervisorTest, AServerLeftRunningStaysRunningUntilKilled) {
    Supervisor first;
    const SupervisedStart start = startOf({}, true);
    first.start(start);
    ASSERT_TRUE(waitForLine(first, QStringLiteral("ready")));
    const qint64 pid = first.processId();
    first.leaveRunning();
    const ServerRecord record = *registry::find(start.port);
    // Zero stands for no supervisor. Nobody is left to restart the server, although the start
    // asked for it.
    EXPECT_EQ(record.supervisorPid, 0);
    EXPECT_EQ(registry::state(record), ServerState::Running);
    // A negative pid addresses the process group, which works because the server leads one of its
    // own.
    ASSERT_EQ(::kill(-static_cast<pid_t>(pid), SIGKILL), 0);
    // The death takes a moment to show, so the record is read anew at each poll.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return registry::state(*registry::find(start.port)) == ServerState::Stopped; },
        10000));
}

TEST_F(RegistrySupervisorTest, ACrashLoopEndsRefusedWithTheReason) {
    Supervisor supervisor;
    // Delays of 10 ms growing to at most 40 ms keep the test short. A failure within 5000 ms
    // counts as a refusal, and the third in a row ends the attempts.
    supervisor.setRestartTiming({10ms, 40ms, 60000ms, 5000ms, 3});
    const SupervisedStart start = startOf({QStringLiteral("exit"), QStringLiteral("255")}, true);
    supervisor.start(start);
    ASSERT_TRUE(waitForEnd(supervisor));
    EXPECT_TRUE(supervisor.gaveUp());
    const ServerRecord record = *registry::find(start.port);
    EXPECT_EQ(record.phase, ServerRecord::Phase::Refused);
    EXPECT_EQ(registry::state(record), ServerState::Refused);
    // "exit 255" prints nothing itself, so the greeting is the last line of output and becomes the
    // reason.
    EXPECT_EQ(record.note, QStringLiteral("standin started"));
}

} // namespace

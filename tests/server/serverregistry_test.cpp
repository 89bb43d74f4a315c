#include "platform/errors.h"
#include "server/foundserver.h"
#include "server/portlock.h"
#include "server/serverregistry.h"
#include "server/supervisor.h"
#include "serverfixture.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtCore/qtestsupport_core.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A record of the process as it is now, as its supervisor would write it.
ServerRecord recordOf(pid_t pid) {
    // The folder is only a name here and need not exist. The process must still be there when this
    // is called, or its start time cannot be read.
    ServerRecord record;
    record.folder = QStringLiteral("/srv/dm");
    record.port = 10666;
    record.pid = pid;
    record.pidStart = registry::processStart(record.pid);
    record.bootId = registry::bootId();
    record.startedAt = QDateTime::currentDateTime();
    return record;
}

// Gives each test a registry of its own and one live child to make records of. The runtime folder
// is only named, not made: tests that plant something in it make it themselves, and the others
// leave that to the registry.
class RegistryTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_runtime.emplace("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("run"))));
    }
    void TearDown() override {
        // Let go before the base class tears down, the reverse of SetUp.
        m_runtime.reset();
        TempDirTest::TearDown();
    }

    // A record of a live server: a child of the test that leads its own process group.
    ServerRecord liveRecord() const { return recordOf(m_server.pid()); }

    std::optional<ScopedEnv> m_runtime;
    // Leads its own process group, as a record must show to be believed. Constructed before SetUp
    // and killed when the fixture goes.
    WaitingChild m_server;
};

TEST_F(RegistryTest, ARecordReadsBackAsWritten) {
    ServerRecord record = liveRecord();
    // A space, a percent sign, a newline and an equals sign: a record is lines of key=value, so
    // the last two would break it if written as they are.
    record.folder = QStringLiteral("/srv/my dm/100%\nnew=line");
    record.program = QStringLiteral("/opt/zserv/zserv");
    // One argument holds spaces and an equals sign and the last is empty, so both the borders
    // between arguments and their number must survive.
    record.arguments = {QStringLiteral("-port"), QStringLiteral("10666"),
                        QStringLiteral("+exec a b=c.cfg"), QString()};
    record.logFile = QStringLiteral("/srv/my dm/zserv-console-10666.log");
    record.supervisorPid = 42;
    record.supervisorStart = 4242;
    // The process is alive all the while: reading returns the phase as stored and does not work
    // out a state.
    record.phase = ServerState::Refused;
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
    // Compared in whole seconds, so a record need not keep the fraction.
    EXPECT_EQ(back->startedAt.toSecsSinceEpoch(), record.startedAt.toSecsSinceEpoch());
    EXPECT_EQ(back->supervisorPid, 42);
    EXPECT_EQ(back->supervisorStart, 4242u);
    EXPECT_EQ(back->phase, ServerState::Refused);
    EXPECT_EQ(back->refusals, 2);
    EXPECT_EQ(back->note, record.note);
    // Never set above: -1 is what stands for a status not known.
    EXPECT_EQ(back->exitStatus, -1);
    EXPECT_EQ(registry::list().size(), 1);
}

// A server that ended by itself is told from a stopped one, and a failure from a clean end;
// a record from before the exit status was kept still reads.
TEST_F(RegistryTest, HowAServerEndedGivesItsState) {
    // Only an Ended phase is judged by its status: 255 and 139 make it failed, while 0 and an
    // unknown -1 leave it ended. A Stopped one stays stopped even with 143.
    const struct {
        ServerState phase;
        int exitStatus;
        ServerState state;
        const char* name;
    } cases[] = {
        {ServerState::Ended, 255, ServerState::Failed, "failed"},
        {ServerState::Ended, 139, ServerState::Failed, "failed"},
        {ServerState::Ended, 0, ServerState::Ended, "ended"},
        {ServerState::Ended, -1, ServerState::Ended, "ended"},
        {ServerState::Stopped, 143, ServerState::Stopped, "stopped"},
    };
    for (const auto& c : cases) {
        ServerRecord record = liveRecord();
        // No process to find, so the state must come from the phase and the exit status.
        record.pid = 0;
        record.phase = c.phase;
        record.exitStatus = c.exitStatus;
        // Goes through the text alone, without a file. The second argument is the name an error
        // would give for the source.
        const ServerRecord back =
            registry::readRecord(registry::recordText(record), QStringLiteral("the file"));
        // The stored phase stays Ended even where the state is Failed: the failure is worked out
        // on asking and not written.
        EXPECT_EQ(back.phase, c.phase) << c.exitStatus;
        EXPECT_EQ(back.exitStatus, c.exitStatus);
        EXPECT_EQ(registry::state(back), c.state) << c.exitStatus;
        EXPECT_EQ(registry::stateName(registry::state(back)), QLatin1String(c.name));
    }
    QByteArray old = registry::recordText(liveRecord());
    // Takes the whole exit line out and keeps one newline, so the lines around it stay apart.
    old.replace("\nexit=-1\n", "\n");
    EXPECT_EQ(registry::readRecord(old, QStringLiteral("old")).exitStatus, -1);
    // A missing status is accepted, but one that is no number is an error.
    EXPECT_THROW(registry::readRecord(old + "exit=many\n", QStringLiteral("bad")), TervaneError);
}

TEST_F(RegistryTest, AMalformedRecordIsNamedAndLeftOutOfTheList) {
    // The inner catch looks at the message and throws again, so that EXPECT_THROW still sees the
    // exception and its type.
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
    registry::write(liveRecord());
    // Written past the registry into the entry of another port, since registry::write would not
    // produce such a phase.
    QFile broken(registry::entryFolder(7) + QStringLiteral("/record"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("phase=dancing\n");
    broken.close();
    const QList<ServerRecord> records = registry::list();
    // The broken entry is passed over without an exception, and the good one next to it still
    // comes back.
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.constFirst().port, 10666);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores,
// and must not occur twice in a suite.
struct StateCase {
    const char* name;
    std::function<void(ServerRecord&)> change;
    ServerState state;
};

class RegistryState : public RegistryTest, public ::testing::WithParamInterface<StateCase> {};

// Only the very process recorded counts as running: not one that took its pid later, not
// one of an earlier boot.
TEST_P(RegistryState, IsFoundFromTheProcessAndThePhase) {
    // The record is never written: its state is asked straight from the value in hand.
    ServerRecord record = liveRecord();
    GetParam().change(record);
    EXPECT_EQ(registry::state(record), GetParam().state);
}

// Kills nothing. The pid still names the live child, but the start time is one off, so the record
// describes some other process that had that pid. Other cases build on this one.
const auto kDead = [](ServerRecord& r) { r.pidStart += 1; };

// With the process gone, Refused stands by itself, while Restarting holds only as long as the
// recorded supervisor lives; otherwise the server is stopped.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryState,
    ::testing::Values(StateCase{"Alive", [](ServerRecord&) {}, ServerState::Running},
                      StateCase{"PidReusedByAnotherProcess", kDead, ServerState::Stopped},
                      StateCase{"EarlierBoot",
                                [](ServerRecord& r) { r.bootId = QStringLiteral("another-boot"); },
                                ServerState::Stopped},
                      StateCase{"NoProcessAtAll",
                                [](ServerRecord& r) {
                                    r.pid = 0;
                                    r.pidStart = 0;
                                },
                                ServerState::Stopped},
                      StateCase{"RefusedAndGone",
                                [](ServerRecord& r) {
                                    kDead(r);
                                    r.phase = ServerState::Refused;
                                },
                                ServerState::Refused},
                      StateCase{"RestartingUnderALiveSupervisor",
                                [](ServerRecord& r) {
                                    kDead(r);
                                    r.phase = ServerState::Restarting;
                                    r.supervisorPid = ::getpid();
                                    // The test process serves as the supervisor: alive, with its
                                    // true start time.
                                    r.supervisorStart = registry::processStart(::getpid());
                                },
                                ServerState::Restarting},
                      StateCase{"RestartingUnderAGoneSupervisor",
                                [](ServerRecord& r) {
                                    kDead(r);
                                    r.phase = ServerState::Restarting;
                                    r.supervisorPid = ::getpid();
                                    // One off, so the supervisor's pid is alive but belongs to
                                    // another process. Checking the pid alone would wrongly show a
                                    // restart to come.
                                    r.supervisorStart = registry::processStart(::getpid()) + 1;
                                },
                                ServerState::Stopped}),
    [](const auto& info) { return std::string(info.param.name); });

// Made so though the umask would leave them unreachable or open to others.
TEST_F(RegistryTest, OnlyTheUserMayEnterTheFoldersAndWriteTheInput) {
    // This mask also takes the owner's write bit: a folder asked for with 0700 would come out as
    // 0500 and a FIFO asked for with 0600 as 0400. It holds for the whole process, so it is put
    // back right after the call.
    const mode_t umask = ::umask(0277);
    const QString input = registry::inputFor(10666);
    ::umask(umask);
    EXPECT_EQ(modeOf(QStringLiteral("run")), 0700u);
    EXPECT_EQ(modeOf(QStringLiteral("run/tervane")), 0700u);
    EXPECT_EQ(modeOf(QStringLiteral("run/tervane/servers")), 0700u);
    EXPECT_EQ(modeOf(QStringLiteral("run/tervane/servers/port-10666")), 0700u);
    struct stat info {};
    // lstat does not follow links, so a link to a FIFO elsewhere would fail the check below.
    ASSERT_EQ(::lstat(QFile::encodeName(input).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // 07777 leaves out the bits of the file's type and keeps every permission bit, the special
    // ones too.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(RegistryTest, AFileWhereTheFolderGoesIsRefusedByName) {
    makeDir(QStringLiteral("run"));
    writeFile(QStringLiteral("run/tervane"), "not a folder");
    try {
        registry::folder();
        // Leaves the test at once; reached only when no exception came.
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.fileName(), path(QStringLiteral("run/tervane")));
    }
}

TEST_F(RegistryTest, ALineReachesWhatReadsTheInputAndNothingElse) {
    const ServerRecord record = liveRecord();
    const QString input = registry::inputFor(record.port);
    // The input exists, but nobody has it open for reading, so the line would be lost. The caller
    // is told instead of being left to wait.
    EXPECT_THROW(registry::sendLine(record, "say nobody"), TervaneError);
    // O_NONBLOCK lets the opening of a FIFO for reading return at once, though no writer has it
    // open.
    const int reader = ::open(QFile::encodeName(input).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    registry::sendLine(record, "say hello");
    char buffer[64] = {};
    // "say hello" is 9 characters and the newline that was added makes 10. The byte held back
    // keeps the buffer ended by a zero.
    EXPECT_EQ(::read(reader, buffer, sizeof buffer - 1), 10);
    EXPECT_STREQ(buffer, "say hello\n");
    ServerRecord gone = record;
    // The reader is still there, so only the stale process can be the reason for this refusal.
    kDead(gone);
    EXPECT_THROW(registry::sendLine(gone, "say late"), TervaneError);
    ::close(reader);
}

// A folder as someone outside sees it: its mode, owner and every name it holds, with what
// each file holds.
QString snapshot(const QString& folder) {
    // lstat tells of a link itself, whereas the listing below goes through it. For a planted link
    // the text therefore holds the link's own mode and owner and the names in the folder it leads
    // to.
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return QStringLiteral("missing");
    // The mode is in octal with the type bits, so a link replaced by a folder shows as a change.
    QString text = QStringLiteral("mode %1, owner %2:").arg(info.st_mode, 0, 8).arg(info.st_uid);
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // What cannot be read as a file, such as a subfolder, adds its name with nothing after the
        // equals sign.
        QFile file(dir.filePath(name));
        text += QLatin1Char(' ') + name + QLatin1Char('=') +
                QString::fromUtf8(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return text;
}

// Another user's, so far as this process may make it so.
bool giveAway(const QString& path) {
    // An ordinary user may not change a file's owner, so this is false unless the test runs with
    // the privilege to do so.
    return ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
}

// One thing planted in the way of the registry. Paths in it are relative to the test's temporary
// folder.
struct PlantCase {
    const char* name;
    const char* folder; // the folder at fault, refused by its name
    // Puts it in place in `run`; false when this process cannot (the case is skipped).
    std::function<bool(const QString& run)> plant;
    // True where the fault lies at run/tervane or above; the folders below that are the registry's
    // alone.
    bool lock; // the port lock goes through it too, not the registry alone
};

class PlantedFolder : public RegistryTest, public ::testing::WithParamInterface<PlantCase> {};

// Made ready by each case: "elsewhere", a folder of another's that a link may lead to.
void makeFolder(const QString& path, mode_t mode) {
    ASSERT_TRUE(QDir().mkpath(path));
    // Set apart from the making, because the umask has a say in the mode mkpath gives. A failed
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The target comes first, as with symlink itself. It fails when something already has the link's
// name.
bool linkTo(const QString& target, const QString& link) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) ==
           0;
}

// Whoever may write where a folder of Tervane's goes (another user, as through su without
// "-" or sudo -E) plants something there: the start stops at it, naming the folder, and
// nothing is made or changed where it leads.
TEST_P(PlantedFolder, IsRefusedByNameAndLeftAsItWas) {
    const PlantCase& c = GetParam();
    const QString run = path(QStringLiteral("run"));
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    makeFolder(elsewhere, 0755);
    // Gives the snapshot a file with contents, so a change to it would show as well as a new name.
    writeFile(QStringLiteral("elsewhere/kept"), "theirs");
    if (!c.plant(run))
        GTEST_SKIP() << "this process cannot give a folder to another user";
    const QString faulty = path(QLatin1String(c.folder));
    const QString before = snapshot(elsewhere);
    // Taken after the planting and before any use, so the comparison at the end covers what the
    // calls did and nothing else.
    const QString faultyBefore = snapshot(faulty);

    // Passes only when the call throws an IoError that names the folder at fault. It uses
    // ADD_FAILURE, which does not stop the test, so the second call and the snapshots are checked
    // even when the first call was not refused.
    const auto refused = [&](const std::function<void()>& use, const char* what) {
        try {
            use();
            ADD_FAILURE() << what << ": not refused";
        } catch (const IoError& error) {
            EXPECT_EQ(error.fileName(), faulty) << what << ": " << error.what();
        }
    };
    if (c.lock)
        refused([] { PortLock lock(10666); }, "the port lock");
    refused([] { registry::inputFor(10666); }, "the registry");
    // If a link had been followed, new folders or a lock would appear here, in the folder it leads
    // to.
    EXPECT_EQ(snapshot(elsewhere), before);
    EXPECT_EQ(snapshot(faulty), faultyBefore);
}

// Each case keeps the folders above the planted one acceptable, so the refusal has to name the
// folder given and not one above it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedFolder,
    ::testing::Values(
        PlantCase{"LinkAsTheRuntimeFolder", "run/tervane",
                  [](const QString& run) {
                      // "elsewhere" lies beside `run`, so it is reached through the parent of
                      // `run`.
                      return QDir().mkpath(run) &&
                             linkTo(QFileInfo(run).path() + QStringLiteral("/elsewhere"),
                                    run + QStringLiteral("/tervane"));
                  },
                  true},
        PlantCase{"LinkAsTheRecordsFolder", "run/tervane/servers",
                  [](const QString& run) {
                      // The folder above gets the 0700 the registry asks for; with a wider mode it
                      // would be refused itself, before the link was met.
                      return QDir().mkpath(run + QStringLiteral("/tervane")) &&
                             ::chmod(QFile::encodeName(run + QStringLiteral("/tervane")), 0700) ==
                                 0 &&
                             linkTo(QFileInfo(run).path() + QStringLiteral("/elsewhere"),
                                    run + QStringLiteral("/tervane/servers"));
                  },
                  false},
        PlantCase{"LinkAsAPortsFolder", "run/tervane/servers/port-10666",
                  [](const QString& run) {
                      const QString servers = run + QStringLiteral("/tervane/servers");
                      // Both folders above the link are set to 0700, which leaves the port's own
                      // folder as the only fault.
                      return QDir().mkpath(servers) &&
                             ::chmod(QFile::encodeName(run + QStringLiteral("/tervane")), 0700) ==
                                 0 &&
                             ::chmod(QFile::encodeName(servers), 0700) == 0 &&
                             linkTo(QFileInfo(run).path() + QStringLiteral("/elsewhere"),
                                    servers + QStringLiteral("/port-10666"));
                  },
                  false},
        PlantCase{"OthersMayEnterIt", "run/tervane",
                  [](const QString& run) {
                      const QString folder = run + QStringLiteral("/tervane");
                      // The owner is right and only the mode is wrong: 0755 lets others list and
                      // enter the folder, where 0700 is wanted.
                      return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder), 0755) == 0;
                  },
                  true},
        PlantCase{"AFileInItsPlace", "run/tervane",
                  [](const QString& run) {
                      QFile file(run + QStringLiteral("/tervane"));
                      // The order counts: the file can be opened only after mkpath has made the
                      // folder it goes in.
                      return QDir().mkpath(run) && file.open(QIODevice::WriteOnly) &&
                             file.write("not a folder") > 0;
                  },
                  true},
        PlantCase{"AnotherUsersFolder", "run/tervane",
                  [](const QString& run) {
                      const QString folder = run + QStringLiteral("/tervane");
                      // The mode is the right one, so the owner alone is at fault.
                      return QDir().mkpath(folder) &&
                             ::chmod(QFile::encodeName(folder), 0700) == 0 && giveAway(folder);
                  },
                  true},
        PlantCase{"AnotherUsersRuntimeFolder", "run",
                  [](const QString& run) {
                      // Here `run` itself is at fault through its owner, and nothing has been made
                      // below it yet.
                      return QDir().mkpath(run) && ::chmod(QFile::encodeName(run), 0755) == 0 &&
                             giveAway(run);
                  },
                  true},
        PlantCase{"ARuntimeFolderAnyoneMayRenameIn", "run",
                  [](const QString& run) {
                      // With 0777 and no sticky bit, anyone may rename or replace what lies in
                      // `run`, however tight the folder inside is. So `run` is the one refused.
                      return QDir().mkpath(run) && ::chmod(QFile::encodeName(run), 0777) == 0;
                  },
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// What a believed record's signals would reach, and the record.
struct StaleScene {
    // The record to be doubted, with one thing about it wrong.
    ServerRecord record;
    // Children a wrongly sent signal would hit. They are held by pointer because a WaitingChild
    // can be neither copied nor moved.
    std::vector<std::unique_ptr<WaitingChild>> reached;
    // Set only in the zombie case, and kept here so that it stays unreaped for the length of the
    // test.
    std::unique_ptr<Zombie> zombie;
};

// Holds a function and not a finished scene, so the children are forked inside the running test
// and not when the cases are registered.
struct StaleCase {
    const char* name;
    std::function<StaleScene()> make;
};

class StaleRecord : public RegistryTest, public ::testing::WithParamInterface<StaleCase> {};

// A record the system does not bear out, forged or left from an earlier server: shown
// stopped, and nothing is sent, to the pid or to its group.
TEST_P(StaleRecord, IsShownStoppedAndNeverSignalled) {
    StaleScene scene = GetParam().make();
    // A start time of 0 means none was read. The record would then be stopped for that reason, and
    // the case would prove nothing.
    ASSERT_NE(scene.record.pidStart, 0u) << "the record should be right in all but one way";
    // Asked before anything is sent: a record of pid 1 believed would signal every process
    // this user may signal.
    ASSERT_EQ(registry::state(scene.record), ServerState::Stopped);
    ASSERT_FALSE(registry::isLive(scene.record));
    // Gives the port an entry and an input as a started server would have, before the calls that
    // must refuse.
    registry::inputFor(scene.record.port);
    EXPECT_FALSE(registry::signalServer(scene.record, SIGTERM));
    EXPECT_FALSE(registry::requestStop(scene.record));
    // The constructor itself must throw, so no object exists that could signal the process later.
    EXPECT_THROW(FoundServer found(scene.record), TervaneError);
    EXPECT_THROW(registry::sendLine(scene.record, "say hello"), TervaneError);
    // Without a child to look at, the loop below would pass having checked nothing.
    ASSERT_FALSE(scene.reached.empty());
    for (const std::unique_ptr<WaitingChild>& child : scene.reached) {
        // Needs no delay: termed() sends a mark that arrives after any SIGTERM already sent and
        // waits for it, so false means that none came.
        EXPECT_FALSE(child->termed()) << "process " << child->pid();
        EXPECT_TRUE(child->running()) << "process " << child->pid();
    }
}

// Pid and child are given apart because they need not belong together: for pid 1 the child only
// stands in the way of a signal to all.
StaleScene aboutOne(pid_t pid, std::unique_ptr<WaitingChild> reached) {
    StaleScene scene;
    scene.record = recordOf(pid);
    scene.reached.push_back(std::move(reached));
    return scene;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleRecord,
    ::testing::Values(StaleCase{"PidOne",
                                [] {
                                    // Its group is every process: one of this test's stands for
                                    // them.
                                    return aboutOne(1, std::make_unique<WaitingChild>());
                                }},
                      StaleCase{"APidThatLeadsNoGroup",
                                [] {
                                    auto child =
                                        std::make_unique<WaitingChild>(WaitingChild::Group::Tests);
                                    // Copied before the move: the order in which arguments are
                                    // evaluated is not fixed, and the pointer is null once moved
                                    // from.
                                    const pid_t pid = child->pid();
                                    return aboutOne(pid, std::move(child));
                                }},
                      StaleCase{"AnotherStartTime",
                                [] {
                                    // Leads its own group and is alive, so the start time changed
                                    // below is all that is wrong.
                                    auto child = std::make_unique<WaitingChild>();
                                    const pid_t pid = child->pid();
                                    StaleScene scene = aboutOne(pid, std::move(child));
                                    scene.record.pidStart += 1;
                                    return scene;
                                }},
                      StaleCase{"AZombie",
                                [] {
                                    StaleScene scene;
                                    // Still running at this point, so that another child can join
                                    // its group and its start time can be read. It is told to end
                                    // last.
                                    scene.zombie = std::make_unique<Zombie>();
                                    // Still in its group, which a believed record would signal.
                                    scene.reached.push_back(
                                        std::make_unique<WaitingChild>(scene.zombie->pid()));
                                    scene.record = recordOf(scene.zombie->pid());
                                    // EXPECT and not ASSERT, since ASSERT returns without a value
                                    // and this lambda has to return the scene.
                                    EXPECT_TRUE(scene.zombie->end());
                                    return scene;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// The cases above would pass with nothing ever sent: a record the system bears out is
// signalled, its whole group.
TEST_F(RegistryTest, ALiveRecordIsSignalledWithItsGroup) {
    // Joins the group of the fixture's child. That group exists by now, because a WaitingChild's
    // constructor waits until the child has reported itself ready, after its setpgid.
    WaitingChild member(m_server.pid());
    const ServerRecord record = liveRecord();
    EXPECT_TRUE(registry::isLive(record));
    EXPECT_EQ(registry::state(record), ServerState::Running);
    ASSERT_TRUE(registry::signalServer(record, SIGTERM));
    EXPECT_TRUE(m_server.termed());
    // The record holds only the leader's pid, so a signal here shows that it went to the whole
    // group.
    EXPECT_TRUE(member.termed());
}

class RegistrySupervisorTest : public RegistryTest {
  protected:
    // Each call takes a new free port, so a test keeps the returned value and finds the record by
    // its port.
    SupervisedStart startOf(const QStringList& words, bool restartIfCrashed) {
        return {{standinServer(), words, m_dir.path(), false},
                path(QStringLiteral("console.log")),
                QStringLiteral("127.0.0.1"),
                freeUdpPort(),
                restartIfCrashed};
    }
    // The line has to be equal as a whole, not just contained, and may have come before the call.
    static bool waitForLine(const Supervisor& supervisor, const QString& line) {
        return QTest::qWaitFor(
            [&] {
                return std::find(supervisor.lines().begin(), supervisor.lines().end(), line) !=
                       supervisor.lines().end();
            },
            10000);
    }
    // Ended covers a stop as well as giving up; the caller tells them apart by the status text.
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
    // Restarting is on, so a Stop that the first supervisor took for a crash would bring the
    // server back.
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
    // Takes over from the record alone; nothing is handed from the first supervisor to the second.
    second.adopt(*record);
    // Watched as found, not started again.
    const QString found =
        QStringLiteral("-- Found running: process %1, port %2, started %3 by another Tervane.")
            .arg(record->pid)
            .arg(record->port)
            .arg(record->startedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_EQ(std::count(second.lines().cbegin(), second.lines().cend(), found), 1);
    // Printed before the second supervisor existed, so it must also read what the log already
    // held.
    EXPECT_TRUE(waitForLine(second, QStringLiteral("standin started")));
    second.sendLine(QStringLiteral("from the second"));
    EXPECT_TRUE(waitForLine(second, QStringLiteral("echo: from the second")));
    // The first supervisor was not cut off: both follow the same output.
    EXPECT_TRUE(waitForLine(first, QStringLiteral("echo: from the second")));

    second.stop();
    ASSERT_TRUE(waitForEnd(second));
    // The first did not ask for the stop and has to learn from outside that this end was wanted.
    ASSERT_TRUE(waitForEnd(first));
    EXPECT_EQ(std::count_if(first.lines().cbegin(), first.lines().cend(),
                            [](const QString& line) { return line.contains(". Restart "); }),
              0);
    // Said only of a server that ended after SIGTERM from a Stop.
    EXPECT_TRUE(first.statusText().startsWith(QStringLiteral("Stopped")))
        << first.statusText().toStdString();
    // The record is kept after the stop, so the port can still be looked up and shown as stopped.
    EXPECT_EQ(registry::state(*registry::find(start.port)), ServerState::Stopped);
}

TEST_F(RegistrySupervisorTest, AServerLeftRunningStaysRunningUntilKilled) {
    Supervisor first;
    const SupervisedStart start = startOf({}, true);
    first.start(start);
    ASSERT_TRUE(waitForLine(first, QStringLiteral("ready")));
    // Read before the supervisor lets go of the server.
    const qint64 pid = first.processId();
    first.leaveRunning();
    const ServerRecord record = *registry::find(start.port);
    // With no supervisor recorded, nobody is left to restart the server or to write down how it
    // ended.
    EXPECT_EQ(record.supervisorPid, 0);
    EXPECT_EQ(registry::state(record), ServerState::Running);
    // The negative number addresses the whole process group, which the server leads.
    ASSERT_EQ(::kill(-static_cast<pid_t>(pid), SIGKILL), 0);
    // Asked again and again because kill returns before the process is gone. Nobody updates the
    // record, so the change comes from looking at the process.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return registry::state(*registry::find(start.port)) == ServerState::Stopped; },
        10000));
}

// As any failure to take the port's lock: the start stops before the server runs, and the
// message names the folder.
TEST_F(RegistrySupervisorTest, APlantedLinkStopsTheStartNamingTheFolder) {
    makeDir(QStringLiteral("run"));
    makeDir(QStringLiteral("elsewhere"));
    ASSERT_TRUE(linkTo(path(QStringLiteral("elsewhere")), path(QStringLiteral("run/tervane"))));
    // Taken after the link is planted, so anything made through the link would show at the end.
    const QString before = snapshot(path(QStringLiteral("elsewhere")));
    Supervisor supervisor;
    try {
        supervisor.start(startOf({}, false));
        ADD_FAILURE() << "started";
    } catch (const IoError& error) {
        EXPECT_TRUE(error.message().contains(path(QStringLiteral("run/tervane")))) << error.what();
    }
    // Still Idle and without a pid: the refusal came before a process was started, and the
    // supervisor did not count the attempt as a run.
    EXPECT_EQ(supervisor.state(), Supervisor::State::Idle);
    EXPECT_EQ(supervisor.processId(), 0);
    EXPECT_EQ(snapshot(path(QStringLiteral("elsewhere"))), before);
}

TEST_F(RegistrySupervisorTest, ACrashLoopEndsRefusedWithTheReason) {
    Supervisor supervisor;
    // The last value is the number of failed starts allowed and returns in the status text as
    // "after 3 failed starts". The short delays keep the test quick.
    supervisor.setRestartTiming({10ms, 40ms, 60000ms, 5000ms, 3});
    const SupervisedStart start = startOf({QStringLiteral("exit"), QStringLiteral("255")}, true);
    supervisor.start(start);
    ASSERT_TRUE(waitForEnd(supervisor));
    EXPECT_TRUE(supervisor.statusText().startsWith(QStringLiteral("Gave up after 3 failed starts")))
        << supervisor.statusText().toStdString();
    const ServerRecord record = *registry::find(start.port);
    // Giving up is stored as Refused, which stays the state although no process is left.
    EXPECT_EQ(record.phase, ServerState::Refused);
    EXPECT_EQ(registry::state(record), ServerState::Refused);
    EXPECT_EQ(record.note, QStringLiteral("standin started"));
}

} // namespace

// Figures of tervane-server, the headless commands' own program: a passing --check
// against a bare Qt Core program, and --status over 60 running servers against a plain C
// program reading the same records.
#include "figures.h"
#include "measure.h"

#include "server/serverregistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace figures {
namespace {

constexpr int kServers = 60;

// Stand-ins for running servers: each a process that leads a session of its own, as a
// server started by Tervane leads its process group.
class Sleepers {
  public:
    explicit Sleepers(int count) {
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        char sleep[] = "sleep";
        char seconds[] = "3600";
        char* argv[] = {sleep, seconds, nullptr};
        for (int i = 0; i < count; ++i) {
            pid_t pid = 0;
            if (posix_spawnp(&pid, "sleep", nullptr, &attributes, argv, environ) == 0)
                m_pids.push_back(pid);
        }
        posix_spawnattr_destroy(&attributes);
    }
    ~Sleepers() {
        for (const pid_t pid : m_pids) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    Sleepers(const Sleepers&) = delete;
    Sleepers& operator=(const Sleepers&) = delete;
    const std::vector<pid_t>& pids() const { return m_pids; }

  private:
    std::vector<pid_t> m_pids;
};

// Sets an environment variable for as long as it lives.
class Setting {
  public:
    Setting(const char* name, const QByteArray& value)
        : m_name(name), m_was(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~Setting() {
        if (m_had)
            qputenv(m_name, m_was);
        else
            qunsetenv(m_name);
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

  private:
    const char* m_name;
    QByteArray m_was;
    bool m_had;
};

// A WAD file with no lumps, which the check reads as whole.
void writeEmptyWad(const QString& path, const char* kind) {
    QFile file(path);
    const char header[12] = {kind[0], kind[1], kind[2], kind[3], 0, 0, 0, 0, 12, 0, 0, 0};
    if (file.open(QIODevice::WriteOnly))
        file.write(header, sizeof header);
}

// The tree's saved folder as a check passes on it: the IWAD and the PWAD it names hold WAD
// headers, and a server program that carries its version mark, as zserv does, stands in
// the folder with its zdaemon.wad. Returns the new folder.
QString passingFolder(const Tree& tree) {
    const QString folder = tree.saved + QStringLiteral("-passing");
    QDir().mkpath(folder);
    for (const QString& name : QDir(tree.saved).entryList(QDir::Files)) {
        QFile::remove(folder + QLatin1Char('/') + name);
        QFile::copy(tree.saved + QLatin1Char('/') + name, folder + QLatin1Char('/') + name);
    }
    writeEmptyWad(tree.dirs.last() + QStringLiteral("/DOOM2.WAD"), "IWAD");
    // The PWAD the window figures saved the settings with.
    writeEmptyWad(
        tree.dirs.at(2) +
            QStringLiteral("/map%1.wad").arg(2 * tree.wads / 5 + 7, 7, 10, QLatin1Char('0')),
        "PWAD");
    writeEmptyWad(folder + QStringLiteral("/zdaemon.wad"), "PWAD");
    QFile program(folder + QStringLiteral("/zserv"));
    if (program.open(QIODevice::WriteOnly))
        program.write("#!/bin/sh\n# ZServ/1.10.13\necho 1.10.13\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

// Counts the rows that say a server runs.
int runningRows(const std::string& table) {
    int rows = 0;
    for (std::size_t at = 0; (at = table.find("  running", at)) != std::string::npos; ++at)
        ++rows;
    return rows;
}

void statusFigure(const Options& options, const QString& server) {
    QTemporaryDir dir;
    const Setting runtime("XDG_RUNTIME_DIR",
                          QFile::encodeName(dir.filePath(QStringLiteral("run"))));
    const Setting config("XDG_CONFIG_HOME",
                         QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    QDir().mkpath(dir.filePath(QStringLiteral("run")));
    const Sleepers sleepers(kServers);
    for (int i = 0; i < int(sleepers.pids().size()); ++i) {
        ServerRecord record;
        record.folder = dir.filePath(QStringLiteral("servers/srv%1").arg(i));
        QDir().mkpath(record.folder);
        record.port = 10666 + i;
        record.program = QStringLiteral("/usr/bin/zserv");
        record.arguments = {QStringLiteral("-port"), QString::number(record.port)};
        record.logFile = record.folder + QStringLiteral("/zserv.log");
        record.pid = sleepers.pids()[std::size_t(i)];
        record.pidStart = registry::processStart(record.pid);
        record.bootId = registry::bootId();
        record.startedAt = QDateTime::currentDateTimeUtc();
        record.supervisorPid = record.pid;
        record.supervisorStart = record.pidStart;
        registry::write(record);
    }
    const QString peer = QStringLiteral(TERVANE_STATUS_PEER);
    const Run mine = runIn(server, {QStringLiteral("--status")}, dir.path());
    const Run theirs = runIn(peer, {}, dir.path());
    if (mine.status != 0 || runningRows(mine.out) != kServers || theirs.status != 0 ||
        runningRows(theirs.out) != kServers) {
        std::printf("(--status: %d and %d of %d servers seen running, statuses %d and %d)\n",
                    runningRows(mine.out), runningRows(theirs.out), kServers, mine.status,
                    theirs.status);
        return;
    }
    pairs(
        "tervane-server --status, 60 servers, vs a C program reading the records", options.pairs,
        [&] { return runIn(server, {QStringLiteral("--status")}, dir.path()).wallMs; },
        [&] { return runIn(peer, {}, dir.path()).wallMs; });
}

} // namespace

void serverFigures(const Options& options, const Trees& trees) {
    const QString server = QStringLiteral(TERVANE_SERVER_PROGRAM);
    const QString core = QStringLiteral(TERVANE_BARE_CORE);
    QTemporaryDir config;
    const Setting configHome("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    for (const Tree& tree : trees) {
        const QString folder = passingFolder(tree);
        const QStringList check{QStringLiteral("--check"), QStringLiteral("--dir"), folder};
        if (const Run run = runIn(server, check, folder); run.status != 0) {
            std::printf("(tervane-server --check fails on the %s WADs: %s)\n", tree.label().c_str(),
                        run.out.c_str());
            continue;
        }
        pairs(
            "tervane-server --check that passes, " + tree.label() +
                " WADs, vs bare Qt Core "
                "program",
            options.pairs, [&] { return runIn(server, check, folder).wallMs; },
            [&] { return runIn(core, {}, folder).wallMs; });
    }
    statusFigure(options, server);
}

} // namespace figures

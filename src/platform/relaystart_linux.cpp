/*
 * Starts a server through its terminal relay and learns from the relay's report whether it runs.
 * startRelay() builds the descriptor table, signal state and command line, spawns the relay, then
 * blocks in readStartReport() on a pipe whose writing end the relay holds. A good report yields
 * both process ids; any other has the relay reaped and an error thrown. A second, optional pipe is
 * the control, whose writing end passes to the caller and is given back through releaseRelay().
 */
#include "platform/relaystart.h"

#include "platform/descriptor_linux.h"
#include "platform/errors.h"
#include "platform/privatefile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// What this file says to the user.
class RelayStartTexts {
    Q_DECLARE_TR_FUNCTIONS(RelayStart)
};

extern char** environ;

namespace {

QByteArray relayProgram() {
    const char* name = "tervane-pty";
    if (const std::optional<QByteArray> path = privateFilePath(name))
        return *path;
    throw TervaneError(
        RelayStartTexts::tr("The helper \"%1\" is in none of the program's library folders: the "
                            "installation is incomplete.")
            .arg(QLatin1String(name)));
}

TervaneError cannotStart(const ProcessStart& server, const QString& why) {
    return TervaneError(
        RelayStartTexts::tr("Server program \"%1\" could not be started in \"%2\": %3")
            .arg(server.program, server.workingDirectory, why));
}

// "P<pid>" once the server runs, "E<errno>" when it could not start; nothing when the
// relay itself failed.
QByteArray readStartReport(int fd) {
    // Read byte by byte up to the newline, since the relay may keep its end open after the report.
    // "P4711\n" comes back as "P4711"; the size limit stops a stream without a newline.
    QByteArray report;
    char byte = 0;
    pollfd wait{fd, POLLIN, 0};
    while (!report.endsWith('\n') && report.size() < 32) {
        if (::poll(&wait, 1, 10000) <= 0 && errno != EINTR)
            break;
        const ssize_t got = ::read(fd, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        report.append(byte);
    }
    return report.trimmed();
}

// Frees the action list on every way out of startRelay(), the throwing ones included. Not
// copyable, as two owners would destroy the same list twice.
class FileActions {
  public:
    FileActions() { posix_spawn_file_actions_init(&m_actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&m_actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &m_actions; }

  private:
    posix_spawn_file_actions_t m_actions;
};

// The two ways a relay is set apart from this program: with a mask only the signal mask is set;
// without one the relay gets its own session, default signal actions and an empty mask. An
// attribute takes effect only when its flag is set too.
class SpawnAttributes {
  public:
    explicit SpawnAttributes(const sigset_t* mask) {
        posix_spawnattr_init(&m_attributes);
        if (mask) {
            posix_spawnattr_setsigmask(&m_attributes, mask);
            posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK);
            return;
        }
        sigset_t all;
        sigfillset(&all);
        sigset_t none;
        sigemptyset(&none);
        // Signals this program ignores or blocks must not carry over to the server.
        posix_spawnattr_setsigdefault(&m_attributes, &all);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF |
                                                    POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &m_attributes; }

  private:
    posix_spawnattr_t m_attributes;
};

void reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

RelayChild startRelay(const RelayStart& start) {
    const QByteArray relay = relayProgram();
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        throw cannotStart(start.server, systemReason(errno));
    Fd reportRead(report[0]);
    Fd reportWrite(report[1]);

    QList<std::pair<int, int>> fds = start.fds;
    fds.append({kRelayStatusFd, reportWrite.fd});
    std::optional<Fd> nullInput;
    if (start.nullInput) {
        nullInput.emplace(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        if (!nullInput->isOpen())
            throw IoError(QStringLiteral("/dev/null"), systemReason(errno));
        fds.append({STDIN_FILENO, nullInput->fd});
    }
    int control[2] = {-1, -1};
    if (start.controlFd >= 0 && pipe2(control, O_CLOEXEC) != 0)
        throw cannotStart(start.server, systemReason(errno));
    Fd controlRead(control[0]);
    Fd controlWrite(control[1]);
    if (start.controlFd >= 0)
        fds.append({start.controlFd, controlRead.fd});
    // With targets 3, 0 and 4, highest is 4 and every source is copied to 5 or above. Without
    // that, a source that happened to be fd 4 would be lost once another was put on 4.
    int highest = 0;
    for (const auto& [target, source] : fds)
        highest = std::max(highest, target);
    // Each source above every target and close-on-exec, so that no dup2 overwrites another's
    // source.
    std::vector<std::unique_ptr<Fd>> raised;
    FileActions actions;
    const QByteArray directory = QFile::encodeName(start.server.workingDirectory);
    // Changes the directory in the child alone; this program keeps its own.
    posix_spawn_file_actions_addchdir_np(actions.get(), directory.constData());
    for (const auto& [target, source] : fds) {
        raised.push_back(std::make_unique<Fd>(::fcntl(source, F_DUPFD_CLOEXEC, highest + 1)));
        if (!raised.back()->isOpen())
            throw cannotStart(start.server, systemReason(errno));
        posix_spawn_file_actions_adddup2(actions.get(), raised.back()->fd, target);
    }
    // The actions run in the order they were added, so this must follow the dup2 calls: the raised
    // sources lie in the very range it closes.
    if (!start.mask)
        posix_spawn_file_actions_addclosefrom_np(actions.get(), highest + 1);
    SpawnAttributes attributes(start.mask);

    // The command line becomes: relay -s 3 [-c FD] options -- program arguments. Everything after
    // "--" belongs to the server.
    QList<QByteArray> words{relay, "-s", QByteArray::number(kRelayStatusFd)};
    if (start.controlFd >= 0)
        words << "-c" << QByteArray::number(start.controlFd);
    words += start.options;
    words << "--" << QFile::encodeName(start.server.program);
    for (const QString& argument : start.server.arguments)
        words.append(QFile::encodeName(argument));
    // These pointers lead into the buffers of `words`, which must stay unchanged until posix_spawn
    // has returned.
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, relay.constData(), actions.get(), attributes.get(), argv.data(), environ);
    // posix_spawn returns the error number itself and need not set errno.
    if (error != 0)
        throw cannotStart(start.server, systemReason(error));
    // Only the relay holds the writing end now: its end of file is its report's.
    reportWrite.close();
    // The raised copies include one of the report's writing end; while it stayed open, a relay
    // that died silently would never show as end of file.
    raised.clear();

    const QByteArray said = readStartReport(reportRead.fd);
    if (said.startsWith('P')) {
        // A copy outlives the guard of the original.
        const int owned = controlWrite.isOpen() ? ::fcntl(controlWrite.fd, F_DUPFD_CLOEXEC, 0) : -1;
        return {pid, said.mid(1).toLongLong(), owned};
    }
    reap(pid);
    // "E2" gives 2 and the system's text for it. An empty or unreadable report gives 0, and the
    // message then blames the relay.
    const int reason = said.startsWith('E') ? said.mid(1).toInt() : 0;
    throw cannotStart(start.server, reason != 0
                                        ? systemReason(reason)
                                        : RelayStartTexts::tr("its terminal relay \"%1\" failed")
                                              .arg(QFile::decodeName(relay)));
}

// The byte has to go before the close, because a bare end of file makes the relay stop the server.
// The descriptor is closed even when the write fails, so the caller must not use it again.
bool releaseRelay(int control) {
    const bool told = control >= 0 && ::write(control, "d", 1) == 1;
    if (control >= 0)
        ::close(control);
    return told;
}

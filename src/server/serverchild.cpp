#include "server/serverchild.h"

#include "platform/descriptor_linux.h"
#include "platform/errors.h"
#include "platform/privatefile.h"
#include "server/consolelog.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

class FileActions {
  public:
    FileActions() { posix_spawn_file_actions_init(&m_actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&m_actions); }
    posix_spawn_file_actions_t* get() { return &m_actions; }

  private:
    posix_spawn_file_actions_t m_actions;
};

class SpawnAttributes {
  public:
    SpawnAttributes() {
        posix_spawnattr_init(&m_attributes);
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
    posix_spawnattr_t* get() { return &m_attributes; }

  private:
    posix_spawnattr_t m_attributes;
};

// The relay's fd layout: 0 the FIFO, 1 and 2 the log, then these.
constexpr int kStatusFd = 3;
constexpr int kControlFd = 4;

QByteArray relayProgram() {
    const char* name = "tervane-pty";
    if (const std::optional<QByteArray> path = privateFilePath(name))
        return *path;
    throw TervaneError(QCoreApplication::translate(
                           "ServerChild", "The helper \"%1\" is in none of the program's library "
                                          "folders: the installation is incomplete.")
                           .arg(QLatin1String(name)));
}

// The relay's first report: "P<pid>" once the server runs, "E<errno>" when it could not
// start; nothing when the relay itself failed.
QByteArray readStartReport(int fd) {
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

} // namespace

ServerChild::ServerChild(const ProcessStart& process, const ConsoleLogSpec& logSpec,
                         const QString& input, std::chrono::milliseconds grace, QObject* parent)
    : ServerProcess(parent) {
    const QByteArray relay = relayProgram();
    Fd log{openConsoleLog(logSpec.file, logSpec.fresh)};
    struct stat logInfo {};
    fstat(log.fd, &logInfo);
    m_logStart = logInfo.st_size;

    Fd childInput{::open("/dev/null", O_RDONLY | O_CLOEXEC)};
    if (childInput.fd < 0)
        throw IoError(QStringLiteral("/dev/null"), systemReason(errno));
    int statusPipe[2];
    int controlPipe[2];
    if (pipe2(statusPipe, O_CLOEXEC) != 0)
        throw TervaneError(systemReason(errno));
    Fd statusRead{statusPipe[0]};
    Fd statusWrite{statusPipe[1]};
    if (pipe2(controlPipe, O_CLOEXEC) != 0)
        throw TervaneError(systemReason(errno));
    Fd controlRead{controlPipe[0]};
    Fd control{controlPipe[1]};

    FileActions actions;
    const QByteArray directory = QFile::encodeName(process.workingDirectory);
    posix_spawn_file_actions_addchdir_np(actions.get(), directory.constData());
    // Each source is above 4 and close-on-exec, so no dup2 overwrites another's source.
    Fd raisedStatus{::fcntl(statusWrite.fd, F_DUPFD_CLOEXEC, kControlFd + 1)};
    Fd raisedControl{::fcntl(controlRead.fd, F_DUPFD_CLOEXEC, kControlFd + 1)};
    Fd raisedInput{::fcntl(childInput.fd, F_DUPFD_CLOEXEC, kControlFd + 1)};
    Fd raisedLog{::fcntl(log.fd, F_DUPFD_CLOEXEC, kControlFd + 1)};
    posix_spawn_file_actions_adddup2(actions.get(), raisedInput.fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), raisedLog.fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), raisedLog.fd, STDERR_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), raisedStatus.fd, kStatusFd);
    posix_spawn_file_actions_adddup2(actions.get(), raisedControl.fd, kControlFd);
    posix_spawn_file_actions_addclosefrom_np(actions.get(), kControlFd + 1);
    SpawnAttributes attributes;

    QList<QByteArray> words{relay,
                            "-l",
                            QFile::encodeName(logSpec.file),
                            "-r",
                            QByteArray::number(logSpec.limit),
                            "-i",
                            QFile::encodeName(input),
                            "-s",
                            QByteArray::number(kStatusFd),
                            "-c",
                            QByteArray::number(kControlFd),
                            "-g",
                            QByteArray::number(static_cast<qint64>(grace.count())),
                            "--",
                            QFile::encodeName(process.program)};
    for (const QString& argument : process.arguments)
        words.append(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, relay.constData(), actions.get(), attributes.get(), argv.data(), environ);
    if (error != 0)
        throw TervaneError(tr("Server program \"%1\" could not be started: %2")
                               .arg(process.program, systemReason(error)));
    m_relay = pid;
    for (Fd* each : {&statusWrite, &raisedStatus, &controlRead, &raisedControl})
        ::close(each->take());

    const QByteArray report = readStartReport(statusRead.fd);
    if (!report.startsWith('P')) {
        reap();
        const int reason = report.startsWith('E') ? report.mid(1).toInt() : 0;
        throw TervaneError(
            tr("Server program \"%1\" could not be started: %2")
                .arg(process.program,
                     reason != 0
                         ? systemReason(reason)
                         : tr("its terminal relay \"%1\" failed").arg(QFile::decodeName(relay))));
    }
    m_pid = report.mid(1).toLongLong();
    // The relay holds the FIFO open for reading by now, so this open does not fail for want
    // of a reader.
    m_input = ::open(QFile::encodeName(input).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    m_control = control.take();
    m_pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (m_pidFd < 0) {
        const int reason = errno;
        ::kill(-static_cast<pid_t>(m_pid), SIGKILL);
        reap();
        closeFds();
        throw TervaneError(tr("Server program \"%1\" could not be watched: %2")
                               .arg(process.program, systemReason(reason)));
    }
    m_exitNotifier = new QSocketNotifier(m_pidFd, QSocketNotifier::Read, this);
    connect(m_exitNotifier, &QSocketNotifier::activated, this, [this] {
        int status = 0;
        const pid_t reaped = ::waitpid(static_cast<pid_t>(m_relay), &status, WNOHANG);
        if (reaped == 0 || (reaped < 0 && errno == EINTR))
            return;
        m_exitNotifier->setEnabled(false);
        m_reaped = true;
        closeFds();
        emit finished(status);
    });
}

ServerChild::~ServerChild() {
    if (isRunning()) {
        ::kill(-static_cast<pid_t>(m_pid), SIGKILL);
        reap();
    }
    closeFds();
}

void ServerChild::sendSignal(int signal) {
    if (isRunning())
        ::kill(-static_cast<pid_t>(m_pid), signal);
}

void ServerChild::write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (m_input >= 0 && done < bytes.size()) {
        const ssize_t written = ::write(m_input, bytes.constData() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw TervaneError(
                tr("The server takes no more commands: %1").arg(systemReason(errno)));
        done += written;
    }
    if (m_input < 0)
        throw TervaneError(tr("The server is not running."));
}

void ServerChild::release() {
    if (m_control >= 0 && ::write(m_control, "d", 1) != 1)
        qWarning("The terminal relay missed that the server goes on alone.");
    closeFds();
    m_reaped = true;
}

void ServerChild::reap() {
    int status = 0;
    while (::waitpid(static_cast<pid_t>(m_relay), &status, 0) < 0 && errno == EINTR) {
    }
    m_reaped = true;
}

void ServerChild::closeFds() {
    // Called from the notifier's own signal too: it may only go once that returns.
    if (m_exitNotifier) {
        m_exitNotifier->setEnabled(false);
        m_exitNotifier->deleteLater();
        m_exitNotifier = nullptr;
    }
    for (int* fd : {&m_pidFd, &m_input, &m_control}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

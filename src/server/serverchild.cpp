#include "server/serverchild.h"

#include "platform/errors.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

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

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    int take() { return std::exchange(fd, -1); }
};

} // namespace

ServerChild::ServerChild(const ProcessStart& process, const QString& logFile, QObject* parent)
    : QObject(parent) {
    const QByteArray logName = QFile::encodeName(logFile);
    Fd log{::open(logName.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)};
    if (log.fd < 0)
        throw IoError(logFile, systemReason(errno));

    // The FIFO only lives until both ends are open; the open ends keep the channel.
    QTemporaryDir fifoDir;
    const QByteArray fifoName = QFile::encodeName(fifoDir.filePath(QStringLiteral("stdin")));
    if (!fifoDir.isValid() || mkfifo(fifoName.constData(), 0600) != 0)
        throw IoError(fifoDir.path(), systemReason(errno));
    Fd childInput{::open(fifoName.constData(), O_RDWR | O_CLOEXEC)};
    Fd input{::open(fifoName.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)};
    if (childInput.fd < 0 || input.fd < 0)
        throw IoError(QFile::decodeName(fifoName), systemReason(errno));

    FileActions actions;
    const QByteArray directory = QFile::encodeName(process.workingDirectory);
    posix_spawn_file_actions_addchdir_np(actions.get(), directory.constData());
    posix_spawn_file_actions_adddup2(actions.get(), childInput.fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), log.fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), log.fd, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);
    SpawnAttributes attributes;

    const QByteArray program = QFile::encodeName(process.program);
    QList<QByteArray> words{program};
    for (const QString& argument : process.arguments)
        words.append(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.constData(), actions.get(), attributes.get(),
                                  argv.data(), environ);
    if (error != 0)
        throw TervaneError(tr("Server program \"%1\" could not be started: %2")
                               .arg(process.program, systemReason(error)));
    m_pid = pid;
    m_input = input.take();
    m_pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (m_pidFd < 0) {
        const int reason = errno;
        ::kill(pid, SIGKILL);
        reap();
        closeFds();
        throw TervaneError(tr("Server program \"%1\" could not be watched: %2")
                               .arg(process.program, systemReason(reason)));
    }
    m_exitNotifier = new QSocketNotifier(m_pidFd, QSocketNotifier::Read, this);
    connect(m_exitNotifier, &QSocketNotifier::activated, this, [this] {
        int status = 0;
        const pid_t reaped = ::waitpid(static_cast<pid_t>(m_pid), &status, WNOHANG);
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
        ::kill(static_cast<pid_t>(m_pid), SIGKILL);
        reap();
    }
    closeFds();
}

void ServerChild::sendSignal(int signal) {
    if (isRunning())
        ::kill(static_cast<pid_t>(m_pid), signal);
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
    closeFds();
    m_reaped = true;
}

void ServerChild::reap() {
    int status = 0;
    while (::waitpid(static_cast<pid_t>(m_pid), &status, 0) < 0 && errno == EINTR) {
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
    for (int* fd : {&m_pidFd, &m_input}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

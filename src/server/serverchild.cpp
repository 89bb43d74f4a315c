#include "server/serverchild.h"

#include "platform/consolelog.h"
#include "platform/descriptor_linux.h"
#include "platform/errors.h"
#include "platform/processes.h"
#include "platform/relaystart.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The relay's fd for its owner's end, besides its status fd.
constexpr int kControlFd = 4;

} // namespace

ServerChild::ServerChild(const ProcessStart& process, const ConsoleLogSpec& logSpec,
                         const QString& input, std::chrono::milliseconds grace, QObject* parent)
    : ServerProcess(parent) {
    textfile::Descriptor log(openConsoleLog(logSpec.file, logSpec.fresh));
    struct stat logInfo {};
    fstat(log.fd(), &logInfo);
    m_logStart = logInfo.st_size;

    textfile::Descriptor childInput(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!childInput.isOpen())
        throw IoError(QStringLiteral("/dev/null"), systemReason(errno));
    int controlPipe[2];
    if (pipe2(controlPipe, O_CLOEXEC) != 0)
        throw TervaneError(systemReason(errno));
    textfile::Descriptor controlRead(controlPipe[0]);
    m_control = controlPipe[1];

    RelayStart relay;
    relay.server = process;
    relay.options = {"-l", QFile::encodeName(logSpec.file),
                     "-r", QByteArray::number(logSpec.limit),
                     "-i", QFile::encodeName(input),
                     "-c", QByteArray::number(kControlFd),
                     "-g", QByteArray::number(static_cast<qint64>(grace.count()))};
    relay.fds = {{STDIN_FILENO, childInput.fd()},
                 {STDOUT_FILENO, log.fd()},
                 {STDERR_FILENO, log.fd()},
                 {kControlFd, controlRead.fd()}};
    RelayChild child;
    try {
        child = startRelay(relay);
    } catch (...) {
        closeFds();
        throw;
    }
    m_relay = child.relay;
    m_pid = child.server;
    // The relay holds the FIFO open for reading by now, so this open does not fail for want
    // of a reader.
    m_input = ::open(QFile::encodeName(input).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    m_pidFd = processes::openEndWatch(child.relay);
    if (m_pidFd < 0) {
        const int reason = errno;
        processes::signalGroup(m_pid, SIGKILL);
        reap();
        closeFds();
        throw TervaneError(tr("Server program \"%1\" could not be watched: %2")
                               .arg(process.program, systemReason(reason)));
    }
    m_exitNotifier = new QSocketNotifier(m_pidFd, QSocketNotifier::Read, this);
    connect(m_exitNotifier, &QSocketNotifier::activated, this, [this] {
        const std::optional<int> status = processes::reapChild(m_relay, false);
        if (!status)
            return;
        m_exitNotifier->setEnabled(false);
        m_reaped = true;
        closeFds();
        emit finished(*status);
    });
}

ServerChild::~ServerChild() {
    if (isRunning()) {
        processes::signalGroup(m_pid, SIGKILL);
        reap();
    }
    closeFds();
}

void ServerChild::sendSignal(int signal) {
    if (isRunning())
        processes::signalGroup(m_pid, signal);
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
    processes::reapChild(m_relay, true);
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

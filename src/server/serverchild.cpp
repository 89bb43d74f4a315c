/*
 * Starts the server through a relay process and turns the relay's end into finished(). The relay
 * is the child that is watched and reaped, while signals go to the server's process group. A run
 * is over for this object when the relay ends, when the destructor kills the server, or when
 * release() lets it go on alone; each way closes the descriptors.
 */
#include "server/serverchild.h"

#include "platform/consolelog.h"
#include "platform/descriptor_linux.h"
#include "platform/errors.h"
#include "platform/fifo.h"
#include "platform/processes.h"
#include "platform/relaystart.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <unistd.h>
#include <utility>

namespace {

// The relay's fd for its owner's end, besides its status fd.
constexpr int kControlFd = 4;

} // namespace

ServerChild::ServerChild(const ProcessStart& process, const ConsoleLogSpec& logSpec,
                         const QString& input, std::chrono::milliseconds grace, QObject* parent)
    : ServerProcess(parent) {
    const Fd log(openConsoleLog(logSpec.file, logSpec.fresh));
    m_logStart = consoleLogSize(log.fd);
    // Opened before the start, so the reader stays on the file this run begins in, even when that
    // is renamed later.
    Fd reader(reopenForReading(log.fd));

    RelayStart relay;
    relay.server = process;
    relay.options = {"-l", QFile::encodeName(logSpec.file),
                     "-r", QByteArray::number(logSpec.limit),
                     "-i", QFile::encodeName(input),
                     "-g", QByteArray::number(static_cast<qint64>(grace.count()))};
    relay.fds = {{STDOUT_FILENO, log.fd}, {STDERR_FILENO, log.fd}};
    relay.nullInput = true;
    relay.controlFd = kControlFd;
    const RelayChild child = startRelay(relay);
    m_relay = child.relay;
    m_control = child.control;
    m_pid = child.server;
    // The relay holds the FIFO open for reading by now, so this open does not fail for want
    // of a reader.
    m_input = fifo::openForWriting(input);
    m_pidFd = processes::openEndWatch(child.relay);
    if (m_pidFd < 0) {
        // Saved first, as the calls below may change errno. A constructor that throws gets no
        // destructor call, so the cleanup is done here.
        const int reason = errno;
        processes::signalGroup(m_pid, SIGKILL);
        reap();
        closeFds();
        throw TervaneError(tr("Server program \"%1\" could not be watched: %2")
                               .arg(process.program, systemReason(reason)));
    }
    m_exitNotifier = new QSocketNotifier(m_pidFd, QSocketNotifier::Read, this);
    connect(m_exitNotifier, &QSocketNotifier::activated, this, [this] {
        // This does not wait: without a status the notifier stays on and can fire again.
        const std::optional<int> status = processes::reapChild(m_relay, false);
        if (!status)
            return;
        m_exitNotifier->setEnabled(false);
        // Settled before the signal, so a slot finds isRunning() false.
        m_reaped = true;
        closeFds();
        emit finished(*status);
    });
    m_logReader = reader.take();
}

ServerChild::~ServerChild() {
    if (isRunning()) {
        processes::signalGroup(m_pid, SIGKILL);
        reap();
    }
    closeFds();
}

void ServerChild::sendSignal(int signal) {
    // Once a run is over its process number may belong to another process, so nothing is signalled
    // then.
    if (isRunning())
        processes::signalGroup(m_pid, signal);
}

void ServerChild::write(const QByteArray& bytes) {
    if (m_input < 0)
        throw TervaneError(tr("The server is not running."));
    if (const int error = fifo::writeAll(m_input, bytes); error != 0)
        throw TervaneError(tr("The server takes no more commands: %1").arg(systemReason(error)));
}

void ServerChild::release() {
    // The relay has to be told before its control descriptor closes, or it would stop the server.
    if (m_control >= 0 && !releaseRelay(std::exchange(m_control, -1)))
        qWarning("The terminal relay missed that the server goes on alone.");
    closeFds();
    // Nothing was reaped here; the flag makes isRunning() false, so the destructor leaves the
    // server alone.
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
    // Each descriptor becomes -1, so a second call does not close a number that has been reused.
    for (int* fd : {&m_pidFd, &m_input, &m_control, &m_logReader})
        processes::closeDescriptor(std::exchange(*fd, -1));
}

#include "server/foundserver.h"

#include "platform/errors.h"
#include "platform/processes.h"

#include <QCoreApplication>
#include <QSocketNotifier>

FoundServer::FoundServer(const ServerRecord& record, QObject* parent)
    : ServerProcess(parent), m_record(record) {
    // Opened before the check, so that the process checked is the one watched.
    m_pidFd = processes::openEndWatch(record.pid);
    if (m_pidFd < 0 || !registry::isLive(record)) {
        closeWatch();
        throw TervaneError(
            QCoreApplication::translate("FoundServer", "The server on port %1 runs no more.")
                .arg(record.port));
    }
    m_notifier = new QSocketNotifier(m_pidFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        closeWatch();
        emit finished(kUnknownStatus);
    });
}

FoundServer::~FoundServer() {
    closeWatch();
}

void FoundServer::sendSignal(int signal) {
    // Once the watch is closed nothing is signalled, as the pid may belong to another process by
    // then.
    if (m_pidFd >= 0)
        registry::signalServer(m_record, signal);
}

void FoundServer::write(const QByteArray& bytes) {
    registry::sendLine(m_record, bytes);
}

void FoundServer::release() {
    closeWatch();
}

void FoundServer::closeWatch() {
    // Called from the notifier's own signal too: it may only go once that returns.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    processes::closeDescriptor(m_pidFd);
    m_pidFd = -1;
}

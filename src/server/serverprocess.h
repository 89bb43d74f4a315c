#pragma once

#include <QByteArray>
#include <QObject>

// A running server the supervisor watches: one it started (ServerChild), or one another
// Tervane started and left running that this one found in the registry (FoundServer).
class ServerProcess : public QObject {
    Q_OBJECT
  public:
    // What `finished` gives for a server that is not this program's child.
    static constexpr int kUnknownStatus = -1;

    using QObject::QObject;

    // The server's process, which leads its process group.
    virtual qint64 pid() const = 0;
    // Sends `signal` to the server's whole process group.
    virtual void sendSignal(int signal) = 0;
    // Queues bytes on the server's standard input; throws when it takes no more.
    virtual void write(const QByteArray& bytes) = 0;
    // Stops watching; the server goes on by itself.
    virtual void release() = 0;

  signals:
    // The server ended; `waitStatus` as waitpid gives it, or kUnknownStatus.
    void finished(int waitStatus);
};

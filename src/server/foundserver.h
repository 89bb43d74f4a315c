#pragma once

#include "server/serverprocess.h"
#include "server/serverregistry.h"

class QSocketNotifier;

// A server another Tervane started and left running, found in the registry: watched
// through a pidfd (its end is seen at once, though not how it ended), stopped by signals to
// its process group, and sent lines through the registry's input.
class FoundServer : public ServerProcess {
    Q_OBJECT
  public:
    // Throws TervaneError when the recorded server runs no more.
    explicit FoundServer(const ServerRecord& record, QObject* parent = nullptr);
    ~FoundServer() override;

    qint64 pid() const override { return m_record.pid; }
    void sendSignal(int signal) override;
    void write(const QByteArray& bytes) override;
    void release() override;

  private:
    void closeWatch();

    ServerRecord m_record;
    int m_pidFd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

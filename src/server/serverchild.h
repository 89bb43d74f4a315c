#pragma once

#include "common/stoplimits.h"
#include "platform/systemlauncher.h"
#include "server/serverprocess.h"

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <utility>

class QSocketNotifier;

// Where a run's output goes: the console log, emptied first for a new run, and renamed
// to LOG.1 (up to LOG.3) each time it reaches `limit` bytes (at most kConsoleLogLimit).
struct ConsoleLogSpec {
    QString file;
    bool fresh = false;
    qint64 limit = kConsoleLogLimit;
};

// One run of the server, on a pseudo-terminal of its own that the relay tervane-pty holds:
// the server writes line by line as on a terminal, its standard output and error go in
// the order written into the log file, and its input is the FIFO `input` (the registry's,
// which other Tervanes may write to as well) that the relay holds open. Nothing the server uses
// depends on this program staying alive, so release() lets it run on after the launcher ends, still
// logging and never seeing end of input; when this program ends any other way, the relay stops the
// server. The server leads a session and process group of its own, which signals reach whole.
class ServerChild : public ServerProcess {
    Q_OBJECT
  public:
    // Starts the program; throws TervaneError naming the program or the log file.
    ServerChild(const ProcessStart& process, const ConsoleLogSpec& log, const QString& input,
                std::chrono::milliseconds grace, QObject* parent = nullptr);
    // A child that was not released is killed with its process group and reaped.
    ~ServerChild() override;

    qint64 pid() const override { return m_pid; }
    // Where this run's output starts in the log file.
    qint64 logStart() const { return m_logStart; }
    // The log file open for reading since before the server started, or -1; the caller
    // takes it over.
    int takeLogReader() { return std::exchange(m_logReader, -1); }
    bool isRunning() const { return m_relay > 0 && !m_reaped; }
    void sendSignal(int signal) override;
    void write(const QByteArray& bytes) override;
    void release() override;

  private:
    void reap();
    void closeFds();

    qint64 m_pid = 0;
    qint64 m_relay = 0;
    qint64 m_logStart = 0;
    int m_pidFd = -1;
    int m_input = -1;
    int m_control = -1;
    int m_logReader = -1;
    bool m_reaped = false;
    QSocketNotifier* m_exitNotifier = nullptr;
};

#pragma once

#include "platform/systemlauncher.h"

#include <QByteArray>
#include <QObject>

#include <chrono>

class QSocketNotifier;

// Where a run's output goes: the console log, emptied first for a new run, and renamed
// to LOG.1 (up to LOG.3) each time it reaches `limit` bytes.
struct ConsoleLogSpec {
    QString file;
    bool fresh = false;
    qint64 limit = 10 * 1024 * 1024;
};

// One run of the server, on a pseudo-terminal of its own that the relay tervane-pty holds:
// the server writes line by line as on a terminal, its standard output and error go in
// the order written into the log file, and its input is a private FIFO that the relay
// holds open for writing. Nothing the server uses depends on this program staying
// alive, so release() lets it run on after the launcher ends, still logging and never
// seeing end of input; when this program ends any other way, the relay stops the server.
// The server leads a session and process group of its own, which signals reach whole.
class ServerChild : public QObject {
    Q_OBJECT
  public:
    // Starts the program; throws TervaneError naming the program or the log file.
    ServerChild(const ProcessStart& process, const ConsoleLogSpec& log,
                std::chrono::milliseconds grace, QObject* parent = nullptr);
    // A child that was not released is killed with its process group and reaped.
    ~ServerChild() override;

    // The server's process, which leads its process group.
    qint64 pid() const { return m_pid; }
    // Where this run's output starts in the log file.
    qint64 logStart() const { return m_logStart; }
    bool isRunning() const { return m_relay > 0 && !m_reaped; }
    // Sends `signal` to the server's whole process group.
    void sendSignal(int signal);
    // Queues bytes on the server's standard input; throws when it takes no more.
    void write(const QByteArray& bytes);
    // Stops watching; the server goes on by itself.
    void release();

  signals:
    // The server ended; `waitStatus` as waitpid gives it for the server.
    void finished(int waitStatus);

  private:
    void reap();
    void closeFds();

    qint64 m_pid = 0;
    qint64 m_relay = 0;
    qint64 m_logStart = 0;
    int m_pidFd = -1;
    int m_input = -1;
    int m_control = -1;
    bool m_reaped = false;
    QSocketNotifier* m_exitNotifier = nullptr;
};

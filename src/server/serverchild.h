#pragma once

#include "platform/systemlauncher.h"

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// One run of the server as this program's child. Its standard output and error are
// appended to a log file and its standard input is a private FIFO that the child also
// holds open for writing: nothing the server uses depends on this program staying alive,
// so release() lets it run on after the launcher ends, still logging and never seeing
// end of input. It runs in a session of its own, out of reach of the launcher's terminal.
class ServerChild : public QObject {
    Q_OBJECT
  public:
    // Starts the program; throws TervaneError naming the program or the log file.
    ServerChild(const ProcessStart& process, const QString& logFile, QObject* parent = nullptr);
    // A child that was not released is killed and reaped.
    ~ServerChild() override;

    qint64 pid() const { return m_pid; }
    bool isRunning() const { return m_pid > 0 && !m_reaped; }
    void sendSignal(int signal);
    // Queues bytes on the server's standard input; throws when it takes no more.
    void write(const QByteArray& bytes);
    // Stops watching; the server goes on by itself.
    void release();

  signals:
    // The child ended; `waitStatus` as waitpid gives it.
    void finished(int waitStatus);

  private:
    void reap();
    void closeFds();

    qint64 m_pid = 0;
    int m_pidFd = -1;
    int m_input = -1;
    bool m_reaped = false;
    QSocketNotifier* m_exitNotifier = nullptr;
};

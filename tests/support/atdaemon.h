#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// The real scheduler's daemon for a test: started when it is not running, and then
// stopped again when this ends.
class AtDaemon {
  public:
    AtDaemon() = default;
    ~AtDaemon();
    AtDaemon(const AtDaemon&) = delete;
    AtDaemon& operator=(const AtDaemon&) = delete;

    // Empty when the daemon runs, else why it cannot run here (the test should skip).
    QString ensureRunning();

    // The numbers of the queued jobs.
    static QStringList jobNumbers();
    // Runs a scheduler tool to its end; returns its standard output.
    static QString run(const QString& program, const QStringList& arguments);

  private:
    pid_t m_started = 0;
};

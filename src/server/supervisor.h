#pragma once

#include "common/stoplimits.h"
#include "platform/systemlauncher.h"
#include "server/outputtail.h"
#include "server/processgroup.h"
#include "server/restartpolicy.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

class PortLock;
class QFileSystemWatcher;
class QTimer;
class RecordKeeper;
class ServerProcess;
struct ServerRecord;

// A start the supervisor runs: the program as found, the log file its output goes to,
// and the address and UDP port it serves.
struct SupervisedStart {
    ProcessStart process;
    QString logFile;
    QString address;
    int port = 0;
    bool restartIfCrashed = false;
    // The size at which the console log is renamed to LOG.1 and started again: the log and
    // its old files hold at most four times that.
    qint64 logLimit = kConsoleLogLimit;
};

// How one run of the server ended.
struct ServerEnding {
    enum class Stop { None, Term, Kill }; // what Stop had sent when it ended
    Stop stop = Stop::None;
    bool signalled = false;
    int code = 0; // the exit code, or the signal's number when signalled
    // False for a server found running, not started here: how it ended is not known.
    bool known = true;
    QDateTime at;

    // Failed within RestartTiming::refusedWithin of its start, by itself: the server failed
    // to start. `reason` is its last meaningful line of output, if it printed one.
    bool refused = false;
    QString reason;

    bool failed() const { return known && (signalled || code != 0); }
    // As a shell gives it: the exit code, or 128 + the signal; -1 when not known.
    int exitStatus() const;
};

QString describeEnding(const ServerEnding& ending);

// Runs the server the user started from the launcher, keeps the last lines of its
// output, passes commands to it, stops it and starts it again after a crash when asked.
// A server that fails within the first seconds is reported as failed to start, with the
// reason it printed; restarts stop after a few such failures in a row. While a run is active it
// holds the lock of its port (PortLock). Stop signals the server's whole process group, and
// whatever of that group outlives the server is reported (and killed after a Stop). Each
// run is recorded in the registry, so that another Tervane finds it; a server another
// Tervane left running can be taken over (adopt) to be watched, sent lines and stopped.
class Supervisor : public QObject {
    Q_OBJECT
  public:
    static constexpr int kKeptLines = 10000;
    static constexpr qsizetype kKeptChars = 4 * 1024 * 1024;
    enum class State { Idle, Running, Stopping, WaitingToRestart, Ended };

    explicit Supervisor(QObject* parent = nullptr);
    ~Supervisor() override;

    // How long a stopped server may take before it is killed.
    void setGraceTime(std::chrono::milliseconds grace) { m_grace = grace; }
    void setRestartTiming(const RestartTiming& timing) { m_timing = timing; }

    // A new run; the log file starts empty. Throws TervaneError when the port is taken or
    // the program or the log cannot be used. Only while nothing is active.
    void start(const SupervisedStart& start);
    // SIGTERM, then SIGKILL after the grace time; a restart that is waiting is cancelled.
    void stop();
    // Watches a server found in the registry as if started here (without restarts, as how
    // it ends is not known), its console showing the last lines of its log. Only while
    // nothing is active; throws TervaneError when it runs no more.
    void adopt(const ServerRecord& record);
    // Stops the server if it runs, then starts it again with the same start.
    void restart();
    // Sends the line to the server's standard input; throws when it cannot.
    void sendLine(const QString& line);
    // Whether a server reads what sendLine sends.
    bool acceptsLines() const { return m_state == State::Running || m_state == State::Stopping; }
    // Lets the running server go on alone; its output stays in the log file.
    void leaveRunning();

    State state() const { return m_state; }
    // Running, stopping or about to restart.
    bool isActive() const;
    qint64 processId() const;
    const SupervisedStart& current() const { return m_start; }
    const std::deque<QString>& lines() const { return m_lines; }
    QString statusText() const;

  signals:
    // The user started a new run (a server found running is no new run).
    void runStarted();
    void linesAdded(const QStringList& lines);
    // One of the supervisor's own lines, as added to the console without its mark.
    void noted(const QString& text);
    void stateChanged();
    // Nothing is active any more.
    void ended();

  private:
    void spawn(bool freshLog);
    void spawnOrEnd();
    void processFinished(int waitStatus);
    void readOutput();
    void addOutput(const QStringList& lines);
    void addLines(const QStringList& lines);
    void reportLeftovers(qint64 group);
    QString endingText() const;
    void note(const QString& text);
    void setState(State state);
    void endRun();
    void dropProcess();
    void watch(ServerProcess* process, qint64 logStart, int logReader = -1);
    void noteRecordFailure();

    SupervisedStart m_start;
    State m_state = State::Idle;
    ServerProcess* m_process = nullptr;
    std::unique_ptr<RecordKeeper> m_record;
    bool m_adopted = false;
    bool m_adoptedSupervised = false; // the found server's own supervisor was alive
    OutputTail m_tail;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_graceTimer = nullptr;
    QTimer* m_restartTimer = nullptr;
    std::chrono::milliseconds m_grace = kStopGrace;
    std::optional<GroupStopper> m_stopper; // the stop of the run now
    RestartTiming m_timing;
    RestartPolicy m_policy;
    QDateTime m_startedAt;
    QElapsedTimer m_runTime;
    ServerEnding::Stop m_stopSent = ServerEnding::Stop::None;
    bool m_restartWhenEnded = false;
    std::optional<ServerEnding> m_ending;
    QString m_failure;
    QString m_lastOutput; // this run's last meaningful line
    std::deque<QString> m_lines;
    qsizetype m_keptChars = 0;
    std::unique_ptr<PortLock> m_portLock;
};

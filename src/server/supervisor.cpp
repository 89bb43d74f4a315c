/*
 * Runs one server at a time, or follows one found running, and keeps its output, notes and state
 * for whoever shows them. start goes through spawn, and both spawn and adopt call watch, which
 * ties the process and its log to this object. When the process ends, processFinished works out
 * the ending and lets RestartPolicy choose between a timed restart, which goes through spawnOrEnd,
 * and endRun. The port lock taken by start is held until the run ends or the server is left
 * running, the waits between restarts included; adopt takes none.
 */
#include "server/supervisor.h"

#include "platform/errors.h"
#include "platform/textfile.h"
#include "server/foundserver.h"
#include "server/portcheck.h"
#include "server/portlock.h"
#include "server/processgroup.h"
#include "server/serverchild.h"
#include "server/serverregistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace {

QString clock(const QDateTime& at) {
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Four significant digits and no trailing zeros: 1500 ms gives "1.5", 2000 ms gives "2".
QString seconds(std::chrono::milliseconds wait) {
    return QString::number(wait.count() / 1000.0, 'g', 4);
}

// Where to start showing a found server's log: its last lines, from a line's start.
qint64 recentOutputStart(const QString& logFile) {
    constexpr qint64 kShown = 64 * 1024;
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= kShown)
        return 0;
    // A log of 100000 bytes is entered at 34464; with the first line end 50 bytes on, showing
    // starts at 34515, so that no cut line appears. Without a line end in the last 64 KiB nothing
    // old is shown.
    const qint64 from = file.size() - kShown;
    file.seek(from);
    const qsizetype lineEnd = file.read(kShown).indexOf('\n');
    return lineEnd < 0 ? file.size() : from + lineEnd + 1;
}

constexpr qint64 kReadSlice = 64 * 1024;

QString signalName(int signal) {
    return QStringLiteral("%1 (%2)").arg(signal).arg(QString::fromLocal8Bit(strsignal(signal)));
}

} // namespace

QString describeEnding(const ServerEnding& ending) {
    const QString at = clock(ending.at);
    if (!ending.known)
        return ending.stop == ServerEnding::Stop::None ? Supervisor::tr("ended at %1").arg(at)
                                                       : Supervisor::tr("stopped at %1").arg(at);
    const QString how = ending.signalled
                            ? Supervisor::tr("killed by signal %1").arg(signalName(ending.code))
                            : Supervisor::tr("exited with code %1").arg(ending.code);
    switch (ending.stop) {
    case ServerEnding::Stop::Kill:
        return Supervisor::tr("killed by SIGKILL after the grace time, at %1").arg(at);
    case ServerEnding::Stop::Term:
        // A server may catch SIGTERM and exit by itself, so only a death by that very signal is
        // put down to it; an exit with code 0 reads "stopped: exited with code 0 after SIGTERM".
        if (ending.signalled && ending.code == SIGTERM)
            return Supervisor::tr("stopped by SIGTERM at %1").arg(at);
        return Supervisor::tr("stopped: %1 after SIGTERM, at %2").arg(how, at);
    case ServerEnding::Stop::None:
        break;
    }
    return Supervisor::tr("%1 at %2").arg(how, at);
}

int ServerEnding::exitStatus() const {
    if (!known)
        return -1;
    // The shell's convention: death by SIGTERM, 15, gives 143, while an exit with code 3 gives 3.
    return signalled ? 128 + code : code;
}

Supervisor::Supervisor(QObject* parent)
    : QObject(parent), m_watcher(new QFileSystemWatcher(this)), m_graceTimer(new QTimer(this)),
      m_restartTimer(new QTimer(this)) {
    m_graceTimer->setSingleShot(true);
    m_restartTimer->setSingleShot(true);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &Supervisor::readOutput);
    // A log renamed away is started again under its name: the folder tells when.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &Supervisor::readOutput);
    connect(m_graceTimer, &QTimer::timeout, this, [this] {
        m_stopSent = ServerEnding::Stop::Kill;
        note(m_stopper->kill());
    });
    connect(m_restartTimer, &QTimer::timeout, this, &Supervisor::spawnOrEnd);
}

// A server nobody chose to leave running does not outlive its supervisor.
Supervisor::~Supervisor() {
    // leaveRunning sets m_process to null, so a server released there is not touched here:
    // deleting null does nothing.
    delete m_process;
}

bool Supervisor::isActive() const {
    return m_state == State::Running || m_state == State::Stopping ||
           m_state == State::WaitingToRestart;
}

qint64 Supervisor::processId() const {
    return m_process ? m_process->pid() : 0;
}

void Supervisor::start(const SupervisedStart& start) {
    if (isActive())
        throw TervaneError(tr("A server is still running."));
    // Taken before the port is checked and the log emptied: another launcher that checks
    // at the same moment must not find the port free too.
    m_portLock = std::make_unique<PortLock>(start.port);
    m_start = start;
    m_policy = RestartPolicy(start.restartIfCrashed, m_timing);
    m_adopted = false;
    m_record = std::make_unique<RecordKeeper>(start.process.workingDirectory, start.port,
                                              start.process.program, start.process.arguments,
                                              start.logFile);
    try {
        // A failed first start is thrown to the caller and leaves the state as it was. The lock
        // must go then, or the port would stay taken with no server behind it.
        spawn(true);
    } catch (...) {
        m_portLock.reset();
        throw;
    }
    emit runStarted();
}

void Supervisor::adopt(const ServerRecord& record) {
    if (isActive())
        throw TervaneError(tr("A server is still running."));
    auto* process = new FoundServer(record, this);
    // m_start is rebuilt from the record, so that restart can later run the same program with the
    // same arguments. Automatic restarts stay off, and no port lock is taken: restart takes one
    // when it needs it.
    m_start = {};
    m_start.process.program = record.program;
    m_start.process.arguments = record.arguments;
    m_start.process.workingDirectory = record.folder;
    m_start.logFile = record.logFile;
    m_start.port = record.port;
    m_policy = RestartPolicy(false, m_timing);
    m_adopted = true;
    m_record = std::make_unique<RecordKeeper>(record.folder, record.port, record.program,
                                              record.arguments, record.logFile);
    m_adoptedSupervised = registry::supervisorAlive(record);
    try {
        watch(process, recentOutputStart(record.logFile));
    } catch (...) {
        delete process;
        throw;
    }
    m_startedAt = record.startedAt;
    // Puts the server's recent lines ahead of the note below, which would otherwise come first, as
    // the read that watch asked for waits for the event loop.
    readOutput();
    note(tr("Found running: process %1, port %2, started %3 by another Tervane.")
             .arg(record.pid)
             .arg(record.port)
             .arg(clock(record.startedAt)));
    // Not a run the user started: nothing is shown for it until asked.
    setState(State::Running);
}

void Supervisor::spawn(bool freshLog) {
    // Checked on each spawn, as the port may have been taken during the wait before a restart.
    // freshLog is true only when called from start; later runs go on in the same log.
    if (const auto problem = udpPortProblem(m_start.address, m_start.port))
        throw TervaneError(*problem);
    const QString& log = m_start.logFile;
    auto* process = new ServerChild(m_start.process, {log, freshLog, m_start.logLimit},
                                    registry::inputFor(m_start.port), m_grace, this);
    try {
        watch(process, process->logStart(), process->takeLogReader());
    } catch (...) {
        delete process;
        throw;
    }
    m_startedAt = QDateTime::currentDateTime();
    m_adopted = false;
    note(tr("Server started: process %1, port %2.").arg(m_process->pid()).arg(m_start.port));
    m_record->started(m_process->pid());
    noteRecordFailure();
    setState(State::Running);
}

void Supervisor::watch(ServerProcess* process, qint64 logStart, int logReader) {
    // The log is opened before m_process is set: when that throws, the caller deletes the process
    // and no pointer to it remains here.
    m_tail.open(m_start.logFile, logReader, logStart);
    m_process = process;
    connect(m_process, &ServerProcess::finished, this, &Supervisor::processFinished);
    m_watcher->addPaths({m_start.logFile, QFileInfo(m_start.logFile).absolutePath()});
    // What the server wrote before the watch began is read once the start is noted.
    QMetaObject::invokeMethod(this, &Supervisor::readOutput, Qt::QueuedConnection);
    m_runTime.start();
    m_stopSent = ServerEnding::Stop::None;
    m_failure.clear();
    m_lastOutput.clear();
}

void Supervisor::noteRecordFailure() {
    if (!m_record->failure().isEmpty())
        note(tr("Other Tervanes will not find this server: %1").arg(m_record->failure()));
}

// Where start throws, this turns a failed spawn into an ended run: the error is kept for
// statusText, noted and recorded. It also runs from the restart timer, where no caller could catch
// it.
void Supervisor::spawnOrEnd() {
    try {
        spawn(false);
    } catch (const TervaneError& error) {
        m_failure = error.message();
        note(m_failure);
        m_record->stopped(m_failure);
        endRun();
    }
}

// Does nothing unless a server runs or waits to restart; a second call while Stopping neither
// sends another signal nor extends the grace time.
void Supervisor::stop() {
    if (m_state == State::Running) {
        // So that a supervisor elsewhere, of a server found here, does not start it again.
        registry::askToStop(m_start.port);
        m_stopSent = ServerEnding::Stop::Term;
        note(tr("Stop: SIGTERM sent to process %1.").arg(m_process->pid()));
        m_stopper.emplace([this](int signal) { m_process->sendSignal(signal); }, m_grace);
        m_stopper->stop(SIGTERM);
        m_graceTimer->start(m_grace);
        setState(State::Stopping);
    } else if (m_state == State::WaitingToRestart) {
        m_restartTimer->stop();
        note(tr("Restart cancelled."));
        m_record->stopped(tr("restart cancelled"));
        endRun();
    }
}

void Supervisor::restart() {
    if (m_state == State::Idle)
        return;
    // No lock is held for an adopted server or after endRun, so one is taken here; while a run
    // begun by start is active, its lock is kept.
    if (!m_portLock) {
        try {
            m_portLock = std::make_unique<PortLock>(m_start.port);
        } catch (const TervaneError& error) {
            m_failure = error.message();
            note(m_failure);
            endRun();
            return;
        }
    }
    m_policy = RestartPolicy(m_start.restartIfCrashed, m_timing);
    if (m_state == State::Running || m_state == State::Stopping) {
        // processFinished does the actual restart once the process is gone. When the state is
        // already Stopping, stop does nothing and the flag alone turns that stop into a restart.
        m_restartWhenEnded = true;
        stop();
        return;
    }
    m_restartTimer->stop();
    spawnOrEnd();
}

void Supervisor::sendLine(const QString& line) {
    if (!acceptsLines())
        throw TervaneError(tr("The server is not running."));
    // The relay logs the line as sent: the console shows it from the log, as does a console
    // that finds the server running later.
    m_process->write(textfile::encode(line) + '\n');
}

void Supervisor::leaveRunning() {
    m_graceTimer->stop();
    m_restartTimer->stop();
    if (m_process) {
        readOutput();
        note(tr("Left running: process %1 goes on, its output into %2.")
                 .arg(m_process->pid())
                 .arg(m_start.logFile));
        m_process->release();
        dropProcess();
        if (!m_adopted)
            m_record->released();
    }
    m_portLock.reset();
    setState(State::Idle);
}

// The order matters: the rest of the log is read first, as its last line may become the reason,
// and the pid is taken before dropProcess clears m_process. The stop request is taken even when
// the stop came from here, since stop leaves one too and it must not count against the next run.
void Supervisor::processFinished(int waitStatus) {
    m_graceTimer->stop();
    addOutput(m_tail.finish());
    // Stopped from elsewhere (another Tervane, --stop): ended on purpose, not restarted. A
    // server found here is restarted by nobody: the request is its supervisor's to take.
    if (!m_adopted && registry::takeStopRequest(m_start.port) &&
        m_stopSent == ServerEnding::Stop::None)
        m_stopSent = ServerEnding::Stop::Term;
    const qint64 group = m_process->pid();
    ServerEnding ending;
    ending.stop = m_stopSent;
    ending.known = waitStatus != ServerProcess::kUnknownStatus;
    if (ending.known) {
        const processes::Exit exit = processes::exitOf(waitStatus);
        ending.signalled = exit.signalled;
        ending.code = exit.code;
    }
    ending.at = QDateTime::currentDateTime();
    const RestartPolicy::Decision next =
        m_policy.afterRun({ending.stop != ServerEnding::Stop::None, ending.failed(),
                           std::chrono::milliseconds(m_runTime.elapsed())});
    ending.refused = next.refused;
    if (ending.refused)
        ending.reason = m_lastOutput;
    m_ending = ending;
    dropProcess();
    // Must come before the flag is cleared and the next spawn resets m_stopSent, as
    // reportLeftovers reads both.
    reportLeftovers(group);

    // A restart asked for by hand overrides the policy's decision. The flag is cleared at once, so
    // that the new run's ending is not taken for another such restart.
    if (std::exchange(m_restartWhenEnded, false)) {
        note(tr("Server %1. Restarting.").arg(describeEnding(ending)));
        spawnOrEnd();
        return;
    }
    switch (next.next) {
    case RestartPolicy::Next::GiveUp:
        note(tr("Server %1. It failed to start %2 times in a row: no more restarts.")
                 .arg(describeEnding(ending))
                 .arg(m_policy.refusals()));
        m_record->refused(ending.reason.isEmpty() ? describeEnding(ending) : ending.reason);
        endRun();
        return;
    case RestartPolicy::Next::Restart:
        note(tr("Server %1. Restart %2 in %3 s.")
                 .arg(describeEnding(ending))
                 .arg(m_policy.restarts())
                 .arg(seconds(next.delay)));
        // The timer fires from the event loop, so the state below is set before spawnOrEnd runs,
        // whatever the delay.
        m_restartTimer->start(next.delay);
        m_record->restarting(m_policy.refusals());
        setState(State::WaitingToRestart);
        return;
    case RestartPolicy::Next::Refused:
        note(tr("Server %1, within %2 s of its start: it failed to start.")
                 .arg(describeEnding(ending), seconds(m_timing.refusedWithin)));
        m_record->refused(ending.reason.isEmpty() ? describeEnding(ending) : ending.reason);
        break;
    case RestartPolicy::Next::Stopped:
        note(tr("Server %1.").arg(describeEnding(ending)));
        m_record->stopped(describeEnding(ending));
        break;
    case RestartPolicy::Next::Ended:
        note(tr("Server %1.").arg(describeEnding(ending)));
        // A found server's own supervisor, when it has one, records how it ended.
        if (!m_adopted || !m_adoptedSupervised)
            m_record->ended(describeEnding(ending), ending.exitStatus());
        break;
    }
    endRun();
}

void Supervisor::reportLeftovers(qint64 group) {
    const bool stopped = m_stopSent != ServerEnding::Stop::None || m_restartWhenEnded;
    endProcessGroup(group, stopped, {m_grace}, [this](const QString& text) { note(text); });
}

void Supervisor::endRun() {
    // Released before the signals, as a slot may call start, which takes a new lock while an old
    // one would still be held.
    m_portLock.reset();
    setState(State::Ended);
    emit ended();
}

void Supervisor::dropProcess() {
    m_watcher->removePaths({m_start.logFile, QFileInfo(m_start.logFile).absolutePath()});
    // This may run inside the process object's own signal.
    m_process->deleteLater();
    m_process = nullptr;
}

// A queued call may come after the process is gone; the tail is still read then, but the log is no
// longer watched.
void Supervisor::readOutput() {
    // One read takes a small share of a fast server's output, a few hundred lines, so that
    // it is short; the rest comes next, after the window has had its turn.
    // Watched again first, so that what comes after the read is told.
    if (m_process)
        rewatchLog(*m_watcher, m_start.logFile);
    addOutput(m_tail.readSome(kReadSlice));
    if (m_tail.hasUnread())
        QMetaObject::invokeMethod(this, &Supervisor::readOutput, Qt::QueuedConnection);
}

void Supervisor::addOutput(const QStringList& lines) {
    // Keeps the last line worth quoting as a possible reason for a failed start. note goes around
    // this through addLines, so that the reason is the server's own words.
    if (const QString last = lastMeaningfulLine(lines); !last.isEmpty())
        m_lastOutput = last;
    addLines(lines);
}

void Supervisor::addLines(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    for (const QString& line : lines) {
        m_lines.push_back(line);
        m_keptChars += line.size();
    }
    // The oldest lines go first. A single line longer than kKeptChars stays, as the size limit
    // does not drop the last one left. linesAdded still carries each new line, even one dropped
    // here.
    while (m_lines.size() > kKeptLines || (m_keptChars > kKeptChars && m_lines.size() > 1)) {
        m_keptChars -= m_lines.front().size();
        m_lines.pop_front();
    }
    emit linesAdded(lines);
}

void Supervisor::note(const QString& text) {
    addLines({QStringLiteral("-- ") + text});
    emit noted(text);
}

void Supervisor::setState(State state) {
    m_state = state;
    emit stateChanged();
}

QString Supervisor::statusText() const {
    switch (m_state) {
    case State::Idle:
        return tr("No server started from here.");
    case State::Running:
        return tr("Running: process %1, port %2, since %3")
            .arg(processId())
            .arg(m_start.port)
            .arg(clock(m_startedAt));
    case State::Stopping:
        return tr("Stopping: process %1, SIGTERM sent").arg(processId());
    case State::WaitingToRestart:
        return tr("%1; restart %2 in %3 s")
            .arg(endingText())
            .arg(m_policy.restarts())
            .arg(seconds(m_policy.delay()));
    case State::Ended:
        break;
    }
    // m_failure comes first: watch clears it, so when it is set it tells of an attempt that failed
    // after the last ending, and m_ending is older.
    if (!m_failure.isEmpty())
        return tr("Not running: %1").arg(m_failure);
    if (m_policy.gaveUp())
        return tr("Gave up after %1 failed starts in a row. %2")
            .arg(m_policy.refusals())
            .arg(endingText());
    return endingText();
}

QString Supervisor::endingText() const {
    // Needs an ending: WaitingToRestart is reached only through processFinished, and statusText
    // comes here from Ended only when there is no failure to show.
    const ServerEnding& ending = *m_ending;
    if (!ending.refused) {
        const QString how = describeEnding(ending);
        return how.left(1).toUpper() + how.mid(1);
    }
    const QString how = tr("Failed to start: the server %1, within %2 s of its start")
                            .arg(describeEnding(ending), seconds(m_timing.refusedWithin));
    return ending.reason.isEmpty() ? how : how + QStringLiteral(": ") + ending.reason;
}

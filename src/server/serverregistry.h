#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class OwnFolder;

// What a server is doing: as its supervisor last recorded it, or as found now on this
// machine (registry::state). Failed and Ended: it ended by itself, with a failure or
// without one (or how is not known); a record says Ended of both, with its exit status.
enum class ServerState { Running, Restarting, Refused, Stopped, Failed, Ended };

// A server started by Tervane (a window, --run, a service), as recorded for every Tervane of
// this user to find: one record per UDP port, as one server serves each port. The records
// live in "servers" beside the port locks ($XDG_RUNTIME_DIR/tervane, else the state
// folder), a folder only the user can enter; each port has a folder of its own holding the
// record and the FIFO that is the server's input (mode 0600).
struct ServerRecord {
    QString folder; // the folder the server runs in
    int port = 0;
    QString program;
    QStringList arguments;
    QString logFile;      // the console log its output goes to
    qint64 pid = 0;       // the server, leader of its process group
    quint64 pidStart = 0; // its start time in clock ticks since boot: a reused pid differs
    QString bootId;       // the boot it was started in
    QDateTime startedAt;
    qint64 supervisorPid = 0; // the Tervane that restarts it after a crash, 0 when none
    quint64 supervisorStart = 0;
    ServerState phase = ServerState::Running; // what its supervisor last said of it
    int refusals = 0;                         // quick failures in a row, while restarting
    QString note;                             // why it was refused, or how it ended
    // How it ended, as a shell gives it (the exit code, or 128 + the signal); -1: not known.
    int exitStatus = -1;
};

namespace registry {

// What this part says to the user, translated under its name.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(registry)
};

// Tervane's folder for what lasts while the user is logged in: $XDG_RUNTIME_DIR/tervane, else
// tervane in the state folder. The port locks and the records live there.
QString runtimeFolder();
// That folder opened, made when missing. An environment kept from another user (su without
// "-", sudo -E) may name a folder of theirs: it is checked as OwnFolder says before anything
// is made or changed in it, and refused by an IoError naming the folder at fault.
OwnFolder openRuntimeFolder();
// The folder of the records, made and checked so (mode 0700, this user's, no link).
QString folder();
// The folder of one port's record and input, made and checked so.
QString entryFolder(int port);
// The server's input: a FIFO (mode 0600) in the port's folder, made when missing.
QString inputFor(int port);

// Written whole (IoError naming the file otherwise).
void write(const ServerRecord& record);
// Every record, in port order; a record that cannot be read is left out.
QList<ServerRecord> list();
std::optional<ServerRecord> find(int port);
// The records of a folder (one per port it ran on), the latest start first.
QList<ServerRecord> forFolder(const QString& folder);
// Forgets the record and its input.
void remove(int port);

// The record's text and back; read throws TervaneError naming `origin` when a field is
// missing or malformed.
QByteArray recordText(const ServerRecord& record);
ServerRecord readRecord(const QByteArray& text, const QString& origin);

// The process's start in clock ticks since boot, 0 when there is no such process.
quint64 processStart(qint64 pid);
QString bootId();
// Whether the record's server is believed to run now: its pid is above 1, leads its process
// group, is no zombie and has the recorded start time in this boot. Everything here that
// signals a server or writes to it asks this first; a record it refuses is stale (a reused
// pid, a process that ended, a forged record) and is shown stopped, never signalled.
bool isLive(const ServerRecord& record);
// Whether the record's supervisor is the very process alive now (same start, no zombie).
// It is never signalled: it tells only whether a restart is still to come.
bool supervisorAlive(const ServerRecord& record);
ServerState state(const ServerRecord& record);
QString stateName(ServerState state);

// Sends a line to the server's input; throws TervaneError when it runs no more or the line
// cannot go.
void sendLine(const ServerRecord& record, const QByteArray& line);
// Sends `signal` to the server's process group, when isLive(record).
bool signalServer(const ServerRecord& record, int signal);
// Asks the server to stop for good: its supervisor, wherever it runs, finds the request
// when the server ends and does not start it again; then SIGTERM goes to its group.
// False when it runs no more.
bool requestStop(const ServerRecord& record);
// The request alone, for a stop sent by other means.
void askToStop(int port);
// Whether a stop was asked for the server on `port` since its start; the request is used up.
bool takeStopRequest(int port);

} // namespace registry

// Keeps the record of one server up to date as its supervisor (this program) runs it. A
// record that cannot be written never stops the server: the failure is kept for the
// supervisor to tell.
class RecordKeeper {
  public:
    RecordKeeper(const QString& folder, int port, const QString& program,
                 const QStringList& arguments, const QString& logFile);

    // A run began: the server is `pid`, supervised by this program.
    void started(qint64 pid);
    void restarting(int refusals);
    void refused(const QString& reason);
    void stopped(const QString& how);
    // It ended by itself; `exitStatus` as ServerRecord holds it.
    void ended(const QString& how, int exitStatus);
    // The server goes on alone: nobody restarts it now.
    void released();

    const ServerRecord& record() const { return m_record; }
    // The last write's failure, empty when it went well.
    const QString& failure() const { return m_failure; }

  private:
    void save(ServerState phase);

    ServerRecord m_record;
    QString m_failure;
};

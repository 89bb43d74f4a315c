/*
 * Keeps a folder for each port under Tervane's runtime folder, holding the server's record, the
 * fifo of its input and, at times, a request to stop. A supervisor writes the record through
 * RecordKeeper as a run goes on; readers parse it and judge it against the processes alive now, so
 * the written phase alone does not make a server "running". A process is known by pid, start time
 * and boot together, and lines and signals go out only after that check. A stop request is written
 * before the signal, so that the supervisor finds it when the server ends.
 */
#include "server/serverregistry.h"

#include "platform/errors.h"
#include "platform/fifo.h"
#include "platform/ownfolder.h"
#include "platform/processes.h"
#include "platform/processstat.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace registry {

namespace {

const QString kRecordName = QStringLiteral("record");

// These words are the file format, so unlike those of stateName they are not translated. Changing
// one makes the records that hold it unreadable: phaseOf knows it no more and readRecord throws.
QString phaseWord(ServerState phase) {
    switch (phase) {
    case ServerState::Running:
        return QStringLiteral("running");
    case ServerState::Restarting:
        return QStringLiteral("restarting");
    case ServerState::Refused:
        return QStringLiteral("refused");
    case ServerState::Failed:
        return QStringLiteral("failed");
    case ServerState::Ended:
        return QStringLiteral("ended");
    case ServerState::Stopped:
        break;
    }
    return QStringLiteral("stopped");
}

// Searches through phaseWord, so writing and reading share one table. A new state must join this
// list too, or its records are refused.
std::optional<ServerState> phaseOf(const QString& word) {
    for (const auto phase : {ServerState::Running, ServerState::Restarting, ServerState::Refused,
                             ServerState::Stopped, ServerState::Failed, ServerState::Ended})
        if (phaseWord(phase) == word)
            return phase;
    return std::nullopt;
}

// The encoding keeps a value on its one line, which the line-by-line reading needs: "a=b", a
// newline and "c" become "a%3Db%0Ac". Slash, space and colon are spared and stay readable.
QByteArray field(const char* key, const QString& value) {
    return QByteArray(key) + '=' + QUrl::toPercentEncoding(value, "/ :") + '\n';
}

// One "arg" line for each word, in order, so words with spaces and empty words come back as they
// were.
QByteArray arguments(const QStringList& words) {
    QByteArray text;
    for (const QString& word : words)
        text += field("arg", word);
    return text;
}

QByteArray field(const char* key, quint64 value) {
    return QByteArray(key) + '=' + QByteArray::number(value) + '\n';
}

const QString kRuntimeName = QStringLiteral("tervane");

// The folder that holds Tervane's runtime folder.
QString runtimeParent() {
    // An unset, empty or relative value is passed over, so the folder does not depend on the
    // current directory.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime))
        return runtime;
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(state))
        return state;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

OwnFolder serversFolder() {
    return openRuntimeFolder().sub(QStringLiteral("servers"));
}

OwnFolder portFolder(int port) {
    return serversFolder().sub(QStringLiteral("port-%1").arg(port));
}

} // namespace

QString runtimeFolder() {
    return runtimeParent() + QLatin1Char('/') + kRuntimeName;
}

OwnFolder openRuntimeFolder() {
    return OwnFolder::open(runtimeParent()).sub(kRuntimeName);
}

QString folder() {
    return serversFolder().path();
}

QString entryFolder(int port) {
    return portFolder(port).path();
}

// sendLine spells this path out itself, so the name "input" must stay the same in both.
QString inputFor(int port) {
    return fifo::make(portFolder(port), QStringLiteral("input"));
}

// Pids, port and refusals pass through an unsigned type and must not be negative. The exit status
// may be -1, so it is written apart as a signed number.
QByteArray recordText(const ServerRecord& record) {
    return field("folder", record.folder) + field("port", quint64(record.port)) +
           field("program", record.program) + arguments(record.arguments) +
           field("log", record.logFile) + field("pid", quint64(record.pid)) +
           field("pidStart", record.pidStart) + field("boot", record.bootId) +
           field("started", record.startedAt.toUTC().toString(Qt::ISODate)) +
           field("supervisor", quint64(record.supervisorPid)) +
           field("supervisorStart", record.supervisorStart) +
           field("phase", phaseWord(record.phase)) + field("refusals", quint64(record.refusals)) +
           field("note", record.note) + QByteArray("exit=") +
           QByteArray::number(record.exitStatus) + '\n';
}

// Lines may come in any order, save that the "arg" lines give the order of the arguments. Unknown
// keys are ignored and a repeated key keeps its last value. A missing number, phase or folder
// throws, except "exit"; other missing text is left empty.
ServerRecord readRecord(const QByteArray& text, const QString& origin) {
    QHash<QByteArray, QString> values;
    QStringList words;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // Skips lines without "=" (-1) and with an empty key (0), among them the empty piece after
        // the last newline.
        if (equals <= 0)
            continue;
        const QString value = QUrl::fromPercentEncoding(line.mid(equals + 1));
        if (line.left(equals) == "arg")
            words.append(value);
        else
            values.insert(line.left(equals), value);
    }
    // A missing key gives an empty string, which is no number, so it throws like a malformed one.
    // `most` guards the casts below: port 70000 is refused instead of being cut to another port.
    const auto number = [&](const char* key, quint64 most) {
        bool ok = false;
        const quint64 value = values.value(key).toULongLong(&ok);
        if (!ok || value > most)
            throw TervaneError(
                Texts::tr("\"%1\": the field \"%2\" is missing or no number: \"%3\".")
                    .arg(origin, QLatin1String(key), values.value(key)));
        return value;
    };
    ServerRecord record;
    record.folder = values.value("folder");
    record.port = static_cast<int>(number("port", 65535));
    record.program = values.value("program");
    record.arguments = words;
    record.logFile = values.value("log");
    // The limit keeps the pid within the 32 bits of the pid_t that isLive casts it to.
    record.pid = static_cast<qint64>(number("pid", 1u << 30));
    record.pidStart = number("pidStart", ~quint64(0));
    record.bootId = values.value("boot");
    // A time that cannot be read does not throw: it stays invalid, and the row then says "running"
    // without a time.
    record.startedAt = QDateTime::fromString(values.value("started"), Qt::ISODate);
    record.supervisorPid = static_cast<qint64>(number("supervisor", 1u << 30));
    record.supervisorStart = number("supervisorStart", ~quint64(0));
    const std::optional<ServerState> phase = phaseOf(values.value("phase"));
    if (!phase)
        throw TervaneError(
            Texts::tr("\"%1\": the phase \"%2\" is unknown.").arg(origin, values.value("phase")));
    record.phase = *phase;
    record.refusals = static_cast<int>(number("refusals", 1000));
    record.note = values.value("note");
    // Records written before the field was kept say nothing of it.
    if (values.contains("exit")) {
        bool ok = false;
        // Read as a signed number, since -1 is what RecordKeeper::started writes while there is no
        // status yet.
        record.exitStatus = values.value("exit").toInt(&ok);
        if (!ok || record.exitStatus < -1 || record.exitStatus > 255)
            throw TervaneError(Texts::tr("\"%1\": the field \"exit\" is no exit status: \"%2\".")
                                   .arg(origin, values.value("exit")));
    }
    if (record.folder.isEmpty())
        throw TervaneError(Texts::tr("\"%1\": no folder.").arg(origin));
    return record;
}

// A port has one record: a later run on the same port writes to the same file, whatever its
// folder.
void write(const ServerRecord& record) {
    textfile::writeBytes(entryFolder(record.port) + QLatin1Char('/') + kRecordName,
                         recordText(record), textfile::NewFile::OwnerOnly);
}

namespace {

// A missing file and a damaged record both give nothing, so one bad record does not keep list()
// from the others.
std::optional<ServerRecord> findIn(const QString& servers, int port) {
    const QString path = servers + QStringLiteral("/port-%1/").arg(port) + kRecordName;
    try {
        return readRecord(textfile::readBytes(path), path);
    } catch (const TervaneError&) {
        return std::nullopt;
    }
}

} // namespace

// folder() runs outside the catch of findIn: an error in opening the servers folder reaches the
// caller, while a bad record does not.
std::optional<ServerRecord> find(int port) {
    return findIn(folder(), port);
}

QList<ServerRecord> list() {
    // The folder is opened and checked once, not once a record.
    const QString servers = folder();
    QList<int> ports;
    for (const QString& name : QDir(servers).entryList({QStringLiteral("port-*")}, QDir::Dirs)) {
        bool ok = false;
        // Drops the five characters of "port-"; a name such as "port-x" is then no number and is
        // passed over.
        const int port = name.mid(5).toInt(&ok);
        if (ok)
            ports.append(port);
    }
    // By name, port-10000 would come before port-9000.
    std::sort(ports.begin(), ports.end());
    QList<ServerRecord> records;
    for (const int port : ports)
        if (std::optional<ServerRecord> record = findIn(servers, port))
            records.append(*record);
    return records;
}

QList<ServerRecord> forFolder(const QString& dir) {
    // The same cleaning RecordKeeper gives the folder it records, so the two compare as strings.
    const QString wanted = QDir::cleanPath(QDir(dir).absolutePath());
    QList<ServerRecord> records;
    for (const ServerRecord& record : list())
        if (QDir::cleanPath(record.folder) == wanted)
            records.append(record);
    // Newest start first. The file keeps whole seconds, so equal times can occur; those stay in
    // port order.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.startedAt > b.startedAt; });
    return records;
}

// Takes the record, the input fifo and any stop request with it. Whether the server still runs is
// not looked at here, so a caller must settle that first.
void remove(int port) {
    QDir(folder() + QStringLiteral("/port-%1").arg(port)).removeRecursively();
}

// 0 means there is no such process; sameProcess never matches a start of 0.
quint64 processStart(qint64 pid) {
    const std::optional<ProcessStat> stat = processStat(pid);
    return stat ? stat->start : 0;
}

// Pids are handed out anew after a reboot, so a record from before one could fit a stranger's pid;
// the boot id tells them apart.
QString bootId() {
    // It cannot change while this program runs.
    static const QString id = [] {
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed())
                                              : QString();
    }();
    return id;
}

namespace {

// The recorded process, not one that took its pid later nor one that has ended. Pid 1 is
// never a server of Tervane's, and its group would be every process (kill(-1)).
bool sameProcess(qint64 pid, quint64 start, const QString& boot) {
    if (pid <= 1 || start == 0 || boot != bootId())
        return false;
    const std::optional<ProcessStat> now = processStat(pid);
    // A process in state Z has ended but was not yet waited for, and X is a dead one: the pid is
    // still listed though nothing runs. An equal start rules out a pid that was used again.
    return now && now->state != 'Z' && now->state != 'X' && now->start == start;
}

} // namespace

// Should the process end between the two checks, getpgid gives -1, which matches no pid that
// passed the first.
bool isLive(const ServerRecord& record) {
    // Its signals go to the group of the pid: a pid that leads none would take them nowhere
    // while the server runs on.
    return sameProcess(record.pid, record.pidStart, record.bootId) &&
           ::getpgid(static_cast<pid_t>(record.pid)) == record.pid;
}

bool supervisorAlive(const ServerRecord& record) {
    return sameProcess(record.supervisorPid, record.supervisorStart, record.bootId);
}

// A live process outweighs the written phase. A record left at "running" whose process is gone
// reads as stopped, and "restarting" holds only while the supervisor lives, since it is the one to
// start the server again.
ServerState state(const ServerRecord& record) {
    if (isLive(record))
        return ServerState::Running;
    const bool supervised = supervisorAlive(record);
    switch (record.phase) {
    case ServerState::Refused:
        return ServerState::Refused;
    case ServerState::Restarting:
        return supervised ? ServerState::Restarting : ServerState::Stopped;
    case ServerState::Ended:
        // An exit status of 3 reads as failed; 0, and -1 for none known, read as ended.
        return record.exitStatus > 0 ? ServerState::Failed : ServerState::Ended;
    case ServerState::Failed:
        return ServerState::Failed;
    case ServerState::Running:
    case ServerState::Stopped:
        break;
    }
    return ServerState::Stopped;
}

QString stateName(ServerState state) {
    switch (state) {
    case ServerState::Running:
        return Texts::tr("running");
    case ServerState::Restarting:
        return Texts::tr("restarting");
    case ServerState::Refused:
        return Texts::tr("failed to start");
    case ServerState::Failed:
        return Texts::tr("failed");
    case ServerState::Ended:
        return Texts::tr("ended");
    case ServerState::Stopped:
        break;
    }
    return Texts::tr("stopped");
}

// Throws unless the whole line went into the fifo. The live check comes first, so a server that
// has ended is reported as such and not as a fifo error.
void sendLine(const ServerRecord& record, const QByteArray& line) {
    if (!isLive(record))
        throw TervaneError(Texts::tr("The server on port %1 is not running.").arg(record.port));
    const QString path = folder() + QStringLiteral("/port-%1/input").arg(record.port);
    // The server reads by lines, so "save" goes out as "save" with a newline, and a line that has
    // one gets no second.
    const fifo::Written written = fifo::write(path, line.endsWith('\n') ? line : line + '\n');
    // ENXIO is what opening a fifo for writing without waiting gives when no process has it open
    // for reading.
    if (!written.opened)
        throw TervaneError(Texts::tr("The server on port %1 takes no commands: %2")
                               .arg(record.port)
                               .arg(written.error == ENXIO ? Texts::tr("nothing reads its input")
                                                           : systemReason(written.error)));
    if (!written.whole)
        throw TervaneError(Texts::tr("The server on port %1 takes no more commands: %2")
                               .arg(record.port)
                               .arg(written.error != 0 ? systemReason(written.error)
                                                       : Texts::tr("its input is full")));
}

// Checks anew at each call, as the server may have ended since the record was read and its pid may
// belong to another process.
bool signalServer(const ServerRecord& record, int signal) {
    if (!isLive(record))
        return false;
    return processes::signalGroup(record.pid, signal);
}

namespace {

QString stopRequestFile(int port) {
    return folder() + QStringLiteral("/port-%1/stop").arg(port);
}

} // namespace

void askToStop(int port) {
    try {
        // The file is empty: its being there is the request, and takeStopRequest reads it by
        // removing it.
        textfile::writeBytes(stopRequestFile(port), {}, textfile::NewFile::OwnerOnly);
    } catch (const TervaneError&) {
        // The signal still stops it; only a supervisor that restarts it would not know.
    }
}

bool requestStop(const ServerRecord& record) {
    if (!isLive(record))
        return false;
    // Must come before the signal. The other way round, the supervisor could see the server end,
    // find no request and start it again.
    askToStop(record.port);
    return signalServer(record, SIGTERM);
}

// Asks and clears in one step, so a request counts once. No file, or a folder that cannot be
// opened, means no request.
bool takeStopRequest(int port) {
    try {
        return QFile::remove(stopRequestFile(port));
    } catch (const TervaneError&) {
        return false;
    }
}

} // namespace registry

// Fills the record in memory only; the first save() puts it on disk.
RecordKeeper::RecordKeeper(const QString& folder, int port, const QString& program,
                           const QStringList& arguments, const QString& logFile) {
    m_record.folder = QDir::cleanPath(QDir(folder).absolutePath());
    m_record.port = port;
    m_record.program = program;
    m_record.arguments = arguments;
    m_record.logFile = logFile;
}

void RecordKeeper::started(qint64 pid) {
    // A request to stop an earlier run must not end this one's restarts.
    registry::takeStopRequest(m_record.port);
    m_record.pid = pid;
    // Must be read while the process exists: a start of 0 would keep the record from ever counting
    // as live.
    m_record.pidStart = registry::processStart(pid);
    m_record.bootId = registry::bootId();
    m_record.startedAt = QDateTime::currentDateTime();
    m_record.supervisorPid = ::getpid();
    m_record.supervisorStart = registry::processStart(m_record.supervisorPid);
    // Clears what the run before left, so its note, refusals and status are not shown for this
    // one.
    m_record.refusals = 0;
    m_record.note.clear();
    m_record.exitStatus = -1;
    save(ServerState::Running);
}

// The pid stays that of the run that ended. isLive finds it gone, and state() answers "restarting"
// while this supervisor lives.
void RecordKeeper::restarting(int refusals) {
    m_record.refusals = refusals;
    save(ServerState::Restarting);
}

void RecordKeeper::refused(const QString& reason) {
    m_record.note = reason;
    save(ServerState::Refused);
}

void RecordKeeper::stopped(const QString& how) {
    m_record.note = how;
    save(ServerState::Stopped);
}

// The phase is saved as ended even for a failure; state() tells the two apart by the exit status.
void RecordKeeper::ended(const QString& how, int exitStatus) {
    m_record.note = how;
    m_record.exitStatus = exitStatus;
    save(ServerState::Ended);
}

// With pid 0 supervisorAlive is false from now on. The phase stays, and the server is still found
// by its own pid.
void RecordKeeper::released() {
    m_record.supervisorPid = 0;
    m_record.supervisorStart = 0;
    save(m_record.phase);
}

// A failed write does not throw into the supervisor: its message stays in m_failure until a later
// write succeeds. The record in memory is up to date either way, and the next save writes all of
// it.
void RecordKeeper::save(ServerState phase) {
    m_record.phase = phase;
    try {
        registry::write(m_record);
        m_failure.clear();
    } catch (const TervaneError& error) {
        m_failure = error.message();
    }
}

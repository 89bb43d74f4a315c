/*
 * Lists, stops and attaches to the servers found in the registry. status() builds its rows from
 * the records first and then from folders enabled at login that have no record. stop() and
 * attach() both find their servers through runningIn() and hand them to a Supervisor, whose
 * signals bring back output and the end of the server; stop() waits in a local event loop for each
 * server, attach() in the application's own. Errors from the registry end a command with a message
 * and the result 1.
 */
#include "cli/servercommands.h"

#include "cli/commandline.h"
#include "cli/commands.h"
#include "common/visibletext.h"
#include "platform/errors.h"
#include "platform/standardinput.h"
#include "platform/textfile.h"
#include "platform/userservice.h"
#include "server/serverregistry.h"
#include "server/supervisor.h"
#include "settings/folderstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cstdio>
#include <optional>

namespace cli {
namespace {

// A start time in the future, as after the clock was set back, counts as 0. For 93784 seconds, one
// day of 86400 leaves 7384, which is 2 hours, 3 minutes and 4 seconds: "1d 02:03:04".
QString uptime(const QDateTime& since) {
    qint64 left = std::max<qint64>(since.secsTo(QDateTime::currentDateTime()), 0);
    const qint64 days = left / 86400;
    left %= 86400;
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(left / 3600, 2, 10, QLatin1Char('0'))
                             .arg(left % 3600 / 60, 2, 10, QLatin1Char('0'))
                             .arg(left % 60, 2, 10, QLatin1Char('0'));
    return days > 0 ? QStringLiteral("%1d %2").arg(days).arg(time) : time;
}

// One line of the table, already as text; "-" stands where there is no value.
struct StatusRow {
    QString folder;
    QString port;
    QString state;
    QString pid;
    QString up;
    bool missing = false; // should run and does not
};

// A folder with records for several ports gets a row for each of them. Errors of the registry pass
// through to status().
QList<StatusRow> statusRows() {
    QList<StatusRow> rows;
    QStringList folders;
    // Built once and used for the lookups of both loops.
    const userservice::UnitIndex units;
    for (const ServerRecord& record : registry::list()) {
        const ServerState state = registry::state(record);
        StatusRow row{record.folder, QString::number(record.port), registry::stateName(state),
                      QStringLiteral("-"), QStringLiteral("-")};
        // Process and uptime are filled in only for a running server; rows in another state keep
        // their dashes.
        if (state == ServerState::Running) {
            row.pid = QString::number(record.pid);
            row.up = uptime(record.startedAt);
        } else if ((state == ServerState::Refused || state == ServerState::Failed ||
                    state == ServerState::Ended) &&
                   !record.note.isEmpty()) {
            row.state += QStringLiteral(": ") + record.note;
        }
        if (!QFileInfo(record.folder).isDir())
            row.state += cli::Texts::tr(" (the folder no longer exists)");
        const std::optional<QString> unit = units.unitFor(record.folder);
        const bool atLogin = unit && userservice::isEnabled(*unit);
        // The recorded phase tells what was wanted, the state what is found now. A record whose
        // phase is Running but whose state is Failed is missing; one whose phase is Stopped is
        // missing only if its folder starts at login.
        row.missing =
            state != ServerState::Running && (record.phase != ServerState::Stopped || atLogin);
        // Cleaned for the lookup in the next loop: "/srv/a/" is kept as "/srv/a".
        folders.append(QDir::cleanPath(record.folder));
        rows.append(row);
    }
    // A folder that starts at login should run though it never ran since the boot.
    for (const QString& folder : folderstore::folders()) {
        if (folders.contains(folder))
            continue;
        const std::optional<QString> unit = units.unitFor(folder);
        if (!unit || !userservice::isEnabled(*unit))
            continue;
        QString state = registry::stateName(ServerState::Stopped);
        if (!QFileInfo(folder).isDir())
            state += cli::Texts::tr(" (the folder no longer exists)");
        // The last value marks the row as missing: the folder is enabled at login, yet the
        // registry has no record of it.
        rows.append(
            {folder, QStringLiteral("-"), state, QStringLiteral("-"), QStringLiteral("-"), true});
    }
    return rows;
}

// Reports an empty result itself, so callers only have to return 1 and must not complain a second
// time.
QList<ServerRecord> runningIn(const QString& dir) {
    QList<ServerRecord> running;
    for (const ServerRecord& record : registry::forFolder(dir))
        if (registry::state(record) == ServerState::Running)
            running.append(record);
    if (running.isEmpty())
        complain(cli::Texts::tr("no server started by Tervane runs in \"%1\".")
                     .arg(QDir::cleanPath(QDir(dir).absolutePath())));
    return running;
}

// The server's text reaches the terminal with its control characters as marks.
void printLines(const QStringList& lines) {
    for (const QString& line : lines)
        std::fprintf(stdout, "%s\n", visibleText(line).toLocal8Bit().constData());
    // Standard output may be a pipe, where lines would otherwise wait in the buffer while attach()
    // goes on running.
    std::fflush(stdout);
}

// Stopped by the window's own Stop, which says what it does; false when some of the
// server's group is still there after SIGKILL.
bool stopServer(const ServerRecord& record, const GroupStop& how) {
    Supervisor supervisor;
    supervisor.setGraceTime(how.grace);
    try {
        supervisor.adopt(record);
    } catch (const TervaneError&) {
        // It ended since it was found: it was to stop anyway.
        return true;
    }
    QEventLoop loop;
    // Connected before stop(), so that what it says from the first moment on is printed.
    QObject::connect(&supervisor, &Supervisor::noted, &loop,
                     [](const QString& text) { printLines({text}); });
    QObject::connect(&supervisor, &Supervisor::ended, &loop, &QEventLoop::quit);
    supervisor.stop();
    // The server may have ended within stop() already. The quit would then have come before
    // exec(), where it has no effect, and the loop would wait forever.
    if (supervisor.isActive())
        loop.exec();
    // The end of the server is not the end of its group: processes it started can outlive it. What
    // is returned are those that remain even now.
    const QStringList left = killProcessGroup(record.pid, how);
    if (!left.isEmpty()) {
        printLines({survivorsText(left)});
        return false;
    }
    printLines({cli::Texts::tr("Stopped the server of \"%1\" on port %2 (process %3).")
                    .arg(record.folder)
                    .arg(record.port)
                    .arg(record.pid)});
    return true;
}

} // namespace

int status() {
    QList<StatusRow> rows;
    try {
        rows = statusRows();
    } catch (const TervaneError& error) {
        complain(error.message());
        return 1;
    }
    // The heading is a row like the others, so the column widths allow for its titles too. Its
    // `missing` is false and leaves the result alone.
    QList<StatusRow> table{{cli::Texts::tr("FOLDER"), cli::Texts::tr("PORT"),
                            cli::Texts::tr("STATE"), cli::Texts::tr("PID"),
                            cli::Texts::tr("UPTIME")}};
    table += rows;
    // The state has no width: it comes last, so a long note cannot push other columns apart. The
    // negative width below aligns folders to the left; the other three columns are aligned to the
    // right.
    int widths[4] = {};
    for (const StatusRow& row : table) {
        const QString cells[4] = {row.folder, row.port, row.pid, row.up};
        for (int i = 0; i < 4; ++i)
            widths[i] = std::max(widths[i], static_cast<int>(cells[i].size()));
    }
    bool allRun = true;
    // Written at once: one write, not one a server.
    QStringList lines;
    for (const StatusRow& row : table) {
        allRun = allRun && !row.missing;
        lines.append(QStringLiteral("%1  %2  %3  %4  %5")
                         .arg(row.folder, -widths[0])
                         .arg(row.port, widths[1])
                         .arg(row.pid, widths[2])
                         .arg(row.up, widths[3])
                         .arg(row.state));
    }
    // Asks `rows`, as `table` holds at least the heading. With no rows nothing is missing, and the
    // result is 0.
    if (rows.isEmpty())
        lines.append(cli::Texts::tr("No server started by Tervane is recorded."));
    printLines(lines);
    return allRun ? 0 : 3;
}

// The servers are stopped one after another, so the grace time can pass once for each of them.
int stop(const QString& dir, const GroupStop& how) {
    QList<ServerRecord> running;
    try {
        running = runningIn(dir);
    } catch (const TervaneError& error) {
        complain(error.message());
        return 1;
    }
    if (running.isEmpty())
        return 1;
    bool allGone = true;
    // The call stands left of &&, so that the remaining servers are stopped even after one has
    // failed.
    for (const ServerRecord& record : running)
        allGone = stopServer(record, how) && allGone;
    return allGone ? 0 : 1;
}

int attach(const QString& dir) {
    Supervisor supervisor;
    try {
        const QList<ServerRecord> running = runningIn(dir);
        if (running.isEmpty())
            return 1;
        // Where several servers run in the folder, the first one listed is taken.
        supervisor.adopt(running.constFirst());
    } catch (const TervaneError& error) {
        complain(error.message());
        return 1;
    }
    // The lines held so far come first; linesAdded is connected below for those that follow.
    printLines(QStringList(supervisor.lines().begin(), supervisor.lines().end()));
    complain(cli::Texts::tr("attached: lines typed go to the server; Ctrl+D leaves it running."));
    QObject::connect(&supervisor, &Supervisor::linesAdded, &supervisor, &printLines);
    QObject::connect(&supervisor, &Supervisor::ended, &supervisor,
                     [] { QCoreApplication::exit(0); });

    // Holds input until its line is complete, since a read can end anywhere: after "say hi\nsta"
    // the line "say hi" is sent and "sta" waits for the next read.
    QByteArray typed;
    QSocketNotifier input(standardinput::descriptor(), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &supervisor, [&] {
        const std::optional<QByteArray> got = standardinput::readSome();
        // No value means the end of the input. The notifier is turned off, because a descriptor at
        // its end stays readable and would fire again and again.
        if (!got) {
            input.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        typed.append(*got);
        for (qsizetype end; (end = typed.indexOf('\n')) >= 0; typed.remove(0, end + 1)) {
            try {
                supervisor.sendLine(textfile::decode(typed.left(end)));
            } catch (const TervaneError& error) {
                // The loop's last expression still removes the line, so a failed one is reported
                // once and the next one follows.
                complain(error.message());
            }
        }
    });
    const int result = QCoreApplication::exec();
    // Lets go of the server before the supervisor is destroyed at the return, so that it goes on
    // running.
    supervisor.leaveRunning();
    return result;
}

} // namespace cli

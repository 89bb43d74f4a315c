/*
 * Builds the rows of the servers window in two steps: a row starts from a registry record or from
 * a saved folder without one, then complete() adds what the folder, its unit and the queued starts
 * say. A record's state is worked out while the row is made, so a row is a snapshot, and its text
 * is formed later from the row alone. The unit index outlives a listing and is made anew when the
 * time of a unit directory changes.
 */
#include "server/serverlist.h"

#include "platform/userservice.h"
#include "server/outputtail.h"
#include "server/restartdelay.h"
#include "settings/folderstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

// Another day's time gets its date in front, so 23:45 tomorrow is not taken for tonight. Callers
// turn `when` into local time, so `now` must be local too.
QString clock(const QDateTime& when, const QDateTime& now) {
    const QLocale locale;
    if (when.date() == now.date())
        return when.toString(QStringLiteral("HH:mm"));
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           when.toString(QStringLiteral("HH:mm"));
}

// Gives records and saved folders one spelling, so they match as strings: "/srv/a/../b/" becomes
// "/srv/b". Symbolic links are not resolved.
QString cleanFolder(const QString& folder) {
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// A directory's time changes when an entry is added or removed, so the second time catches a unit
// being enabled or disabled through its link.
std::pair<QDateTime, QDateTime> unitStamp() {
    const QString dir = userservice::unitDirectory();
    return {QFileInfo(dir).lastModified(),
            QFileInfo(dir + QStringLiteral("/default.target.wants")).lastModified()};
}

ServerRow rowOf(const ServerRecord& record) {
    ServerRow row;
    row.folder = cleanFolder(record.folder);
    row.port = record.port;
    row.record = record;
    row.state = registry::state(record);
    row.lastLine = lastLogLine(record.logFile);
    row.folderGone = !QFileInfo(row.folder).isDir();
    return row;
}

} // namespace

QString ServerRow::stateText(const QDateTime& now) const {
    const QString text = plainStateText(now);
    return folderGone ? text + ServerList::tr(" (the folder no longer exists)") : text;
}

// A Stopped row falls out of the switch to its queued start. A failed server with a start queued
// still shows the failure.
QString ServerRow::plainStateText(const QDateTime& now) const {
    switch (state) {
    case ServerState::Running:
        return record && record->startedAt.isValid()
                   ? ServerList::tr("running since %1")
                         .arg(clock(record->startedAt.toLocalTime(), now))
                   : ServerList::tr("running");
    case ServerState::Restarting:
        if (record && record->refusals > 0)
            return ServerList::tr("restarting %1 of %2")
                .arg(record->refusals)
                .arg(RestartTiming().refusalsBeforeGivingUp);
        return ServerList::tr("restarting");
    case ServerState::Refused:
        return record && !record->note.isEmpty()
                   ? ServerList::tr("failed to start: %1").arg(record->note)
                   : ServerList::tr("failed to start");
    case ServerState::Failed:
        return record && !record->note.isEmpty() ? ServerList::tr("failed: %1").arg(record->note)
                                                 : ServerList::tr("failed");
    case ServerState::Ended:
        return record && !record->note.isEmpty() ? ServerList::tr("ended: %1").arg(record->note)
                                                 : ServerList::tr("ended");
    case ServerState::Stopped:
        break;
    }
    if (scheduledAt)
        return ServerList::tr("scheduled at %1").arg(clock(scheduledAt->toLocalTime(), now));
    return ServerList::tr("stopped");
}

QString lastLogLine(const QString& logFile, qint64 most) {
    QFile file(logFile);
    if (logFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    // With the default of 4096, a log of 10000 bytes is read from 5904, a shorter one from 0.
    const qint64 from = std::max<qint64>(0, size - most);
    if (!file.seek(from))
        return {};
    // Bounded by the size taken above, as the server may be appending meanwhile.
    QByteArray bytes = file.read(size - from);
    // A cut first line is not shown.
    if (from > 0) {
        const qsizetype first = bytes.indexOf('\n');
        bytes = first < 0 ? QByteArray() : bytes.mid(first + 1);
    }
    QStringList lines;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(OutputTail::decodeLine(line));
    }
    return lastMeaningfulLine(lines);
}

// Defined here because deleting through the unique_ptr needs the full UnitIndex, which the header
// only declares.
ServerList::ServerList() = default;
ServerList::~ServerList() = default;

const userservice::UnitIndex& ServerList::units() {
    // Taken before the index is read: a change during the reading then shows as a new stamp at the
    // next call.
    const auto stamp = unitStamp();
    if (!m_units || stamp != m_unitStamp) {
        m_unitStamp = stamp;
        m_units = std::make_unique<userservice::UnitIndex>();
    }
    return *m_units;
}

// Takes the same steps as list(), so the row matches a full listing. An unreadable record gives
// nothing too.
std::optional<ServerRow> ServerList::recordRow(int port,
                                               const QList<atqueue::QueuedStart>& queued) {
    const std::optional<ServerRecord> record = registry::find(port);
    if (!record)
        return std::nullopt;
    ServerRow row = rowOf(*record);
    complete(row, queued);
    return row;
}

// The state must be set before this, as it decides whether the queue counts, and the port before
// the queue is searched by it.
void ServerList::complete(ServerRow& row, const QList<atqueue::QueuedStart>& queued) {
    row.facts = m_facts.facts(row.folder);
    if (!row.record)
        row.port = row.facts.port;
    row.logFiles = serverLogFiles(row.folder, row.facts.logKinds);
    row.unit = units().unitFor(row.folder);
    row.atLogin = row.unit && userservice::isEnabled(*row.unit);
    if (!row.active()) {
        // The earliest start wins whatever the queue's order.
        for (const atqueue::QueuedStart& start : atqueue::sameServer(queued, row.folder, row.port))
            if (!row.scheduledAt || start.when < *row.scheduledAt)
                row.scheduledAt = start.when;
    }
}

QList<ServerRow> ServerList::list(const QList<atqueue::QueuedStart>& queued) {
    QList<ServerRow> rows;
    QSet<QString> listed;
    for (const ServerRecord& record : registry::list()) {
        rows.append(rowOf(record));
        listed.insert(rows.constLast().folder);
    }
    for (const QString& folder : folderstore::folders()) {
        const QString clean = cleanFolder(folder);
        if (listed.contains(clean))
            continue;
        // A folder saved twice still gives one row.
        listed.insert(clean);
        ServerRow row;
        row.folder = clean;
        row.folderGone = !QFileInfo(clean).isDir();
        rows.append(row);
    }
    for (ServerRow& row : rows)
        complete(row, queued);
    // Puts both kinds of rows in folder order; being stable, it leaves several records of one
    // folder in port order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ServerRow& a, const ServerRow& b) { return a.folder < b.folder; });
    return rows;
}

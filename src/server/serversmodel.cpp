/*
 * Keeps the table of servers in step with the registry, the saved folders, the login units and the
 * console logs. Watched directories, ended processes and a changed scheduler queue only mark what
 * is stale and start a short timer; update() then reads either the marked ports or the whole list.
 * Both ways end in watch(), which fits the file watches and pidfds to the rows just read, and then
 * in listed(). Log changes take a slower path of their own and renew two columns. The login tick
 * is not stored here: it goes out as a signal and comes back with a listing.
 */
#include "server/serversmodel.h"

#include "platform/errors.h"
#include "platform/processes.h"
#include "platform/userservice.h"
#include "server/outputtail.h"
#include "settings/folderstore.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocale>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// Closes the pidfd with its notifier.
class EndWatch : public QSocketNotifier {
  public:
    EndWatch(int fd, QObject* parent) : QSocketNotifier(fd, QSocketNotifier::Read, parent) {}
    ~EndWatch() override { processes::closeDescriptor(static_cast<int>(socket())); }
};

// Sizes follow QLocale's default format, which counts in powers of 1024: 1536 bytes read 1.50 KiB
// in an English locale.
QString logList(const QList<ServerLogFile>& files, const QString& separator) {
    const QLocale locale;
    QStringList parts;
    for (const ServerLogFile& file : files)
        parts.append(QStringLiteral("%1 (%2)").arg(file.name, locale.formattedDataSize(file.size)));
    return parts.join(separator);
}

} // namespace

ServersModel::ServersModel(QObject* parent) : QAbstractTableModel(parent) {
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &ServersModel::directoryChanged);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &ServersModel::logChanged);
    m_soon = new QTimer(this);
    m_soon->setSingleShot(true);
    // Whoever marks a change leaves a running timer alone, so a steady stream of changes cannot
    // keep putting the update off; what comes within the 50 ms shares one update.
    m_soon->setInterval(50);
    connect(m_soon, &QTimer::timeout, this, &ServersModel::update);
    m_logTimer = new QTimer(this);
    m_logTimer->setSingleShot(true);
    m_logTimer->setInterval(1000);
    connect(m_logTimer, &QTimer::timeout, this, &ServersModel::readDirtyLogs);
}

ServersModel::~ServersModel() = default;

void ServersModel::setQueued(const QList<atqueue::QueuedStart>& queued) {
    // The servers window asks for the queue again and again; an unchanged answer costs no listing.
    if (queued == m_queued)
        return;
    m_queued = queued;
    refreshSoon();
}

void ServersModel::refreshSoon() {
    // The wider mark: update() looks at it first, since a whole listing covers the single ports
    // too.
    m_listingDue = true;
    if (!m_soon->isActive())
        m_soon->start();
}

void ServersModel::directoryChanged(const QString& path) {
    // A port's folder: its record was written. Anything else may add or remove rows.
    const QFileInfo info(path);
    bool ok = false;
    // The folder port-27960 gives 27960 and marks that port alone. A name such as port-x, or the
    // registry folder itself, leaves ok false and asks for a whole listing.
    const int port =
        info.fileName().startsWith(QLatin1String("port-")) ? info.fileName().mid(5).toInt(&ok) : 0;
    if (ok)
        m_dirtyPorts.insert(port);
    else
        m_listingDue = true;
    if (!m_soon->isActive())
        m_soon->start();
}

void ServersModel::update() {
    if (m_listingDue)
        refresh();
    else
        updatePorts();
}

// Only the rows whose records changed are read again: with many servers a whole listing
// takes long enough to be felt.
void ServersModel::updatePorts() {
    // The set is emptied before the work, because watch() below may mark ports again: those count
    // for the next update and must not be cleared with the old ones.
    const QSet<int> ports = std::exchange(m_dirtyPorts, {});
    for (const int port : ports) {
        std::optional<ServerRow> row;
        try {
            row = m_list.recordRow(port, m_queued);
        } catch (const TervaneError&) {
        }
        // A port that yields no row and one that is not in the table yet both give -1. Rows must
        // then come or go, which refresh() does for the whole table; it also covers the ports left
        // in this loop and emits listed() itself.
        const int index = row ? find(row->folder, row->port) : -1;
        if (index < 0) {
            refresh();
            return;
        }
        m_rows[index] = *row;
        emit dataChanged(this->index(index, 0), this->index(index, Columns - 1));
    }
    // A new run has another pid and perhaps another log, so the watches are fitted again.
    watch();
    emit listed();
}

void ServersModel::refresh() {
    // This listing answers whatever was marked so far, so a pending update is called off. The
    // marks are cleared before watch(), which may set new ones.
    m_soon->stop();
    m_listingDue = false;
    m_dirtyPorts.clear();
    QList<ServerRow> rows;
    try {
        rows = m_list.list(m_queued);
    } catch (const TervaneError&) {
        // No registry folder: only the saved folders are known, and nothing runs.
        rows.clear();
    }
    // A row is known by its folder and port. With the same keys in the same order the cells are
    // renewed in place, which leaves the selection alone; otherwise the model is reset, and the
    // window selects its server again by that key.
    const auto key = [](const ServerRow& row) { return std::pair(row.folder, row.port); };
    const bool sameRows =
        std::equal(rows.begin(), rows.end(), m_rows.begin(), m_rows.end(),
                   [&](const auto& a, const auto& b) { return key(a) == key(b); });
    if (sameRows) {
        m_rows = rows;
        // An empty table has no last row: rowCount() - 1 would be -1.
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, Columns - 1));
    } else {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    watch();
    emit listed();
}

// Compares what should be watched with what is watched and changes only the difference, so watches
// still needed stay in place without a gap.
void ServersModel::watch() {
    QStringList wanted;
    try {
        // Every port's folder, also one that holds no record yet: a start makes the folder
        // before its record.
        const QDir registryFolder(registry::folder());
        wanted.append(registryFolder.path());
        for (const QString& port : registryFolder.entryList({QStringLiteral("port-*")},
                                                            QDir::Dirs | QDir::NoDotAndDotDot))
            wanted.append(registryFolder.filePath(port));
    } catch (const TervaneError&) {
    }
    // A folder saved for the first time, a unit enabled elsewhere.
    wanted.append(QFileInfo(folderstore::fileName()).path());
    wanted.append(userservice::unitDirectory());
    wanted.append(userservice::unitDirectory() + QStringLiteral("/default.target.wants"));
    QStringList logs;
    std::set<std::pair<qint64, quint64>> running;
    for (const ServerRow& row : std::as_const(m_rows)) {
        if (!row.record || !row.active())
            continue;
        logs.append(row.record->logFile);
        running.insert({row.record->pid, row.record->pidStart});
        watchEnd(row);
    }
    // Erasing an entry destroys its notifier, which closes the pidfd. The key holds the start time
    // too, so a new run that was given an old pid counts as another process.
    for (auto end = m_ends.begin(); end != m_ends.end();)
        end = running.count(end->first) ? std::next(end) : m_ends.erase(end);

    const QStringList watchedDirs = m_watcher->directories();
    const QStringList watchedFiles = m_watcher->files();
    QStringList gone;
    for (const QString& path : watchedDirs + watchedFiles)
        if (!wanted.contains(path) && !logs.contains(path))
            gone.append(path);
    if (!gone.isEmpty())
        m_watcher->removePaths(gone);
    QStringList added;
    // QFileSystemWatcher takes only paths that exist. A missing one, such as a log not yet
    // written, is tried again at the next call.
    for (const QString& path : wanted + logs)
        if (!watchedDirs.contains(path) && !watchedFiles.contains(path) && QFileInfo::exists(path))
            added.append(path);
    if (!added.isEmpty())
        m_watcher->addPaths(added);
    // A record written between the listing and the watch of its folder is read once more.
    bool portAdded = false;
    for (const QString& path : std::as_const(added)) {
        const QString name = QFileInfo(path).fileName();
        bool ok = false;
        const int port = name.startsWith(QLatin1String("port-")) ? name.mid(5).toInt(&ok) : 0;
        // This comes to rest by itself: the next call finds the folder among the watched ones and
        // does not mark it again.
        if (ok) {
            m_dirtyPorts.insert(port);
            portAdded = true;
        }
    }
    if (portAdded && !m_soon->isActive())
        m_soon->start();
}

void ServersModel::watchEnd(const ServerRow& row) {
    const std::pair<qint64, quint64> key{row.record->pid, row.record->pidStart};
    if (m_ends.count(key))
        return;
    const int port = row.port;
    const auto ended = [this, port] {
        m_dirtyPorts.insert(port);
        if (!m_soon->isActive())
            m_soon->start();
    };
    // The descriptor passes to the EndWatch made below, whose destructor closes it.
    const int fd = processes::openEndWatch(key.first);
    if (fd < 0) {
        ended(); // already
        return;
    }
    auto notifier = std::make_unique<EndWatch>(fd, this);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this, key, ended] {
        // Once ended, the pidfd stays readable: it is dropped at once.
        if (const auto end = m_ends.find(key); end != m_ends.end())
            end->second->setEnabled(false);
        ended();
    });
    // The pid may have gone to another process before the pidfd was taken; a pidfd of an
    // ended process is always readable, so it is not watched.
    if (!registry::isLive(*row.record)) {
        notifier->setEnabled(false);
        ended();
    }
    // Kept even when disabled, so that the next watch() does not open another pidfd for the same
    // process while its row still says it runs.
    m_ends.emplace(key, std::move(notifier));
}

void ServersModel::logChanged(const QString& path) {
    // Only the path is kept: a log written a hundred times before the timer ends is in the set
    // once and read once.
    m_dirtyLogs.insert(path);
    if (!m_logTimer->isActive())
        m_logTimer->start();
}

void ServersModel::readDirtyLogs() {
    const QSet<QString> dirty = std::exchange(m_dirtyLogs, {});
    for (int i = 0; i < m_rows.size(); ++i) {
        ServerRow& row = m_rows[i];
        if (!row.record || !dirty.contains(row.record->logFile))
            continue;
        // Watched again first, so that what comes after the read is told.
        rewatchLog(*m_watcher, row.record->logFile);
        row.lastLine = lastLogLine(row.record->logFile);
        // The server's own logs are not watched; their sizes are brought up to date along with the
        // console output.
        row.logFiles = serverLogFiles(row.folder, row.facts.logKinds);
        emit dataChanged(index(i, LastLine), index(i, LastLine));
        emit dataChanged(index(i, Logs), index(i, Logs));
    }
}

int ServersModel::find(const QString& folder, int port) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).folder == folder && m_rows.at(i).port == port)
            return i;
    return -1;
}

// Views ask with a valid parent for the rows below a cell; a flat table must answer 0.
int ServersModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ServersModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant ServersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ServerRow& row = m_rows.at(index.row());
    if (index.column() == AtLogin) {
        if (role == Qt::CheckStateRole)
            return row.atLogin ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ToolTipRole && row.unit)
            return userservice::unitName(*row.unit);
        return {};
    }
    // A cell with nothing more to tell goes on to the switch, so its tooltip holds the whole of a
    // text the grid cuts short.
    if (role == Qt::ToolTipRole) {
        if (index.column() == Logs)
            return logList(row.logFiles, QStringLiteral("\n"));
        if (index.column() == Name && !row.facts.problem.isEmpty())
            return row.facts.problem;
        if (index.column() == State && row.record && row.active())
            return tr("Process %1").arg(row.record->pid);
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Name:
        return row.facts.hostName;
    case Folder:
        return row.folder;
    case Port:
        return row.port;
    case GameType:
        return row.facts.gameType;
    case Version:
        return row.facts.serverVersion;
    case State:
        // The time is taken at each call, so a text that depends on it is as fresh as the last
        // repaint.
        return row.stateText(QDateTime::currentDateTime());
    case LastLine:
        return row.lastLine;
    case Logs:
        return logList(row.logFiles, QStringLiteral(", "));
    default:
        return {};
    }
}

QVariant ServersModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Name:
        return tr("Name");
    case Folder:
        return tr("Folder");
    case Port:
        return tr("Port");
    case GameType:
        return tr("Game type");
    case Version:
        return tr("Version");
    case State:
        return tr("State");
    case LastLine:
        return tr("Last output");
    case AtLogin:
        return tr("Start at login");
    case Logs:
        return tr("Server logs");
    default:
        return {};
    }
}

Qt::ItemFlags ServersModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == AtLogin)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool ServersModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != AtLogin || role != Qt::CheckStateRole)
        return false;
    const bool enable = value.toInt() == Qt::Checked;
    const ServerRow& row = m_rows.at(index.row());
    if (enable == row.atLogin)
        return false;
    // m_rows is left as it is, so the tick shows the old state until a listing brings the new one.
    // The slot in the servers window lists again at once and replaces the rows: row must not be
    // used after this.
    emit loginTickRequested(row.folder, enable);
    return true;
}

#pragma once

#include "server/serverlist.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>

#include <map>
#include <memory>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

// The rows of the servers window, kept up to date without reading the disk in a loop: the
// registry and its port folders are watched (inotify), each running server's end is seen
// through a pidfd, and a console log that changed is marked and read at most once a second.
class ServersModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // What changes comes first; what a folder's files say after it.
    enum Column { Name, Folder, Port, State, LastLine, AtLogin, GameType, Version, Logs, Columns };

    explicit ServersModel(QObject* parent = nullptr);
    ~ServersModel() override;

    // The scheduler's starts, for "scheduled at".
    void setQueued(const QList<atqueue::QueuedStart>& queued);
    // Lists the rows again now.
    void refresh();
    // Lists them again soon: many changes at once make one listing.
    void refreshSoon();

    const QList<ServerRow>& rows() const { return m_rows; }
    const ServerRow& row(int index) const { return m_rows.at(index); }
    // The row of `folder` and `port`, -1 when there is none.
    int find(const QString& folder, int port) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The login tick asks; the answer comes with the next listing.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  signals:
    void loginTickRequested(const QString& folder, bool enable);
    // A listing was made (after a change or refresh()).
    void listed();

  private:
    void update();
    void updatePorts();
    void directoryChanged(const QString& path);
    void watch();
    void watchEnd(const ServerRow& row);
    void readDirtyLogs();
    void logChanged(const QString& path);

    ServerList m_list;
    QList<ServerRow> m_rows;
    QList<atqueue::QueuedStart> m_queued;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_soon = nullptr;
    QTimer* m_logTimer = nullptr;
    QSet<QString> m_dirtyLogs;
    // What changed since the last listing: a record's folder, or more.
    QSet<int> m_dirtyPorts;
    bool m_listingDue = false;
    // A pidfd per running server, by its pid and start time.
    std::map<std::pair<qint64, quint64>, std::unique_ptr<QSocketNotifier>> m_ends;
};

#pragma once

#include "platform/atqueue.h"
#include "server/folderfacts.h"
#include "server/serverregistry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace userservice {
class UnitIndex;
}

// One row of the servers window: a recorded server, or a saved folder that has no record.
struct ServerRow {
    QString folder;
    int port = 0;
    FolderFacts facts;
    std::optional<ServerRecord> record;
    ServerState state = ServerState::Stopped;
    std::optional<QDateTime> scheduledAt; // the next queued start, when not running
    QString lastLine;                     // the last meaningful line of its console log
    std::optional<QString> unit;          // the NAME of its start-at-login unit
    bool atLogin = false;                 // that unit is enabled
    QList<ServerLogFile> logFiles;
    bool folderGone = false; // the folder no longer exists: the row can be forgotten

    // Running, or about to start again under its supervisor.
    bool active() const {
        return state == ServerState::Running || state == ServerState::Restarting;
    }
    // "running since 14:02", "stopped", "failed to start: REASON", "restarting 2 of 3",
    // "scheduled at 23:45", each followed by " (the folder no longer exists)" when it is so
    QString stateText(const QDateTime& now) const;

  private:
    QString plainStateText(const QDateTime& now) const;
};

// The last meaningful line (not blank, not a note of Tervane's "-- ...") in the last
// `most` bytes of `logFile`; empty when it has none or cannot be read.
QString lastLogLine(const QString& logFile, qint64 most = 4096);

// The rows of the servers window: every record of the registry, then every saved folder
// without one, each with what its folder's files say. Folder facts and the units are kept
// between listings and read again only when their files change.
class ServerList {
    Q_DECLARE_TR_FUNCTIONS(ServerList)

  public:
    ServerList();
    ~ServerList();

    // Reads the registry, the saved folders, the units and the last lines of the console
    // logs; `queued` are the scheduler's starts.
    QList<ServerRow> list(const QList<atqueue::QueuedStart>& queued);
    // The row of the record of `port` as it is now, to bring one row up to date; nothing when
    // the port has no record.
    std::optional<ServerRow> recordRow(int port, const QList<atqueue::QueuedStart>& queued);
    // The folder's facts, from the cache.
    const FolderFacts& facts(const QString& folder) { return m_facts.facts(folder); }

  private:
    const userservice::UnitIndex& units();
    // Fills in what the row's folder, the units and the queue say.
    void complete(ServerRow& row, const QList<atqueue::QueuedStart>& queued);

    FolderFactsCache m_facts;
    std::unique_ptr<userservice::UnitIndex> m_units;
    std::pair<QDateTime, QDateTime> m_unitStamp; // the unit folder's and its wants folder's
};

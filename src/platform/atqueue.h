#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// Tervane's starts in the scheduler's queue. Each job Tervane queues begins with a comment
// line naming the folder and the port, which tells its jobs from the user's others.
namespace atqueue {

struct QueuedStart {
    QString number; // the scheduler's job number
    QDateTime when;
    QString folder;
    int port = 0;
    bool running = false; // its time came: the scheduler runs it now, it is queued no more

    bool operator==(const QueuedStart&) const = default;
};

// The comment line, line break included. The folder is percent-encoded, so no name can
// end the comment and run as a command.
QString markerLine(const QString& folder, int port);
// The folder and port of the first marker line in a job's script; `number` and `when` stay
// empty. Nothing for a job Tervane did not queue.
std::optional<QueuedStart> readMarker(const QString& script);

// The jobs that the queue lister reports, one per line: "12<TAB>Wed Dec 16 23:45:00 2026 a
// user", the queue "=" for a job that runs now. Lines that do not read so are left out.
QList<QueuedStart> parseQueue(const QString& listing);

// "job 12, Wed 16 Dec 23:45, port 10666 in /srv/zd"
QString describe(const QueuedStart& start, const QLocale& locale);

// The starts queued for `folder` and `port`.
QList<QueuedStart> sameServer(const QList<QueuedStart>& starts, const QString& folder, int port);

} // namespace atqueue

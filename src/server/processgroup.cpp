#include "server/processgroup.h"

#include "platform/processstat.h"

#include <QDir>

QStringList processGroupMembers(qint64 group) {
    QStringList members;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        if (!number)
            continue;
        const std::optional<ProcessStat> stat = processStat(id);
        if (stat && stat->state != 'Z' && stat->group == group)
            members.append(QStringLiteral("%1 (%2)").arg(pid, stat->name));
    }
    return members;
}

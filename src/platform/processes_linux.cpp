/*
 * Reaches processes by number through kill(), /proc, pidfds and waitpid(), keeping no state
 * between calls. The status reapChild() returns is what exitOf() takes apart.
 */
#include "platform/processes.h"

#include "platform/processstat.h"

#include <QDir>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace processes {

bool signalGroup(qint64 group, int signal) {
    // kill() takes a group as a negative number: group 4321 is sent as -4321.
    return group > 1 && ::kill(-static_cast<pid_t>(group), signal) == 0;
}

QStringList groupMembers(qint64 group) {
    QStringList members;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        if (!number)
            continue;
        // A process may end after the listing was taken; it then yields nothing and is left out.
        const std::optional<ProcessStat> stat = processStat(id);
        if (stat && stat->state != 'Z' && stat->group == group)
            members.append(QStringLiteral("%1 (%2)").arg(pid, stat->name));
    }
    return members;
}

int openEndWatch(qint64 pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
}

void closeDescriptor(int fd) {
    if (fd >= 0)
        ::close(fd);
}

Exit exitOf(int waitStatus) {
    if (WIFSIGNALED(waitStatus))
        return {true, WTERMSIG(waitStatus)};
    return {false, WEXITSTATUS(waitStatus)};
}

std::optional<int> reapChild(qint64 pid, bool block) {
    int status = 0;
    for (;;) {
        const pid_t reaped = ::waitpid(static_cast<pid_t>(pid), &status, block ? 0 : WNOHANG);
        // Zero comes only with WNOHANG: the child is there but has not ended.
        if (reaped == 0)
            return std::nullopt;
        if (reaped < 0 && errno == EINTR)
            continue;
        // A failed wait gives 0, which exitOf() reads as exit code 0, just like a normal end.
        return reaped < 0 ? 0 : status;
    }
}

} // namespace processes

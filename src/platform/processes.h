#pragma once

#include <QStringList>

#include <optional>

// What the system does with processes, for those who run servers.
namespace processes {

// Sends `signal` to every process of group `group`; false when none took it. No group below 2
// is ever signalled: -1 would be every process, 0 this program's own group.
bool signalGroup(qint64 group, int signal);
// The live processes of group `group` (zombies left out), as "PID (name)".
QStringList groupMembers(qint64 group);

// A descriptor that turns readable once process `pid` has ended (a pidfd); -1 when it cannot
// be had, errno telling why. closeDescriptor() closes it.
int openEndWatch(qint64 pid);
void closeDescriptor(int fd);

// How a child ended, from its wait status.
struct Exit {
    bool signalled = false;
    int code = 0; // the exit code, or the signal's number when signalled
    // As a shell gives it: the exit code, or 128 + the signal.
    int shellStatus() const { return signalled ? 128 + code : code; }
};
Exit exitOf(int waitStatus);

// Reaps child `pid` and returns its wait status, 0 when there is no such child to reap; none
// while it still runs and `block` is false. Interrupted waits are resumed.
std::optional<int> reapChild(qint64 pid, bool block);

} // namespace processes

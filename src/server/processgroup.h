#pragma once

#include "common/stoplimits.h"
#include "platform/processes.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>

// How a stop treats a server's process group, in the window and in the commands alike:
// SIGTERM to the group, SIGKILL to it after `grace`, and `settle` for the killed to go.
// `members` reads what is in a group; a test stands in a process that SIGKILL cannot end.
struct GroupStop {
    std::chrono::milliseconds grace = kStopGrace;
    std::chrono::milliseconds settle{2000};
    std::function<QStringList(qint64 group)> members = processes::groupMembers;
};

// SIGKILL to what is left of `group` once its leader ended: what is still there after
// `how.settle` (nothing, unless a process cannot be killed).
QStringList killProcessGroup(qint64 group, const GroupStop& how);

// What a stop says of the group, in the console and on the command line.
QString killedAfterGraceText(std::chrono::milliseconds grace);
QString leftoversText(const QStringList& members, bool killed);
QString survivorsText(const QStringList& members);

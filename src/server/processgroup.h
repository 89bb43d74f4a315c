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

// What is left of a server's group once its leader ended, for the window and --run alike: a
// server started by a script, or one that forks, may leave processes behind. They are named
// through `say`; after a stop they are killed, and what outlives SIGKILL is named too and
// returned.
QStringList endProcessGroup(qint64 group, bool stopped, const GroupStop& how,
                            const std::function<void(const QString&)>& say);

// What a stop says of the group, in the console and on the command line.
QString killedAfterGraceText(std::chrono::milliseconds grace);
QString leftoversText(const QStringList& members, bool killed);
QString survivorsText(const QStringList& members);

#pragma once

#include "common/stoplimits.h"
#include "platform/processes.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// How a stop treats a server's process group, in the window and in the commands alike:
// SIGTERM to the group, SIGKILL to it after `grace`, and `settle` for the killed to go.
// `members` reads what is in a group; a test stands in a process that SIGKILL cannot end.
struct GroupStop {
    std::chrono::milliseconds grace = kStopGrace;
    std::chrono::milliseconds settle{2000};
    std::function<QStringList(qint64 group)> members = processes::groupMembers;
};

// One stop of a server's process group, the same for the window, --stop and --run: a signal
// (SIGTERM, or the SIGINT passed on) to the group, then SIGKILL once `grace` has passed since
// the first without its end. The caller waits in its own way for killAt().
class GroupStopper {
    Q_DECLARE_TR_FUNCTIONS(GroupStopper)

  public:
    // Sends a signal to the server's process group.
    using Send = std::function<void(int signal)>;
    explicit GroupStopper(Send send, std::chrono::milliseconds grace = kStopGrace);

    // `signal` to the group, unless it reached the group already (a terminal's Ctrl+C); the
    // grace time runs from the first.
    void stop(int signal, bool delivered = false);
    bool stopping() const { return m_stopping; }
    // When SIGKILL is due; none before a stop or once it was sent.
    std::optional<std::chrono::steady_clock::time_point> killAt() const;
    // SIGKILL to the group; returns what a stop says of it.
    QString kill();

  private:
    Send m_send;
    std::chrono::milliseconds m_grace;
    bool m_stopping = false;
    bool m_killed = false;
    std::chrono::steady_clock::time_point m_first;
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

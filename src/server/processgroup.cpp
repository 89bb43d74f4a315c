/*
 * Ends a server's process group in two stages. GroupStopper records when the first stop came and
 * passes signals to a callback; it has no timer, so its owner polls killAt() and calls kill() when
 * that time comes. Once the leader has ended, endProcessGroup lists what remains, reports it and,
 * after a stop, has killProcessGroup clear it. The text functions at the end word these reports.
 */
#include "server/processgroup.h"

#include "platform/processes.h"

#include <csignal>
#include <thread>
#include <utility>

namespace {

QString joined(const QStringList& members) {
    return members.join(QStringLiteral(", "));
}

} // namespace

GroupStopper::GroupStopper(Send send, std::chrono::milliseconds grace)
    : m_send(std::move(send)), m_grace(grace) {}

void GroupStopper::stop(int signal, bool delivered) {
    // Only the first stop sets the time: with a grace of 10 s, a second stop 4 s later sends its
    // signal again but leaves SIGKILL due at 10 s.
    if (!m_stopping)
        m_first = std::chrono::steady_clock::now();
    m_stopping = true;
    if (!delivered)
        m_send(signal);
}

std::optional<std::chrono::steady_clock::time_point> GroupStopper::killAt() const {
    if (!m_stopping || m_killed)
        return std::nullopt;
    return m_first + m_grace;
}

QString GroupStopper::kill() {
    m_killed = true;
    m_send(SIGKILL);
    return killedAfterGraceText(m_grace);
}

QStringList killProcessGroup(qint64 group, const GroupStop& how) {
    QStringList left = how.members(group);
    if (left.isEmpty())
        return left;
    processes::signalGroup(group, SIGKILL);
    // A killed process leaves the group only once the kernel has torn it down.
    const auto end = std::chrono::steady_clock::now() + how.settle;
    // The group is read before the clock, so even a settle time of zero gets one look after
    // SIGKILL, and the list returned is from the last read.
    while (!(left = how.members(group)).isEmpty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return left;
}

QStringList endProcessGroup(qint64 group, bool stopped, const GroupStop& how,
                            const std::function<void(const QString&)>& say) {
    const QStringList left = how.members(group);
    if (left.isEmpty())
        return {};
    say(leftoversText(left, stopped));
    // Without a stop the leftovers are only named, so an empty result here does not mean an empty
    // group.
    if (!stopped)
        return {};
    const QStringList survivors = killProcessGroup(group, how);
    if (!survivors.isEmpty())
        say(survivorsText(survivors));
    return survivors;
}

QString killedAfterGraceText(std::chrono::milliseconds grace) {
    // Four significant digits without trailing zeros: 2500 ms reads "2.5", 10000 ms reads "10".
    return GroupStopper::tr("The server did not end within %1 s: SIGKILL sent.")
        .arg(QString::number(grace.count() / 1000.0, 'g', 4));
}

QString leftoversText(const QStringList& members, bool killed) {
    return killed
               ? GroupStopper::tr(
                     "Still alive in the server's process group after it ended, now killed: %1.")
                     .arg(joined(members))
               : GroupStopper::tr("Still running in the server's process group after it ended: %1.")
                     .arg(joined(members));
}

QString survivorsText(const QStringList& members) {
    return GroupStopper::tr("Still in the server's process group after SIGKILL: %1.")
        .arg(joined(members));
}

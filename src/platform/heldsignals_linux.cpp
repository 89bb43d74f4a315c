/*
 * Blocks three signals so that they stay pending until wait() collects them one at a time. The
 * constructor saves the mask, and the destructor empties the queue before it restores it.
 */
#include "platform/heldsignals.h"

#include <algorithm>
#include <cerrno>

HeldSignals::HeldSignals() {
    sigemptyset(&m_set);
    for (const int signal : {SIGINT, SIGTERM, SIGCHLD})
        sigaddset(&m_set, signal);
    sigprocmask(SIG_BLOCK, &m_set, &m_original);
}

HeldSignals::~HeldSignals() {
    // What came after the last wait was answered already; it must not strike now.
    siginfo_t info;
    const timespec now{0, 0};
    // A zero timeout polls: the loop ends once nothing is pending. Unblocking first would deliver
    // the leftovers.
    while (sigtimedwait(&m_set, &info, &now) > 0) {
    }
    sigprocmask(SIG_SETMASK, &m_original, nullptr);
}

HeldSignals::Arrival
HeldSignals::wait(std::optional<std::chrono::steady_clock::time_point> deadline) {
    siginfo_t info;
    int signal = 0;
    if (deadline) {
        // A deadline already past becomes zero, since a negative timeout is invalid; 1.5 s left
        // gives {1, 500000000}.
        const auto left = std::max(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       *deadline - std::chrono::steady_clock::now()),
                                   std::chrono::nanoseconds(0));
        const timespec timeout{static_cast<time_t>(left.count() / 1000000000),
                               static_cast<long>(left.count() % 1000000000)};
        signal = sigtimedwait(&m_set, &info, &timeout);
    } else {
        signal = sigwaitinfo(&m_set, &info);
    }
    // Another failure, such as EINTR, gives signal 0 with timedOut false.
    if (signal < 0)
        return {0, errno == EAGAIN, false};
    return {signal, false, info.si_code > 0};
}

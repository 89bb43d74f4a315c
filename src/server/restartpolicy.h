#pragma once

#include "server/restartdelay.h"

#include <chrono>
#include <optional>

// What follows the end of one run of a server, for the window's supervisor and for --run
// alike. A run that failed within RestartTiming::refusedWithin of its start, by itself, is
// the server failing to start. With restarts on, a run that failed by itself starts again
// after restartDelay, until it failed to start refusalsBeforeGivingUp times in a row.
// Pure: the caller waits, starts and reports.
class RestartPolicy {
  public:
    enum class Next {
        Restart, // start again after `delay`
        GiveUp,  // it failed to start too often in a row: no more restarts
        Refused, // it failed to start, and restarts are off
        Stopped, // stopped on purpose
        Ended,   // ended by itself, not to be started again
    };
    struct RunEnd {
        bool stopped = false; // a stop was asked for while it ran
        bool failed = false;  // a status other than 0, or a signal
        std::chrono::milliseconds ranFor{0};
    };
    struct Decision {
        Next next = Next::Ended;
        bool refused = false; // this run failed to start
        std::chrono::milliseconds delay{0};

        bool operator==(const Decision&) const = default;
    };

    explicit RestartPolicy(bool restartIfCrashed = false, const RestartTiming& timing = {});

    Decision afterRun(const RunEnd& run);

    // Restarts decided since the user's start.
    int restarts() const { return m_restarts; }
    // Failed starts in a row, the last run's included.
    int refusals() const { return m_refusals; }
    bool gaveUp() const { return m_gaveUp; }
    // The wait before the restart decided last.
    std::chrono::milliseconds delay() const { return m_delay.value_or(m_timing.first); }
    const RestartTiming& timing() const { return m_timing; }

  private:
    bool m_restartIfCrashed;
    RestartTiming m_timing;
    std::optional<std::chrono::milliseconds> m_delay;
    int m_restarts = 0;
    int m_refusals = 0;
    bool m_gaveUp = false;
};

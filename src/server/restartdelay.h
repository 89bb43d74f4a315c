#pragma once

#include <chrono>
#include <optional>

// How long a crashed server waits before it starts again.
struct RestartTiming {
    std::chrono::milliseconds first{2000};
    std::chrono::milliseconds longest{60000};
    // A run shorter than this counts as failing at start, and the wait grows.
    std::chrono::milliseconds quickRun{60000};
    // A failure this soon after the start is the server failing to start (a wrong
    // configuration or a missing file: zserv checks them at once), not a crash.
    std::chrono::milliseconds refusedWithin{5000};
    // After this many failed starts in a row, no more restarts.
    int refusalsBeforeGivingUp = 3;

    bool operator==(const RestartTiming&) const = default;
};

// The wait before the next start of a server that failed after running `ranFor`.
// `previous` is the wait before the start that failed, none when the user started it.
std::chrono::milliseconds restartDelay(std::optional<std::chrono::milliseconds> previous,
                                       std::chrono::milliseconds ranFor,
                                       const RestartTiming& timing = {});

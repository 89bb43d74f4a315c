/*
 * Doubles the wait after each quick failure; by default 2, 4, 8, 16, 32, then 60 s instead of 64.
 */
#include "server/restartdelay.h"

#include <algorithm>

std::chrono::milliseconds restartDelay(std::optional<std::chrono::milliseconds> previous,
                                       std::chrono::milliseconds ranFor,
                                       const RestartTiming& timing) {
    if (!previous || ranFor >= timing.quickRun)
        return timing.first;
    return std::min(*previous * 2, timing.longest);
}

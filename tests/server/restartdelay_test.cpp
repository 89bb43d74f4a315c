/*
 * Checks the wait before a restart, worked out from the previous wait and the length of the run
 * that just ended: short runs double it up to a cap, a long run brings back the first wait. The
 * table runs on the default timing, the last test on a shortened one.
 */
#include "server/restartdelay.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

struct DelayCase {
    const char* name;
    // Empty when no restart came before.
    std::optional<ms> previous;
    ms ranFor;
    ms expected;
};

void PrintTo(const DelayCase& c, std::ostream* out) {
    *out << c.name;
}

class RestartDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(RestartDelay, GrowsWhileRunsFailQuickly) {
    const DelayCase& c = GetParam();
    EXPECT_EQ(restartDelay(c.previous, c.ranFor), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartDelay,
    ::testing::Values(DelayCase{"FirstCrashWaitsTwoSeconds", std::nullopt, 1s, 2s},
                      DelayCase{"FirstCrashAfterLongRun", std::nullopt, 3600s, 2s},
                      DelayCase{"QuickFailureDoubles", 2s, 5s, 4s},
                      DelayCase{"JustUnderAMinuteStillDoubles", 16s, 59999ms, 32s},
                      DelayCase{"DoublingStopsAtSixty", 32s, 1s, 60s},
                      DelayCase{"StaysAtSixty", 60s, 1s, 60s},
                      DelayCase{"AMinuteOfRunStartsOver", 60s, 60s, 2s},
                      DelayCase{"LongRunStartsOver", 8s, 600s, 2s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RestartDelayTiming, ShortenedTimingKeepsTheRule) {
    // First wait, longest wait, and the run length that starts the sequence over.
    const RestartTiming timing{100ms, 300ms, 1000ms};
    std::optional<ms> delay;
    std::vector<ms> delays;
    for (int i = 0; i < 4; ++i) {
        delay = restartDelay(delay, 10ms, timing);
        delays.push_back(*delay);
    }
    // 100 doubles to 200; the next doubling, 400, is cut to 300 and stays there.
    EXPECT_EQ(delays, (std::vector<ms>{100ms, 200ms, 300ms, 300ms}));
    EXPECT_EQ(restartDelay(delay, 1000ms, timing), 100ms);
}

} // namespace

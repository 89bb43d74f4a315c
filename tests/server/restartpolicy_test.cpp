/*
 * Plays tables of run endings through a RestartPolicy and checks what it decides after each one. A
 * PolicyCase builds one policy, whose state carries from step to step, so the order of the steps
 * matters: the same ending can get a longer wait or another decision later on. After the last step
 * the totals are compared too. No server is started and no time passes, since a run's length is
 * just a value in its RunEnd.
 */
#include "server/restartpolicy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using Next = RestartPolicy::Next;
using RunEnd = RestartPolicy::RunEnd;

// One run's end and what the policy must decide of it.
struct PolicyStep {
    RunEnd run;
    Next next;
    // Set apart from next: a refusal that is restarted still reports true.
    bool refused;
    // 0ms wherever next is not Restart.
    std::chrono::milliseconds delay;
};

struct PolicyCase {
    const char* name;
    bool restartIfCrashed;
    std::vector<PolicyStep> steps;
    // Equals the steps that expect Next::Restart; the one that gives up is not counted.
    int restarts; // after the last step
    bool gaveUp;
};

// gtest finds this by argument-dependent lookup, so it must stay in PolicyCase's namespace.
void PrintTo(const PolicyCase& c, std::ostream* out) {
    *out << c.name;
}

const RunEnd kRefusal{false, true, 1s};
// Long enough to start the waits over: after 2s, 4s and 8s the next is 2s again.
const RunEnd kCrash{false, true, 10min};
// Too long for a refusal, too short to reset the wait. Between refusals it restarts their count
// while the wait still doubles, 4s to 8s to 16s.
const RunEnd kQuickCrash{false, true, 30s};
const RunEnd kCleanExit{false, false, 1s};
// Differs from kRefusal in the first flag alone, which must outweigh the other two values.
const RunEnd kStopped{true, true, 1s};

class RestartPolicyTest : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(RestartPolicyTest, DecidesEachRunsSequel) {
    const PolicyCase& c = GetParam();
    RestartPolicy policy(c.restartIfCrashed, RestartTiming{2s, 60s, 60s, 5s, 3});
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const PolicyStep& step = c.steps[i];
        // Called once per step, as each call advances the policy.
        EXPECT_EQ(policy.afterRun(step.run),
                  (RestartPolicy::Decision{step.next, step.refused, step.delay}))
            << "step " << i;
    }
    EXPECT_EQ(policy.restarts(), c.restarts);
    EXPECT_EQ(policy.gaveUp(), c.gaveUp);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartPolicyTest,
    ::testing::Values(
        PolicyCase{"CleanExitEnds", true, {{kCleanExit, Next::Ended, false, 0ms}}, 0, false},
        PolicyCase{"StopIsNoFailure", true, {{kStopped, Next::Stopped, false, 0ms}}, 0, false},
        PolicyCase{
            "CrashWithoutRestartsEnds", false, {{kCrash, Next::Ended, false, 0ms}}, 0, false},
        PolicyCase{"RefusalWithoutRestartsIsNamed",
                   false,
                   {{kRefusal, Next::Refused, true, 0ms}},
                   0,
                   false},
        PolicyCase{"CrashesRestartWithGrowingWaits",
                   true,
                   {{kQuickCrash, Next::Restart, false, 2s},
                    {kQuickCrash, Next::Restart, false, 4s},
                    {kQuickCrash, Next::Restart, false, 8s},
                    {kCrash, Next::Restart, false, 2s}},
                   4,
                   false},
        PolicyCase{"ThirdRefusalInARowGivesUp",
                   true,
                   {{kRefusal, Next::Restart, true, 2s},
                    {kRefusal, Next::Restart, true, 4s},
                    {kRefusal, Next::GiveUp, true, 0ms}},
                   2,
                   true},
        PolicyCase{"ARunBetweenRefusalsStartsTheCountOver",
                   true,
                   {{kRefusal, Next::Restart, true, 2s},
                    {kRefusal, Next::Restart, true, 4s},
                    {kQuickCrash, Next::Restart, false, 8s},
                    {kRefusal, Next::Restart, true, 16s},
                    {kRefusal, Next::Restart, true, 32s}},
                   5,
                   false},
        PolicyCase{"AStopDuringRestartsEndsThem",
                   true,
                   {{kRefusal, Next::Restart, true, 2s}, {kStopped, Next::Stopped, false, 0ms}},
                   1,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

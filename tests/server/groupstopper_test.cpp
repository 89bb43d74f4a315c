/*
 * Follows a GroupStopper from the first stop to SIGKILL. The signals go into a vector instead of
 * to processes, and the tests call kill() themselves, so nothing waits for the grace time to pass.
 */
#include "server/processgroup.h"

#include <csignal>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(GroupStopper, TheGraceRunsFromTheFirstStopAndEndsWithSigkill) {
    std::vector<int> sent;
    GroupStopper stopper([&sent](int signal) { sent.push_back(signal); }, 300ms);
    EXPECT_FALSE(stopper.killAt());
    EXPECT_FALSE(stopper.stopping());

    const auto before = std::chrono::steady_clock::now();
    stopper.stop(SIGINT);
    const auto after = std::chrono::steady_clock::now();
    ASSERT_TRUE(stopper.killAt());
    // The stopper reads the clock somewhere between before and after, so the due time is checked
    // against both ends.
    const auto due = *stopper.killAt();
    EXPECT_GE(due, before + 300ms);
    EXPECT_LE(due, after + 300ms);

    // A second signal goes on to the group, but the grace does not start again.
    stopper.stop(SIGTERM);
    EXPECT_EQ(stopper.killAt(), due);
    // One the terminal gave the group itself is not sent twice.
    stopper.stop(SIGINT, true);
    EXPECT_EQ(sent, (std::vector<int>{SIGINT, SIGTERM}));

    EXPECT_EQ(stopper.kill(), QStringLiteral("The server did not end within 0.3 s: SIGKILL sent."));
    EXPECT_EQ(sent, (std::vector<int>{SIGINT, SIGTERM, SIGKILL}));
    // After the kill nothing is due any more, yet the group still counts as stopping.
    EXPECT_FALSE(stopper.killAt());
    EXPECT_TRUE(stopper.stopping());
}

// Without a second argument the grace is kStopGrace, worded as 10 s.
TEST(GroupStopper, TheWindowsGraceIsTheOneConstant) {
    std::vector<int> sent;
    GroupStopper stopper([&sent](int signal) { sent.push_back(signal); });
    const auto before = std::chrono::steady_clock::now();
    stopper.stop(SIGTERM);
    EXPECT_GE(*stopper.killAt(), before + kStopGrace);
    EXPECT_EQ(stopper.kill(), QStringLiteral("The server did not end within 10 s: SIGKILL sent."));
}

} // namespace

/*
 * Exercises udpPortProblem with a port that HeldUdpPort occupies and with a free one: a clash
 * comes back as text naming the port, and nullopt means that there is nothing to report.
 */
#include "server/portcheck.h"
#include "serverfixture.h"

#include <gtest/gtest.h>

namespace {

TEST(PortCheck, APortTakenOnTheAddressIsReportedWithItsNumber) {
    HeldUdpPort held;
    ASSERT_NE(held.port(), 0);
    const auto problem = udpPortProblem(QStringLiteral("127.0.0.1"), held.port());
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->contains(QString::number(held.port()))) << problem->toStdString();
    EXPECT_TRUE(problem->contains(QStringLiteral("127.0.0.1"))) << problem->toStdString();
}

TEST(PortCheck, EveryAddressClashesWithOneTakenOnLoopback) {
    HeldUdpPort held;
    // An empty address means all of them, so a holder on loopback alone is enough to clash.
    const auto problem = udpPortProblem(QString(), held.port());
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->contains(QString::number(held.port())));
}

TEST(PortCheck, AFreePortPasses) {
    const int port = freeUdpPort();
    EXPECT_EQ(udpPortProblem(QStringLiteral("127.0.0.1"), port), std::nullopt);
    EXPECT_EQ(udpPortProblem(QString(), port), std::nullopt);
}

TEST(PortCheck, AnAddressThatIsNoNumericIpIsLeftToTheServer) {
    HeldUdpPort held;
    // The port is held, so only the unresolved name can explain the nullopt.
    EXPECT_EQ(udpPortProblem(QStringLiteral("game.example"), held.port()), std::nullopt);
}

} // namespace

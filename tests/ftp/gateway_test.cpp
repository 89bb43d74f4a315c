/*
 * Checks how FtpClient reaches a server through the different kinds of FTP proxy. The first half
 * runs a scripted gateway on this machine, connects and downloads through it, and compares the
 * log-in commands in its log with those expected for each proxy type. The second half calls
 * FtpClient::route() directly, which turns settings into a host, port, log-in and extra commands,
 * or throws FtpError for settings it cannot use.
 */
#include "ftp/ftpclient.h"
#include "ftp/ftperror.h"
#include "qtprint.h"
#include "testservers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Type = FtpClient::ProxyType;

// One proxy type with its expected conversation. The name becomes part of the test's name, and
// remotePort decides whether the gateway is told a port: 21 is left out, 2100 is added as ":2100".
struct GatewayCase {
    const char* name;
    Type type;
    QString proxyUser;
    int remotePort;
    QStringList logins;      // USER, PASS, SITE and OPEN lines the gateway must receive
    int loginsAfterDownload; // 1 when the download goes on in the same session
};

class GatewayTest : public ::testing::TestWithParam<GatewayCase> {};

// Keeps the log-in commands in the order they arrived and drops the rest of the log. A log that
// cannot be opened gives an empty list, which then fails the comparison with the expected
// commands.
QStringList loginLines(const QString& logFile) {
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line);
        for (const char* verb : {"USER ", "PASS ", "SITE ", "OPEN "}) {
            if (text.startsWith(QLatin1String(verb)))
                lines << text;
        }
    }
    return lines;
}

TEST_P(GatewayTest, LogsInThroughTheGatewayAndFetchesTheFile) {
    const GatewayCase& c = GetParam();
    QTemporaryDir dir;
    const QString log = dir.filePath("commands.log");
    ServerProcess gateway;
    // An empty text means the gateway is running; otherwise it holds the reason, and the test is
    // skipped with it.
    const QString failure = testservers::startScripted(gateway, QStringLiteral("gateway"), log);
    if (!failure.isEmpty())
        GTEST_SKIP() << failure.toStdString();

    FtpClient client;
    FtpClient::Settings s;
    s.host = QStringLiteral("ftp.example.org");
    s.port = c.remotePort;
    s.username = QStringLiteral("ban");
    s.password = QStringLiteral("secret");
    s.passive = true;
    s.tls = FtpClient::Tls::Never; // the scripted gateway has no TLS
    s.proxy = {c.type, QStringLiteral("127.0.0.1"), gateway.port(), c.proxyUser,
               QStringLiteral("ppass")};
    client.setSettings(s);
    client.connect();
    EXPECT_EQ(loginLines(log), c.logins);

    client.download(QStringLiteral("bans.txt"), dir.filePath("copy.txt"));
    QFile copy(dir.filePath("copy.txt"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "hello");
    // A log-in that needs commands after it is made afresh for each transfer.
    QStringList expected;
    // The log goes on growing from connect() through the download, so 1 means the first session
    // was used again and 2 means the whole log-in appears twice.
    for (int i = 0; i < c.loginsAfterDownload; ++i)
        expected += c.logins;
    EXPECT_EQ(loginLines(log), expected);
}

INSTANTIATE_TEST_SUITE_P(
    ProxyTypes, GatewayTest,
    ::testing::Values(
        GatewayCase{"UserPass",
                    Type::UserPass,
                    "puser",
                    21,
                    {"USER ban@puser@ftp.example.org", "PASS secret@ppass"},
                    1},
        GatewayCase{"UserSiteWithProxyLogin",
                    Type::UserSite,
                    "puser",
                    21,
                    {"USER puser", "PASS ppass", "USER ban@ftp.example.org", "PASS secret"},
                    2},
        GatewayCase{"UserSite",
                    Type::UserSite,
                    "",
                    2100,
                    {"USER ban@ftp.example.org:2100", "PASS secret"},
                    1},
        GatewayCase{"Site",
                    Type::Site,
                    "puser",
                    21,
                    {"USER puser", "PASS ppass", "SITE ftp.example.org", "USER ban", "PASS secret"},
                    2},
        GatewayCase{
            "Open",
            Type::Open,
            "puser",
            2100,
            {"USER puser", "PASS ppass", "OPEN ftp.example.org:2100", "USER ban", "PASS secret"},
            2}),
    [](const auto& info) { return std::string(info.param.name); });

// Returns the message of the FtpError, or an empty text when the settings are accepted, so an
// unexpected success shows up as a mismatch.
QString routeFailure(Type type, const QString& proxyHost, const QString& proxyUser) {
    FtpClient::Settings s;
    s.host = QStringLiteral("ftp.example.org");
    s.proxy = {type, proxyHost, 2121, proxyUser, {}};
    try {
        FtpClient::route(s);
    } catch (const FtpError& e) {
        return e.message();
    }
    return {};
}

// Site and Open are given a server but no proxy user, the other two no server. Since HTTP proxy
// with FTP lacks a user as well, its row also shows that the missing server is what gets reported.
TEST(ProxyRouteTest, UnusableSettingsNameTheProxyType) {
    EXPECT_EQ(routeFailure(Type::Site, QStringLiteral("gw"), {}),
              QStringLiteral("The proxy type \"Site\" needs a proxy user name."));
    EXPECT_EQ(routeFailure(Type::Open, QStringLiteral("gw"), {}),
              QStringLiteral("The proxy type \"Open\" needs a proxy user name."));
    EXPECT_EQ(routeFailure(Type::UserPass, {}, QStringLiteral("p")),
              QStringLiteral("The proxy type \"UserPass\" needs a proxy server."));
    EXPECT_EQ(routeFailure(Type::HttpProxyWithFtp, {}, {}),
              QStringLiteral("The proxy type \"HTTP proxy with FTP\" needs a proxy server."));
}

// FTP commands end at a line break, so this password sent as it is would finish PASS after "pw"
// and start a DELE command. route() has to refuse it before anything is sent.
TEST(ProxyRouteTest, LineBreakInASettingCannotAddACommand) {
    FtpClient::Settings s;
    s.host = QStringLiteral("ftp.example.org");
    s.password = QStringLiteral("pw\r\nDELE bans.txt");
    s.proxy = {Type::Site, QStringLiteral("gw"), 2121, QStringLiteral("p"), {}};
    EXPECT_THROW(FtpClient::route(s), FtpError);
}

// All proxy fields are filled in on purpose: for these two types they must be ignored, leaving the
// server's own host and port, a plain user name without any "@" part, and no extra commands.
TEST(ProxyRouteTest, TransparentAndNoneGoStraightToTheServer) {
    for (const Type type : {Type::None, Type::Transparent}) {
        FtpClient::Settings s;
        s.host = QStringLiteral("ftp.example.org");
        s.port = 2100;
        s.username = QStringLiteral("ban");
        s.proxy = {type, QStringLiteral("gw"), 2121, QStringLiteral("p"), QStringLiteral("q")};
        const FtpClient::Route r = FtpClient::route(s);
        EXPECT_EQ(r.host, s.host);
        EXPECT_EQ(r.port, 2100);
        EXPECT_EQ(r.username, QStringLiteral("ban"));
        EXPECT_TRUE(r.quote.isEmpty());
        EXPECT_FALSE(r.httpTunnel);
    }
}

} // namespace

/*
 * Tests how the FTP client's TLS choices behave against a server that requires TLS and against one
 * that has none. Both fixtures start a server and then a relay in front of it, and point the
 * client at the relay's port. Each test sets the client up, lets it connect, and checks two
 * things: the outcome or error message the client gives, and the relay's log of what the client
 * really sent. The log is what shows whether the user name or the password left in clear. Tests
 * are skipped when a server or relay cannot be started.
 */
#include "ftp/ftpclient.h"
#include "ftp/ftperror.h"
#include "qtprint.h"
#include "support/tempdir.h"
#include "testservers.h"

#include <QFile>

namespace {

// These values are also searched for in the relay's log, so they should be texts that would not
// turn up there by chance.
const QString kUser = QStringLiteral("banadmin");
const QString kPassword = QStringLiteral("Pw-6f1c9d");
// The lines end in CRLF, and downloads are compared byte for byte, so a transfer that changed line
// ends would fail.
const QByteArray kBans = "1.2.3.4#spam\r\n5.6.7.*#x\r\n";

using Tls = FtpClient::Tls;

// Gives the message of the TervaneError the action throws, or an empty text when it throws
// nothing. A connection that wrongly succeeds therefore fails the callers' startsWith() checks.
// Other exceptions pass through.
QString failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TervaneError& e) {
        return e.message();
    }
    return {};
}

// A server that takes nothing in clear, with a certificate of its own made for the test,
// reached through a relay that writes down every byte the client sends.
class TlsServerTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        makeDir(QStringLiteral("server"));
        makeDir(QStringLiteral("certs"));
        // The server comes first because the relay needs its port. If it fails, the relay is not
        // tried and `failure` keeps the server's reason.
        QString failure = testservers::startFtpTls(m_server, path(QStringLiteral("server")), kUser,
                                                   kPassword, path(QStringLiteral("certs")));
        if (failure.isEmpty())
            failure = testservers::startRelay(m_relay, m_server.port(), wire());
        if (!failure.isEmpty())
            GTEST_SKIP() << failure.toStdString();
        // Written with the server already running; the file only has to be there when a test asks
        // for it.
        writeFile(QStringLiteral("server/bans.txt"), kBans);
    }

    QString wire() const { return path(QStringLiteral("wire.log")); }
    QString caFile() const { return path(QStringLiteral("certs/ca.pem")); }

    // Through the relay, trusting the test's certificate.
    FtpClient::Settings settings(Tls tls) const {
        // The port is the relay's, not the server's; a client sent straight to m_server would
        // leave nothing in the log.
        FtpClient::Settings s = testservers::localSettings(m_relay.port(), kUser, kPassword);
        s.tls = tls;
        s.caFile = caFile();
        s.passive = true;
        return s;
    }

    // A log that cannot be opened counts as nothing sent.
    QByteArray sent() const {
        QFile file(wire());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are destroyed in reverse order: the client first, then the relay, then the server
    // behind it.
    ServerProcess m_server;
    ServerProcess m_relay;
    FtpClient m_client;
};

// One way of connecting securely. `name` becomes the end of the test's name, where GoogleTest
// accepts only letters, digits and underscores, and it must be unique.
struct SecureCase {
    const char* name;
    Tls tls;
    bool passive;
};

// WithParamInterface adds the parameter to a fixture that already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class TlsTransferTest : public TlsServerTest, public ::testing::WithParamInterface<SecureCase> {};

// The server refuses USER and PASS in clear, so the log-in itself proves TLS; the relay
// shows what anyone on the network sees: the request for TLS, and nothing readable after.
TEST_P(TlsTransferTest, LogsInAndTransfersWithNothingReadableOnTheWire) {
    FtpClient::Settings s = settings(GetParam().tls);
    s.passive = GetParam().passive;
    m_client.setSettings(s);
    m_client.connect();
    m_client.download(QStringLiteral("bans.txt"), QStringLiteral("copy.txt"));
    EXPECT_EQ(readFile(QStringLiteral("copy.txt")), kBans);
    writeFile(QStringLiteral("up.txt"), "9.9.9.9#new\r\n");
    m_client.upload(QStringLiteral("up.txt"), QStringLiteral("bans.txt"));
    // Read straight from the server's folder, so the upload is proved without relying on the
    // client's own download.
    EXPECT_EQ(readFile(QStringLiteral("server/bans.txt")), "9.9.9.9#new\r\n");
    // The session is ended before the log is read, so that the log can cover it from the first
    // command to the last.
    m_client.disconnect();

    const QByteArray wire = sent();
    // AUTH TLS has to go in clear, as it is what asks for encryption. It takes 10 bytes with its
    // line end, so left(40) shows it and at most 30 bytes of what follows, which is not text.
    EXPECT_TRUE(wire.startsWith("AUTH TLS\r\n")) << wire.left(40).toStdString();
    // The command words are looked for as well as the secrets: RETR comes after the log-in, so
    // finding it would show that the client had gone back to clear text later in the session.
    for (const QByteArray& secret : {kPassword.toUtf8(), kUser.toUtf8(), QByteArray("PASS "),
                                     QByteArray("USER "), QByteArray("RETR ")})
        EXPECT_FALSE(wire.contains(secret)) << secret.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Choices, TlsTransferTest,
                         ::testing::Values(SecureCase{"Required", Tls::Required, true},
                                           SecureCase{"RequiredPassiveUnticked", Tls::Required,
                                                      false},
                                           SecureCase{"WhenOffered", Tls::WhenOffered, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A certificate the client has no reason to trust, or one made out to another name, ends
// the connection before the log-in, also where TLS is only taken when offered: a bad
// certificate is no reason to go on in clear. The message names the host and libcurl's reason.
TEST_F(TlsServerTest, UntrustedOrMisnamedCertificateFailsNamingTheHost) {
    // The first two rows leave out the test's own authority, so the chain cannot be verified. The
    // third trusts it but uses another name for the same machine, so only the name check can fail.
    const struct {
        const char* name;
        Tls tls;
        QString host;
        QString caFile;
        const char* reason;
    } cases[] = {
        {"system's authorities", Tls::Required, QStringLiteral("127.0.0.1"), QString(),
         "SSL certificate problem"},
        {"system's authorities, when offered", Tls::WhenOffered, QStringLiteral("127.0.0.1"),
         QString(), "SSL certificate problem"},
        {"made out to 127.0.0.1 only", Tls::Required, QStringLiteral("localhost"), caFile(),
         "no alternative certificate subject name matches target host name 'localhost'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FtpClient::Settings s = settings(c.tls);
        s.host = c.host;
        s.caFile = c.caFile;
        // The same client is used for each row, so a failed connection must leave it fit for new
        // settings and another attempt.
        m_client.setSettings(s);
        const QString failure = failureOf([this] { m_client.connect(); });
        // arg() replaces both %1 marks, so the third row expects "localhost" as the server and
        // again as the name on the certificate.
        EXPECT_TRUE(failure.startsWith(
            QStringLiteral("Cannot connect to the FTP server \"%1\": the certificate of \"%1\" "
                           "cannot be verified: ")
                .arg(c.host)))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(QLatin1String(c.reason))) << failure.toStdString();
        // The message also has to point the user to the setting that can put this right.
        EXPECT_TRUE(failure.contains(QStringLiteral("\"CA certificate:\"")))
            << failure.toStdString();
        EXPECT_FALSE(m_client.connected());
    }
    // The handshake fails before the log-in, so not even the user name may appear, with "when
    // offered" as little as with "required".
    const QByteArray wire = sent();
    EXPECT_FALSE(wire.contains("USER")) << wire.toStdString();
    EXPECT_FALSE(wire.contains(kPassword.toUtf8()));
}

// With TLS set to Never the client does not ask for it: the log has to start with USER, not with
// AUTH TLS. The refusal then comes from the server, and the client reports it as a failed
// connection.
TEST_F(TlsServerTest, NeverAgainstAServerThatRequiresTlsIsRefused) {
    m_client.setSettings(settings(Tls::Never));
    const QString failure = failureOf([this] { m_client.connect(); });
    EXPECT_TRUE(
        failure.startsWith(QStringLiteral("Cannot connect to the FTP server \"127.0.0.1\": ")))
        << failure.toStdString();
    EXPECT_FALSE(m_client.connected());
    // The server turned the user name away, so the password never left.
    EXPECT_TRUE(sent().startsWith("USER banadmin\r\n")) << sent().toStdString();
    EXPECT_FALSE(sent().contains(kPassword.toUtf8()));
}

TEST_F(TlsServerTest, UnreadableCaFileIsNamedBeforeAnyConnection) {
    // The two rows fail differently: the first file does not exist, while the second can be read
    // but holds ban lines. Only the second message begins with "Cannot connect", so the two cases
    // cannot be mistaken for each other.
    const struct {
        const char* name;
        QString file;
        QString message;
    } cases[] = {
        {"missing", path(QStringLiteral("certs/none.pem")),
         QStringLiteral("The CA certificate file \"%1\" cannot be read: ")
             .arg(path(QStringLiteral("certs/none.pem")))},
        {"no certificate in it", path(QStringLiteral("server/bans.txt")),
         QStringLiteral("Cannot connect to the FTP server \"127.0.0.1\": the CA certificate file "
                        "\"%1\" holds no certificate that can be used")
             .arg(path(QStringLiteral("server/bans.txt")))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FtpClient::Settings s = settings(Tls::Required);
        s.caFile = c.file;
        m_client.setSettings(s);
        const QString failure = failureOf([this] { m_client.connect(); });
        EXPECT_TRUE(failure.startsWith(c.message)) << failure.toStdString();
        EXPECT_FALSE(m_client.connected());
    }
    EXPECT_FALSE(sent().contains(kPassword.toUtf8()));
}

// A server with no TLS at all, behind the same relay.
class PlainServerTest : public TempDirTest {
  protected:
    // Same order as for the TLS server: the relay is started only once the server's port is known.
    void SetUp() override {
        TempDirTest::SetUp();
        makeDir(QStringLiteral("server"));
        QString failure =
            testservers::startFtp(m_server, path(QStringLiteral("server")), kUser, kPassword);
        if (failure.isEmpty())
            failure = testservers::startRelay(m_relay, m_server.port(), path("wire.log"));
        if (!failure.isEmpty())
            GTEST_SKIP() << failure.toStdString();
        writeFile(QStringLiteral("server/bans.txt"), kBans);
    }
    // Sets no CA file, as this server has no certificate to check. An error from connect() is
    // passed on to the caller, which catches it with failureOf() where a failure is expected.
    void connectWith(Tls tls) {
        FtpClient::Settings s = testservers::localSettings(m_relay.port(), kUser, kPassword);
        s.tls = tls;
        s.passive = true;
        m_client.setSettings(s);
        m_client.connect();
    }

    ServerProcess m_server;
    ServerProcess m_relay;
    FtpClient m_client;
};

TEST_F(PlainServerTest, RequiredSendsNoLogInToAServerWithoutTls) {
    const QString failure = failureOf([this] { connectWith(Tls::Required); });
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Cannot connect to the FTP server \"127.0.0.1\": "
                                                  "\"127.0.0.1\" does not offer TLS")))
        << failure.toStdString();
    // The message has to name the other choice, the one that would let the user reach such a
    // server.
    EXPECT_TRUE(failure.contains(QStringLiteral("\"When offered\""))) << failure.toStdString();
    EXPECT_FALSE(m_client.connected());
    const QByteArray wire = readFile(QStringLiteral("wire.log"));
    // The client asks for TLS, is turned down and stops there: the request is in the log, but no
    // USER follows it.
    EXPECT_TRUE(wire.startsWith("AUTH TLS\r\n")) << wire.toStdString();
    EXPECT_FALSE(wire.contains("USER")) << wire.toStdString();
    EXPECT_FALSE(wire.contains(kPassword.toUtf8()));
}

// The counterpart of the refused certificate: here the server has no TLS to offer, so going on in
// clear is what this choice means.
TEST_F(PlainServerTest, WhenOfferedFallsBackToClearText) {
    connectWith(Tls::WhenOffered);
    m_client.download(QStringLiteral("bans.txt"), QStringLiteral("copy.txt"));
    EXPECT_EQ(readFile(QStringLiteral("copy.txt")), kBans);
    const QByteArray wire = readFile(QStringLiteral("wire.log"));
    EXPECT_TRUE(wire.startsWith("AUTH TLS\r\n")) << wire.toStdString();
    // The password is expected in the log this time. This also shows that the relay does record a
    // log-in sent in clear, which the checks for its absence in the other tests depend on.
    EXPECT_TRUE(wire.contains("PASS " + kPassword.toUtf8() + "\r\n"));
}

} // namespace

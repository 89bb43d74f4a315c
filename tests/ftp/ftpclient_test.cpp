#include "ftp/ftpclient.h"
#include "ftp/ftperror.h"
#include "platform/textfile.h"
#include "qtprint.h"
#include "support/tempdir.h"
#include "testservers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

const QString kUser = QStringLiteral("banadmin");
// The '@', ':' and '/' separate the parts of a URL, so a client that pasted this password into one
// unescaped would fail to log in.
const QString kPassword = QStringLiteral("p@ss:wo/rd");
// Binary bytes: line ends of all kinds, NUL and high bytes must pass unchanged.
const QByteArray kBans = QByteArray("1.2.3.4#spam\r\n5.6.7.*#x\n\x00\xff\xe9\r", 24);

// The local file and anything a download left beside it.
QStringList filesOf(const QString& folder, const QString& localFile) {
    return QDir(folder).entryList({localFile + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
}

// A disk that takes no more than `bytes` in a file, as a full one does: writes past it fail
// with EFBIG (the signal the kernel would send is ignored meanwhile).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit limit{bytes, m_old.rlim_max};
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return m_set; }

  private:
    rlimit m_old{};
    bool m_set = false;
    void (*m_handler)(int) = SIG_DFL;
};

class FtpClientTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        makeDir(QStringLiteral("server"));
        const QString failure =
            testservers::startFtp(m_server, path(QStringLiteral("server")), kUser, kPassword);
        // A skip during SetUp keeps the test body from running, so a machine without a usable FTP
        // server reports skipped tests, not failed ones. The client gets its settings only after
        // this point, because the port is known once the server runs.
        if (!failure.isEmpty())
            GTEST_SKIP() << failure.toStdString();
        m_client.setSettings(direct(m_server.port()));
    }

    static FtpClient::Settings direct(int port) {
        return testservers::localSettings(port, kUser, kPassword);
    }

    // Returns the message of the TervaneError thrown by the action, or an empty string when
    // nothing was thrown. An exception of another type passes through and fails the test.
    QString failureOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const TervaneError& e) {
            return e.message();
        }
        return {};
    }

    // Declared before the client, so it is destroyed after it: the client never outlives its
    // server.
    ServerProcess m_server;
    FtpClient m_client;
};

class FtpModeTest : public FtpClientTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FtpModeTest, DownloadsAndUploadsByteForByte) {
    FtpClient::Settings s = m_client.settings();
    // True selects passive mode, false active mode. The body runs once for each, because the data
    // connection is opened from opposite ends.
    s.passive = GetParam();
    m_client.setSettings(s);
    writeFile(QStringLiteral("server/lists/bans.txt"), kBans);

    m_client.connect();
    EXPECT_TRUE(m_client.connected());
    m_client.download(QStringLiteral("lists/bans.txt"), QStringLiteral("copy.txt"));
    EXPECT_EQ(readFile(QStringLiteral("copy.txt")), kBans);

    writeFile(QStringLiteral("up.txt"), "9.9.9.9#new\r\n");
    // The remote file already exists and the upload replaces it. A download treats an existing
    // local file the other way and refuses.
    m_client.upload(QStringLiteral("up.txt"), QStringLiteral("lists/bans.txt"));
    EXPECT_EQ(readFile(QStringLiteral("server/lists/bans.txt")), "9.9.9.9#new\r\n");
    m_client.disconnect();
    EXPECT_FALSE(m_client.connected());
}

INSTANTIATE_TEST_SUITE_P(PassiveAndActive, FtpModeTest, ::testing::Values(true, false));

TEST_F(FtpClientTest, AbsolutePathStartsAtTheRoot) {
    writeFile(QStringLiteral("server/top.txt"), "x#y\r\n");
    m_client.connect();
    // The leading slash means the root the server offers, which is the "server" folder, so
    // "/top.txt" is server/top.txt and not a file at the root of this machine.
    m_client.download(QStringLiteral("/top.txt"), QStringLiteral("copy.txt"));
    EXPECT_EQ(readFile(QStringLiteral("copy.txt")), "x#y\r\n");
}

TEST_F(FtpClientTest, WrongPasswordFailsTheConnectionWithTheServersReason) {
    FtpClient::Settings s = m_client.settings();
    s.password = QStringLiteral("wrong");
    m_client.setSettings(s);
    const QString failure = failureOf([this] { m_client.connect(); });
    EXPECT_TRUE(failure.contains(QStringLiteral("127.0.0.1"))) << failure.toStdString();
    // 530 is the FTP reply code for a refused log-in. The message must carry it next to the
    // address, so the user can tell a bad password from an unreachable host.
    EXPECT_TRUE(failure.contains(QStringLiteral("530"))) << failure.toStdString();
    EXPECT_FALSE(m_client.connected());
}

TEST_F(FtpClientTest, NoServerSetIsRefused) {
    // Empty settings replace the ones from SetUp. The exact text is compared to show that the
    // client itself refuses, before a network error could arise.
    m_client.setSettings({});
    EXPECT_EQ(failureOf([this] { m_client.connect(); }), QStringLiteral("No FTP server is set."));
}

TEST_F(FtpClientTest, MissingFileFailsAndLeavesNoLocalFile) {
    m_client.connect();
    const QString failure = failureOf(
        [this] { m_client.download(QStringLiteral("nothere.txt"), QStringLiteral("copy.txt")); });
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Cannot download \"nothere.txt\": ")))
        << failure.toStdString();
    EXPECT_EQ(filesOf(m_dir.path(), QStringLiteral("copy.txt")), QStringList());
    EXPECT_TRUE(m_client.connected());
}

// The limit of every file read here; the server announces the size, so the transfer ends
// before its first byte.
TEST_F(FtpClientTest, FileOverTheReadLimitIsRefusedAndLeavesNothing) {
    const struct {
        qint64 size;
        bool fetched;
    } cases[] = {{textfile::kMaxReadBytes, true}, {textfile::kMaxReadBytes + 1, false}};
    m_client.connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        QFile big(path(QStringLiteral("server/big.bin")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(c.size)); // sparse
        big.close();
        const QString failure = failureOf(
            [this] { m_client.download(QStringLiteral("big.bin"), QStringLiteral("copy.bin")); });
        if (c.fetched) {
            EXPECT_EQ(failure, QString());
            EXPECT_EQ(QFileInfo(path(QStringLiteral("copy.bin"))).size(), c.size);
            QFile::remove(path(QStringLiteral("copy.bin")));
        } else {
            EXPECT_EQ(failure,
                      QStringLiteral("Cannot download \"big.bin\": the file is larger "
                                     "than 67108864 bytes (64 MiB), the most the "
                                     "launcher reads from a file. Nothing of it is kept."));
        }
        EXPECT_EQ(filesOf(m_dir.path(), QStringLiteral("copy.bin")), QStringList());
    }
}

// A disk that fills while the bytes come: the download fails naming the local file, and
// nothing of it stays, though the file could not take its last bytes.
TEST_F(FtpClientTest, FullDiskFailsTheDownloadAndLeavesNothing) {
    QFile big(path(QStringLiteral("server/big.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(4 * 1024 * 1024 + 123));
    big.close();
    m_client.connect();
    QString failure;
    {
        const FileSizeLimit full(1024 * 1024);
        if (!full.set())
            GTEST_SKIP() << "the file size limit cannot be set here";
        failure = failureOf(
            [this] { m_client.download(QStringLiteral("big.bin"), QStringLiteral("copy.bin")); });
    }
    EXPECT_EQ(failure, QStringLiteral("\"copy.bin\": cannot be written: %1. Nothing of the "
                                      "download is kept.")
                           .arg(QString::fromLocal8Bit(std::strerror(EFBIG))));
    EXPECT_EQ(filesOf(m_dir.path(), QStringLiteral("copy.bin")), QStringList());
    // The connection carries on.
    writeFile(QStringLiteral("server/bans.txt"), kBans);
    m_client.download(QStringLiteral("bans.txt"), QStringLiteral("copy.txt"));
    EXPECT_EQ(readFile(QStringLiteral("copy.txt")), kBans);
}

// A link left where the download goes: the bytes must not land where it points.
TEST_F(FtpClientTest, DownloadRefusesALinkThatLeadsNowhere) {
    writeFile(QStringLiteral("server/bans.txt"), kBans);
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("elsewhere.txt")), path(QStringLiteral("copy.txt"))));
    m_client.connect();
    const QString failure = failureOf(
        [this] { m_client.download(QStringLiteral("bans.txt"), QStringLiteral("copy.txt")); });
    EXPECT_TRUE(failure.contains(QStringLiteral("the file exists"))) << failure.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("elsewhere.txt"))));
}

TEST_F(FtpClientTest, DownloadRefusesToOverwriteALocalFile) {
    writeFile(QStringLiteral("server/bans.txt"), kBans);
    writeFile(QStringLiteral("copy.txt"), "mine");
    m_client.connect();
    const QString failure = failureOf(
        [this] { m_client.download(QStringLiteral("bans.txt"), QStringLiteral("copy.txt")); });
    EXPECT_TRUE(failure.contains(QStringLiteral("the file exists"))) << failure.toStdString();
    EXPECT_EQ(readFile(QStringLiteral("copy.txt")), "mine");
}

TEST_F(FtpClientTest, ProxyVariablesOfTheEnvironmentAreIgnoredWithoutProxy) {
    writeFile(QStringLiteral("server/bans.txt"), kBans);
    // Nothing is expected to listen on port 1, so a client that obeyed either variable could not
    // connect and the test would fail.
    qputenv("ftp_proxy", "http://127.0.0.1:1");
    qputenv("all_proxy", "http://127.0.0.1:1");
    m_client.connect();
    m_client.download(QStringLiteral("bans.txt"), QStringLiteral("copy.txt"));
    // The environment belongs to the whole process, so the variables are removed before the result
    // is checked.
    qunsetenv("ftp_proxy");
    qunsetenv("all_proxy");
    EXPECT_EQ(readFile(QStringLiteral("copy.txt")), kBans);
}

TEST_F(FtpClientTest, HttpProxyTunnelCarriesTheSession) {
    ServerProcess proxy;
    const QString failure = testservers::startTinyproxy(proxy, m_dir.path());
    if (!failure.isEmpty())
        GTEST_SKIP() << failure.toStdString();
    writeFile(QStringLiteral("server/bans.txt"), kBans);
    FtpClient::Settings s = m_client.settings();
    // Passive mode lets the client open the data connection too, so it can go out through the
    // proxy. In active mode the server would have to connect back.
    s.passive = true;
    s.proxy = {
        FtpClient::ProxyType::HttpProxyWithFtp, QStringLiteral("127.0.0.1"), proxy.port(), {}, {}};
    m_client.setSettings(s);
    m_client.connect();
    m_client.download(QStringLiteral("bans.txt"), QStringLiteral("copy.txt"));
    EXPECT_EQ(readFile(QStringLiteral("copy.txt")), kBans);

    // The same settings with the proxy gone fail: the tunnel was really used.
    s.proxy.port = testservers::freePort();
    m_client.setSettings(s);
    // No disconnect() comes before this call. The failure therefore also shows that connect()
    // works from the new settings and does not fall back on the session opened above.
    EXPECT_FALSE(failureOf([this] { m_client.connect(); }).isEmpty());
}

// A peer that never answers: the time-out ends the wait, and so does Cancel, much earlier.
class SilentServerTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        const QString failure =
            testservers::startScripted(m_server, QStringLiteral("silent"), path("log"));
        if (!failure.isEmpty())
            GTEST_SKIP() << failure.toStdString();
        FtpClient::Settings s = testservers::localSettings(m_server.port(), {}, {});
        s.passive = true;
        m_client.setSettings(s);
    }
    ServerProcess m_server;
    FtpClient m_client;
};

TEST_F(SilentServerTest, ConnectionGivesUpAfterTheTimeout) {
    // Both limits are about a second, so the 5000 ms bound below leaves room for a slow machine
    // and still catches a wait that ignores them.
    m_client.setTimeouts(800ms, 1s);
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(m_client.connect(), FtpError);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(m_client.connected());
}

TEST_F(SilentServerTest, CancelEndsAWaitingConnection) {
    // With limits of 30 and 60 seconds no time-out can fire within the 5000 ms checked below, so
    // an early end can only come from cancel().
    m_client.setTimeouts(30s, 60s);
    // connect() blocks this thread, so cancel() has to come from another one. The 300 ms pause
    // gives connect() time to start waiting.
    std::thread canceller([this] {
        std::this_thread::sleep_for(300ms);
        m_client.cancel();
    });
    QElapsedTimer clock;
    clock.start();
    QString failure;
    try {
        m_client.connect();
    } catch (const FtpError& e) {
        failure = e.message();
    }
    // The thread uses m_client, so it must have finished before the fixture is torn down.
    canceller.join();
    EXPECT_TRUE(failure.endsWith(QStringLiteral(": Cancelled."))) << failure.toStdString();
    EXPECT_LT(clock.elapsed(), 5000);
}

// A server that never stops sending: the download ends at the read limit while it runs.
TEST(FtpEndlessTest, EndlessStreamStopsAtTheReadLimitAndLeavesNothing) {
    QTemporaryDir dir;
    ServerProcess server;
    const QString failure =
        testservers::startScripted(server, QStringLiteral("endless"), dir.filePath("log"));
    if (!failure.isEmpty())
        GTEST_SKIP() << failure.toStdString();
    FtpClient client;
    FtpClient::Settings s = testservers::localSettings(server.port(), {}, {});
    s.passive = true;
    client.setSettings(s);
    qint64 most = 0;
    client.setProgress([&most](qint64 done, qint64) { most = std::max(most, done); });
    client.connect();
    QString message;
    try {
        client.download(QStringLiteral("bans.txt"), dir.filePath("copy.txt"));
    } catch (const FtpError& e) {
        message = e.message();
    }
    EXPECT_EQ(message, QStringLiteral("Cannot download \"bans.txt\": the file is larger than "
                                      "67108864 bytes (64 MiB), the most the launcher reads "
                                      "from a file. Nothing of it is kept."));
    EXPECT_LE(most, textfile::kMaxReadBytes + (1 << 20));
    EXPECT_EQ(filesOf(dir.path(), QStringLiteral("copy.txt")), QStringList());
}

TEST(FtpStallTest, TransferThatStopsMovingDataIsAborted) {
    QTemporaryDir dir;
    ServerProcess server;
    const QString failure =
        testservers::startScripted(server, QStringLiteral("stall"), dir.filePath("log"));
    if (!failure.isEmpty())
        GTEST_SKIP() << failure.toStdString();
    FtpClient client;
    FtpClient::Settings s = testservers::localSettings(server.port(), {}, {});
    s.passive = true;
    client.setSettings(s);
    client.setTimeouts(2s, 1s);
    client.connect();
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(client.download(QStringLiteral("bans.txt"), dir.filePath("copy.txt")), FtpError);
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_EQ(filesOf(dir.path(), QStringLiteral("copy.txt")), QStringList());
}

} // namespace

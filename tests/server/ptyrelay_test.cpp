#include "platform/privatefile.h"
#include "serverfixture.h"
#include "support/tempdir.h"

#include <QFile>
#include <QtCore/qtestsupport_core.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The relay on the stand-in, its output into "out" and, with `control`, its owner's end
// of the control pipe on fd 4.
class PtyRelay : public TempDirTest {
  protected:
    void TearDown() override {
        if (m_control >= 0)
            close(m_control);
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        TempDirTest::TearDown();
    }

    void start(const QStringList& orders, bool control = false, int graceMs = 10000) {
        const std::optional<QByteArray> relay = privateFilePath("tervane-pty");
        ASSERT_TRUE(relay) << "tervane-pty not built";
        QList<QByteArray> words{*relay};
        if (control)
            words << "-c"
                  << "4"
                  << "-g" << QByteArray::number(graceMs);
        words << "--" << QFile::encodeName(standinServer());
        for (const QString& order : orders)
            words << order.toUtf8();
        std::vector<char*> argv;
        for (QByteArray& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int pipeFds[2] = {-1, -1};
        if (control) {
            ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
        }
        const QByteArray out = QFile::encodeName(path(QStringLiteral("out")));
        QFile::remove(path(QStringLiteral("out")));
        m_pid = fork();
        if (m_pid == 0) {
            const int log = open(out.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            const int nothing = open("/dev/null", O_RDONLY);
            dup2(nothing, 0);
            dup2(log, 1);
            dup2(log, 2);
            // From above: a dup2 onto the fd itself would leave it closed on exec.
            if (control)
                dup2(fcntl(pipeFds[0], F_DUPFD_CLOEXEC, 10), 4);
            execv(argv[0], argv.data());
            _exit(126);
        }
        if (control) {
            close(pipeFds[0]);
            m_control = pipeFds[1];
        }
    }

    bool waitForOutput(const QByteArray& text) {
        return QTest::qWaitFor([&] { return readFile(QStringLiteral("out")).contains(text); },
                               10000);
    }

    int waitForEnd() {
        int status = 0;
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, 10000));
        m_pid = 0;
        return status;
    }

    pid_t m_pid = 0;
    int m_control = -1;
};

struct EndCase {
    const char* name;
    QStringList orders;
    bool signalled;
    int code;
};

class PtyRelayEnd : public PtyRelay, public ::testing::WithParamInterface<EndCase> {};

// Supervisor and a service's status report the relay's ending as the server's.
TEST_P(PtyRelayEnd, EndsAsTheServerEnded) {
    const EndCase& c = GetParam();
    start(c.orders);
    const int status = waitForEnd();
    ASSERT_EQ(WIFSIGNALED(status), c.signalled) << status;
    EXPECT_EQ(c.signalled ? WTERMSIG(status) : WEXITSTATUS(status), c.code);
    if (c.signalled) {
        EXPECT_FALSE(WCOREDUMP(status));
    }
    // What the server printed last is there, although it printed it just before it ended.
    EXPECT_TRUE(readFile(QStringLiteral("out")).endsWith("line 3\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PtyRelayEnd,
    ::testing::Values(EndCase{"Exit0", {"lines", "3", "exit", "0"}, false, 0},
                      EndCase{"Exit255", {"lines", "3", "exit", "255"}, false, 255},
                      EndCase{"Segv", {"lines", "3", "crash", "11"}, true, SIGSEGV},
                      EndCase{"Term", {"lines", "3", "crash", "15"}, true, SIGTERM}),
    [](const auto& info) { return std::string(info.param.name); });

// The launcher gone without letting the server go on alone (killed, its display lost):
// the server is stopped, with SIGKILL after the grace time when SIGTERM is not enough.
TEST_F(PtyRelay, TheServerStopsWhenItsOwnerIsGone) {
    for (const bool stubborn : {false, true}) {
        start(stubborn ? QStringList{QStringLiteral("ignore-term")} : QStringList{}, true, 300);
        ASSERT_TRUE(waitForOutput("ready\n"));
        close(std::exchange(m_control, -1));
        const int status = waitForEnd();
        ASSERT_TRUE(WIFSIGNALED(status)) << readFile(QStringLiteral("out")).toStdString();
        EXPECT_EQ(WTERMSIG(status), stubborn ? SIGKILL : SIGTERM);
        EXPECT_TRUE(readFile(QStringLiteral("out")).contains("the launcher is gone"));
    }
}

TEST_F(PtyRelay, AServerLetGoRunsOnAfterItsOwnerIsGone) {
    start({}, true);
    ASSERT_TRUE(waitForOutput("ready\n"));
    ASSERT_EQ(write(m_control, "d", 1), 1);
    close(std::exchange(m_control, -1));
    QTest::qWait(500);
    int status = 0;
    EXPECT_EQ(waitpid(m_pid, &status, WNOHANG), 0);
    // A SIGTERM to the relay is passed on to the server.
    kill(m_pid, SIGTERM);
    status = waitForEnd();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

} // namespace

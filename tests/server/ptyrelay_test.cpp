#include "platform/privatefile.h"
#include "serverfixture.h"
#include "support/tempdir.h"

#include <QFile>
#include <QtCore/qtestsupport_core.h>

#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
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

    void start(const QStringList& orders, bool control = false, int graceMs = 10000,
               const QList<QByteArray>& options = {}) {
        const std::optional<QByteArray> relay = privateFilePath("tervane-pty");
        ASSERT_TRUE(relay) << "tervane-pty not built";
        QList<QByteArray> words{*relay};
        words << options;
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

// The log (the relay's standard output, "out") rotated at 4 KiB: whatever the server writes,
// no file passes the limit and all of them together stay within four limits, old files of an
// earlier run (larger, as a larger limit left them) included.
TEST_F(PtyRelay, TheLogAndItsOldFilesStayWithinOneBudget) {
    constexpr qint64 kLimit = 4096;
    const struct {
        const char* name;
        qint64 flood;
        qint64 earlierFiles; // the size of out.1 and out.2 before the start
    } cases[] = {{"far past the budget", 200000, 0}, {"one rotation", 6000, 3 * kLimit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"out", "out.1", "out.2", "out.3", "out.4"})
            QFile::remove(path(QLatin1String(name)));
        for (const char* name : {"out.1", "out.2"})
            if (c.earlierFiles > 0)
                writeFile(QLatin1String(name), QByteArray(c.earlierFiles - 1, 'o') + '\n');
        start({QStringLiteral("flood"), QString::number(c.flood)}, false, 10000,
              {"-l", QFile::encodeName(path(QStringLiteral("out"))), "-r",
               QByteArray::number(kLimit)});
        const int status = waitForEnd();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        qint64 total = 0;
        for (const char* name : {"out", "out.1", "out.2", "out.3"}) {
            const QFileInfo file(path(QLatin1String(name)));
            EXPECT_LE(file.size(), kLimit) << name;
            total += file.size();
        }
        EXPECT_LE(total, 4 * kLimit);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.4"))));
        // The newest output is kept: the last line of the flood ends the log.
        const QByteArray log = readFile(QStringLiteral("out"));
        EXPECT_TRUE(log.endsWith(QByteArray(60, 'x') + '\n')) << log.right(200).toStdString();
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("out.1"))));
    }
}

// Writes into the log fail for a while (a file size limit stands in for a full disk: the
// kernel refuses the writes the same way): that output is dropped, the server goes on, and
// the log takes output again as soon as it can, saying first how much is missing.
TEST_F(PtyRelay, TheLogResumesAfterFailedWritesAndSaysWhatIsMissing) {
    start({QStringLiteral("rate"), QStringLiteral("40"), QStringLiteral("3")}, false, 10000,
          {"-l", QFile::encodeName(path(QStringLiteral("out")))});
    ASSERT_TRUE(waitForOutput("tick 10 "));
    rlimit original{};
    ASSERT_EQ(prlimit(m_pid, RLIMIT_FSIZE, nullptr, &original), 0);
    const rlimit full{static_cast<rlim_t>(QFileInfo(path(QStringLiteral("out"))).size()),
                      original.rlim_max};
    ASSERT_EQ(prlimit(m_pid, RLIMIT_FSIZE, &full, nullptr), 0);
    QTest::qWait(600);
    EXPECT_EQ(static_cast<rlim_t>(QFileInfo(path(QStringLiteral("out"))).size()), full.rlim_cur);
    ASSERT_EQ(prlimit(m_pid, RLIMIT_FSIZE, &original, nullptr), 0);
    const int status = waitForEnd();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const QByteArray log = readFile(QStringLiteral("out"));
    const QRegularExpression note(
        QStringLiteral("^-- tervane-pty: (\\d+) bytes of output could not be written into the "
                       "log: .+\\.$"));
    qint64 said = -1;
    int notes = 0;
    QList<int> ticks;
    const QByteArray padding(60, 'x');
    for (const QByteArray& line : log.split('\n')) {
        const QRegularExpressionMatch match = note.match(QString::fromUtf8(line));
        if (match.hasMatch()) {
            ++notes;
            said = match.captured(1).toLongLong();
            EXPECT_FALSE(ticks.isEmpty());
        } else if (line.startsWith("tick ")) {
            ticks.append(line.split(' ').at(1).toInt());
        }
    }
    ASSERT_EQ(notes, 1) << log.toStdString();
    // The ticks missing are exactly the bytes the note counts, and the last one came.
    qint64 missing = 0;
    for (int n = 1; n <= 120; ++n)
        if (!ticks.contains(n))
            missing += QStringLiteral("tick %1 ").arg(n).size() + padding.size() + 1;
    EXPECT_GT(missing, 0);
    EXPECT_EQ(said, missing);
    EXPECT_EQ(ticks.last(), 120);
}

} // namespace

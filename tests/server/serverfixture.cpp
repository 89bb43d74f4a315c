#include "serverfixture.h"

#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int signalPipe = -1; // in a WaitingChild: where its handler tells of a signal

// SIGTERM, and the mark that follows it: of two pending signals the system takes the
// lower-numbered first, and the mark waits while the handler of SIGTERM runs, so once the mark
// is told, a SIGTERM sent before it has been told.
constexpr int kMark = SIGURG;
static_assert(kMark > SIGTERM);

void tellSignal(int signal) {
    const char told = signal == SIGTERM ? 'T' : 'M';
    [[maybe_unused]] const ssize_t written = ::write(signalPipe, &told, 1);
}

// The process's state letter in /proc/PID/stat, '?' when it has none.
char stateOf(pid_t pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = file.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd >= 0 && nameEnd + 2 < line.size() ? line.at(nameEnd + 2) : '?';
}

} // namespace

WaitingChild::WaitingChild(Group group) {
    start(0, group == Group::Own);
}

WaitingChild::WaitingChild(pid_t joined) {
    start(joined, true);
}

void WaitingChild::start(pid_t group, bool setGroup) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        // Only what is safe after a fork of a process with threads.
        ::close(ends[0]);
        signalPipe = ends[1];
        struct sigaction action {};
        action.sa_handler = tellSignal;
        sigemptyset(&action.sa_mask);
        sigaddset(&action.sa_mask, kMark);
        for (const int signal : {SIGTERM, kMark})
            ::sigaction(signal, &action, nullptr);
        sigset_t told;
        sigemptyset(&told);
        sigaddset(&told, SIGTERM);
        sigaddset(&told, kMark);
        ::sigprocmask(SIG_UNBLOCK, &told, nullptr);
        if (setGroup && ::setpgid(0, group) != 0)
            ::_exit(1);
        const char ready = 'R';
        if (::write(signalPipe, &ready, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ends[1]);
    m_pipe = ends[0];
    char ready = 0;
    if (m_pid > 0 && (::read(m_pipe, &ready, 1) != 1 || ready != 'R')) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

bool WaitingChild::termed() {
    if (m_pid <= 0 || m_reaped || ::kill(m_pid, kMark) != 0)
        return m_termed;
    for (;;) {
        char told = 0;
        const ssize_t got = ::read(m_pipe, &told, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1 || told == 'M')
            return m_termed;
        m_termed = m_termed || told == 'T';
    }
}

bool WaitingChild::running() {
    if (m_pid > 0 && !m_reaped && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        m_reaped = true;
    return m_pid > 0 && !m_reaped;
}

WaitingChild::~WaitingChild() {
    if (m_pid > 0 && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_pipe >= 0)
        ::close(m_pipe);
}

Zombie::Zombie() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(ends[1]);
        ::setpgid(0, 0);
        // A byte, not the pipe's end: children forked later hold its other end too.
        char told = 0;
        while (::read(ends[0], &told, 1) < 0) {
        }
        ::_exit(0);
    }
    ::close(ends[0]);
    m_hold = ends[1];
    // Set from here too, so that the group exists when this returns.
    if (m_pid > 0)
        ::setpgid(m_pid, m_pid);
}

bool Zombie::end() {
    const char go = 'E';
    if (m_hold < 0 || ::write(m_hold, &go, 1) != 1)
        return false;
    ::close(m_hold);
    m_hold = -1;
    for (int tries = 0; tries < 500; ++tries) {
        if (stateOf(m_pid) == 'Z')
            return true;
        QThread::msleep(10);
    }
    return false;
}

Zombie::~Zombie() {
    if (m_hold >= 0)
        ::close(m_hold);
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

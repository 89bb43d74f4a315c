#include "relay.h"

#include "logwriter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// After the server ended, its output is read until the terminal is closed by everyone, or
// nothing came for a while, or at most this long: a child left behind may print forever.
constexpr milliseconds kDrainQuiet{300};
constexpr milliseconds kDrainLongest{2000};
// Input the server does not take yet; what comes beyond is dropped.
constexpr size_t kPendingInputMax = 64 * 1024;
constexpr size_t kTypedMax = 4096;

// The terminal as a console wants it: lines passed on as they are typed, nothing echoed,
// "\n" left as it is, and no byte of the input acting as a key (end of input, interrupt,
// erase, flow control).
void setUpTerminal(int terminal) {
    termios mode{};
    if (tcgetattr(terminal, &mode) == 0) {
        mode.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
        mode.c_lflag |= ICANON;
        mode.c_iflag &= ~(IXON | IXOFF | IXANY | INLCR | IGNCR | ICRNL);
        mode.c_oflag &= ~(ONLCR | OCRNL | ONOCR | ONLRET);
        for (const int key : {VEOF, VERASE, VKILL})
            mode.c_cc[key] = _POSIX_VDISABLE;
        tcsetattr(terminal, TCSANOW, &mode);
    }
    winsize size{};
    size.ws_row = 50;
    size.ws_col = 200;
    ioctl(terminal, TIOCSWINSZ, &size);
}

void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += static_cast<size_t>(written);
    }
}

void reportStart(int statusFd, char kind, long value) {
    if (statusFd < 0)
        return;
    writeAll(statusFd, kind + std::to_string(value) + "\n");
    ::close(statusFd);
}

[[noreturn]] void execServer(char** argv, int terminal, const sigset_t& mask, int errorFd) {
    setsid();
    if (ioctl(terminal, TIOCSCTTY, 0) == 0) {
        for (int fd = 0; fd <= 2; ++fd)
            dup2(terminal, fd);
        if (terminal > 2)
            close(terminal);
        signal(SIGPIPE, SIG_DFL);
        signal(SIGXFSZ, SIG_DFL);
        sigprocmask(SIG_SETMASK, &mask, nullptr);
        // The console shows text, not a screen: no colours or cursor moves.
        setenv("TERM", "dumb", 1);
        execvp(argv[0], argv);
    }
    const int error = errno;
    if (::write(errorFd, &error, sizeof error) < 0)
        _exit(126);
    _exit(127);
}

[[noreturn]] void endLike(int waitStatus) {
    if (WIFEXITED(waitStatus))
        std::exit(WEXITSTATUS(waitStatus));
    const int sig = WTERMSIG(waitStatus);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    std::exit(128 + sig);
}

class Relay {
  public:
    Relay(pid_t server, int master, int signals, int fifo, const RelayOptions& options,
          LogWriter& log)
        : m_server(server), m_master(master), m_signals(signals), m_control(options.controlFd),
          m_fifo(fifo), m_grace(options.graceMs), m_log(log) {}

    int run();

  private:
    void onSignal();
    void readTerminal();
    void writeTerminal();
    void readInput(int fd, bool& open, std::string& typed);
    void logTyped(std::string& typed, std::string_view got);
    void readControl();
    int timeout() const;

    pid_t m_server;
    int m_master;
    int m_signals;
    int m_control;
    int m_fifo;
    milliseconds m_grace;
    LogWriter& m_log;
    bool m_running = true;
    bool m_terminalOpen = true;
    bool m_inputOpen = true;
    bool m_fifoOpen = true;
    int m_waitStatus = 0;
    std::string m_pending;
    // The line each input has begun, logged as sent once it ends.
    std::string m_typedIn;
    std::string m_typedFifo;
    Clock::time_point m_killAt = Clock::time_point::max();
    Clock::time_point m_drainEnd = Clock::time_point::max();
    bool m_drained = false;
};

int Relay::timeout() const {
    Clock::time_point until = std::min(m_killAt, m_drainEnd);
    if (!m_running)
        until = std::min(until, Clock::now() + kDrainQuiet);
    if (until == Clock::time_point::max())
        return -1;
    const auto left = std::chrono::ceil<milliseconds>(until - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

int Relay::run() {
    while (!m_drained) {
        const bool room = m_pending.size() < kPendingInputMax;
        pollfd fds[5] = {
            {m_signals, POLLIN, 0},
            {m_terminalOpen ? m_master : -1,
             static_cast<short>(POLLIN | (m_pending.empty() ? 0 : POLLOUT)), 0},
            {m_inputOpen && room ? STDIN_FILENO : -1, POLLIN, 0},
            {m_control, POLLIN, 0},
            {m_fifoOpen && room ? m_fifo : -1, POLLIN, 0},
        };
        const int ready = poll(fds, 5, timeout());
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0) {
            if (!m_running)
                break;
            if (Clock::now() >= m_killAt) {
                kill(-m_server, SIGKILL);
                m_killAt = Clock::time_point::max();
            }
            continue;
        }
        if (fds[0].revents)
            onSignal();
        if (fds[1].revents & POLLOUT)
            writeTerminal();
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
            readTerminal();
        if (fds[2].revents)
            readInput(STDIN_FILENO, m_inputOpen, m_typedIn);
        if (fds[3].revents)
            readControl();
        if (fds[4].revents)
            readInput(m_fifo, m_fifoOpen, m_typedFifo);
        if (!m_running && Clock::now() >= m_drainEnd)
            break;
    }
    return m_waitStatus;
}

void Relay::onSignal() {
    signalfd_siginfo info{};
    if (::read(m_signals, &info, sizeof info) != sizeof info)
        return;
    if (info.ssi_signo != SIGCHLD) {
        kill(-m_server, static_cast<int>(info.ssi_signo));
        return;
    }
    int status = 0;
    if (m_running && waitpid(m_server, &status, WNOHANG) == m_server) {
        m_running = false;
        m_waitStatus = status;
        m_drainEnd = Clock::now() + kDrainLongest;
        m_killAt = Clock::time_point::max();
        if (!m_terminalOpen)
            m_drained = true;
    }
}

void Relay::readTerminal() {
    char buffer[65536];
    const ssize_t got = ::read(m_master, buffer, sizeof buffer);
    if (got > 0) {
        m_log.write(buffer, static_cast<size_t>(got));
        return;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // EIO: nobody holds the terminal any more.
    m_terminalOpen = false;
    m_pending.clear();
    if (!m_running)
        m_drained = true;
}

void Relay::writeTerminal() {
    const ssize_t written = ::write(m_master, m_pending.data(), m_pending.size());
    if (written > 0)
        m_pending.erase(0, static_cast<size_t>(written));
    else if (written < 0 && errno != EINTR && errno != EAGAIN)
        m_pending.clear();
}

void Relay::readInput(int fd, bool& open, std::string& typed) {
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0 && m_terminalOpen) {
        m_pending.append(buffer, static_cast<size_t>(got));
        logTyped(typed, {buffer, static_cast<size_t>(got)});
    }
    // The end of this input is not passed on: the server never sees end of input.
    else if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
        open = false;
}

// Each line sent goes into the log as a note of the relay's own, "-- tervane-pty: > LINE":
// a console reading the log back shows the commands among the output, and no line of the
// server's own starts so (its events start with "> ", its chat with "<"). An overlong line is
// logged in pieces.
void Relay::logTyped(std::string& typed, std::string_view got) {
    typed.append(got);
    size_t start = 0;
    for (size_t end; (end = typed.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string_view line(typed.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_log.note("> " + std::string(line));
    }
    typed.erase(0, start);
    if (typed.size() >= kTypedMax) {
        m_log.note("> " + typed);
        typed.clear();
    }
}

void Relay::readControl() {
    char order = 0;
    const ssize_t got = ::read(m_control, &order, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    ::close(m_control);
    m_control = -1;
    if (got == 1 && order == 'd')
        return;
    // The owner is gone without letting the server go on alone: stop it as a quit does.
    if (m_running) {
        m_log.note("the launcher is gone: the server is stopped.");
        kill(-m_server, SIGTERM);
        m_killAt = Clock::now() + m_grace;
    }
}

} // namespace

int runRelay(char** argv, const RelayOptions& options, LogWriter& log) {
    sigset_t handled;
    sigemptyset(&handled);
    for (const int sig : {SIGCHLD, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&handled, sig);
    sigset_t original;
    sigprocmask(SIG_BLOCK, &handled, &original);
    signal(SIGPIPE, SIG_IGN);
    // A log past the file size limit drops output as a full disk does; it ends nothing.
    signal(SIGXFSZ, SIG_IGN);
    // Standard input may be a terminal this relay runs in the background of: a read there
    // fails rather than stopping the relay.
    signal(SIGTTIN, SIG_IGN);
    const int signals = signalfd(-1, &handled, SFD_CLOEXEC);
    // The server gets the terminal and nothing else of the relay's.
    for (const int fd : {options.statusFd, options.controlFd})
        if (fd >= 0)
            fcntl(fd, F_SETFD, FD_CLOEXEC);

    int master = -1;
    int terminal = -1;
    int errorPipe[2] = {-1, -1};
    if (signals < 0 || openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0 ||
        pipe2(errorPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        std::fprintf(stderr, "tervane-pty: no pseudo-terminal: %s\n", std::strerror(error));
        reportStart(options.statusFd, 'E', error);
        return 127;
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    // Opened for reading and writing, so that it never ends when a writer closes it.
    int fifo = -1;
    if (options.inputFifo) {
        fifo = ::open(options.inputFifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        if (fifo < 0 || fstat(fifo, &info) != 0 || !S_ISFIFO(info.st_mode)) {
            const int error = fifo < 0 ? errno : EINVAL;
            std::fprintf(stderr, "tervane-pty: no input FIFO \"%s\": %s\n", options.inputFifo,
                         std::strerror(error));
            reportStart(options.statusFd, 'E', error);
            return 127;
        }
    }
    setUpTerminal(terminal);
    const pid_t server = fork();
    if (server == 0) {
        close(master);
        close(errorPipe[0]);
        execServer(argv, terminal, original, errorPipe[1]);
    }
    const int forkError = errno;
    close(terminal);
    close(errorPipe[1]);
    int error = server < 0 ? forkError : 0;
    if (server > 0 && ::read(errorPipe[0], &error, sizeof error) != sizeof error)
        error = 0;
    close(errorPipe[0]);
    if (error != 0) {
        if (server > 0)
            waitpid(server, nullptr, 0);
        if (options.statusFd < 0)
            std::fprintf(stderr, "Server program \"%s\" could not be started: %s\n", argv[0],
                         std::strerror(error));
        reportStart(options.statusFd, 'E', error);
        return 127;
    }
    reportStart(options.statusFd, 'P', server);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    Relay relay(server, master, signals, fifo, options, log);
    const int waitStatus = relay.run();
    log.finish();
    endLike(waitStatus);
}

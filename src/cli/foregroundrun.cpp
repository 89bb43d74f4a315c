#include "cli/foregroundrun.h"

#include "platform/errors.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

QString tr(const char* text) {
    return QCoreApplication::translate("cli", text);
}

void say(const QString& text) {
    std::fprintf(stderr, "tervane: %s\n", qPrintable(text));
}

// The signals this program waits for instead of taking their default action.
class BlockedSignals {
  public:
    BlockedSignals() {
        sigemptyset(&m_set);
        for (const int signal : {SIGINT, SIGTERM, SIGCHLD})
            sigaddset(&m_set, signal);
        sigprocmask(SIG_BLOCK, &m_set, &m_original);
    }
    ~BlockedSignals() {
        // What came after the last run was answered already; it must not strike now.
        siginfo_t info;
        const timespec now{0, 0};
        while (sigtimedwait(&m_set, &info, &now) > 0) {
        }
        sigprocmask(SIG_SETMASK, &m_original, nullptr);
    }
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

    const sigset_t& set() const { return m_set; }
    const sigset_t& original() const { return m_original; }

  private:
    sigset_t m_set;
    sigset_t m_original;
};

pid_t spawn(const ProcessStart& process, const sigset_t& mask) {
    std::vector<QByteArray> words{QFile::encodeName(process.program)};
    for (const QString& argument : process.arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(process.workingDirectory);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw TervaneError(tr("Server program \"%1\" could not be started in \"%2\": %3")
                               .arg(process.program, process.workingDirectory,
                                    QString::fromLocal8Bit(std::strerror(error))));
    return pid;
}

struct Ending {
    int status;     // as a shell gives it
    int stopSignal; // the signal passed on, 0 when none
};

Ending waitForEnd(pid_t pid, const BlockedSignals& blocked) {
    int stopSignal = 0;
    for (;;) {
        siginfo_t info;
        const int signal = sigwaitinfo(&blocked.set(), &info);
        if (signal == SIGCHLD) {
            int waitStatus = 0;
            if (waitpid(pid, &waitStatus, WNOHANG) != pid)
                continue;
            return {WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus),
                    stopSignal};
        }
        if (signal == SIGINT || signal == SIGTERM) {
            stopSignal = signal;
            // A positive code is the kernel's: the terminal, which signals the server too.
            if (info.si_code <= 0)
                kill(pid, signal);
        }
    }
}

// Waits `delay`; false when SIGINT or SIGTERM came first.
bool waitUnlessStopped(milliseconds delay, const BlockedSignals& blocked) {
    const Clock::time_point end = Clock::now() + delay;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - now);
        const timespec timeout{static_cast<time_t>(left.count() / 1000000000),
                               static_cast<long>(left.count() % 1000000000)};
        siginfo_t info;
        const int signal = sigtimedwait(&blocked.set(), &info, &timeout);
        if (signal == SIGINT || signal == SIGTERM)
            return false;
    }
    return true;
}

} // namespace

int runInForeground(const ProcessStart& process, bool restartIfCrashed,
                    const RestartTiming& timing) {
    const BlockedSignals blocked;
    std::optional<milliseconds> delay;
    for (int restarts = 1;; ++restarts) {
        pid_t pid = 0;
        try {
            pid = spawn(process, blocked.original());
        } catch (const TervaneError& error) {
            say(error.message());
            return 127;
        }
        const Clock::time_point started = Clock::now();
        const Ending ending = waitForEnd(pid, blocked);
        if (ending.stopSignal != 0 || !restartIfCrashed || ending.status == 0)
            return ending.status;
        delay = restartDelay(
            delay, std::chrono::duration_cast<milliseconds>(Clock::now() - started), timing);
        say(tr("Server ended with status %1. Restart %2 in %3 s.")
                .arg(ending.status)
                .arg(restarts)
                .arg(static_cast<double>(delay->count()) / 1000));
        if (!waitUnlessStopped(*delay, blocked)) {
            say(tr("Restart cancelled."));
            return ending.status;
        }
    }
}

#include "cli/foregroundrun.h"

#include "cli/commandline.h"
#include "platform/consolelog.h"
#include "platform/descriptor_linux.h"
#include "platform/errors.h"
#include "platform/heldsignals.h"
#include "platform/processes.h"
#include "platform/relaystart.h"
#include "server/processgroup.h"
#include "server/serverlist.h"
#include "server/serverregistry.h"

#include <QDateTime>
#include <QFile>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

void say(const QString& text) {
    std::fprintf(stderr, "tervane: %s\n", qPrintable(text));
}

// The relay's fd for the copy of the output, besides its status fd.
constexpr int kEchoFd = 4;

// A server writing to a pipe or a file (the journal of a service) holds its output back
// until a buffer is full; on a terminal of its own it writes each line as it comes.
RelayChild spawn(const ProcessStart& server, const sigset_t& mask,
                 const std::optional<ForegroundRecord>& record, bool freshLog) {
    RelayStart relay;
    relay.server = server;
    relay.mask = &mask;
    if (!record)
        return startRelay(relay);
    const QString input = registry::inputFor(record->port);
    const Fd log(openConsoleLog(record->logFile, freshLog));
    relay.options = {"-l", QFile::encodeName(record->logFile),
                     "-e", QByteArray::number(kEchoFd),
                     "-i", QFile::encodeName(input)};
    relay.fds = {{kEchoFd, STDOUT_FILENO}, {STDOUT_FILENO, log.fd}, {STDERR_FILENO, log.fd}};
    return startRelay(relay);
}

struct Ending {
    int status;     // as a shell gives it
    int stopSignal; // the signal passed on, 0 when none
};

// A signal passed on gives the server's group `grace` to end, as the window's Stop does; then
// the group is killed.
Ending waitForEnd(const RelayChild& spawned, HeldSignals& held, milliseconds grace) {
    int stopSignal = 0;
    GroupStopper stopper([&spawned](int signal) { processes::signalGroup(spawned.server, signal); },
                         grace);
    for (;;) {
        const HeldSignals::Arrival arrival = held.wait(stopper.killAt());
        const int signal = arrival.signal;
        if (arrival.timedOut) {
            say(stopper.kill());
        } else if (signal == SIGCHLD) {
            const std::optional<int> waitStatus = processes::reapChild(spawned.relay, false);
            if (!waitStatus)
                continue;
            return {processes::exitOf(*waitStatus).shellStatus(), stopSignal};
        } else if (signal == SIGINT || signal == SIGTERM) {
            stopSignal = signal;
            // The kernel's is the terminal's, which signals the server's group too.
            stopper.stop(signal, arrival.fromKernel);
        }
    }
}

// Waits `delay`; false when SIGINT or SIGTERM came first.
bool waitUnlessStopped(milliseconds delay, HeldSignals& held) {
    const Clock::time_point end = Clock::now() + delay;
    while (Clock::now() < end) {
        const int signal = held.wait(end).signal;
        if (signal == SIGINT || signal == SIGTERM)
            return false;
    }
    return true;
}

} // namespace

int runInForeground(const ProcessStart& process, bool restartIfCrashed, const RestartTiming& timing,
                    const std::optional<ForegroundRecord>& record, const GroupStop& stop) {
    HeldSignals held;
    std::optional<RecordKeeper> keeper;
    if (record)
        keeper.emplace(process.workingDirectory, record->port, process.program, process.arguments,
                       record->logFile);
    const auto keep = [&](const auto& step) {
        if (!keeper)
            return;
        step(*keeper);
        if (!keeper->failure().isEmpty())
            say(cli::Texts::tr("Other Tervanes will not find this server: %1")
                    .arg(keeper->failure()));
    };
    RestartPolicy policy(restartIfCrashed, timing);
    for (bool first = true;; first = false) {
        RelayChild spawned;
        try {
            spawned = spawn(process, held.original(), record, first);
        } catch (const TervaneError& error) {
            say(error.message());
            keep([&](RecordKeeper& k) { k.stopped(error.message()); });
            return 127;
        }
        keep([&](RecordKeeper& k) { k.started(spawned.server); });
        const Clock::time_point started = Clock::now();
        const Ending ending = waitForEnd(spawned, held, stop.grace);
        const QString ended = cli::Texts::tr("Server ended with status %1.").arg(ending.status);
        // Stopped by another Tervane or --stop: on purpose, so not started again.
        const bool stopRequested = record && registry::takeStopRequest(record->port);
        const bool stopped = ending.stopSignal != 0 || stopRequested;
        // Some of the group outliving SIGKILL makes a status of 0 a failure.
        const bool survived = !endProcessGroup(spawned.server, stopped, stop, say).isEmpty();
        const int status = survived && ending.status == 0 ? 1 : ending.status;
        const auto ranFor = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
        const RestartPolicy::Decision next = policy.afterRun({stopped, ending.status != 0, ranFor});
        switch (next.next) {
        case RestartPolicy::Next::Refused: {
            // The server's own last word says why, as the window's console says it.
            const QString reason = record ? lastLogLine(record->logFile) : QString();
            const QString failed =
                cli::Texts::tr(
                    "Server ended with status %1 within %2 s of its start: it failed to start")
                    .arg(ending.status)
                    .arg(static_cast<double>(timing.refusedWithin.count()) / 1000);
            say(reason.isEmpty() ? failed + QLatin1Char('.')
                                 : failed + QStringLiteral(": ") + reason);
            const QString how = cli::Texts::tr("exit status %1").arg(ending.status);
            keep([&](RecordKeeper& k) {
                k.refused(reason.isEmpty() ? how : cli::Texts::tr("%1 (%2)").arg(reason, how));
            });
            return status;
        }
        case RestartPolicy::Next::Stopped:
            keep([&](RecordKeeper& k) { k.stopped(ended); });
            return status;
        case RestartPolicy::Next::Ended: {
            // Ended by itself: --status tells it from a stop.
            const QString how = cli::Texts::tr("exit status %1, at %2")
                                    .arg(ending.status)
                                    .arg(QDateTime::currentDateTime().toString(
                                        QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            keep([&](RecordKeeper& k) { k.ended(how, ending.status); });
            return status;
        }
        case RestartPolicy::Next::GiveUp:
            say(cli::Texts::tr(
                    "Server ended with status %1. It failed to start %2 times in a row (each "
                    "time within %3 s of its start): no more restarts.")
                    .arg(ending.status)
                    .arg(policy.refusals())
                    .arg(static_cast<double>(timing.refusedWithin.count()) / 1000));
            // The server's own last word says why, as the window's console says it.
            keep([&](RecordKeeper& k) {
                const QString reason = lastLogLine(record->logFile);
                k.refused(reason.isEmpty() ? ended : reason);
            });
            return ending.status;
        case RestartPolicy::Next::Restart:
            break;
        }
        say(cli::Texts::tr("Server ended with status %1. Restart %2 in %3 s.")
                .arg(ending.status)
                .arg(policy.restarts())
                .arg(static_cast<double>(next.delay.count()) / 1000));
        keep([&](RecordKeeper& k) { k.restarting(policy.refusals()); });
        if (!waitUnlessStopped(next.delay, held)) {
            say(cli::Texts::tr("Restart cancelled."));
            keep([&](RecordKeeper& k) { k.stopped(cli::Texts::tr("Restart cancelled.")); });
            return ending.status;
        }
    }
}

#pragma once

#include "platform/systemlauncher.h"
#include "server/processgroup.h"
#include "server/restartpolicy.h"

#include <optional>

// Where a foreground run leaves its traces for other Tervanes: the registry's record of
// `port`, and the console log its output is copied to.
struct ForegroundRecord {
    int port = 0;
    QString logFile;
};

// Runs the server in the foreground, on a pseudo-terminal of its own through the relay
// tervane-pty, so that its lines arrive as it prints them also where standard output is
// no terminal (a service's journal): what it prints comes to standard output, what comes
// on standard input goes to it. With a record, each run is recorded in the registry, its
// input there reaches the server too, and its output goes into the console log as well. SIGINT
// and SIGTERM sent to this program are passed on to the server's process group, which is then
// not started again, and killed when it has not ended after `stop.grace`; a signal the terminal
// sent to its whole foreground group (Ctrl+C) has reached the server already and is not sent
// twice. What is left of the group once the server ended is killed after a stop (by a signal or
// --stop), else named. With
// `restartIfCrashed`, a server that fails (a status other than 0, or a signal) starts
// again after restartDelay, unless it refused to run (failed within
// RestartTiming::refusedWithin of its start) that many times in a row. Returns the last run's
// status as a shell gives it: the exit code, or 128 + the number of the signal that ended it; 127
// with a message on standard error when the program cannot be started. When some of the group
// outlives SIGKILL after a stop, it is named and a status of 0 becomes 1.
int runInForeground(const ProcessStart& process, bool restartIfCrashed,
                    const RestartTiming& timing = {},
                    const std::optional<ForegroundRecord>& record = std::nullopt,
                    const GroupStop& stop = {});

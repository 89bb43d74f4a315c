#pragma once

#include "platform/systemlauncher.h"
#include "server/restartdelay.h"

// Runs the server as this program's child in the foreground: it shares this program's
// terminal and standard streams. When standard output is not a terminal (a service's
// journal), the server runs on a pseudo-terminal of its own through the relay
// tervane-pty, so that its lines arrive as it prints them. SIGINT and SIGTERM sent to this program
// are passed on to the server, which is then not started again; a signal the terminal sent to its
// whole foreground group (Ctrl+C) has reached the server already and is not sent twice. With
// `restartIfCrashed`, a server that fails (a status other than 0, or a signal) starts
// again after restartDelay, unless it refused to run (failed within
// RestartTiming::refusedWithin of its start) that many times in a row. Returns the last run's
// status as a shell gives it: the exit code, or 128 + the number of the signal that ended it; 127
// with a message on standard error when the program cannot be started.
int runInForeground(const ProcessStart& process, bool restartIfCrashed,
                    const RestartTiming& timing = {});

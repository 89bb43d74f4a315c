#pragma once

#include "common/stoplimits.h"

class LogWriter;

struct RelayOptions {
    int statusFd = -1;
    int controlFd = -1;
    int graceMs = static_cast<int>(kStopGrace.count());
    // A FIFO that any writer may send the server lines through, besides standard input.
    const char* inputFifo = nullptr;
};

// Starts argv[0] on a new pseudo-terminal and relays until it has ended. Returns the exit
// code to end with; a server ended by a signal makes the relay end by that signal.
int runRelay(char** argv, const RelayOptions& options, LogWriter& log);

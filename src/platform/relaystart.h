#pragma once

#include "platform/systemlauncher.h"

#include <QByteArray>
#include <QList>

#include <csignal>
#include <utility>

// Every run of a server goes through the terminal relay tervane-pty, which gives the server a
// pseudo-terminal of its own and reports on fd kRelayStatusFd whether it started.
inline constexpr int kRelayStatusFd = 3;

struct RelayStart {
    ProcessStart server; // the server's program, arguments and working directory
    // The relay's options before its "-s FD", which this start adds.
    QList<QByteArray> options;
    // {fd in the relay, fd of this program} for each fd the relay is to have besides its
    // status fd. The fds of this program stay open.
    QList<std::pair<int, int>> fds;
    // Null: the relay leads a session of its own, with every signal at its default and none
    // blocked, and keeps no fd but those given. Else the relay stays in this program's
    // session and process group with this signal mask, and inherits the rest as it is.
    const sigset_t* mask = nullptr;
    // The relay's standard input is the null device.
    bool nullInput = false;
    // The fd in the relay of its owner's end (-c FD), when it is to have one.
    int controlFd = -1;
};

struct RelayChild {
    qint64 relay = 0;  // this program's child
    qint64 server = 0; // the relay's child, which leads its own process group
    // This program's end of the relay's control (close-on-exec), -1 when it has none: its
    // end of file stops the server, releaseRelay() lets it run on alone.
    int control = -1;
};

// Starts the relay and waits for its report. Throws TervaneError naming the server program
// when the relay is not installed, cannot be started, or could not start the server; the
// relay is reaped then.
RelayChild startRelay(const RelayStart& start);

// Tells the relay through `control` that the server goes on alone, then closes it; false
// when the relay could not be told.
bool releaseRelay(int control);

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
};

struct RelayChild {
    qint64 relay = 0;  // this program's child
    qint64 server = 0; // the relay's child, which leads its own process group
};

// Starts the relay and waits for its report. Throws TervaneError naming the server program
// when the relay is not installed, cannot be started, or could not start the server; the
// relay is reaped then.
RelayChild startRelay(const RelayStart& start);

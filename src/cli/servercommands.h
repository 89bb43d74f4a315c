#pragma once

#include <QString>

#include <chrono>

// The commands over the servers Tervane started, as the registry records them.
namespace cli {

// Every recorded server, and every folder enabled to start at login: folder, port, state,
// process and time up, one a line under a heading. 0 when every one that should run runs
// (it was not stopped on purpose, or it starts at login), else 3.
int status();
// Stops the servers of `dir` that run: SIGTERM to each one's process group, SIGKILL after
// `grace`; whoever supervises them does not start them again. 1 when none runs.
int stop(const QString& dir, std::chrono::milliseconds grace = std::chrono::seconds(10));
// Prints the output of the server of `dir` as it comes, after its last lines, and sends it
// each line read on standard input until its end (Ctrl+D). The server goes on running
// afterwards. 1 when none runs.
int attach(const QString& dir);

} // namespace cli

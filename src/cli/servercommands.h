#pragma once

#include "server/processgroup.h"

#include <QString>

// The commands over the servers Tervane started, as the registry records them.
namespace cli {

// Every recorded server, and every folder enabled to start at login: folder, port, state,
// process and time up, one a line under a heading. 0 when every one that should run runs
// (it was not stopped on purpose, or it starts at login), else 3.
int status();
// Stops the servers of `dir` that run as the window's Stop does, printing what its console
// says of it: SIGTERM to each one's process group, SIGKILL to the group after the grace
// time, and to what is left of it once the server ended; whoever supervises them does not
// start them again. 1 when none runs, or when a process of a group is still there after
// SIGKILL (it is named).
int stop(const QString& dir, const GroupStop& how = {});
// Prints the output of the server of `dir` as it comes, after its last lines, and sends it
// each line read on standard input until its end (Ctrl+D). The server goes on running
// afterwards. 1 when none runs.
int attach(const QString& dir);

} // namespace cli

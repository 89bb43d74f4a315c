#pragma once

#include "platform/systemlauncher.h"

#include <QString>

// The restart loop for servers started outside the supervisor: a POSIX shell text that
// runs "$@" again after a crash. A run that ends with status 0, or by SIGHUP, SIGINT or
// SIGTERM (stopped on purpose), ends the loop; any other status waits 2 s, doubling to
// at most 60 s while each run fails within a minute of its start, and starts again. The
// text is fixed: the program and its arguments only ever arrive as "$@".
QString restartLoopScript();

// `process` run through the loop by /bin/sh, in the same directory.
ProcessStart restartLoopStart(const ProcessStart& process);

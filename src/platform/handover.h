#pragma once

#include <QString>

// The headless commands live in a program of their own, tervane-server, which links no
// window libraries; the window's program hands its command line over to it.

// Replaces this process by the program `name` in this executable's own folder, with the
// same arguments and environment; argv[0] becomes this executable's full path, so that the
// program knows who started it. Returns only when it could not: the errno of the failure.
// Never looked up on the PATH or relative to the current folder.
int handOverTo(const char* name, char* argv[]);

// The program the user started, the one a queued start or a service runs again: tervane,
// also where tervane-server answers the command line in its place; tervane-server when it
// was started by itself. Empty in any other program, such as a test's. A QCoreApplication
// must exist.
QString startedProgram();

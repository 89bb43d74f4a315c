#pragma once

#include <QString>

// Starts "PROGRAM --run --dir DIR" on its own, in a session of its own that outlives this
// program: it records the server in the registry, logs its output and restarts it after a
// crash as the folder's settings say. What it says itself (a port taken, a file missing)
// goes into "run.log" in the registry folder of `port`, replaced each start. Throws
// TervaneError when it cannot be started.
void startInBackground(const QString& program, const QString& dir, int port);

// The file that start's own messages go to.
QString backgroundRunLog(int port);

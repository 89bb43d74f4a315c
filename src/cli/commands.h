#pragma once

#include <QString>
#include <QTime>

class SystemLauncher;
struct SavedFolder;

// The headless commands over a loaded folder. Each writes its output on standard output,
// its messages on standard error ("tervane: ..."), and returns the exit status.
namespace cli {

// The folder, the program and each argument of the start, one per line and quoted for the
// shell, as a command that can be pasted: "cd -- 'DIR' &&", then 'PROGRAM' \, then the
// arguments. 1 when the program is not found (it is printed as the settings name it).
int printCommand(const SavedFolder& folder, const SystemLauncher& launcher);
// Prints each problem the settings check finds, with its field; 0 when there is none, else 1.
int check(const SavedFolder& folder, const SystemLauncher& launcher);
// The server in the foreground (runInForeground), restarted when cbAutoRestart is on.
int run(const SavedFolder& folder, const SystemLauncher& launcher);
// Queues the start with the scheduler at `time`; the job runs the launch itself. A start
// already queued for the folder and port is named on standard error first.
int at(const SavedFolder& folder, SystemLauncher& launcher, QTime time);
// Tervane's queued starts, one a line, soonest first; 1 when the queue cannot be read.
int listQueued(SystemLauncher& launcher);
// Cancels Tervane's queued start `number`; 1 when it is no such start.
int cancelQueued(SystemLauncher& launcher, const QString& number);
// Writes the user unit for the folder and prints the commands that enable it.
int installService(const SavedFolder& folder, const QString& name, const QString& program);
int removeService(const QString& name);

// "HH:MM" or "HH:MM:SS" (hours 0 to 23, one or two digits); an invalid QTime otherwise.
QTime parseTimeOfDay(const QString& text);

// Writes "tervane: TEXT" on standard error.
void complain(const QString& text);

} // namespace cli

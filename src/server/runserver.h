#pragma once

#include <QString>

#include <functional>

class Prompter;
class SystemLauncher;
struct ServerSettings;
struct SupervisedStart;

// What Run Server did, for the caller to show and act on.
struct RunOutcome {
    // cbCloseProgram is on and the start or queueing succeeded: the launcher closes now.
    bool closeLauncher = false;
    // What the status bar says of the start or queueing; empty when neither was done.
    QString done;
    // The scheduler's number for the job queued; empty when none was.
    QString job;
};

// Run Server: performs Save Settings through `save` (which throws on failure and returns
// false when the user chose not to save), writes the batch file when cbBatch is on, also
// when the program is not found (a batch file outside the start-up folder, or a link that
// leads nowhere, only when the user agrees: else nothing more is done), then starts the
// server now or queues it with the scheduler. A failure throws TervaneError and nothing
// after it is done. A start now with the launcher staying open and the server in a window
// goes to `supervise` when there is one; any other start now runs the launcher's runner
// as "--run --dir DIR" (the server program itself when there is none). A start now is
// refused while its UDP port is taken. A start queued while one for the same folder and port is
// queued already is asked about first.
RunOutcome runServer(const ServerSettings& settings, const QString& startupDir,
                     const std::function<bool()>& save, SystemLauncher& launcher,
                     Prompter& prompter,
                     const std::function<void(const SupervisedStart&)>& supervise = {});

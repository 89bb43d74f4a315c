#pragma once

#include <QString>

#include <functional>

class Prompter;
class Supervisor;
class SystemLauncher;
struct ServerSettings;

// Run Server: performs Save Settings through `saveSettings` (which throws on failure and
// returns false when the user chose not to save), writes the batch file when cbBatch is
// on, also when the program is not found (a batch file outside the start-up folder, or a
// link that leads nowhere, only when the user agrees: else nothing more is done), then
// starts the server now or queues it with
// the scheduler. An error is shown through the prompter and nothing after it is
// done. Returns whether the launcher should close now: cbCloseProgram is on and the
// start or queueing succeeded. A start now with the launcher staying open and the server
// in a window goes to `supervisor` when there is one. A start now is refused while its UDP
// port is taken. When the server was started or queued, `done` says so for the status bar.
// A start queued while one for the same folder and port is queued already is asked about
// first; `job` gets the scheduler's number for the job queued.
bool runServer(const ServerSettings& settings, const QString& startupDir,
               const std::function<bool()>& saveSettings, SystemLauncher& launcher,
               Prompter& prompter, Supervisor* supervisor = nullptr, QString* done = nullptr,
               QString* job = nullptr);

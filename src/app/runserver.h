#pragma once

#include <QString>

#include <functional>

class Prompter;
class SystemLauncher;
struct ServerSettings;

// Run Server: performs Save Settings through `saveSettings` (which throws on failure),
// writes the batch file when cbBatch is on, then starts the server now or queues it
// with the scheduler. An error is shown through the prompter and nothing after it is
// done. Returns whether the launcher should close now: cbCloseProgram is on and the
// start or queueing succeeded.
bool runServer(const ServerSettings& settings, const QString& startupDir,
               const std::function<void()>& saveSettings, SystemLauncher& launcher,
               Prompter& prompter);

#pragma once

#include "server/supervisor.h"

#include <QString>

class Prompter;
struct LaunchPlan;
struct ServerSettings;

// A start now, in a window, with the launcher staying open: the supervisor runs it.
bool isSupervisedRun(const ServerSettings& settings);
// The log file of the server on `port`: one per port, as one server serves each port.
QString consoleLogFile(const QString& startupDir, int port);
SupervisedStart supervisedStart(const LaunchPlan& plan, const ServerSettings& settings);
// Throws TervaneError naming the port when a server already holds it.
void checkPortFree(const ServerSettings& settings);

// Run while the supervised server is active: whether to stop it and start the new one.
bool askReplaceServer(Prompter& prompter, const Supervisor& supervisor);

enum class QuitAnswer { StopAndQuit, LeaveRunning, Cancel };
QuitAnswer askQuit(Prompter& prompter, const Supervisor& supervisor);

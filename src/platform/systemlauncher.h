#pragma once

#include "platform/atqueue.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

enum class Os { Linux, Windows };

// One program to start: never through a shell, so every argument arrives as it is.
struct ProcessStart {
    QString program;
    QStringList arguments;
    QString workingDirectory;
    // Hidden: no terminal, standard streams on the null device. Otherwise the program
    // shows its console where the desktop offers one.
    bool hidden = false;

    bool operator==(const ProcessStart&) const = default;
};

// A job for the system scheduler: the scheduler's arguments and what it reads on its
// standard input.
struct SchedulerJob {
    QStringList arguments;
    QByteArray input;

    bool operator==(const SchedulerJob&) const = default;
};

// What the operating system does for Run Server. Every failure throws TervaneError with
// a message naming the program at fault.
class SystemLauncher {
    Q_DECLARE_TR_FUNCTIONS(SystemLauncher)

  public:
    virtual ~SystemLauncher() = default;

    // The program as a start names it. A name without a directory is looked up in
    // `workingDirectory`, then on the search path; a relative path resolves against
    // `workingDirectory`. Throws when it is missing or not executable.
    virtual QString findProgram(const QString& program, const QString& workingDirectory) const = 0;
    // What "PROGRAM --version" prints on standard output, for a program that holds no
    // version mark (a wrapper script). It runs in a session of its own, in the temporary
    // folder, and is killed with all it started once `limit` has passed: an older server
    // takes the option for a start. Empty when it printed nothing in time.
    virtual QByteArray askVersion(const QString& program,
                                  std::chrono::milliseconds limit) const = 0;
    // Starts the program and returns without waiting for it.
    virtual void start(const ProcessStart& process) = 0;
    // Hands the job to the scheduler and returns its job number (empty when it gave none);
    // its own message is thrown when it refuses, a plain one when its daemon is not running.
    virtual QString schedule(const SchedulerJob& job) = 0;
    // Tervane's starts in the scheduler's queue, soonest first.
    virtual QList<atqueue::QueuedStart> queuedStarts() = 0;
    // Takes one of them out of the queue; any other job number is refused.
    virtual void cancelQueued(const QString& number) = 0;
    // The Tervane program that a queued start runs as "PROGRAM --run --dir DIR", so that
    // the server it starts is recorded as every other; empty when the queued job is to run
    // the launch itself.
    virtual QString runner() const { return {}; }
};

Os hostOs();
std::unique_ptr<SystemLauncher> makeSystemLauncher();

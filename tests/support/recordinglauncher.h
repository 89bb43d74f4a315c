#pragma once

#include "platform/errors.h"
#include "platform/systemlauncher.h"

#include <QList>
#include <QStringList>

// A SystemLauncher that starts nothing: it records each call in `calls` ("find <program>",
// "start", "schedule"), keeps what it was given, and fails at the step it is told to.
// Finding a program gives the working directory joined with the name.
class RecordingLauncher : public SystemLauncher {
  public:
    enum class Fail { Nothing, Find, Start, Schedule };

    QString findProgram(const QString& program, const QString& workingDirectory) const override {
        calls.append(QStringLiteral("find ") + program);
        if (fail == Fail::Find)
            throw TervaneError(QStringLiteral("Server program \"%1\" not found.").arg(program));
        return workingDirectory + QLatin1Char('/') + program;
    }
    void start(const ProcessStart& process) override {
        calls.append(QStringLiteral("start"));
        if (fail == Fail::Start)
            throw TervaneError(QStringLiteral("Server program could not be started"));
        started.append(process);
    }
    void schedule(const SchedulerJob& job) override {
        calls.append(QStringLiteral("schedule"));
        if (fail == Fail::Schedule)
            throw TervaneError(QStringLiteral("Garbled time"));
        scheduled.append(job);
    }

    mutable QStringList calls;
    Fail fail = Fail::Nothing;
    QList<ProcessStart> started;
    QList<SchedulerJob> scheduled;
};

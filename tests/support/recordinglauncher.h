#pragma once

#include "platform/errors.h"
#include "platform/systemlauncher.h"

#include <QAtomicInt>
#include <QHash>
#include <QList>
#include <QStringList>

#include <algorithm>

// A SystemLauncher that starts nothing: it records each call in `calls` ("find <program>",
// "start", "schedule", "list", "cancel <number>"), keeps what it was given, and fails at
// the step it is told to. Finding a program gives the working directory joined with the
// name; a job queued gets the number after the highest in `queue`.
class RecordingLauncher : public SystemLauncher {
  public:
    enum class Fail { Nothing, Find, Start, Schedule, List };

    QString findProgram(const QString& program, const QString& workingDirectory) const override {
        calls.append(QStringLiteral("find ") + program);
        if (fail == Fail::Find)
            throw TervaneError(QStringLiteral("Server program \"%1\" not found.").arg(program));
        return workingDirectory + QLatin1Char('/') + program;
    }
    // Not recorded in `calls`: the window asks from a thread of its own.
    QByteArray askVersion(const QString& program, std::chrono::milliseconds) const override {
        asked.fetchAndAddOrdered(1);
        return versionAnswers.value(program);
    }
    void start(const ProcessStart& process) override {
        calls.append(QStringLiteral("start"));
        if (fail == Fail::Start)
            throw TervaneError(QStringLiteral("Server program could not be started"));
        started.append(process);
    }
    QString schedule(const SchedulerJob& job) override {
        calls.append(QStringLiteral("schedule"));
        if (fail == Fail::Schedule)
            throw TervaneError(QStringLiteral("Garbled time"));
        scheduled.append(job);
        int highest = 0;
        for (const atqueue::QueuedStart& start : queue)
            highest = std::max(highest, start.number.toInt());
        return QString::number(highest + 1);
    }
    QList<atqueue::QueuedStart> queuedStarts() override {
        calls.append(QStringLiteral("list"));
        if (fail == Fail::List)
            throw TervaneError(QStringLiteral("The scheduler \"atq\" could not be run"));
        return queue;
    }
    void cancelQueued(const QString& number) override {
        calls.append(QStringLiteral("cancel ") + number);
        const auto gone = queue.removeIf(
            [&number](const atqueue::QueuedStart& start) { return start.number == number; });
        if (gone == 0)
            throw TervaneError(
                QStringLiteral("There is no start queued by Tervane with job number %1: nothing "
                               "was cancelled.")
                    .arg(number));
    }

    QString runner() const override { return runnerProgram; }

    mutable QStringList calls;
    Fail fail = Fail::Nothing;
    QString runnerProgram;                     // what runner() gives
    QHash<QString, QByteArray> versionAnswers; // what each program says to "--version"
    mutable QAtomicInt asked;                  // how often a program was asked
    QList<ProcessStart> started;
    QList<SchedulerJob> scheduled;
    QList<atqueue::QueuedStart> queue; // what the scheduler lists as Tervane's
};

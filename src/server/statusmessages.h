#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

class ServerDialect;
struct ServerSettings;

// What the main window's status bar and the scheduling message say was done.
namespace statusmessages {

// What this part says to the user, translated under its name.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(statusmessages)
};

// "Saved default.rsp, default.cfg and tervane.ini in DIR for zserv 1.10": the files Save
// Settings wrote, by their names when they share a folder, else by their paths.
QString saved(const ServerSettings& settings, const ServerDialect& dialect,
              const QString& startupDir);
// "Loaded default.rsp and default.cfg from DIR": the files a load read, likewise.
QString loaded(const QStringList& filesRead, const QString& startupDir);

// When a start queued at `now` for the time of day `at` runs: today while that time is
// still ahead (to the second), else tomorrow.
QDateTime scheduledStart(QTime at, const QDateTime& now);
// "Server queued for Wed 16 Dec 06:45", then " (job 12)" when the scheduler named the job.
QString queued(const QDateTime& start, const QLocale& locale, const QString& job = {});
// "Task added! The server starts tomorrow, Wed 16 Dec, at 06:45."
QString taskAdded(const QDateTime& start, const QDateTime& now, const QLocale& locale);

} // namespace statusmessages

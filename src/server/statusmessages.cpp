/*
 * Builds the sentences that tell the user what was saved, loaded or scheduled. saved and loaded
 * share files, which names a set of files by their folder when they have one in common; queued and
 * taskAdded share dayAndTime for the date and the clock. scheduledStart turns a time of day into
 * the date and time of the next start. Nothing here keeps state or reads the clock: the caller
 * passes the current time.
 */
#include "server/statusmessages.h"

#include "serverfiles/serverdialect.h"
#include "settings/preferences.h"
#include "settings/serversettings.h"

#include <QDir>
#include <QFileInfo>

namespace statusmessages {
namespace {

// "a, b and c" in `dir` when all lie there, else their full paths.
QString files(const QStringList& names, const QString& startupDir, const QString& where) {
    const QDir start(startupDir);
    QStringList paths;
    QString folder;
    bool oneFolder = true;
    for (const QString& name : names) {
        const QFileInfo file(start.absoluteFilePath(name));
        paths.append(QDir::cleanPath(file.absoluteFilePath()));
        const QString dir = QDir::cleanPath(file.absolutePath());
        // Each folder is compared with the one before it, and one mismatch settles it for good.
        // folder ends up as the last file's folder, which is the shared one only while oneFolder
        // is true.
        oneFolder = oneFolder && (folder.isEmpty() || folder == dir);
        folder = dir;
    }
    QStringList shown;
    for (const QString& path : paths)
        shown.append(oneFolder ? QFileInfo(path).fileName() : path);
    const QString list = shown.size() < 2
                             ? shown.join(QString())
                             : shown.mid(0, shown.size() - 1).join(QStringLiteral(", ")) +
                                   Texts::tr(" and ") + shown.last();
    return oneFolder ? list + QLatin1Char(' ') + where + QLatin1Char(' ') + folder : list;
}

QString dayAndTime(const QDateTime& start, const QLocale& locale, const QString& between) {
    const QTime time = start.time();
    // Seconds show only when they are not zero: 06:45:00 gives "06:45", 06:45:30 gives "06:45:30".
    const QString clock =
        time.toString(time.second() == 0 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    return locale.toString(start.date(), QStringLiteral("ddd d MMM")) + between + clock;
}

} // namespace

QString saved(const ServerSettings& settings, const ServerDialect& dialect,
              const QString& startupDir) {
    QStringList names{settings.leResponse, settings.leConfig};
    if (dialect.hasOutputConfig())
        names << settings.leOutput;
    names << preferences::kFileName;
    return Texts::tr("Saved ") + files(names, startupDir, Texts::tr("in")) +
           Texts::tr(" for zserv %1").arg(dialect.name());
}

QString loaded(const QStringList& filesRead, const QString& startupDir) {
    return Texts::tr("Loaded ") + files(filesRead, startupDir, Texts::tr("from"));
}

QDateTime scheduledStart(QTime at, const QDateTime& now) {
    const QTime current = now.time();
    // Milliseconds are dropped so that the running second still counts as ahead: at 06:45:30.500 a
    // start for 06:45:30 is today's, while one for 06:45:29 is tomorrow's.
    const QTime toTheSecond(current.hour(), current.minute(), current.second());
    const QDate day = at >= toTheSecond ? now.date() : now.date().addDays(1);
    return QDateTime(day, at);
}

QString queued(const QDateTime& start, const QLocale& locale, const QString& job) {
    const QString said =
        Texts::tr("Server queued for %1").arg(dayAndTime(start, locale, QStringLiteral(" ")));
    return job.isEmpty() ? said : said + Texts::tr(" (job %1)").arg(job);
}

QString taskAdded(const QDateTime& start, const QDateTime& now, const QLocale& locale) {
    // start must come from scheduledStart with the same now, as any day but today is called
    // tomorrow.
    const QString when = start.date() == now.date() ? Texts::tr("today") : Texts::tr("tomorrow");
    return Texts::tr("Task added! The server starts %1, %2.")
        .arg(when, dayAndTime(start, locale, Texts::tr(", at ")));
}

} // namespace statusmessages

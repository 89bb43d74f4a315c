/*
 * Marks job scripts with a comment line and turns the scheduler's listing into records. A start's
 * details come from two places: parseQueue fills number, time and running state from the listing,
 * while readMarker takes port and folder from the script. describe needs both halves in one
 * record; sameServer compares only port and folder.
 */
#include "platform/atqueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace atqueue {
namespace {

// readMarker's pattern spells this text out again, so the two must change together.
const QString kMarker = QStringLiteral("# tervane-start ");

} // namespace

QString markerLine(const QString& folder, int port) {
    // A space becomes %20 and a line break %0A, so the folder stays one unbroken word that
    // readMarker's \S+ takes whole.
    const QByteArray encoded = QUrl::toPercentEncoding(QDir::cleanPath(folder), "/");
    // The folder goes in last, so no later arg() can take a %20 in it for a place marker.
    return kMarker + QStringLiteral("port=%1 folder=%2\n").arg(port).arg(QLatin1String(encoded));
}

std::optional<QueuedStart> readMarker(const QString& script) {
    static const QRegularExpression line(QStringLiteral("^# tervane-start port=(\\d{1,5}) "
                                                        "folder=(\\S+)$"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(script);
    if (!match.hasMatch())
        return std::nullopt;
    QueuedStart start;
    start.port = match.captured(1).toInt();
    start.folder = QUrl::fromPercentEncoding(match.captured(2).toLatin1());
    return start;
}

QList<QueuedStart> parseQueue(const QString& listing) {
    static const QRegularExpression line(
        QStringLiteral("^(\\d+)\\s+\\w+\\s+(\\w+\\s+\\d+\\s+\\d\\d:\\d\\d:\\d\\d\\s+\\d{4})"
                       "(?:\\s+(\\S))?"));
    QList<QueuedStart> starts;
    for (const QString& text : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        // A day padded with a second blank, "Dec  6", becomes "Dec 6", which the single-blank
        // format below can read.
        const QString when = match.captured(2).simplified();
        QueuedStart start;
        start.number = match.captured(1);
        // The C locale reads the English month names whatever the user's language is.
        start.when = QLocale::c().toDateTime(when, QStringLiteral("MMM d HH:mm:ss yyyy"));
        start.running = match.captured(3) == QLatin1String("=");
        starts.append(start);
    }
    return starts;
}

QString describe(const QueuedStart& start, const QLocale& locale) {
    const QString when =
        locale.toString(start.when.date(), QStringLiteral("ddd d MMM")) + QLatin1Char(' ') +
        start.when.time().toString(start.when.time().second() == 0 ? QStringLiteral("HH:mm")
                                                                   : QStringLiteral("HH:mm:ss"));
    return QCoreApplication::translate("atqueue", "job %1, %2, port %3 in %4")
        .arg(start.number, when)
        .arg(start.port)
        .arg(QDir::toNativeSeparators(start.folder));
}

QList<QueuedStart> sameServer(const QList<QueuedStart>& starts, const QString& folder, int port) {
    QList<QueuedStart> same;
    for (const QueuedStart& start : starts) {
        // Cleaning both paths makes "/srv/zd/" equal "/srv/zd"; links are not resolved.
        if (start.port == port && QDir::cleanPath(start.folder) == QDir::cleanPath(folder))
            same.append(start);
    }
    return same;
}

} // namespace atqueue

/*
 * Gives a test a running atd and takes it away again afterwards. ensureRunning looks for the
 * daemon through its pid file and fills m_started only after launching one itself, so the
 * destructor leaves a daemon that was already there alone. The static helpers run the scheduler's
 * tools and return what they print.
 */
#include "support/atdaemon.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <signal.h>

namespace {

constexpr const char* kPidFile = "/run/atd.pid";

// A daemon that has ended may linger unreaped a while; it no longer counts.
bool isAlive(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The state letter follows the process name, which may itself contain `)`, so the last one is
    // searched for: `12 (atd) S 1` gives `S`.
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

pid_t daemonPid() {
    QFile file(QString::fromLatin1(kPidFile));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const pid_t pid = file.readAll().trimmed().toInt();
    // A pid file can outlast its daemon, so the number counts only while that process lives.
    return pid > 0 && isAlive(pid) ? pid : 0;
}

} // namespace

AtDaemon::~AtDaemon() {
    if (!m_started)
        return;
    ::kill(m_started, SIGTERM);
    QDeadlineTimer deadline(5000);
    while (isAlive(m_started) && !deadline.hasExpired())
        QThread::msleep(20);
}

QString AtDaemon::ensureRunning() {
    if (daemonPid())
        return {};
    QProcess atd;
    atd.start(QStringLiteral("atd"), {});
    if (!atd.waitForStarted() || !atd.waitForFinished() || atd.exitCode() != 0)
        return QStringLiteral("atd cannot run here: ") + atd.errorString() +
               QString::fromLocal8Bit(atd.readAllStandardError());
    QDeadlineTimer deadline(5000);
    // The pid may become visible only after the launching command has ended.
    while (!(m_started = daemonPid()) && !deadline.hasExpired())
        QThread::msleep(20);
    return m_started ? QString() : QStringLiteral("atd started but did not stay running");
}

QStringList AtDaemon::jobNumbers() {
    QStringList numbers;
    for (const QString& line : run(QStringLiteral("atq"), {}).split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            numbers.append(line.section(QLatin1Char('\t'), 0, 0));
    }
    return numbers;
}

QString AtDaemon::run(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    tool.waitForFinished();
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

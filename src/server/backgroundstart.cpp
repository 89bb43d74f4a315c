/*
 * Launches the program detached with "--run", its folder as working directory and its messages
 * going to a log file chosen by port.
 */
#include "server/backgroundstart.h"

#include "platform/errors.h"
#include "server/serverregistry.h"

#include <QCoreApplication>
#include <QProcess>

QString backgroundRunLog(int port) {
    return registry::entryFolder(port) + QStringLiteral("/run.log");
}

void startInBackground(const QString& program, const QString& dir, int port) {
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("--run"), QStringLiteral("--dir"), dir});
    process.setWorkingDirectory(dir);
    process.setStandardInputFile(QProcess::nullDevice());
    const QString log = backgroundRunLog(port);
    // Standard output empties the log of the last start; standard error opens the same file for
    // appending, so that it does not empty it a second time.
    process.setStandardOutputFile(log, QIODevice::Truncate);
    process.setStandardErrorFile(log, QIODevice::Append);
    // No display: the command never opens a window, whatever this program runs on.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variables are removed from a copy, so this process keeps its own display.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    // Success means only that the program was launched; what goes wrong in it later shows in the
    // log.
    if (!process.startDetached())
        throw TervaneError(QCoreApplication::translate("BackgroundStart",
                                                       "\"%1 --run --dir %2\" could not be "
                                                       "started: %3")
                               .arg(program, dir, process.errorString()));
}

// The servers window over many servers: 60 stand-in servers, each started with
// "tervane --run" in a folder of its own and printing a line every 100 ms, are listed with
// their states and last lines. Reports the longest stall of the window's event loop while
// they start and then while they run, the time of one listing of the rows, and the time of
// "tervane --status". Everything lives in a temporary folder: the registry, the saved
// folders and the units. Run it from a Release build; arguments: [servers] [seconds]
// [the program whose --status is timed, this build's by default].
#include "app/dialogprompter.h"
#include "loopstall.h"
#include "server/backgroundstart.h"
#include "server/serverlist.h"
#include "server/serversmodel.h"
#include "server/serverswindow.h"
#include "serverfiles/saveload.h"
#include "serverfiles/serverdialect.h"
#include "settings/serversettings.h"
#include "udpport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Runs the event loop as the program does (exec) until `done` or `seconds` have passed;
// whether it was done. A loop of processEvents() would hold timers back and be measured
// as stalls of its own.
bool runUntil(const std::function<bool()>& done, int seconds) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(50);
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

int running(const ServersModel& model) {
    int count = 0;
    for (const ServerRow& row : model.rows())
        count += row.state == ServerState::Running;
    return count;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath(QStringLiteral("run"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qunsetenv("WADDIR");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int servers = args.value(1, QStringLiteral("60")).toInt();
    const int seconds = args.value(2, QStringLiteral("10")).toInt();
    // Each server prints 10 lines a second for longer than the benchmark runs.
    qputenv("TERVANE_STANDIN", "rate 10 " + QByteArray::number(seconds + 300));

    QList<std::pair<QString, int>> folders;
    for (int i = 0; i < servers; ++i) {
        const QString folder = dir.filePath(QStringLiteral("srv%1").arg(i));
        QDir().mkpath(folder);
        QFile iwad(folder + QStringLiteral("/DOOM2.WAD"));
        if (!iwad.open(QIODevice::WriteOnly))
            return 1;
        iwad.write(QByteArray("IWAD\0\0\0\0\x0c\0\0\0", 12));
        iwad.close();
        ServerSettings settings;
        settings.edtHostname = QStringLiteral("Server %1").arg(i);
        settings.leCustomExe = QStringLiteral(TERVANE_CONSOLE_STANDIN);
        settings.customIwad = QStringLiteral("doom2.wad");
        settings.sePort = freeUdpPort();
        settings.leLocalIP = QStringLiteral("127.0.0.1");
        serverfiles::WriteSettingsFiles(settings, folder, {}, {},
                                        ServerDialect::of(ServerVersion::V110));
        folders.append({QDir(folder).canonicalPath(), settings.sePort});
    }
    QDir::setCurrent(dir.path());

    DialogPrompter prompter;
    ServersWindowSetup setup;
    setup.program = QStringLiteral(TERVANE_PROGRAM);
    TfrmServers window(prompter, setup);
    window.show();

    // One start per turn of the event loop, as "Start all" would with the window open.
    LoopStall starting;
    starting.start();
    QElapsedTimer clock;
    clock.start();
    for (const auto& [folder, port] : folders) {
        startInBackground(QStringLiteral(TERVANE_PROGRAM), folder, port);
        QCoreApplication::processEvents();
    }
    const bool allRunning = runUntil([&] { return running(window.model()) == servers; }, 180);
    std::printf("%d of %d servers shown running after %.1f s\n", running(window.model()), servers,
                clock.elapsed() / 1000.0);
    std::printf("while they start: longest stall %.1f ms wall time, %.1f ms CPU\n",
                starting.longestStallMs(), starting.longestBusyMs());

    LoopStall steady;
    steady.start();
    runUntil([] { return false; }, seconds);
    std::printf("%d servers running, %d s: longest stall %.1f ms wall time, %.1f ms CPU\n",
                running(window.model()), seconds, steady.longestStallMs(), steady.longestBusyMs());
    int lines = 0;
    for (const ServerRow& row : window.model().rows())
        lines += row.lastLine.startsWith(QLatin1String("tick "));
    std::printf("rows showing a tick line: %d\n", lines);

    ServerList list;
    clock.restart();
    list.list({});
    const double cold = clock.nsecsElapsed() / 1e6;
    clock.restart();
    list.list({});
    std::printf("row listing: %.1f ms the first time, %.1f ms again\n", cold,
                clock.nsecsElapsed() / 1e6);

    QProcess status;
    clock.restart();
    status.start(args.value(3, QStringLiteral(TERVANE_PROGRAM)), {QStringLiteral("--status")});
    status.waitForFinished(30000);
    const double statusMs = clock.nsecsElapsed() / 1e6;
    if (status.readAllStandardError().contains("nknown option"))
        std::printf("tervane --status: not in this build\n");
    else
        std::printf("tervane --status: %.1f ms, exit status %d\n", statusMs, status.exitCode());

    for (const ServerRecord& record : registry::list())
        registry::signalServer(record, SIGTERM);
    runUntil([&] { return running(window.model()) == 0; }, 30);
    return allRunning ? 0 : 1;
}

// The server console under a fast server: the stand-in prints 10,000 lines a second for
// 10 seconds while the window shows them. Reports the longest stall of the event loop
// (the longest gap between ticks of a 1 ms timer, less the millisecond) and the memory
// the program holds. The busiest gap is also given in the thread's own CPU time: on a
// loaded machine a long gap in wall time can be time the thread was not scheduled at all.
// Run it from a Release build; arguments: [lines per second] [seconds].
#include "app/dialogprompter.h"
#include "loopstall.h"
#include "server/serverconsole.h"
#include "server/supervisor.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

int freeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString rate = args.value(1, QStringLiteral("10000"));
    const QString seconds = args.value(2, QStringLiteral("10"));

    QTemporaryDir dir;
    DialogPrompter prompter;
    Supervisor supervisor;
    TfrmServerConsole console(supervisor, prompter);
    qint64 received = 0;
    QObject::connect(&supervisor, &Supervisor::linesAdded,
                     [&](const QStringList& lines) { received += lines.size(); });

    LoopStall stall;
    const long before = residentKiB();
    supervisor.start({{QStringLiteral(TERVANE_CONSOLE_STANDIN),
                       {QStringLiteral("rate"), rate, seconds},
                       dir.path(),
                       false},
                      dir.filePath(QStringLiteral("console.log")),
                      QStringLiteral("127.0.0.1"),
                      freeUdpPort(),
                      false});
    stall.start();
    QObject::connect(&supervisor, &Supervisor::ended, &app, [&] {
        // Let the last batch reach the window, then stop.
        QTimer::singleShot(200, &app, &QCoreApplication::quit);
    });
    app.exec();

    const auto* output = console.findChild<QPlainTextEdit*>(QStringLiteral("mOutput"));
    std::printf("lines read: %lld (the server printed %lld)\n", received - 3,
                rate.toLongLong() * seconds.toLongLong());
    std::printf("lines shown: %d\n", output->document()->blockCount());
    std::printf("longest event-loop stall: %.1f ms wall time\n", stall.longestStallMs());
    std::printf("most CPU time between two ticks: %.1f ms\n", stall.longestBusyMs());
    std::printf("memory held: %.1f MiB resident at the end, %.1f MiB more than before the start\n",
                residentKiB() / 1024.0, (residentKiB() - before) / 1024.0);
    return 0;
}

// The server console under a fast server: by default the stand-in prints 10,000 lines a
// second for 10 seconds while the window shows them; "flood BYTES" has it print that many
// bytes of lines as fast as it can. Reports the longest stall of the event loop (the longest
// gap between ticks of a 1 ms timer, less the millisecond) and the memory the program holds
// (its peak over what it held before the start). The busiest gap is also given in the
// thread's own CPU time: on a loaded machine a long gap in wall time can be time the thread
// was not scheduled at all. Run it from a Release build; arguments: the stand-in's orders,
// "rate LINES_PER_SECOND SECONDS" or "flood BYTES".
#include "app/dialogprompter.h"
#include "loopstall.h"
#include "server/serverconsolewindow.h"
#include "server/supervisor.h"
#include "udpport.h"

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

// "VmRSS:" now, or "VmHWM:" the peak so far.
long memoryKiB(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList orders = QCoreApplication::arguments().mid(1);
    if (orders.isEmpty())
        orders = QStringList{QStringLiteral("rate"), QStringLiteral("10000"), QStringLiteral("10")};

    QTemporaryDir dir;
    DialogPrompter prompter;
    Supervisor supervisor;
    TfrmServerConsole console(supervisor, prompter);
    console.show();
    qint64 received = 0;
    QObject::connect(&supervisor, &Supervisor::linesAdded,
                     [&](const QStringList& lines) { received += lines.size(); });

    LoopStall stall;
    QApplication::processEvents();
    const long before = memoryKiB("VmRSS:");
    supervisor.start({{QStringLiteral(TERVANE_CONSOLE_STANDIN), orders, dir.path(), false},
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
    std::printf("lines_read %lld\n", received);
    std::printf("lines_shown %d\n", output->document()->blockCount());
    std::printf("stall_ms %.1f\n", stall.longestStallMs());
    std::printf("stall_cpu_ms %.1f\n", stall.longestBusyMs());
    std::printf("memory_end_mib %.1f\n", memoryKiB("VmRSS:") / 1024.0);
    std::printf("memory_added_mib %.1f\n", (memoryKiB("VmHWM:") - before) / 1024.0);
    return 0;
}

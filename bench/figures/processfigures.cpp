// Figures taken from programs started afresh: start-up against a bare Qt window and against
// a plain one holding the same controls, the event loop's longest stall at start, the worst
// delay of keys typed while starting, the command-line check against a bare Qt Core program,
// and the server console under a server printing as fast as it can.
#include "figures.h"
#include "measure.h"

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace figures {
namespace {

// An X server of its own while this lives, the programs started meanwhile shown on it:
// keys typed from outside reach them through it as a user's do.
class OwnDisplay {
  public:
    OwnDisplay() {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (!m_server.waitForReadyRead(10000))
            throw std::runtime_error("Xvfb did not start");
        m_display = ":" + m_server.readLine().trimmed();
        m_platform = qgetenv("QT_QPA_PLATFORM");
        qputenv("DISPLAY", m_display);
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    ~OwnDisplay() {
        qputenv("QT_QPA_PLATFORM", m_platform);
        qunsetenv("DISPLAY");
        m_server.kill();
        m_server.waitForFinished();
    }

  private:
    QProcess m_server;
    QByteArray m_display;
    QByteArray m_platform;
};

// The worst delay of `keys` keys typed from the first paint on, checking that all came.
double keyDelay(const QString& program, const QString& dir, int keys) {
    const Run run = runIn(program, {QStringLiteral("--keys"), QString::number(keys)}, dir);
    if (figure(run.out, "keys_seen") != keys)
        throw std::runtime_error("not every key typed reached " + program.toStdString() + ": " +
                                 run.out);
    return figure(run.out, "key_delay_ms");
}

} // namespace

void processFigures(const Options& options, const Trees& trees, const QString& oneWad) {
    const QString bare = QStringLiteral(TERVANE_STARTUP_BARE);
    const QString plain = QStringLiteral(TERVANE_STARTUP_PLAIN);
    const QString tervane = QStringLiteral(TERVANE_STARTUP_TERVANE);
    pairs(
        "start to idle, 1 WAD folder, vs bare QMainWindow+QTabWidget", options.pairs,
        [&] { return runIn(tervane, {}, oneWad).wallMs; },
        [&] { return runIn(bare, {}, oneWad).wallMs; });
    pairs(
        "start to idle, 1 WAD folder, vs plain window with the same controls", options.pairs,
        [&] { return runIn(tervane, {}, oneWad).wallMs; },
        [&] { return runIn(plain, {}, oneWad).wallMs; });
    for (const Tree& tree : trees) {
        Spread stall;
        Spread idle;
        for (int i = 0; i < options.pairs; ++i) {
            const Run run = runIn(tervane, {}, tree.saved);
            stall.add(figure(run.out, "stall_ms"));
            idle.add(run.wallMs);
        }
        single("longest stall at start, saved settings, " + tree.label() + " WADs", stall, " ms");
        single("start to idle, saved settings, " + tree.label() + " WADs", idle, " ms");
    }
    // From 100,000 WADs on, the scan outlasts a key's 16 ms; 150 keys outlast the scan.
    if (std::any_of(trees.begin(), trees.end(), [](const Tree& t) { return t.wads >= 100000; })) {
        const OwnDisplay display;
        for (const Tree& tree : trees) {
            if (tree.wads < 100000)
                continue;
            Spread tervaneDelay;
            Spread bareDelay;
            for (int i = 0; i < options.pairs; ++i) {
                tervaneDelay.add(keyDelay(tervane, tree.saved, 150));
                bareDelay.add(keyDelay(bare, tree.saved, 150));
            }
            single("worst key delay while starting (a key every 8 ms), " + tree.label() + " WADs",
                   tervaneDelay, " ms");
            single("the same, bare window", bareDelay, " ms");
        }
    }

    const QString program = QStringLiteral(TERVANE_PROGRAM);
    const QString core = QStringLiteral(TERVANE_BARE_CORE);
    for (const Tree& tree : trees) {
        pairs(
            "--check, " + tree.label() + " WADs, vs bare Qt Core program", options.pairs,
            [&] {
                return runIn(program,
                             {QStringLiteral("--check"), QStringLiteral("--dir"), tree.saved},
                             tree.saved)
                    .wallMs;
            },
            [&] { return runIn(core, {}, tree.saved).wallMs; });
    }

    Spread stall;
    Spread busy;
    Spread memory;
    QTemporaryDir dir;
    for (int i = 0; i < options.pairs; ++i) {
        const Run run = runIn(QStringLiteral(TERVANE_CONSOLE_BENCH),
                              {QStringLiteral("flood"), QStringLiteral("50000000")}, dir.path());
        stall.add(figure(run.out, "stall_ms"));
        busy.add(figure(run.out, "stall_cpu_ms"));
        memory.add(figure(run.out, "memory_added_mib"));
    }
    single("console, server printing 50 MB at once: longest stall", stall, " ms");
    // What of a stall is the window's own work; the rest is waiting for a core.
    single("console, server printing 50 MB at once: most CPU between two ticks", busy, " ms");
    single("console, server printing 50 MB at once: memory over idle", memory, " MiB");
}

} // namespace figures

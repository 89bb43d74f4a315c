// Figures taken from programs started afresh: start-up against a bare Qt window and against
// a plain one holding the same controls, the event
// loop's longest stall at start, the command-line check against a bare Qt Core program,
// and the server console under a server printing as fast as it can.
#include "figures.h"
#include "measure.h"

#include <QTemporaryDir>

#include <cstdio>

namespace figures {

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

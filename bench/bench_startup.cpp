// Start-up against a bare Qt window. Each round starts, in turn, startup_bare (a
// QMainWindow with a menu bar and a tab widget of two pages) and startup_tervane (the
// program's own start-up), each as a new process ended once its window's first activation
// has run, and takes the wall time and the CPU time of each from spawn to exit. Then
// Tervane starts over 5 search directories of 20,000 WADs each and reports the longest
// stall of its event loop. The empty start-up folder holds only "waddirs.ini" naming one
// empty folder, so that no directory window opens.
// Run it from a Release build; argument: [rounds] (default 7).
#include "figures/measure.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Starts `program` in `dir` and waits for it; a failure ends the benchmark.
figures::Run runIn(const char* program, const QString& dir) {
    figures::Run run = figures::runIn(QString::fromLocal8Bit(program), {}, dir);
    if (run.status != 0)
        throw std::runtime_error(std::string(program) + " failed");
    return run;
}

struct Spread {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    std::string text() const {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        char line[96];
        std::snprintf(line, sizeof line, "median %.2f (%.2f to %.2f)", v[v.size() / 2], v.front(),
                      v.back());
        return line;
    }
};

// A start-up folder whose "waddirs.ini" names `dirs`.
void writeWadDirs(const QString& startDir, const QStringList& dirs) {
    QStringList lines;
    for (const QString& dir : dirs)
        lines.append(textfile::encodePath(dir));
    textfile::writeLines(QDir(startDir).filePath(QStringLiteral("waddirs.ini")), lines);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    qunsetenv("WADDIR");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    const QString empty = root.filePath(QStringLiteral("empty"));
    const QString noWads = root.filePath(QStringLiteral("nowads"));
    QDir().mkpath(empty);
    QDir().mkpath(noWads);
    writeWadDirs(empty, {noWads});

    Spread bareWall, tervaneWall, wallRatio, cpuRatio, extraPeak;
    for (int round = 0; round < rounds; ++round) {
        const figures::Run bare = runIn(TERVANE_STARTUP_BARE, empty);
        const figures::Run tervane = runIn(TERVANE_STARTUP_TERVANE, empty);
        bareWall.add(bare.wallMs);
        tervaneWall.add(tervane.wallMs);
        wallRatio.add(tervane.wallMs / bare.wallMs);
        cpuRatio.add(tervane.cpuMs / bare.cpuMs);
        extraPeak.add((tervane.peakKiB - bare.peakKiB) / 1024.0);
    }
    std::printf("empty start-up folder, %d rounds:\n", rounds);
    std::printf("  bare window ms:   %s\n", bareWall.text().c_str());
    std::printf("  Tervane ms:       %s\n", tervaneWall.text().c_str());
    std::printf("  wall time ratio:  %s\n", wallRatio.text().c_str());
    std::printf("  CPU time ratio:   %s\n", cpuRatio.text().c_str());
    std::printf("  extra peak MiB:   %s\n", extraPeak.text().c_str());

    const QString many = root.filePath(QStringLiteral("many"));
    QDir().mkpath(many);
    QStringList dirs;
    for (int d = 1; d <= 5; ++d) {
        const QString dir = root.filePath(QStringLiteral("wads%1").arg(d));
        QDir().mkpath(dir);
        dirs.append(dir);
        for (int i = 0; i < 20000; ++i)
            QFile(QStringLiteral("%1/map%2.wad").arg(dir).arg(i, 5, 10, QLatin1Char('0')))
                .open(QIODevice::WriteOnly);
    }
    writeWadDirs(many, dirs);
    Spread stall, stallCpu, beforeLoop, total;
    for (int round = 0; round < rounds; ++round) {
        const figures::Run run = runIn(TERVANE_STARTUP_TERVANE, many);
        stall.add(figures::figure(run.out, "stall_ms"));
        stallCpu.add(figures::figure(run.out, "stall_cpu_ms"));
        beforeLoop.add(figures::figure(run.out, "before_loop_ms"));
        total.add(run.wallMs);
    }
    std::printf("100,000 WADs in 5 folders, %d runs:\n", rounds);
    std::printf("  start-up to idle ms:         %s\n", total.text().c_str());
    std::printf("  main() until the loop ran ms: %s\n", beforeLoop.text().c_str());
    std::printf("  longest stall ms (wall):     %s\n", stall.text().c_str());
    std::printf("  longest stall ms (CPU):      %s\n", stallCpu.text().c_str());
    return 0;
}

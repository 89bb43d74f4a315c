// Start-up against a bare Qt window. Each round starts, in turn, startup_bare (a
// QMainWindow with a menu bar and a tab widget of two pages) and startup_tervane (the
// program's own start-up), each as a new process ended once its window's first activation
// has run, and takes the wall time and the CPU time of each from spawn to exit. Then
// Tervane starts over 5 search directories of 20,000 WADs each and reports the longest
// stall of its event loop. The empty start-up folder holds only "waddirs.ini" naming one
// empty folder, so that no directory window opens.
// Run it from a Release build; argument: [rounds] (default 7).
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    long peakKiB = 0;
    std::string out;
};

// Starts `program` in `dir` and waits for it; its standard output is collected.
Run runIn(const char* program, const QString& dir) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const QByteArray where = QFile::encodeName(dir);
    posix_spawn_file_actions_addchdir_np(&actions, where.constData());
    char* argv[] = {const_cast<char*>(program), nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0)
        throw std::runtime_error(std::string("cannot start ") + program);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    Run run;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, std::size_t(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string(program) + " failed");
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.peakKiB = usage.ru_maxrss;
    return run;
}

double figure(const std::string& out, const std::string& name) {
    const std::size_t at = out.find(name + ' ');
    if (at == std::string::npos)
        throw std::runtime_error("no " + name + " in the output");
    return std::stod(out.substr(at + name.size() + 1));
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
        const Run bare = runIn(TERVANE_STARTUP_BARE, empty);
        const Run tervane = runIn(TERVANE_STARTUP_TERVANE, empty);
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
        const Run run = runIn(TERVANE_STARTUP_TERVANE, many);
        stall.add(figure(run.out, "stall_ms"));
        stallCpu.add(figure(run.out, "stall_cpu_ms"));
        beforeLoop.add(figure(run.out, "before_loop_ms"));
        total.add(run.wallMs);
    }
    std::printf("100,000 WADs in 5 folders, %d runs:\n", rounds);
    std::printf("  start-up to idle ms:         %s\n", total.text().c_str());
    std::printf("  main() until the loop ran ms: %s\n", beforeLoop.text().c_str());
    std::printf("  longest stall ms (wall):     %s\n", stall.text().c_str());
    std::printf("  longest stall ms (CPU):      %s\n", stallCpu.text().c_str());
    return 0;
}

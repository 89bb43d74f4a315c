// Start-up cost of the headless commands: `tervane --print-command` on a folder whose
// response file names 10,000 PWADs, against `cat` of the same files plus the program's
// bare start (`tervane --version`). Prints the medians of each and the ratio, which
// should stay within 2. Argument: the number of runs of each (default 30).
#include "serverfiles/saveload.h"
#include "serverfiles/serverdialect.h"
#include "settings/serversettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// One run with standard output on the null device; the time from start to end.
double runOnce(const std::vector<QByteArray>& words) {
    std::vector<char*> argv;
    for (const QByteArray& word : words)
        argv.push_back(const_cast<char*>(word.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed with status %d\n", argv[0], status);
        std::exit(1);
    }
    return ms;
}

double median(const std::vector<QByteArray>& words, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(runOnce(words));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    QTemporaryDir dir;
    ServerSettings settings;
    settings.leCustomExe = QStringLiteral("/bin/true");
    settings.customIwad = QStringLiteral("doom2.wad");
    for (int i = 0; i < 10000; ++i)
        settings.lbPwads.append(QStringLiteral("/srv/wads/set%1/pwad%2.wad").arg(i % 97).arg(i));
    serverfiles::WriteSettingsFiles(settings, dir.path(), {}, {}, ServerDialect::newest());
    for (const char* file : {"waddirs.ini", "doom2.wad"})
        QFile(dir.filePath(QString::fromLatin1(file))).open(QIODevice::WriteOnly);

    // Without a display, as on a server.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        unsetenv(name);
    const QByteArray program = TERVANE_PROGRAM;
    std::vector<QByteArray> cat{"cat"};
    for (const char* file : {"tervane.ini", "waddirs.ini", "default.rsp", "default.cfg"})
        cat.push_back(QFile::encodeName(dir.filePath(QString::fromLatin1(file))));

    const double catMs = median(cat, runs);
    const double startMs = median({program, "--version"}, runs);
    const double printMs =
        median({program, "--print-command", "--dir", QFile::encodeName(dir.path())}, runs);
    std::printf("cat of the saved files:        %8.2f ms\n", catMs);
    std::printf("tervane --version (start):     %8.2f ms\n", startMs);
    std::printf("tervane --print-command:       %8.2f ms (10,000 PWADs)\n", printMs);
    std::printf("ratio print-command / (cat + start): %.2f (target: within 2)\n",
                printMs / (catMs + startMs));
    return 0;
}

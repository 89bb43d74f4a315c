/*
 * Times work, sums up repeated timings and prints them, and prepares what is timed: folders of
 * empty WADs and child processes. A caller hands pairs() two functions that return milliseconds;
 * it runs them in turn, collects three Spreads and prints their summary. Timings without a partner
 * are collected by the caller and printed by single(). runIn() starts a program, drains its output
 * and then reaps it, and figure() picks a number out of that output. Failures to create a file or
 * start a program are thrown as std::runtime_error.
 */
#include "measure.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to each child, so variables set with qputenv in this process reach it too.
extern char** environ;

namespace figures {

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double timeMs(const std::function<void()>& work) {
    const auto t0 = Clock::now();
    work();
    return msSince(t0);
}

// Sorts a copy, so values stays in run order. An even count yields the upper of the two middle
// values: 1, 2, 3, 4 gives 3.
double Spread::median() const {
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::string Spread::text(const char* unit) const {
    if (values.empty())
        return "none";
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char line[128];
    std::snprintf(line, sizeof line, "%.2f%s / %.2f%s / %.2f%s", *low, unit, median(), unit, *high,
                  unit);
    return line;
}

// The ratio is taken within each pair, so its median can differ from the ratio of the two medians.
// Pairs 10/5, 12/8 and 20/8 give 2, 1.5 and 2.5, median 2, while the medians 12 and 8 would give
// 1.5.
Spread pairs(const std::string& figure, int pairs, const std::function<double()>& a,
             const std::function<double()>& b) {
    Spread as, bs, ratio;
    for (int i = 0; i < pairs; ++i) {
        double ta = 0;
        double tb = 0;
        if (i % 2 == 0) {
            ta = a();
            tb = b();
        } else {
            tb = b();
            ta = a();
        }
        as.add(ta);
        bs.add(tb);
        ratio.add(ta / tb);
    }
    std::printf("%-58s ratio %s (min/median/max over %d pairs; median %.2f ms vs %.2f ms)\n",
                figure.c_str(), ratio.text("x").c_str(), pairs, as.median(), bs.median());
    // Shows each line as soon as it is measured, even when the output goes to a file or pipe.
    std::fflush(stdout);
    return ratio;
}

void single(const std::string& figure, const Spread& values, const char* unit) {
    std::printf("%-58s %s (min/median/max over %zu runs)\n", figure.c_str(),
                values.text(unit).c_str(), values.values.size());
    std::fflush(stdout);
}

void ageFolder(const QString& dir) {
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    // The first entry is the access time, the second the modification time.
    times[1] = times[0];
    utimensat(AT_FDCWD, QFile::encodeName(dir).constData(), times, 0);
}

QStringList makeWadTree(const QString& root, int total, int folders) {
    QStringList dirs;
    for (int d = 1; d <= folders; ++d) {
        const QString dir = QDir(root).filePath(QStringLiteral("d%1").arg(d));
        QDir().mkpath(dir);
        dirs.append(dir);
        const std::string base = QFile::encodeName(dir).toStdString();
        char name[64];
        // Multiplying before dividing spreads a remainder over the folders without gaps or
        // repeats: 12 WADs in 5 folders start at 0, 2, 4, 7 and 9.
        for (int i = (d - 1) * total / folders; i < d * total / folders; ++i) {
            std::snprintf(name, sizeof name, "/map%07d.wad", i);
            const int fd = ::open((base + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0)
                throw std::runtime_error("cannot create " + base + name);
            ::close(fd);
        }
        // The IWAD spelled as its publisher spelled it, not as the program's table does: the
        // lookup has to find it ignoring case.
        if (d == folders) {
            ::unlink((base + "/doom2.wad").c_str());
            ::close(::open((base + "/DOOM2.WAD").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        }
        // Must follow the last file, as creating or removing an entry sets the folder's
        // modification time to now.
        ageFolder(dir);
    }
    return dirs;
}

Run runIn(const QString& program, const QStringList& args, const QString& dir) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // Qt's notes on the off-screen platform would drown the figures.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray where = QFile::encodeName(dir);
    posix_spawn_file_actions_addchdir_np(&actions, where.constData());
    // words owns the bytes that argv points into, so it is complete before the pointers are taken
    // and outlives the spawn.
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& arg : args)
        words.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + program.toStdString());
    posix_spawn_file_actions_destroy(&actions);
    // While this process holds a write end, the read loop below would never see the end of the
    // output.
    close(pipeFds[1]);
    Run run;
    char buffer[4096];
    // Reading comes before waiting: a child that fills the pipe blocks until someone reads, and
    // would never exit.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, std::size_t(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where getrusage would add up all children waited
    // for so far.
    wait4(pid, &status, 0, &usage);
    run.wallMs = msSince(t0);
    if (!WIFEXITED(status))
        throw std::runtime_error(program.toStdString() + " ended by a signal");
    // A nonzero exit code does not throw; the caller finds it in status.
    run.status = WEXITSTATUS(status);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.peakKiB = usage.ru_maxrss;
    return run;
}

// Takes the first match anywhere in the text, so a longer name ending in this one would match as
// well. From "stall_ms 12.5" it returns 12.5; text that is no number makes std::stod throw.
double figure(const std::string& out, const std::string& name) {
    const std::size_t at = out.find(name + ' ');
    if (at == std::string::npos)
        throw std::runtime_error("no " + name + " in: " + out);
    return std::stod(out.substr(at + name.size() + 1));
}

} // namespace figures

// Scanning 5 search directories of 20,000 entries (one in ten a WAD, mixed
// case) against find over the same directories and against a bare readdir() of
// them (also with every entry a WAD), and the PWAD combo with 10,000 offered
// WADs.
#include "app/dialogprompter.h"
#include "settings/serversettings.h"
#include "wads/pwaditems.h"
#include "wads/pwadpanel.h"
#include "wads/waddirs.h"
#include "wads/wadlisting.h"
#include "wads/wadscan.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string_view>

#include <time.h>

#include <dirent.h>

namespace {

// The five times 20,000 entries make 100,000 files, of which the mixed tree names 10,000 as WADs.
// The checks below compute that count as kDirs * kEntries / 10, which is exact only while kEntries
// stays a multiple of ten.
constexpr int kDirs = 5;
constexpr int kEntries = 20000;

// File names depend on i alone, so all five directories hold the same names. `wads` counts each
// copy, and a scan that merged equal names would fail the count check in scanBoth().
struct Tree {
    QTemporaryDir root;
    QStringList dirs;
    int wads = 0;

    explicit Tree(bool allWads = false) {
        const char* suffixes[] = {".wad", ".WAD", ".Wad", ".wAd"};
        for (int d = 0; d < kDirs; ++d) {
            const QString dir = root.filePath(QStringLiteral("D%1").arg(d + 1));
            QDir().mkpath(dir);
            dirs.append(dir);
            for (int i = 0; i < kEntries; ++i) {
                const bool wad = allWads || i % 10 == 0;
                wads += wad;
                // In the mixed tree the WADs sit at i = 0, 10, 20, 30, so i / 10 steps through all
                // four endings: i = 30 gives index 3, ".wAd". Using i % 4 there would only reach
                // indexes 0 and 2.
                const QString name =
                    wad ? QStringLiteral("map%1%2").arg(i).arg(suffixes[(allWads ? i : i / 10) % 4])
                        : QStringLiteral("file%1.txt").arg(i);
                QFile(dir + QLatin1Char('/') + name).open(QIODevice::WriteOnly);
            }
        }
        // An empty current directory, so that the IWAD scan reads the five and no
        // more.
        QDir().mkpath(root.filePath(QStringLiteral("empty")));
        QDir::setCurrent(root.filePath(QStringLiteral("empty")));
    }
};

// Built on the first call and kept, because the library may run a benchmark function several times
// while it settles the iteration count. Callers fetch the tree before their timed loop, so
// creating the files is not measured.
Tree& tree() {
    static Tree instance;
    return instance;
}

Tree& wadTree() {
    static Tree instance(true);
    return instance;
}

// The default count fits tree() only; for wadTree() the caller must pass its 100,000. Both scans
// share one listing, made anew on each call so that no iteration inherits it from the last.
void scanBoth(const QStringList& dirs, int wads = kDirs * kEntries / 10) {
    ServerSettings settings;
    WadListing listing;
    wadscan::ScanIWADs(settings, dirs, listing);
    const PwadItems pwads = wadscan::ScanPWADs(dirs, listing);
    if (pwads.size() != wads)
        throw std::runtime_error("the scan missed WADs");
    benchmark::DoNotOptimize(pwads);
}

// The floor: reading the names and checking their ending, nothing kept.
void bareReaddir(const QStringList& dirs, int wads) {
    int seen = 0;
    for (const QString& dir : dirs) {
        DIR* stream = opendir(QFile::encodeName(dir).constData());
        if (!stream)
            throw std::runtime_error("a directory could not be read");
        while (const dirent* entry = readdir(stream)) {
            const std::string_view name(entry->d_name);
            // Setting bit 0x20 folds ASCII capitals to small letters, so 'D' (0x44) becomes 'd'
            // (0x64). The length test comes first to keep the indexes in range, and it also drops
            // "." and "..".
            seen += name.size() >= 4 && (name[name.size() - 1] | 0x20) == 'd' &&
                    (name[name.size() - 2] | 0x20) == 'a' &&
                    (name[name.size() - 3] | 0x20) == 'w' && name[name.size() - 4] == '.';
        }
        closedir(stream);
    }
    if (seen != wads)
        throw std::runtime_error("readdir missed WADs");
}

// CPU time of this thread: on a machine that other work loads, wall time also
// counts the time others ran.
std::chrono::nanoseconds threadCpu() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The scan and readdir in turn within one loop, so that the ratio compares like
// with like, in wall time and in CPU time. Argument 1: every entry a WAD.
void BM_ScanOverReaddir(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Tree& t = state.range(0) ? wadTree() : tree();
    Clock::duration scan{}, bare{};
    std::chrono::nanoseconds scanCpu{}, bareCpu{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const auto c0 = threadCpu();
        scanBoth(t.dirs, t.wads);
        const auto t1 = Clock::now();
        const auto c1 = threadCpu();
        bareReaddir(t.dirs, t.wads);
        bareCpu += threadCpu() - c1;
        bare += Clock::now() - t1;
        scanCpu += c1 - c0;
        scan += t1 - t0;
    }
    // Takes any duration type, since wall and CPU times may differ in theirs. The result is the
    // mean of one iteration.
    const auto ms = [&](auto d) {
        return std::chrono::duration<double, std::milli>(d).count() / state.iterations();
    };
    state.counters["scan_ms"] = ms(scan);
    state.counters["readdir_ms"] = ms(bare);
    state.counters["ratio"] = ms(scan) / ms(bare);
    state.counters["cpu_ratio"] = ms(scanCpu) / ms(bareCpu);
}
BENCHMARK(BM_ScanOverReaddir)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void runFind(const QStringList& dirs) {
    QProcess find;
    // The list is copied because << would append the options to the caller's directories. The
    // paths go first, as find expects them before its expressions.
    find.start(QStringLiteral("find"), QStringList(dirs)
                                           << QStringLiteral("-maxdepth") << QStringLiteral("1")
                                           << QStringLiteral("-iname") << QStringLiteral("*.wad"));
    // Waits without a time limit. If find could not start, the output stays empty and the count
    // below throws.
    find.waitForFinished(-1);
    const QByteArray out = find.readAllStandardOutput();
    if (out.count('\n') != kDirs * kEntries / 10)
        throw std::runtime_error("find missed WADs");
}

void BM_ScanIwadsAndPwads(benchmark::State& state) {
    const QStringList dirs = tree().dirs;
    for (auto _ : state)
        scanBoth(dirs);
}
BENCHMARK(BM_ScanIwadsAndPwads)->Unit(benchmark::kMillisecond);

void BM_Find(benchmark::State& state) {
    const QStringList dirs = tree().dirs;
    for (auto _ : state)
        runFind(dirs);
}
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond);

// Both in turn within one loop, so that the ratio compares like with like.
void BM_ScanOverFind(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const QStringList dirs = tree().dirs;
    Clock::duration scan{}, find{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scanBoth(dirs);
        const auto t1 = Clock::now();
        runFind(dirs);
        find += Clock::now() - t1;
        scan += t1 - t0;
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / state.iterations();
    };
    state.counters["scan_ms"] = ms(scan);
    state.counters["find_ms"] = ms(find);
    state.counters["ratio"] = ms(scan) / ms(find);
}
BENCHMARK(BM_ScanOverFind)->Unit(benchmark::kMillisecond);

// BENCHMARK_MAIN supplies main(), so the widget benchmarks create the application through this
// call, before their first widget. QApplication keeps references to argc and argv, hence the
// statics, and reads the platform variable while it is constructed, so that must be set first.
QApplication& app() {
    static int argc = 1;
    static char name[] = "bench_wadscan";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication instance(argc, argv);
    return instance;
}

// 20 folders of 500.
PwadItems offered(int variant) {
    // Folder 3 holds map01500.wad to map01999.wad, so no file name repeats within a list. The
    // variant changes only the directory part.
    PwadItems items;
    for (int folder = 0; folder < 20; ++folder) {
        QStringList names;
        for (int i = folder * 500; i < (folder + 1) * 500; ++i)
            names.append(QStringLiteral("map%1.wad").arg(i, 5, 10, QLatin1Char('0')));
        items.append(QStringLiteral("/srv/wads/set%1/collection%2").arg(variant).arg(folder),
                     WadNames(names));
    }
    return items;
}

// The member order matters: the panel is built from the three objects above it and destroyed
// before them, and the combo can be looked up only once the panel exists.
struct Panel {
    ServerSettings settings;
    WadDirs dirs;
    DialogPrompter prompter;
    PwadPanel panel{settings, dirs, prompter};
    QComboBox* combo = panel.findChild<QComboBox*>(QStringLiteral("cbPWADS"));
    Panel() { panel.show(); }
};

void BM_FillCombo10000(benchmark::State& state) {
    app();
    Panel p;
    const PwadItems lists[] = {offered(1), offered(2)};
    int turn = 0;
    for (auto _ : state) {
        // The index alternates 1, 0, 1, so each fill brings a list different from the one shown
        // and cannot pass as unchanged.
        p.panel.showOffered(lists[turn ^= 1]);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_FillCombo10000)->Unit(benchmark::kMillisecond);

// Opening right after a fill, as after a rescan: nothing laid out yet.
void BM_OpenDropDown10000(benchmark::State& state) {
    app();
    Panel p;
    const PwadItems lists[] = {offered(1), offered(2)};
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.panel.showOffered(lists[turn ^= 1]);
        QApplication::processEvents();
        state.ResumeTiming();
        p.combo->showPopup();
        QApplication::processEvents();
        // The check and the closing stay out of the measured time. The timer has to run again
        // before the iteration ends, because the next one begins by pausing it.
        state.PauseTiming();
        if (!p.combo->view()->isVisible() || p.combo->view()->model()->rowCount() != 10000)
            throw std::runtime_error("the drop-down did not open with every item");
        p.combo->hidePopup();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDropDown10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

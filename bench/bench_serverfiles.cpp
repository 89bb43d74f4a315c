// Save and Load of a large configuration. Argument: the scale; scale 1 is 10,000 PWADs
// (half optional, each with a directory), 10,000 maps, 10,000 CVAR overrides and a
// message of the day of 1 MB. Doubling the scale should at most about double the time.
// A second argument of 1 gives every PWAD the same file name in its own directory, the
// hardest case for putting the optional marks back. BM_LoadWaddirLines: a response file of
// that many "-waddir" lines should cost time linear in their number. BM_LoadOverScan: a
// Load whose search directories hold 100,000 WADs against a Load with one WAD plus one scan
// of those directories (the target is 1.5 times).
#include "platform/prompter.h"
#include "platform/textfile.h"
#include "serverfiles/loadcontext.h"
#include "serverfiles/saveload.h"
#include "serverfiles/serverdialect.h"
#include "settings/serversettings.h"
#include "wads/waddirs.h"
#include "wads/wadlisting.h"
#include "wads/wadscan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr int kBase = 10000;

class QuietContext : public LoadContext {
  public:
    QStringList wadDirs() const override { return {}; }
    bool addWadDir(const QString&) override { return false; }
    void openDirSetup() override {}
};

// A load of these files asks nothing; an answer requested means the files are wrong.
class NoPrompter : public Prompter {
  public:
    void message(Kind, const QString&, const QString&) override { std::abort(); }
    Button ask(Kind, const QString&, int, const QString&) override { std::abort(); }
    int choose(Kind, const QString&, const QStringList&, int, const QString&) override {
        std::abort();
    }
    void beep(Sound) override { std::abort(); }
    std::optional<QString> openFile(const FileDialog&) override { std::abort(); }
    QStringList openFiles(const FileDialog&) override { std::abort(); }
    std::optional<QString> saveFile(const FileDialog&) override { std::abort(); }
    std::optional<QString> folder(const QString&, const QString&) override { std::abort(); }
    std::optional<unsigned> color(unsigned, const QList<unsigned>&) override { std::abort(); }
};

ServerSettings largeSettings(const benchmark::State& state) {
    const int n = kBase * static_cast<int>(state.range(0));
    const bool sharedNames = state.range(1) != 0;
    ServerSettings s;
    for (int i = 0; i < n; ++i) {
        const QString wad = sharedNames
                                ? QStringLiteral("/srv/wads/set%1/pwad.wad").arg(i)
                                : QStringLiteral("/srv/wads/set%1/pwad%2.wad").arg(i % 97).arg(i);
        s.lbPwads.append(i % 2 ? QLatin1Char('[') + wad + QLatin1Char(']') : wad);
        s.lbMaps.append(QStringLiteral("map%1").arg(i));
        s.lbCvars.append(QStringLiteral("map%1 sv_gravity %2").arg(i).arg(i % 800));
    }
    s.setCbMaplist(true);
    // Lines of 96 characters plus the 4 of the line marker: 100 bytes a line.
    s.mMOTD.clear();
    for (int i = 0; i < n; ++i)
        s.mMOTD.append(QString(96, QLatin1Char('a' + i % 26)));
    return s;
}

struct Workspace {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    Workspace() {
        QDir::setCurrent(dir.path());
        QFile iwad(QStringLiteral("doom2.wad"));
        iwad.open(QIODevice::WriteOnly);
    }
    ~Workspace() { QDir::setCurrent(previous); }
};

void BM_Save(benchmark::State& state) {
    Workspace workspace;
    const ServerSettings settings = largeSettings(state);
    for (auto _ : state)
        serverfiles::WriteSettingsFiles(settings, workspace.dir.path(), QString(), QStringList(),
                                        ServerDialect::newest());
    state.counters["pwads"] = static_cast<double>(settings.lbPwads.size());
}

void BM_Load(benchmark::State& state) {
    Workspace workspace;
    const ServerSettings saved = largeSettings(state);
    serverfiles::WriteSettingsFiles(saved, workspace.dir.path(), QString(), QStringList(),
                                    ServerDialect::newest());
    QuietContext context;
    NoPrompter prompter;
    ServerSettings loaded;
    for (auto _ : state) {
        if (serverfiles::ReadSettingsFiles(loaded, context, prompter) !=
            serverfiles::LoadResult::Loaded)
            state.SkipWithError("the response file is missing");
    }
    // With shared names the marks come back on the first entries of the name, so only
    // their number is compared.
    const auto marked = [](const QStringList& entries) {
        return std::count_if(entries.begin(), entries.end(),
                             [](const QString& e) { return e.startsWith(QLatin1Char('[')); });
    };
    if (loaded.lbPwads.size() != saved.lbPwads.size() ||
        marked(loaded.lbPwads) != marked(saved.lbPwads) || loaded.lbMaps != saved.lbMaps ||
        loaded.lbCvars != saved.lbCvars || loaded.mMOTD != saved.mMOTD)
        state.SkipWithError("the load did not bring the configuration back");
}

// Search directories kept as the main window keeps them, scanned for real through the
// load's listing: the cost of a response file's "-waddir" lines.
class DirsContext : public LoadContext {
  public:
    WadDirs dirs;
    ServerSettings scanned;
    PwadItems offered;
    void scanIWADs(WadListing& listing) override {
        wadscan::ScanIWADs(scanned, dirs.entries(), listing);
    }
    void scanPWADs(WadListing& listing) override {
        offered = wadscan::ScanPWADs(dirs.entries(), listing);
    }
    QStringList wadDirs() const override { return dirs.entries(); }
    bool addWadDir(const QString& dir) override { return dirs.append(dir); }
    void openDirSetup() override {}
};

void BM_LoadWaddirLines(benchmark::State& state) {
    Workspace workspace;
    QStringList lines;
    for (int i = 0; i < state.range(0); ++i) {
        const QString dir = QStringLiteral("%1/dir%2").arg(workspace.dir.path()).arg(i);
        QDir().mkpath(dir);
        lines.append(QStringLiteral("-waddir ") + dir);
    }
    lines.append(QStringLiteral("-iwad \"doom2.wad\""));
    textfile::writeLines(QStringLiteral("default.rsp"), lines);
    NoPrompter prompter;
    for (auto _ : state) {
        DirsContext context;
        ServerSettings loaded;
        if (serverfiles::ReadSettingsFiles(loaded, context, prompter) !=
                serverfiles::LoadResult::Loaded ||
            context.dirs.entries().size() != state.range(0))
            state.SkipWithError("the load did not add every directory");
    }
    state.SetComplexityN(state.range(0));
}

// A start-up folder whose response file names `dirs` with "-waddir", the IWAD of the first
// and one PWAD.
void writeLoadedFolder(const QString& folder, const QStringList& dirs) {
    QStringList lines;
    for (const QString& dir : dirs)
        lines.append(QStringLiteral("-waddir ") + textfile::encodePath(dir));
    lines.append(QStringLiteral("-iwad \"doom2.wad\""));
    lines.append(QStringLiteral("-file ") + textfile::encodePath(dirs.front() + "/map00007.wad"));
    textfile::writeLines(QDir(folder).filePath(QStringLiteral("default.rsp")), lines);
}

void BM_LoadOverScan(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Workspace workspace;
    const QDir root(workspace.dir.path());
    QStringList many;
    for (int d = 1; d <= 5; ++d) {
        const QString dir = root.filePath(QStringLiteral("wads%1").arg(d));
        QDir().mkpath(dir);
        many.append(dir);
        for (int i = 0; i < 20000; ++i)
            QFile(QStringLiteral("%1/map%2.wad").arg(dir).arg(i, 5, 10, QLatin1Char('0')))
                .open(QIODevice::WriteOnly);
    }
    QFile(many.front() + "/doom2.wad").open(QIODevice::WriteOnly);
    const QString one = root.filePath(QStringLiteral("one"));
    QDir().mkpath(one);
    QFile(one + "/doom2.wad").open(QIODevice::WriteOnly);
    QFile(one + "/map00007.wad").open(QIODevice::WriteOnly);
    const QString bigFolder = root.filePath(QStringLiteral("big"));
    const QString smallFolder = root.filePath(QStringLiteral("small"));
    QDir().mkpath(bigFolder);
    QDir().mkpath(smallFolder);
    writeLoadedFolder(bigFolder, many);
    writeLoadedFolder(smallFolder, {one});

    NoPrompter prompter;
    const auto load = [&](const QString& folder, qsizetype offered) {
        QDir::setCurrent(folder);
        DirsContext context;
        ServerSettings loaded;
        if (serverfiles::ReadSettingsFiles(loaded, context, prompter) !=
                serverfiles::LoadResult::Loaded ||
            context.offered.size() != offered)
            throw std::runtime_error("the load did not scan what it should");
    };
    Clock::duration big{}, small{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        load(bigFolder, 100001);
        const auto t1 = Clock::now();
        load(smallFolder, 2);
        ServerSettings scanned;
        WadListing listing;
        wadscan::ScanIWADs(scanned, many, listing);
        wadscan::ScanPWADs(many, listing);
        small += Clock::now() - t1;
        big += t1 - t0;
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / state.iterations();
    };
    state.counters["load_ms"] = ms(big);
    state.counters["one_wad_and_scan_ms"] = ms(small);
    state.counters["ratio"] = ms(big) / ms(small);
}

} // namespace

BENCHMARK(BM_LoadOverScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWaddirLines)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Args({1, 0})->Args({2, 0})->Args({4, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

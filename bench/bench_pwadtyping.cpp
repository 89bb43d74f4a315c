// Typing into the PWAD box with 100,000 offered WADs, one key at a time, each key's cost taken
// until the event loop is idle again (the completer filters, then its popup lays out the
// matching rows). "default_popup" puts back a completer popup with Qt's default list view,
// which lays out every row on each key; both run interleaved in one loop.
#include "app/dialogprompter.h"
#include "settings/serversettings.h"
#include "wads/pwaditems.h"
#include "wads/pwadpanel.h"
#include "wads/waddirs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kWads = 100000;

// Five folders of 20,000, as a big collection is spread over a few search directories.
PwadItems offered() {
    constexpr int kPerDir = 20000;
    PwadItems items;
    for (int d = 0; d < kWads / kPerDir; ++d) {
        QStringList names;
        names.reserve(kPerDir);
        for (int i = d * kPerDir; i < (d + 1) * kPerDir; ++i)
            names.append(QStringLiteral("map%1.wad").arg(i, 6, 10, QLatin1Char('0')));
        items.append(QStringLiteral("/srv/wads/dir%1").arg(d + 1), WadNames(names));
    }
    return items;
}

struct Panel {
    ServerSettings settings;
    WadDirs dirs;
    DialogPrompter prompter;
    PwadPanel panel{settings, dirs, prompter};
    QComboBox* combo = panel.findChild<QComboBox*>(QStringLiteral("cbPWADS"));

    explicit Panel(bool defaultPopup) {
        panel.showOffered(offered());
        if (defaultPopup)
            combo->completer()->setPopup(new QListView);
        panel.show();
        QApplication::processEvents();
    }
};

using Clock = std::chrono::steady_clock;

// Types `text` key by key into an empty box; returns each key's cost in milliseconds.
std::vector<double> typeKeys(Panel& p, const QString& text) {
    QLineEdit* edit = p.combo->lineEdit();
    edit->clear();
    p.combo->completer()->popup()->hide();
    QApplication::processEvents();
    std::vector<double> costs;
    for (const QChar c : text) {
        const auto t0 = Clock::now();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QApplication::processEvents();
        costs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    if (edit->text() != text)
        throw std::runtime_error("the keys did not reach the box");
    return costs;
}

// "/" matches every WAD (the worst key), then the rows narrow down to one folder and fewer.
const QString kTyped = QStringLiteral("/dir3/map05");

void BM_TypeKeys100000(benchmark::State& state) {
    Panel current(false);
    Panel old(true);
    std::vector<double> now, before;
    for (auto _ : state) {
        for (double ms : typeKeys(current, kTyped))
            now.push_back(ms);
        for (double ms : typeKeys(old, kTyped))
            before.push_back(ms);
    }
    if (!current.combo->completer()->popup()->isVisible())
        throw std::runtime_error("the completer's popup did not show");
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["key_max_ms"] = *std::max_element(now.begin(), now.end());
    state.counters["key_median_ms"] = median(now);
    state.counters["default_popup_key_max_ms"] = *std::max_element(before.begin(), before.end());
    state.counters["default_popup_key_median_ms"] = median(before);
}
BENCHMARK(BM_TypeKeys100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The application ends before the exit handlers run: destroyed among them, after Qt's own
// statics, it crashed on the way out.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

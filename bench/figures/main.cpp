// The figures the user waits for, each against its baseline, as ratios measured side by
// side: interleaved pairs, min/median/max over the pairs. Run it from a Release build
// (bench/run does both). Arguments: [--pairs N] [--scales N,N,...] [--only NAME,...] where
// NAME is scan, window, process or typing, and [--keep DIR]. The WAD trees (N empty WADs in
// 5 folders) and the saved settings over them are made in a temporary folder and removed at
// the end, or made in DIR and kept (to run the programs by hand, under a profiler).
#include "figures.h"
#include "measure.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace figures {

std::string Tree::label() const {
    if (wads >= 1000000 && wads % 1000000 == 0)
        return std::to_string(wads / 1000000) + "M";
    if (wads >= 1000 && wads % 1000 == 0)
        return std::to_string(wads / 1000) + "k";
    return std::to_string(wads);
}

} // namespace figures

int main(int argc, char** argv) {
    using namespace figures;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("WADDIR");
    // Qt's notes on the off-screen platform would drown the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    Options options;
    QStringList only{"scan", "window", "process", "typing"};
    QString keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (name == QLatin1String("--pairs"))
            options.pairs = std::max(1, value.toInt());
        else if (name == QLatin1String("--scales")) {
            options.scales.clear();
            for (const QString& scale : value.split(QLatin1Char(',')))
                options.scales.push_back(scale.toInt());
        } else if (name == QLatin1String("--only"))
            only = value.split(QLatin1Char(','));
        else if (name == QLatin1String("--keep"))
            keep = value;
        else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }

    QTemporaryDir temporary;
    if (!keep.isEmpty())
        QDir().mkpath(keep);
    const QDir root(keep.isEmpty() ? temporary.path() : QDir(keep).absolutePath());
    Trees trees;
    for (const int wads : options.scales) {
        Tree tree;
        tree.wads = wads;
        const auto t0 = Clock::now();
        tree.dirs = makeWadTree(root.filePath(QStringLiteral("wads%1").arg(wads)), wads);
        std::printf("(made %s WADs in 5 folders in %.0f ms)\n", tree.label().c_str(), msSince(t0));
        trees.push_back(tree);
    }
    QString oneWad;
    if (only.contains(QLatin1String("scan")))
        scanFigures(options, trees);
    if (only.contains(QLatin1String("window")) || only.contains(QLatin1String("process")))
        windowFigures(only.contains(QLatin1String("window")) ? options : Options{0, {}}, trees,
                      root.path(), oneWad);
    if (only.contains(QLatin1String("process")))
        processFigures(options, trees, oneWad);
    if (only.contains(QLatin1String("process")))
        serverFigures(options, trees);
    if (only.contains(QLatin1String("typing")))
        typingFigures(options);
    return 0;
}

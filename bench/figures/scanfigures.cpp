// The scan of WAD folders where every entry is a WAD, against a bare readdir() loop over
// the same folders: the scan the program runs when it meets a folder first.
#include "figures.h"
#include "measure.h"

#include "wads/wadscan.h"

#include <QFile>

#include <ctime>
#include <functional>
#include <stdexcept>

#include <dirent.h>

namespace figures {
namespace {

qsizetype bareReaddir(const QStringList& dirs) {
    qsizetype entries = 0;
    for (const QString& dir : dirs) {
        DIR* stream = opendir(QFile::encodeName(dir).constData());
        if (!stream)
            throw std::runtime_error("cannot list " + dir.toStdString());
        while (readdir(stream))
            ++entries;
        closedir(stream);
    }
    return entries;
}

qsizetype scan(const QStringList& dirs) {
    qsizetype wads = 0;
    for (const QString& dir : dirs)
        wads += wadscan::wadNames(dir).size();
    return wads;
}

} // namespace

// The thread's CPU time of `work` in milliseconds: on a machine others load, wall time
// also counts the time they ran.
double cpuMs(const std::function<void()>& work) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    const double start = now();
    work();
    return now() - start;
}

void scanFigures(const Options& options, const Trees& trees) {
    for (const Tree& tree : trees) {
        const qsizetype expected = tree.wads + 1;
        const auto scanned = [&] {
            if (scan(tree.dirs) != expected)
                throw std::runtime_error("the scan missed WADs");
        };
        const auto read = [&] {
            if (bareReaddir(tree.dirs) != expected + 2 * tree.dirs.size())
                throw std::runtime_error("readdir missed entries");
        };
        const std::string name = "scan, every entry a WAD, " + tree.label() + " vs bare readdir";
        pairs(
            name, options.pairs, [&] { return timeMs(scanned); }, [&] { return timeMs(read); });
        pairs(
            name + " (CPU)", options.pairs, [&] { return cpuMs(scanned); },
            [&] { return cpuMs(read); });
    }
}

} // namespace figures

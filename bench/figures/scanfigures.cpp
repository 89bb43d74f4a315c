// The scan of WAD folders where every entry is a WAD, against a bare readdir() loop over
// the same folders: the scan the program runs when it meets a folder first.
#include "figures.h"
#include "measure.h"

#include "wads/wadscan.h"

#include <QFile>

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

void scanFigures(const Options& options, const Trees& trees) {
    for (const Tree& tree : trees) {
        const qsizetype expected = tree.wads + 1;
        pairs(
            "scan, every entry a WAD, " + tree.label() + " vs bare readdir", options.pairs,
            [&] {
                return timeMs([&] {
                    if (scan(tree.dirs) != expected)
                        throw std::runtime_error("the scan missed WADs");
                });
            },
            [&] {
                return timeMs([&] {
                    if (bareReaddir(tree.dirs) != expected + 2 * tree.dirs.size())
                        throw std::runtime_error("readdir missed entries");
                });
            });
    }
}

} // namespace figures

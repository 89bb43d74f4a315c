/*
 * Gives a fuzz target its input as a real file and its verdict as an abort of the process.
 * writeInput enters the scratch folder before it opens the name, so a relative name lands there,
 * as do later reads and writes by relative names. expectSame compares two lists of lines; a
 * difference aborts, and so does a folder or an input that cannot be written.
 */
#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {
namespace {

void enterScratchFolder() {
    static std::unique_ptr<QTemporaryDir> scratch;
    // One folder serves the whole process, so a file left by an earlier input stays until
    // something overwrites it.
    if (scratch)
        return;
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                             ? QStringLiteral("/dev/shm")
                             : QDir::tempPath();
    scratch = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tervane-fuzz-XXXXXX"));
    if (!scratch->isValid() || !QDir::setCurrent(scratch->path())) {
        std::fprintf(stderr, "cannot make a scratch folder in %s\n", qPrintable(base));
        std::abort();
    }
}

} // namespace

void writeInput(const QString& name, const std::uint8_t* data, std::size_t size) {
    enterScratchFolder();
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(name),
                     qPrintable(file.errorString()));
        std::abort();
    }
}

void expectSame(const char* what, const QStringList& first, const QStringList& second) {
    if (first == second)
        return;
    std::fprintf(stderr, "%s: read, write and read again differ\n", what);
    int shown = 0;
    // Past the end of the shorter list value() gives "(none)", so a missing line is printed as a
    // difference too. Ten are printed at most.
    for (qsizetype i = 0; i < std::max(first.size(), second.size()) && shown < 10; ++i) {
        const QString a = first.value(i, QStringLiteral("(none)"));
        const QString b = second.value(i, QStringLiteral("(none)"));
        if (a == b)
            continue;
        ++shown;
        std::fprintf(stderr, "  line %lld\n    first: %s\n    again: %s\n",
                     static_cast<long long>(i), qPrintable(a), qPrintable(b));
    }
    std::abort();
}

} // namespace fuzz

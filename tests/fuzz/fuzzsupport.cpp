#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {
namespace {

void enterScratchFolder() {
    static std::unique_ptr<QTemporaryDir> scratch;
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
    qsizetype i = 0;
    while (i < first.size() && i < second.size() && first[i] == second[i])
        ++i;
    std::fprintf(
        stderr, "%s: read, write and read again differ at line %lld\n  first:  %s\n  again:  %s\n",
        what, static_cast<long long>(i), i < first.size() ? qPrintable(first[i]) : "(none)",
        i < second.size() ? qPrintable(second[i]) : "(none)");
    std::abort();
}

} // namespace fuzz

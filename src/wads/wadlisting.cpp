#include "wads/wadlisting.h"

#include "wads/wadscan.h"

#include <utility>

namespace {

// The same directory for the file system: a directory is read as `dir` followed by "/".
QString sameDirectoryKey(const QString& dir) {
    QString key;
    key.reserve(dir.size());
    for (const QChar c : dir) {
        if (c != QLatin1Char('/') || !key.endsWith(QLatin1Char('/')))
            key.append(c);
    }
    if (key.endsWith(QLatin1Char('/')))
        key.chop(1);
    while (key.startsWith(QLatin1String("./")))
        key.remove(0, 2);
    return key;
}

} // namespace

WadListing::WadListing() : m_reader(wadscan::wadNames) {}

WadListing::WadListing(Reader reader) : m_reader(std::move(reader)) {}

const WadNames& WadListing::wadNames(const QString& dir) {
    const QString key = sameDirectoryKey(dir);
    auto it = m_names.find(key);
    if (it == m_names.end())
        it = m_names.insert(key, m_reader(key));
    return *it;
}

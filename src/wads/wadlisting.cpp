#include "wads/wadlisting.h"

#include "wads/wadscan.h"

#include <QMutexLocker>

#include <chrono>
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

// Wider than the tick of any local file system's clock and than the skew of most network
// ones: a directory this young is read again each time.
constexpr std::int64_t kSettledNs = 2'000'000'000;
// Past this many directories the kept listings start over: memory stays bounded.
constexpr qsizetype kMostKept = 256;

} // namespace

KeptListings& KeptListings::shared() {
    static KeptListings listings;
    return listings;
}

WadNames KeptListings::names(const QString& dir,
                             const std::function<WadNames(const QString&)>& read) {
    // The file system's clock: its times are nanoseconds since the epoch.
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    // Taken before the reading: a change during it moves the times past what is kept.
    const std::optional<disk::Stamp> stamp = disk::stampOf(dir);
    if (!stamp)
        return read(dir);
    const QString key = QStringLiteral("%1:%2").arg(stamp->device).arg(stamp->inode);
    {
        const QMutexLocker lock(&m_mutex);
        const auto it = m_kept.constFind(key);
        if (it != m_kept.cend() && it->stamp == *stamp)
            return it->names;
    }
    WadNames names = read(dir);
    const QMutexLocker lock(&m_mutex);
    if (now - stamp->modified < kSettledNs) {
        m_kept.remove(key);
        return names;
    }
    if (m_kept.size() >= kMostKept)
        m_kept.clear();
    m_kept.insert(key, Kept{*stamp, names});
    return names;
}

std::optional<WadNames> KeptListings::keptNames(const QString& dir) {
    const std::optional<disk::Stamp> stamp = disk::stampOf(dir);
    if (!stamp)
        return std::nullopt;
    const QMutexLocker lock(&m_mutex);
    const auto it = m_kept.constFind(QStringLiteral("%1:%2").arg(stamp->device).arg(stamp->inode));
    if (it == m_kept.cend() || it->stamp != *stamp)
        return std::nullopt;
    return it->names;
}

WadListing::WadListing() : WadListing(wadscan::wadNames, KeptListings::shared()) {}

WadListing::WadListing(Reader reader) : m_reader(std::move(reader)) {}

WadListing::WadListing(Reader reader, KeptListings& kept)
    : m_reader(std::move(reader)), m_kept(&kept) {}

bool WadListing::hasNames(const QString& dir) {
    const QString key = sameDirectoryKey(dir);
    if (m_names.contains(key))
        return true;
    if (!m_kept)
        return false;
    std::optional<WadNames> kept = m_kept->keptNames(key);
    if (kept)
        m_names.insert(key, std::move(*kept));
    return kept.has_value();
}

const WadNames& WadListing::wadNames(const QString& dir) {
    const QString key = sameDirectoryKey(dir);
    auto it = m_names.find(key);
    if (it == m_names.end())
        it = m_names.insert(key, m_kept ? m_kept->names(key, m_reader) : m_reader(key));
    return *it;
}

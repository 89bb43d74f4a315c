/*
 * Keeps the directory list and a set of the same strings in step, so that a duplicate is refused
 * without walking the list.
 */
#include "wads/waddirs.h"

#include "common/listrows.h"
#include "platform/textfile.h"

#include <utility>

const QString WadDirs::kFileName = QStringLiteral("waddirs.ini");

WadDirs::WadDirs(QString waddir) : m_waddir(std::move(waddir)) {}

void WadDirs::load() {
    if (textfile::fileExists(kFileName)) {
        for (const QString& line : textfile::readLines(kFileName)) {
            const QString dir = textfile::decodePath(line);
            // Skipped so that WADDIR lands last: into an empty list, lines A, B, C with WADDIR B
            // load as A, C, B.
            if (dir != m_waddir)
                append(dir);
        }
    }
    if (!m_waddir.isEmpty())
        append(m_waddir);
}

void WadDirs::save() const {
    QStringList lines;
    for (const QString& dir : m_entries)
        lines.append(textfile::encodePath(dir));
    textfile::writeLines(kFileName, lines);
}

bool WadDirs::append(const QString& dir) {
    if (m_known.contains(dir))
        return false;
    m_known.insert(dir);
    m_entries.append(dir);
    return true;
}

void WadDirs::remove(const QList<int>& rows) {
    listrows::removeRows(m_entries, rows);
    // Rebuilt from what is left: a stale name here would make append() refuse a directory that was
    // removed.
    m_known = QSet<QString>(m_entries.cbegin(), m_entries.cend());
}

void WadDirs::clear() {
    m_entries.clear();
    m_known.clear();
}

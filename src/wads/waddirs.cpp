#include "wads/waddirs.h"

#include "editors/listrows.h"
#include "platform/textfile.h"

#include <utility>

const QString WadDirs::kFileName = QStringLiteral("waddirs.ini");

WadDirs::WadDirs(QString waddir) : m_waddir(std::move(waddir)) {}

void WadDirs::load() {
    if (textfile::fileExists(kFileName)) {
        for (const QString& line : textfile::readLines(kFileName)) {
            if (line != m_waddir)
                append(line);
        }
    }
    if (!m_waddir.isEmpty())
        append(m_waddir);
}

void WadDirs::save() const {
    textfile::writeLines(kFileName, m_entries);
}

void WadDirs::append(const QString& dir) {
    if (!m_entries.contains(dir))
        m_entries.append(dir);
}

void WadDirs::remove(const QList<int>& rows) {
    listrows::removeRows(m_entries, rows);
}

void WadDirs::clear() {
    m_entries.clear();
}

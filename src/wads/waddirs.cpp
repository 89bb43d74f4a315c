#include "wads/waddirs.h"

#include "editors/listrows.h"
#include "platform/textfile.h"

#include <utility>

const QString WadDirs::kFileName = QStringLiteral("waddirs.ini");

WadDirs::WadDirs(QString waddir) : m_waddir(std::move(waddir)) {}

void WadDirs::load() {
    if (textfile::fileExists(kFileName)) {
        for (const QString& line : textfile::readLines(kFileName)) {
            const QString dir = textfile::decodePath(line);
            if (dir != m_waddir)
                m_entries.append(dir);
        }
    }
    if (!m_waddir.isEmpty())
        m_entries.append(m_waddir);
}

void WadDirs::save() const {
    QStringList lines;
    for (const QString& dir : m_entries)
        lines.append(textfile::encodePath(dir));
    textfile::writeLines(kFileName, lines);
}

void WadDirs::append(const QString& dir) {
    m_entries.append(dir);
}

void WadDirs::remove(const QList<int>& rows) {
    listrows::removeRows(m_entries, rows);
}

void WadDirs::clear() {
    m_entries.clear();
}

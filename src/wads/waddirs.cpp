/*
 * Keeps an ordered list of folders without duplicates and carries it to and from a text file.
 * Loading passes lines through the same append() that adds single folders, so the list and its
 * lookup set grow together. It adds to what the list already holds instead of replacing it.
 */
#include "wads/waddirs.h"

#include "common/listrows.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QCoreApplication>

#include <utility>

const QString WadDirs::kFileName = QStringLiteral("waddirs.ini");

WadDirs::WadDirs(QString waddir) : m_waddir(std::move(waddir)) {}

void WadDirs::load() {
    if (const std::optional<QStringList> lines = textfile::readLinesIfAny(kFileName)) {
        for (const QString& line : *lines) {
            const QString dir = textfile::decodePath(line);
            // Held back so that it can go last: with WADDIR /w, the lines /a, /w, /b, /a turn an
            // empty list into /a, /b, /w.
            if (dir != m_waddir)
                append(dir);
        }
    }
    if (!m_waddir.isEmpty())
        append(m_waddir);
}

void WadDirs::save() const {
    QStringList lines;
    for (const QString& dir : m_entries) {
        // A line break would read back as two folders.
        if (dir.contains(QLatin1Char('\r')) || dir.contains(QLatin1Char('\n')))
            throw ConvertError(QCoreApplication::translate("WadDirs",
                                                           "\"%1\" was not saved: the folder "
                                                           "\"%2\" holds a line break, which "
                                                           "the file cannot hold.")
                                   .arg(kFileName, dir));
        lines.append(textfile::encodePath(dir));
    }
    // Reached only once every entry has passed the check, so a refused folder leaves the existing
    // file untouched.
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
    // Rebuilt from what is left; a stale name here would make append() refuse a folder that was
    // removed.
    m_known = QSet<QString>(m_entries.cbegin(), m_entries.cend());
}

void WadDirs::clear() {
    m_entries.clear();
    m_known.clear();
}

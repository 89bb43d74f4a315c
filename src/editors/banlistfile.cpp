/*
 * Reads and writes a text file in which a ban is a line "mask#reason" and other lines are kept as
 * they are. Both directions rest on parseLine: reading keeps the lines that yield a row, writing
 * keeps those that yield none and puts the given rows after them. lineOf refuses a row that would
 * not survive this round trip. Whether the server accepts a mask is a separate question that write
 * does not ask; callers use maskProblem for it.
 */
#include "editors/banlistfile.h"

#include "platform/textfile.h"

#include <QCoreApplication>

// The message counts from 1 while row() stays 0-based: index 4 is reported as row 5. The problem
// text is filled in last, so a "%1" inside a quoted mask is not taken for a placeholder.
BanRowError::BanRowError(const QString& fileName, qsizetype row, const QString& problem)
    : TervaneError(QCoreApplication::translate("BanListFile", "\"%1\" was not saved: row %2 %3.")
                       .arg(fileName)
                       .arg(row + 1)
                       .arg(problem)),
      m_row(row) {}

const QString BanListFile::kDefaultName = QStringLiteral("zd_bans.txt");

const QStringList& BanListFile::header() {
    static const QStringList lines = {
        QStringLiteral(";"),
        QStringLiteral(";--------------------------"),
        QStringLiteral("; ZDAEMON BAN FILE"),
        QStringLiteral(";--------------------------"),
        QStringLiteral(";"),
        QStringLiteral(";"),
    };
    return lines;
}

std::optional<BanRow> BanListFile::parseLine(const QString& line) {
    if (line.isEmpty() || line.front() == QLatin1Char(';'))
        return std::nullopt;
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return std::nullopt;
    // "10.0.0.*#spam #2" gives the mask "10.0.0.*" and the reason "spam #2"; a lone "#" gives two
    // empty strings.
    return BanRow{line.left(hash), line.mid(hash + 1)};
}

bool BanListFile::serverTakes(const QString& mask) {
    const QStringList parts = mask.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part == QLatin1String("*"))
            continue;
        // split() keeps empty parts, so "1.2.3." has four and fails here. The length limit also
        // rejects "0001", while "007" passes.
        if (part.isEmpty() || part.size() > 3)
            return false;
        // toInt() alone would not do: it returns 0 for "ab", which is within range, and it accepts
        // "+5".
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

QString BanListFile::maskProblem(const BanRow& row) {
    if ((row.mask.isEmpty() && row.reason.isEmpty()) || serverTakes(row.mask))
        return {};
    return QCoreApplication::translate("BanListFile",
                                       "has the IP mask \"%1\", which the server rejects: a mask "
                                       "is four parts separated by dots, each a number from 0 "
                                       "to 255 or \"*\", as in 192.168.0.*")
        .arg(row.mask);
}

BanListFile::BanListFile(QString fileName) : m_fileName(std::move(fileName)) {}

bool BanListFile::exists() const {
    return textfile::fileExists(m_fileName);
}

void BanListFile::create() const {
    textfile::writeLines(m_fileName, header());
}

QList<BanRow> BanListFile::read() const {
    QList<BanRow> rows;
    for (const QString& line : textfile::readLines(m_fileName)) {
        if (auto row = parseLine(line))
            rows.append(*row);
    }
    return rows;
}

QString BanListFile::lineOf(qsizetype index, const BanRow& row) const {
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("BanListFile", text);
    };
    const QString line = row.mask + QLatin1Char('#') + row.reason;
    // A line break would turn the row into two lines at the next read.
    if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
        throw BanRowError(m_fileName, index, tr("holds a line break"));
    // The mask "a#b" with the reason "c" would read back as mask "a" and reason "b#c".
    if (row.mask.contains(QLatin1Char('#')))
        throw BanRowError(m_fileName, index,
                          tr("has the IP mask \"%1\", which holds \"#\"").arg(row.mask));
    // parseLine would take such a line for a comment, and the ban would be gone at the next read.
    if (row.mask.startsWith(QLatin1Char(';')))
        throw BanRowError(m_fileName, index,
                          tr("has the IP mask \"%1\", which begins with \";\"").arg(row.mask));
    if (const QString c = textfile::firstUnencodable(line); !c.isEmpty())
        throw BanRowError(m_fileName, index,
                          tr("holds \"%1\", which the file's code page cannot hold").arg(c));
    return line;
}

void BanListFile::write(const QList<BanRow>& rows) const {
    QStringList rowLines;
    // Every row is converted before the file is touched, so a refused row leaves it unchanged.
    for (qsizetype i = 0; i < rows.size(); ++i)
        rowLines.append(lineOf(i, rows[i]));
    QStringList lines;
    if (exists()) {
        for (const QString& line : textfile::readLines(m_fileName)) {
            if (!parseLine(line))
                lines.append(line);
        }
    } else {
        lines = header();
    }
    textfile::writeLines(m_fileName, lines + rowLines);
}

#pragma once

#include "platform/errors.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One entry of the ban file: an IP mask and the reason given for it, neither trimmed.
struct BanRow {
    QString mask;
    QString reason;
    friend bool operator==(const BanRow&, const BanRow&) = default;
};

// A row that would not read back as itself; nothing of the file was written.
class BanRowError : public TervaneError {
  public:
    BanRowError(const QString& fileName, qsizetype row, const QString& problem);
    qsizetype row() const { return m_row; } // 0-based, as the rows were given

  private:
    qsizetype m_row;
};

// The server's local ban file: comment lines and "mask#reason" lines in the 8-bit code page.
class BanListFile {
  public:
    static const QString kDefaultName; // "zd_bans.txt"

    // The six comment lines a new file holds.
    static const QStringList& header();
    // The row a line carries, if any: empty lines, lines beginning with ";" and lines
    // without "#" carry none; the first "#" splits.
    static std::optional<BanRow> parseLine(const QString& line);
    // Whether the server takes `mask` as a ban: four parts joined by ".", each a number
    // from 0 to 255 or "*". The server skips any other mask with "Bad IP address".
    static bool serverTakes(const QString& mask);
    // Why the server would skip the row's mask, as a phrase after "row N"; empty when it
    // takes it. A row with both cells empty is a blank line kept in place, not a ban.
    static QString maskProblem(const BanRow& row);

    // The name stays relative: it resolves against the current directory at each use.
    explicit BanListFile(QString fileName = kDefaultName);
    const QString& fileName() const { return m_fileName; }

    bool exists() const;
    // Writes the header as the whole file. Throws IoError.
    void create() const;
    // The rows of the file in their order. Throws IoError.
    QList<BanRow> read() const;
    // Replaces the file whole: the lines of the present file that carry no row (the header
    // when there is no file), in their order, then one line per row: a row with both cells
    // empty is the line "#". Throws BanRowError before anything is written when a row would
    // not read back as itself, IoError when the file cannot be read or written.
    void write(const QList<BanRow>& rows) const;

  private:
    QString lineOf(qsizetype index, const BanRow& row) const;

    QString m_fileName;
};

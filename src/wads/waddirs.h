#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The ordered WAD search directories and their file "waddirs.ini". An entry is kept exactly
// as it was read or chosen, and stands in the list once: a directory listed twice would be
// scanned twice and offer each of its WADs twice. The WADDIR value rides along because the
// list always ends with it after loading, and the folder and file dialogs start there.
class WadDirs {
  public:
    static const QString kFileName; // "waddirs.ini", resolved against the current directory

    explicit WadDirs(QString waddir = {});

    const QString& waddir() const { return m_waddir; }
    const QStringList& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Appends the file's lines (when the file exists), skipping every line equal to the
    // WADDIR value or to an earlier line, then the WADDIR value itself when it is set. A read
    // failure throws IoError before the WADDIR value is added.
    void load();
    // Writes every entry, one per CR LF line, replacing the file whole (IoError on failure).
    void save() const;

    // Adds the directory at the end unless the list holds it already (exact comparison);
    // true when it was added.
    bool append(const QString& dir);
    // Removes the entries at the given rows; rows out of range are ignored.
    void remove(const QList<int>& rows);
    void clear();

  private:
    QString m_waddir;
    QStringList m_entries;
    QSet<QString> m_known; // m_entries, for a check in constant time
};

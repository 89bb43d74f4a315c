#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// What the servers window shows of a saved folder: read from its files without making it
// current and without loading WADs, so that listing many folders costs little.
struct FolderFacts {
    QString hostName;
    int port = 0;
    QString gameType;
    QString serverVersion; // "1.10", "1.08" or the program's own version; empty when unknown
    QString program;       // the custom server program, absolute; empty for the default
    // The -log switches the response file gives: "gen", "conn", "weap", "frag", "dbg".
    QStringList logKinds;
    QString problem; // why the files could not be read, naming the file

    bool operator==(const FolderFacts&) const = default;
};

// Reads "tervane.ini", the response file it names and the settings config that file
// names, each relative to `dir`. Never throws: what cannot be read is told in `problem`.
FolderFacts readFolderFacts(const QString& dir);

// The facts of many folders, read again only when one of their files changed (its time of
// change or size).
class FolderFactsCache {
  public:
    const FolderFacts& facts(const QString& dir);

  private:
    struct Entry {
        QStringList files;
        QList<std::pair<QDateTime, qint64>> stamps;
        FolderFacts facts;
    };
    QHash<QString, Entry> m_entries;
};

// A server's own log file (-log and its kin) in the folder it runs in.
struct ServerLogFile {
    QString name;
    qint64 size = 0;

    bool operator==(const ServerLogFile&) const = default;
};

// The log files the server writes in `dir` for `kinds` ("gen-YYYYMMDD.log" ...), by name.
QList<ServerLogFile> serverLogFiles(const QString& dir, const QStringList& kinds);

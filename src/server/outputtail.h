#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <deque>
#include <memory>

// A line of output that says something: not blank, not a rule of dashes, not a note of
// Tervane's ("-- ...").
bool meaningfulLine(const QString& line);
// The last meaningful one of `lines`, trimmed; empty when there is none.
QString lastMeaningfulLine(const QStringList& lines);

class QFileSystemWatcher;
// A watch stays with the file it was set on, also when the log is renamed away at its
// limit: this sets it on the file now under the name, once there is one.
void rewatchLog(QFileSystemWatcher& watcher, const QString& logFile);

// Reads what a server appends to its log file, as whole lines. Text is taken as UTF-8
// when it is valid UTF-8, else as the 8-bit code page, line by line. When the log is
// renamed away (LOG to LOG.1) and started again, the rest of the old file is read and then
// the new one. Memory stays bounded whatever the server prints: a line longer than
// kLongestLine bytes comes in pieces after a note that says so, and one call returns at
// most kMostChars characters of lines, the newest, after a note of how many were skipped. A
// large backlog is not read at all: the reading starts near its end.
class OutputTail {
    Q_DECLARE_TR_FUNCTIONS(OutputTail)

  public:
    static constexpr qsizetype kLongestLine = 4096;
    static constexpr qsizetype kMostChars = 4 * 1024 * 1024;

    // Starts reading `fileName` at byte `from`; throws IoError naming the file.
    void open(const QString& fileName, qint64 from);
    // The same from `fd`, the file open for reading (taken over), where it is not -1.
    void open(const QString& fileName, int fd, qint64 from);
    // The lines completed since the last call.
    QStringList readLines();
    // The same from no more than about `most` bytes, however much is there, so that one call
    // takes a short time; a backlog past kMostBacklog is still skipped.
    QStringList readSome(qint64 most);
    // True when the file holds more than the calls so far read: one call reads a bounded
    // amount, so the caller asks again.
    bool hasUnread() const;
    // The rest, an unfinished last line included; the tail is closed afterwards.
    QStringList finish();

    static QString decodeLine(QByteArrayView bytes);

  private:
    struct Batch;
    QStringList read(qint64 most);
    void skipBacklog(Batch& batch);
    void take(const QByteArray& chunk, Batch& batch);
    bool followRotation(Batch& batch);

    QString m_fileName;
    std::unique_ptr<QFile> m_file;
    std::deque<std::unique_ptr<QFile>> m_next; // opened when the rotation was seen
    QByteArray m_partial;
    bool m_splitting = false; // the line in m_partial was split already
};

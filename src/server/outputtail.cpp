#include "server/outputtail.h"

#include "platform/consolelog.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringDecoder>

#include <algorithm>
#include <deque>

namespace {

constexpr qint64 kChunk = 1024 * 1024;
// Past this many unread bytes the reading starts near the end: the console keeps only the
// newest lines, and decoding the whole backlog of a fast server stalled the window. One call
// reads no more than this either, however fast the file grows meanwhile.
constexpr qint64 kMostBacklog = 512 * 1024;
// The step of the backward search for the start of the line the reading starts in.
constexpr qint64 kBackStep = 64 * 1024;

} // namespace

// The lines of one call, the oldest dropped past the limit.
struct OutputTail::Batch {
    std::deque<QString> lines;
    qsizetype chars = 0;
    qsizetype skipped = 0;
    bool unread = false; // lines were skipped without counting them

    void add(QString line) {
        chars += line.size();
        lines.push_back(std::move(line));
        while (chars > kMostChars && lines.size() > 1) {
            chars -= lines.front().size();
            lines.pop_front();
            ++skipped;
        }
    }

    QStringList list() const {
        QStringList result;
        if (unread)
            result.append(tr("-- Many lines came faster than they can be shown here; the log "
                             "file has them."));
        else if (skipped > 0)
            result.append(tr("-- %1 lines came faster than they can be shown here; the log "
                             "file has them.")
                              .arg(skipped));
        result.append(QStringList(lines.begin(), lines.end()));
        return result;
    }
};

void OutputTail::open(const QString& fileName, qint64 from) {
    open(fileName, -1, from);
}

void OutputTail::open(const QString& fileName, int fd, qint64 from) {
    m_next.clear();
    m_partial.clear();
    m_splitting = false;
    m_fileName = fileName;
    m_file = std::make_unique<QFile>(fileName);
    const bool opened = fd >= 0 ? m_file->open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)
                                : m_file->open(QIODevice::ReadOnly);
    if (!opened || !m_file->seek(from)) {
        const QString reason = m_file->errorString();
        m_file.reset();
        throw IoError(fileName, reason);
    }
}

QStringList OutputTail::readLines() {
    // What was there when the call began, from the start of its first line on.
    return read(0);
}

QStringList OutputTail::readSome(qint64 most) {
    return read(most);
}

QStringList OutputTail::read(qint64 most) {
    if (!m_file)
        return {};
    Batch batch;
    skipBacklog(batch);
    qint64 budget = most > 0 ? most : std::max(kMostBacklog, m_file->size() - m_file->pos());
    while (budget > 0) {
        const QByteArray chunk = m_file->read(std::min(kChunk, budget));
        if (!chunk.isEmpty()) {
            budget -= chunk.size();
            take(chunk, batch);
            continue;
        }
        if (!followRotation(batch))
            break;
    }
    return batch.list();
}

bool OutputTail::hasUnread() const {
    return m_file && (m_file->pos() < m_file->size() || !m_next.empty());
}

namespace {

// The position just after the last "\n" in [from, to) of `file`, or -1.
qint64 afterLastNewline(QFile& file, qint64 from, qint64 to) {
    for (qint64 end = to; end > from;) {
        const qint64 start = std::max(from, end - kBackStep);
        if (!file.seek(start))
            return -1;
        const QByteArray bytes = file.read(end - start);
        const qsizetype at = bytes.lastIndexOf('\n');
        if (at >= 0)
            return start + at + 1;
        end = start;
    }
    return -1;
}

} // namespace

// Seeks past all but the last kMostBacklog bytes, to the start of a line or of a piece of a
// long line, as reading them all would have split it.
void OutputTail::skipBacklog(Batch& batch) {
    const qint64 from = m_file->pos();
    const qint64 target = m_file->size() - kMostBacklog;
    if (target <= from)
        return;
    qint64 lineStart = afterLastNewline(*m_file, from, target);
    bool inLine = false; // the skipped bytes end inside the line read last
    if (lineStart < 0) {
        lineStart = from - m_partial.size();
        inLine = true;
    }
    // Pieces of a long line start every kLongestLine bytes from its start.
    const qint64 pieceStart = lineStart + (target - lineStart) / kLongestLine * kLongestLine;
    if (pieceStart > lineStart && !m_splitting)
        batch.add(tr("-- The server printed a line longer than %1 bytes: it is shown in pieces.")
                      .arg(kLongestLine));
    m_splitting = pieceStart > lineStart || (inLine && m_splitting);
    m_partial.clear();
    m_file->seek(pieceStart);
    batch.unread = true;
}

// True when reading goes on: the open file grew, or a newer one is open now.
bool OutputTail::followRotation(Batch& batch) {
    if (m_next.empty()) {
        const int open = m_file->handle();
        // Not renamed away (or not to be told): nothing newer to read.
        if (const std::optional<bool> named = namesOpenFile(m_fileName, open); !named || *named)
            return false;
        // The rest of the file that was renamed away still comes first.
        if (!m_file->atEnd())
            return true;
        int ours = 0;
        for (int n = 1; n <= kRotatedLogs && ours == 0; ++n)
            if (namesOpenFile(rotatedLog(m_fileName, n), open).value_or(false))
                ours = n;
        if (ours == 0)
            batch.add(tr("-- The log was started again faster than it could be read; some "
                         "output is only in its old files."));
        QStringList newer;
        for (int n = ours == 0 ? kRotatedLogs : ours - 1; n >= 1; --n)
            newer.append(rotatedLog(m_fileName, n));
        newer.append(m_fileName);
        // Each is held open from now on, whatever it is renamed to later. The log itself may
        // not have been started again yet: it is looked for at the next change.
        for (const QString& name : newer) {
            auto next = std::make_unique<QFile>(name);
            if (next->open(QIODevice::ReadOnly))
                m_next.push_back(std::move(next));
        }
        if (m_next.empty())
            return false;
    }
    if (!m_file->atEnd())
        return true;
    m_file = std::move(m_next.front());
    m_next.pop_front();
    return true;
}

void OutputTail::take(const QByteArray& chunk, Batch& batch) {
    qsizetype start = 0;
    while (start < chunk.size()) {
        const qsizetype newline = chunk.indexOf('\n', start);
        const qsizetype stop = newline < 0 ? chunk.size() : newline;
        // A whole line within the chunk, the usual case, is decoded where it lies.
        if (newline >= 0 && m_partial.isEmpty() && stop - start <= kLongestLine) {
            batch.add(decodeLine(QByteArrayView(chunk).sliced(start, stop - start)));
            m_splitting = false;
            start = newline + 1;
            continue;
        }
        const qsizetype count = std::min(stop - start, kLongestLine - m_partial.size());
        m_partial.append(chunk.constData() + start, count);
        start += count;
        if (start < stop) {
            // Past the longest line: what came so far is a piece of its own.
            if (!m_splitting)
                batch.add(tr("-- The server printed a line longer than %1 bytes: it is shown "
                             "in pieces.")
                              .arg(kLongestLine));
            m_splitting = true;
            batch.add(decodeLine(std::exchange(m_partial, {})));
        } else if (newline >= 0) {
            batch.add(decodeLine(std::exchange(m_partial, {})));
            m_splitting = false;
            start = newline + 1;
        }
    }
}

QStringList OutputTail::finish() {
    QStringList lines = readLines();
    while (hasUnread())
        lines += readLines();
    if (!m_partial.isEmpty())
        lines.append(decodeLine(m_partial));
    m_partial.clear();
    m_splitting = false;
    m_file.reset();
    m_next.clear();
    return lines;
}

QString OutputTail::decodeLine(QByteArrayView bytes) {
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // Plain ASCII, most of any server's output, is the same in every encoding read here.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? textfile::decode(bytes.toByteArray()) : text;
}

bool meaningfulLine(const QString& line) {
    if (line.startsWith(QStringLiteral("-- ")))
        return false;
    return std::any_of(line.begin(), line.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

QString lastMeaningfulLine(const QStringList& lines) {
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (meaningfulLine(*line))
            return line->trimmed();
    return {};
}

void rewatchLog(QFileSystemWatcher& watcher, const QString& logFile) {
    // A watch stays with the file it was set on, which may have been renamed away since.
    watcher.removePath(logFile);
    if (QFileInfo::exists(logFile))
        watcher.addPath(logFile);
}

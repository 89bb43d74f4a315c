#include "server/outputtail.h"

#include "platform/errors.h"
#include "platform/textfile.h"
#include "server/consolelog.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <deque>
#include <sys/stat.h>

namespace {

constexpr qint64 kChunk = 1024 * 1024;
// Old log files kept beside the log: LOG.1 .. LOG.3.
constexpr int kRotated = 3;

QString tr(const char* text) {
    return QCoreApplication::translate("OutputTail", text);
}

} // namespace

// The lines of one call, the oldest dropped past the limit.
struct OutputTail::Batch {
    std::deque<QString> lines;
    qsizetype chars = 0;
    qsizetype skipped = 0;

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
        if (skipped > 0)
            result.append(tr("-- %1 lines came faster than they can be shown here; the log "
                             "file has them.")
                              .arg(skipped));
        result.append(QStringList(lines.begin(), lines.end()));
        return result;
    }
};

void OutputTail::open(const QString& fileName, qint64 from) {
    m_next.clear();
    m_partial.clear();
    m_splitting = false;
    m_fileName = fileName;
    m_file = std::make_unique<QFile>(fileName);
    if (!m_file->open(QIODevice::ReadOnly) || !m_file->seek(from)) {
        const QString reason = m_file->errorString();
        m_file.reset();
        throw IoError(fileName, reason);
    }
}

QStringList OutputTail::readLines() {
    if (!m_file)
        return {};
    Batch batch;
    for (;;) {
        const QByteArray chunk = m_file->read(kChunk);
        if (!chunk.isEmpty()) {
            take(chunk, batch);
            continue;
        }
        if (!followRotation(batch))
            break;
    }
    return batch.list();
}

namespace {

bool sameFile(const QString& name, const struct stat& open) {
    struct stat named {};
    return ::stat(QFile::encodeName(name).constData(), &named) == 0 &&
           named.st_ino == open.st_ino && named.st_dev == open.st_dev;
}

} // namespace

// True when reading goes on: the open file grew, or a newer one is open now.
bool OutputTail::followRotation(Batch& batch) {
    struct stat open {};
    if (m_next.empty()) {
        if (::fstat(m_file->handle(), &open) != 0 || sameFile(m_fileName, open))
            return false;
        // The rest of the file that was renamed away still comes first.
        if (!m_file->atEnd())
            return true;
        int ours = 0;
        for (int n = 1; n <= kRotated && ours == 0; ++n)
            if (sameFile(rotatedLog(m_fileName, n), open))
                ours = n;
        if (ours == 0)
            batch.add(tr("-- The log was started again faster than it could be read; some "
                         "output is only in its old files."));
        for (int n = ours == 0 ? kRotated : ours - 1; n >= 1; --n)
            m_next.push_back(std::make_unique<QFile>(rotatedLog(m_fileName, n)));
        m_next.push_back(std::make_unique<QFile>(m_fileName));
        for (const auto& next : m_next)
            next->open(QIODevice::ReadOnly);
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
    if (!m_partial.isEmpty())
        lines.append(decodeLine(m_partial));
    m_partial.clear();
    m_splitting = false;
    m_file.reset();
    m_next.clear();
    return lines;
}

QString OutputTail::decodeLine(QByteArray bytes) {
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? textfile::decode(bytes) : text;
}

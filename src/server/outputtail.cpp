#include "server/outputtail.h"

#include "platform/errors.h"
#include "platform/textfile.h"

#include <QStringDecoder>

void OutputTail::open(const QString& fileName, qint64 from) {
    m_file.close();
    m_partial.clear();
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly) || !m_file.seek(from))
        throw IoError(fileName, m_file.errorString());
}

QStringList OutputTail::readLines() {
    if (!m_file.isOpen())
        return {};
    m_partial += m_file.readAll();
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n', start)) {
        lines.append(decodeLine(m_partial.mid(start, end - start)));
        start = end + 1;
    }
    m_partial.remove(0, start);
    return lines;
}

QStringList OutputTail::finish() {
    QStringList lines = readLines();
    if (!m_partial.isEmpty())
        lines.append(decodeLine(m_partial));
    m_partial.clear();
    m_file.close();
    return lines;
}

QString OutputTail::decodeLine(QByteArray bytes) {
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? textfile::decode(bytes) : text;
}

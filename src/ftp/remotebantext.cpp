/*
 * Converts ban list bytes to editable text and back, translating line ends on the way.
 */
#include "ftp/remotebantext.h"

#include "platform/textfile.h"

namespace remotebantext {

QString fromBytes(const QByteArray& bytes) {
    QString text = textfile::decode(bytes);
    // Pairs go first, or each CR LF would become two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QByteArray toBytes(const QString& text) {
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return textfile::encode(crlf);
}

} // namespace remotebantext

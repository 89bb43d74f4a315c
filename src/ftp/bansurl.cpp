#include "ftp/bansurl.h"

#include "common/passwordmask.h"

#include <QRegularExpression>

namespace bansurl {

QString build(const QString& user, const QString& password, const QString& host, int port,
              const QString& path) {
    return QStringLiteral("ftp://%1:%2@%3:%4/%5")
        .arg(user, password, host, QString::number(port), path);
}

Span passwordSpan(const QString& url) {
    // Nothing is escaped: the user may hold "@", the password "@", ":" or "/", the host
    // ":" (IPv6) and the path anything. The password starts after the first ":" (a user
    // holding ":" is masked in part, which hides no less) and ends at the last "@" that is
    // followed by a host and a port; a host without a port only when there is none.
    static const QRegularExpression withPort(QStringLiteral("^ftp://[^:]*:(.*)@[^/]+?:\\d+(/.*)?$"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression withoutPort(QStringLiteral("^ftp://[^:]*:(.*)@[^/]+(/.*)?$"),
                                                QRegularExpression::CaseInsensitiveOption |
                                                    QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpression* re : {&withPort, &withoutPort}) {
        const QRegularExpressionMatch m = re->match(url);
        if (m.hasMatch())
            return {m.capturedStart(1), m.capturedLength(1)};
    }
    return {};
}

QString masked(const QString& url) {
    const Span span = passwordSpan(url);
    if (span.length <= 0)
        return url;
    return url.left(span.start) + QString(span.length, kPasswordMask) +
           url.mid(span.start + span.length);
}

} // namespace bansurl

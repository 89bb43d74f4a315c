#pragma once

#include <QString>

// The ban URL that points the server at a list on an FTP server.
namespace bansurl {

// "ftp://user:password@host:port/path", nothing escaped, the port always in decimal.
QString build(const QString& user, const QString& password, const QString& host, int port,
              const QString& path);

// The position and length of the password in an FTP URL, or length -1 when it holds none.
struct Span {
    qsizetype start = 0;
    qsizetype length = -1;
};
Span passwordSpan(const QString& url);

// The URL with each character of its password shown as kPasswordMask.
QString masked(const QString& url);

} // namespace bansurl

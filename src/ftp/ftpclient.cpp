#include "ftp/ftpclient.h"

#include "ftp/ftperror.h"
#include "ftp/ftpsettings.h"
#include "platform/services.h"

#include <QFile>
#include <QUrl>

namespace {

constexpr int kStandardPort = 21;

QString proxyTypeName(FtpClient::ProxyType type) {
    return FtpSettings::proxyTypeItems().value(static_cast<int>(type));
}

// The remote host as gateway commands name it; the port only when it is not the standard.
QString remoteSite(const FtpClient::Settings& s) {
    return s.port == kStandardPort ? s.host : QStringLiteral("%1:%2").arg(s.host).arg(s.port);
}

QString loginName(const QString& username) {
    return username.isEmpty() ? QStringLiteral("anonymous") : username;
}

QByteArray urlHost(const QString& host) {
    return host.contains(QLatin1Char(':')) ? '[' + host.toUtf8() + ']' : host.toUtf8();
}

} // namespace

FtpClient::FtpClient() = default;

FtpClient::~FtpClient() {
    disconnect();
}

void FtpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::seconds stall) {
    m_connectTimeout = connect;
    m_stallTimeout = stall;
}

FtpClient::Route FtpClient::route(const Settings& s) {
    const Proxy& p = s.proxy;
    // A line break would end one command and start another of the text's choosing.
    for (const QString* field :
         {&s.host, &s.username, &s.password, &p.host, &p.username, &p.password}) {
        if (field->contains(QLatin1Char('\r')) || field->contains(QLatin1Char('\n')) ||
            field->contains(QChar(0)))
            throw FtpError(QStringLiteral("The FTP settings hold a line break."));
    }
    Route r{s.host, s.port, s.username, s.password, {}, false};
    const auto needProxy = [&p]() {
        if (p.host.isEmpty())
            throw FtpError(QStringLiteral("The proxy type \"%1\" needs a proxy server.")
                               .arg(proxyTypeName(p.type)));
    };
    const auto gateway = [&]() {
        needProxy();
        r.host = p.host;
        r.port = p.port;
    };
    switch (p.type) {
    case ProxyType::None:
    case ProxyType::Transparent:
        break;
    case ProxyType::HttpProxyWithFtp:
        needProxy();
        r.httpTunnel = true;
        break;
    case ProxyType::UserPass:
        gateway();
        r.username =
            QStringLiteral("%1@%2@%3").arg(loginName(s.username), p.username, remoteSite(s));
        r.password = QStringLiteral("%1@%2").arg(s.password, p.password);
        break;
    case ProxyType::UserSite:
        gateway();
        r.username = loginName(s.username) + QLatin1Char('@') + remoteSite(s);
        if (!p.username.isEmpty()) {
            r.quote = {QStringLiteral("USER ") + r.username, QStringLiteral("PASS ") + s.password};
            r.username = p.username;
            r.password = p.password;
        }
        break;
    case ProxyType::Site:
    case ProxyType::Open:
        gateway();
        // The client always logs in before it can send a command, so the gateway must
        // have a log-in of its own.
        if (p.username.isEmpty())
            throw FtpError(QStringLiteral("The proxy type \"%1\" needs a proxy user name.")
                               .arg(proxyTypeName(p.type)));
        r.quote = {(p.type == ProxyType::Site ? QStringLiteral("SITE ") : QStringLiteral("OPEN ")) +
                       remoteSite(s),
                   QStringLiteral("USER ") + loginName(s.username),
                   QStringLiteral("PASS ") + s.password};
        r.username = p.username;
        r.password = p.password;
        break;
    }
    return r;
}

services::FtpRequest FtpClient::prepare(const QString& remotePath) {
    // First: loading the module on the first operation can take a while, and a Cancel
    // pressed meanwhile must still end the operation.
    m_cancel = false;
    if (m_settings.host.isEmpty())
        throw FtpError(QStringLiteral("No FTP server is set."));
    const Route r = route(m_settings);
    if (!m_session)
        m_session = services::module().newFtpSession();
    if (!m_session)
        throw FtpError(QStringLiteral("The FTP client cannot start."));

    services::FtpRequest request;
    request.url = "ftp://" + urlHost(r.host) + ':' + QByteArray::number(r.port) + '/' +
                  QUrl::toPercentEncoding(remotePath, "/");
    request.username = r.username.toUtf8();
    request.password = r.password.toUtf8();
    for (const QString& command : r.quote)
        request.quote.append(command.toUtf8());
    if (r.httpTunnel) {
        request.httpTunnel = true;
        request.proxy = urlHost(m_settings.proxy.host);
        request.proxyPort = m_settings.proxy.port;
        request.proxyUsername = m_settings.proxy.username.toUtf8();
        request.proxyPassword = m_settings.proxy.password.toUtf8();
    }
    request.passive = m_settings.passive;
    request.connectTimeoutMs = static_cast<long>(m_connectTimeout.count());
    request.stallSeconds = static_cast<long>(m_stallTimeout.count());
    request.progress = [this](qint64 done, qint64 total) {
        if (m_cancel)
            return false;
        if (m_progress)
            m_progress(done, total);
        return true;
    };
    return request;
}

void FtpClient::perform(const services::FtpRequest& request, const QString& failure) {
    const services::FtpResult result = m_session->perform(request);
    using Status = services::FtpResult::Status;
    switch (result.status) {
    case Status::Ok:
        return;
    case Status::Cancelled:
        throw FtpError(failure + QStringLiteral(": Cancelled."));
    case Status::NoSuchFile:
        throw FtpError(failure + QStringLiteral(": ") + result.reason, FtpError::Cause::NoSuchFile);
    case Status::Failed:
        break;
    }
    throw FtpError(failure + QStringLiteral(": ") + result.reason);
}

void FtpClient::connect() {
    disconnect();
    try {
        services::FtpRequest request = prepare(QString());
        request.nobody = true;
        perform(request,
                QStringLiteral("Cannot connect to the FTP server \"%1\"").arg(m_settings.host));
    } catch (...) {
        disconnect();
        throw;
    }
    m_connected = true;
}

void FtpClient::download(const QString& remotePath, const QString& localFile) {
    QFile file(localFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw FtpError(QStringLiteral("Cannot download into \"%1\": %2")
                           .arg(localFile, file.exists() ? QStringLiteral("the file exists")
                                                         : file.errorString()));
    try {
        services::FtpRequest request = prepare(remotePath);
        request.file = &file;
        perform(request, QStringLiteral("Cannot download \"%1\"").arg(remotePath));
        if (!file.flush())
            throw IoError(localFile, file.errorString());
    } catch (...) {
        file.remove();
        throw;
    }
}

void FtpClient::upload(const QString& localFile, const QString& remotePath) {
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(localFile, file.errorString());
    services::FtpRequest request = prepare(remotePath);
    request.file = &file;
    request.upload = true;
    perform(request, QStringLiteral("Cannot upload \"%1\"").arg(remotePath));
}

void FtpClient::disconnect() {
    m_session.reset();
    m_connected = false;
}

#include "ftp/ftpclient.h"

#include "ftp/ftperror.h"
#include "ftp/ftpsettings.h"
#include "platform/disk.h"
#include "platform/errors.h"
#include "platform/services.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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

services::FtpTls requestTls(FtpClient::Tls tls) {
    switch (tls) {
    case FtpClient::Tls::Required:
        return services::FtpTls::Required;
    case FtpClient::Tls::WhenOffered:
        return services::FtpTls::WhenOffered;
    case FtpClient::Tls::Never:
        break;
    }
    return services::FtpTls::Never;
}

// Opens a new file of an unused name beside `target`, as a write of the whole file does.
// Unbuffered: a full disk fails the write that meets it, not a flush after the transfer.
bool openBeside(const QString& target, QFile& file) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.setFileName(target + QStringLiteral(".tmp") +
                         QString::number(QRandomGenerator::global()->generate(), 36));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        if (!file.exists())
            return false;
    }
    return false;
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
    request.tls = requestTls(m_settings.tls);
    if (!m_settings.caFile.isEmpty()) {
        // libcurl's words for a file it cannot open do not say which file.
        QFile ca(m_settings.caFile);
        if (!ca.open(QIODevice::ReadOnly))
            throw FtpError(QStringLiteral("The CA certificate file \"%1\" cannot be read: %2. "
                                          "Name another in %3.")
                               .arg(m_settings.caFile, ca.errorString(), kFtpSetupWindow));
        request.caFile = QFile::encodeName(m_settings.caFile);
    }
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

void FtpClient::perform(const services::FtpRequest& request, const QString& failure,
                        const QString& localFile) {
    const services::FtpResult result = m_session->perform(request);
    // The host whose certificate is checked: the gateway when the log-in goes through one.
    const QString peer = route(m_settings).host;
    using Status = services::FtpResult::Status;
    switch (result.status) {
    case Status::Ok:
        return;
    case Status::Cancelled:
        throw FtpError(failure + QStringLiteral(": Cancelled."));
    case Status::NoSuchFile:
        throw FtpError(failure + QStringLiteral(": ") + result.reason, FtpError::Cause::NoSuchFile);
    case Status::TlsRefused:
        throw FtpError(
            failure +
            QStringLiteral(": \"%1\" does not offer TLS, and \"Use TLS:\" is \"Required\", so "
                           "the log-in was not sent (%2). For a server without TLS choose "
                           "\"When offered\" or \"Never\" in %3: the password then crosses the "
                           "network in clear.")
                .arg(peer, result.reason, kFtpSetupWindow));
    case Status::Certificate:
        throw FtpError(failure +
                       QStringLiteral(": the certificate of \"%1\" cannot be verified: %2. If the "
                                      "server's certificate comes from an authority of its own, "
                                      "name that authority's certificate in \"CA certificate:\" "
                                      "of %3.")
                           .arg(peer, result.reason, kFtpSetupWindow));
    case Status::CaFile:
        throw FtpError(failure + QStringLiteral(": the CA certificate file \"%1\" holds no "
                                                "certificate that can be used (%2).")
                                     .arg(m_settings.caFile, result.reason));
    case Status::TooLarge:
        throw FtpError(failure +
                       QStringLiteral(": the file is larger than %1 bytes (%2 MiB), the most the "
                                      "launcher reads from a file. Nothing of it is kept.")
                           .arg(textfile::kMaxReadBytes)
                           .arg(textfile::kMaxReadBytes / (1024 * 1024)));
    case Status::WriteFailed:
        throw IoError(localFile,
                      QStringLiteral("cannot be written: %1. Nothing of the download is kept.")
                          .arg(result.reason));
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
    // A link that leads nowhere counts: the download must not land where it points.
    const QFileInfo target(localFile);
    if (target.exists() || target.isSymLink())
        throw FtpError(
            QStringLiteral("Cannot download into \"%1\": the file exists").arg(localFile));
    QFile file;
    if (!openBeside(localFile, file))
        throw FtpError(
            QStringLiteral("Cannot download into \"%1\": %2").arg(localFile, file.errorString()));
    try {
        services::FtpRequest request = prepare(remotePath);
        request.file = &file;
        request.maxDownload = textfile::kMaxReadBytes;
        perform(request, QStringLiteral("Cannot download \"%1\"").arg(remotePath), localFile);
        disk::sync(localFile, file.handle());
        file.close();
        if (file.error() != QFileDevice::NoError)
            throw IoError(localFile, file.errorString());
        // Refuses a local file that appeared meanwhile, as the open above did.
        if (!file.rename(localFile))
            throw IoError(localFile, file.errorString());
    } catch (...) {
        // By name: the file may not close cleanly on a full disk.
        file.close();
        QFile::remove(file.fileName());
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

#include "ftp/ftpclient.h"

#include "ftp/ftperror.h"
#include "ftp/ftpsettings.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

namespace {

constexpr int kStandardPort = 21;

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

void initCurl() {
    static CurlGlobal global;
}

CURL* handle(void* curl) {
    return static_cast<CURL*>(curl);
}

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

size_t writeToFile(char* data, size_t size, size_t count, void* file) {
    const qint64 n = static_cast<QFile*>(file)->write(data, size * count);
    return n < 0 ? 0 : static_cast<size_t>(n);
}

size_t readFromFile(char* data, size_t size, size_t count, void* file) {
    const qint64 n = static_cast<QFile*>(file)->read(data, size * count);
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

} // namespace

struct FtpClient::Operation {
    explicit Operation(FtpClient* owner) : client(owner) {}
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    FtpClient* client;
    QFile* file = nullptr;
    bool upload = false;
    bool nobody = false;
    curl_slist* quote = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    // Kept alive while the handle refers to them.
    QByteArray url, username, password, proxy, proxyUser, proxyPassword;

    ~Operation() { curl_slist_free_all(quote); }
};

FtpClient::FtpClient() {
    initCurl();
}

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

void FtpClient::prepare(Operation& op, const QString& remotePath) {
    if (m_settings.host.isEmpty())
        throw FtpError(QStringLiteral("No FTP server is set."));
    const Route r = route(m_settings);
    if (!m_curl)
        m_curl = curl_easy_init();
    if (!m_curl)
        throw FtpError(QStringLiteral("The FTP client cannot start."));
    CURL* c = handle(m_curl);
    // Reset keeps the open connection, so a logged-in session carries on.
    curl_easy_reset(c);
    m_cancel = false;

    op.url = "ftp://" + urlHost(r.host) + ':' + QByteArray::number(r.port) + '/' +
             QUrl::toPercentEncoding(remotePath, "/");
    op.username = r.username.toUtf8();
    op.password = r.password.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, op.url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    if (!op.username.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERNAME, op.username.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, op.password.constData());
    for (const QString& command : r.quote)
        op.quote = curl_slist_append(op.quote, command.toUtf8().constData());
    if (op.quote) {
        curl_easy_setopt(c, CURLOPT_QUOTE, op.quote);
        // The gateway log-in must run on every connection, so none is reused.
        curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    }
    if (r.httpTunnel) {
        op.proxy = urlHost(m_settings.proxy.host);
        op.proxyUser = m_settings.proxy.username.toUtf8();
        op.proxyPassword = m_settings.proxy.password.toUtf8();
        curl_easy_setopt(c, CURLOPT_PROXY, op.proxy.constData());
        curl_easy_setopt(c, CURLOPT_PROXYPORT, static_cast<long>(m_settings.proxy.port));
        curl_easy_setopt(c, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        curl_easy_setopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
        if (!op.proxyUser.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, op.proxyUser.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, op.proxyPassword.constData());
        }
    } else {
        // Direct: proxy variables of the environment must not reroute the connection.
        curl_easy_setopt(c, CURLOPT_PROXY, "");
    }
    if (m_settings.passive)
        curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
    else
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-");

    const long stall = static_cast<long>(m_stallTimeout.count());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeout.count()));
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(m_connectTimeout.count()));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, stall);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stall);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, op.error);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &FtpClient::onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &op);

    if (op.nobody)
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (op.upload) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &readFromFile);
        curl_easy_setopt(c, CURLOPT_READDATA, op.file);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(op.file->size()));
    } else if (op.file) {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeToFile);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, op.file);
    }
}

int FtpClient::onProgress(void* data, long long dlTotal, long long dlNow, long long ulTotal,
                          long long ulNow) {
    const auto* op = static_cast<Operation*>(data);
    if (op->client->m_cancel)
        return 1;
    if (op->client->m_progress) {
        if (op->upload)
            op->client->m_progress(ulNow, ulTotal);
        else
            op->client->m_progress(dlNow, dlTotal);
    }
    return 0;
}

void FtpClient::perform(Operation& op, const QString& failure) {
    CURL* c = handle(m_curl);
    const CURLcode code = curl_easy_perform(c);
    // The handle outlives the operation: it must not point into it afterwards.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
    if (code == CURLE_OK)
        return;
    QString reason;
    if (code == CURLE_ABORTED_BY_CALLBACK)
        reason = QStringLiteral("Cancelled.");
    else if (op.error[0])
        reason = QString::fromLocal8Bit(op.error);
    else
        reason = QString::fromLatin1(curl_easy_strerror(code));
    throw FtpError(failure + QStringLiteral(": ") + reason, code == CURLE_REMOTE_FILE_NOT_FOUND
                                                                ? FtpError::Cause::NoSuchFile
                                                                : FtpError::Cause::Other);
}

void FtpClient::connect() {
    disconnect();
    Operation op(this);
    op.nobody = true;
    try {
        prepare(op, QString());
        perform(op, QStringLiteral("Cannot connect to the FTP server \"%1\"").arg(m_settings.host));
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
    Operation op(this);
    op.file = &file;
    try {
        prepare(op, remotePath);
        perform(op, QStringLiteral("Cannot download \"%1\"").arg(remotePath));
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
    Operation op(this);
    op.file = &file;
    op.upload = true;
    prepare(op, remotePath);
    perform(op, QStringLiteral("Cannot upload \"%1\"").arg(remotePath));
}

void FtpClient::disconnect() {
    if (m_curl) {
        curl_easy_cleanup(handle(m_curl));
        m_curl = nullptr;
    }
    m_connected = false;
}

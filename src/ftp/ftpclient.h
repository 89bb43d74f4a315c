#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace services {
struct FtpRequest;
class FtpSession;
} // namespace services

// The FTP client all transfers of the launcher go through (the main window's MainFTP).
// Binary transfers only. One operation runs at a time, on any one thread; cancel() may
// be called from any thread while it runs.
class FtpClient {
  public:
    enum class ProxyType { None, HttpProxyWithFtp, Open, Site, Transparent, UserPass, UserSite };
    // Explicit TLS (AUTH TLS) on the control and data connections. Required logs in only
    // over TLS; WhenOffered falls back to clear text where the server has no TLS.
    enum class Tls { Required, WhenOffered, Never };
    struct Proxy {
        ProxyType type = ProxyType::None;
        QString host;
        int port = 0;
        QString username;
        QString password;
    };
    struct Settings {
        QString host;
        int port = 21;
        QString username;
        QString password;
        // With TLS, libcurl before 8.0 transfers in passive mode whatever this says: it
        // cannot secure a data connection that the server opens.
        bool passive = false;
        Tls tls = Tls::Required;
        // The authorities the server's certificate must come from, in PEM; empty: the
        // system's.
        QString caFile;
        Proxy proxy;
    };
    // Bytes moved so far and the size expected (0 when unknown); called on the thread
    // that runs the operation.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    static constexpr std::chrono::milliseconds kConnectTimeout{30000};
    static constexpr std::chrono::seconds kStallTimeout{60};

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    const Settings& settings() const { return m_settings; }
    // Takes effect at the next connect.
    void setSettings(const Settings& settings) { m_settings = settings; }
    // How long a connection and log-in may take, and how long a transfer or a reply may
    // stall before the operation fails.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::seconds stall);
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    bool connected() const { return m_connected; }
    // Opens the connection and logs in; throws FtpError with the reason on failure.
    void connect();
    // Fetches the server file into a new local file; an existing local file is refused, and
    // so is a server file of more than textfile::kMaxReadBytes, while it comes. The bytes go
    // to a new file beside the local one that takes its name once they are all on disk: a
    // failed download leaves no local file. Throws FtpError (or IoError for the file).
    void download(const QString& remotePath, const QString& localFile);
    // Replaces the server file by the local file's bytes. Throws FtpError or IoError.
    void upload(const QString& localFile, const QString& remotePath);
    void disconnect();
    // Makes the running operation fail soon with "Cancelled."
    void cancel() { m_cancel = true; }

    // The host and port the client talks to and the log-in it sends for the settings;
    // throws FtpError when the proxy type cannot be used with them.
    struct Route {
        QString host;
        int port = 0;
        QString username;
        QString password;
        QStringList quote; // commands sent after that log-in
        bool httpTunnel = false;
    };
    static Route route(const Settings& settings);

  private:
    // The request for `remotePath` under the settings; opens the session when none is open.
    services::FtpRequest prepare(const QString& remotePath);
    // Throws for a failed operation; a download that could not be written names `localFile`.
    void perform(const services::FtpRequest& request, const QString& failure,
                 const QString& localFile = {});

    Settings m_settings;
    std::unique_ptr<services::FtpSession> m_session;
    bool m_connected = false;
    std::atomic<bool> m_cancel = false;
    Progress m_progress;
    std::chrono::milliseconds m_connectTimeout = kConnectTimeout;
    std::chrono::seconds m_stallTimeout = kStallTimeout;
};

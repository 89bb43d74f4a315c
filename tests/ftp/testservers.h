#pragma once

#include "ftp/ftpclient.h"
#include "support/tempdir.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// A helper server started by a test: it prints its port on its first output line.
class ServerProcess {
  public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();

    // Empty on success, else why the server did not start.
    QString start(const QString& program, const QStringList& arguments);
    // For a server that is told its port (tinyproxy): waits until it accepts connections.
    QString startOnPort(const QString& program, const QStringList& arguments, int port);
    int port() const { return m_port; }

  private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

namespace testservers {

// A Python 3 that has pyftpdlib, or empty.
QString python();
QString script(const QString& name);
int freePort();

// The client settings that reach a server of these on 127.0.0.1 directly, in clear.
FtpClient::Settings localSettings(int port, const QString& user, const QString& password);

// A real FTP server serving `folder` to one user.
QString startFtp(ServerProcess& server, const QString& folder, const QString& user,
                 const QString& password);
// The same, requiring TLS with a certificate of its own for 127.0.0.1; the client trusts it
// through `certFolder`/ca.pem.
QString startFtpTls(ServerProcess& server, const QString& folder, const QString& user,
                    const QString& password, const QString& certFolder);
// recordingrelay.py in front of 127.0.0.1:`port`, writing what clients send to `log`.
QString startRelay(ServerProcess& server, int port, const QString& log);
// scriptedserver.py in the given mode, logging the commands to `log`.
QString startScripted(ServerProcess& server, const QString& mode, const QString& log);
// tinyproxy on a free port, with a configuration written into `folder`.
QString startTinyproxy(ServerProcess& server, const QString& folder);

} // namespace testservers

// A real FTP server serving the folder "server" of the test's start-up directory to the
// ban list's user, and a client set to reach it in passive mode. Skips the test when no
// server can be started.
class BanServerTest : public TempDirTest {
  protected:
    inline static const QString kUser = QStringLiteral("banadmin");
    inline static const QString kPassword = QStringLiteral("pw:@x");

    void SetUp() override;

    ServerProcess m_server;
    FtpClient m_client;
};

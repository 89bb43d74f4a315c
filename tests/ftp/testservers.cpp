/*
 * Starts the helper servers the FTP tests talk to and tells each test which port to use. A
 * ServerProcess owns one child process and gets its port in one of two ways: start() reads it from
 * the child's first output line, while startOnPort() is given it and polls until a connection
 * succeeds. The functions in testservers build the command line for one kind of server and hand it
 * to a ServerProcess. A failure travels back as a text, empty on success, which the fixture here
 * turns into a skipped test.
 */
#include "testservers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

} // namespace

ServerProcess::~ServerProcess() {
    // m_process stays null until a start is attempted. Waiting after kill() lets the child end
    // before its QProcess is destroyed.
    if (m_process) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

QString ServerProcess::start(const QString& program, const QStringList& arguments) {
    m_process = std::make_unique<QProcess>();
    // Only the error channel goes to the test's own output; standard output has to stay readable
    // here, because the port comes through it.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(program, arguments);
    if (!m_process->waitForStarted(5000))
        return program + QStringLiteral(" does not start");
    const QDeadlineTimer deadline(10000);
    // Output can arrive in pieces, so this waits for a whole line. Each wait gets what is left of
    // the one 10-second limit, and it returns false when that runs out or the child ends.
    while (!m_process->canReadLine() && !deadline.hasExpired()) {
        if (!m_process->waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
    }
    bool ok = false;
    // trimmed() takes off the line end, so "40123\n" gives 40123. No output, or text that is not a
    // number, leaves ok false and the port 0.
    m_port = m_process->readLine().trimmed().toInt(&ok);
    return ok ? QString() : program + QStringLiteral(" gave no port");
}

QString ServerProcess::startOnPort(const QString& program, const QStringList& arguments, int port) {
    m_process = std::make_unique<QProcess>();
    // Nothing here reads the child's output, so both channels are passed on to the test's own.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->start(program, arguments);
    if (!m_process->waitForStarted(5000))
        return program + QStringLiteral(" does not start");
    m_port = port;
    const QDeadlineTimer deadline(10000);
    // Tries again every 50 ms. A child that has already ended stops the wait early instead of
    // using up the 10 seconds.
    while (!accepts(port)) {
        if (deadline.hasExpired() || m_process->state() != QProcess::Running)
            return program + QStringLiteral(" does not listen");
        QThread::msleep(50);
    }
    return {};
}

namespace testservers {

QString python() {
    // The fixed path is tried before the python3 found on PATH. A candidate that cannot start
    // makes waitForFinished() return false, and one without pyftpdlib exits with a non-zero code;
    // either way the next one gets its turn.
    for (const QString& candidate :
         {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return candidate;
    }
    return {};
}

QString script(const QString& name) {
    // TERVANE_FTP_SCRIPTS has to be a string literal, since it is joined to "/" at compile time.
    return QStringLiteral(TERVANE_FTP_SCRIPTS "/") + name;
}

// Binding with port 0 lets the system pick a free port, which getsockname() then reads back. The
// socket is closed again so that the server can bind the port itself.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t size = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
    ::close(fd);
    return ntohs(addr.sin_port);
}

QString startFtp(ServerProcess& server, const QString& folder, const QString& user,
                 const QString& password) {
    const QString py = python();
    if (py.isEmpty())
        return QStringLiteral("no Python 3 with pyftpdlib");
    return server.start(py, {script(QStringLiteral("ftpserver.py")), folder, user, password});
}

QString startFtpTls(ServerProcess& server, const QString& folder, const QString& user,
                    const QString& password, const QString& certFolder) {
    const QString py = python();
    if (py.isEmpty())
        return QStringLiteral("no Python 3 with pyftpdlib");
    // python() has only shown that pyftpdlib is there. The TLS server needs these modules too, so
    // their absence is reported as its own reason before anything is started.
    QProcess probe;
    probe.start(py, {QStringLiteral("-c"), QStringLiteral("import OpenSSL, cryptography")});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
        return QStringLiteral("no pyOpenSSL for the TLS server");
    return server.start(py, {script(QStringLiteral("ftpserver.py")), folder, user, password,
                             QStringLiteral("--tls"), certFolder});
}

// `port` is the server behind the relay. The relay's own port is read from its output, and clients
// find it in server.port().
QString startRelay(ServerProcess& server, int port, const QString& log) {
    const QString py = python();
    return server.start(py.isEmpty() ? QStringLiteral("python3") : py,
                        {script(QStringLiteral("recordingrelay.py")), QString::number(port), log});
}

QString startScripted(ServerProcess& server, const QString& mode, const QString& log) {
    // Any Python 3 will do; the one with pyftpdlib is preferred to keep to one interpreter.
    const QString py = python();
    return server.start(py.isEmpty() ? QStringLiteral("python3") : py,
                        {script(QStringLiteral("scriptedserver.py")), mode, log});
}

QString startTinyproxy(ServerProcess& server, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
    if (program.isEmpty())
        return QStringLiteral("tinyproxy is not installed");
    const int port = freePort();
    const QString config = folder + QStringLiteral("/tinyproxy.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write ") + config;
    file.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nMaxClients 10\n"
                              "Allow 127.0.0.1\nLogLevel Critical\n")
                   .arg(port)
                   .toUtf8());
    // Closing writes out the buffered text, so the configuration is complete on disk before
    // tinyproxy reads it.
    file.close();
    // -d keeps tinyproxy in the foreground. Without it the started process would end, which
    // startOnPort() takes for a failed start.
    return server.startOnPort(program, {QStringLiteral("-d"), QStringLiteral("-c"), config}, port);
}

FtpClient::Settings localSettings(int port, const QString& user, const QString& password) {
    FtpClient::Settings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.username = user;
    settings.password = password;
    // Tests that want TLS overwrite this in the settings they get back.
    settings.tls = FtpClient::Tls::Never;
    return settings;
}

} // namespace testservers

void BanServerTest::SetUp() {
    TempDirTest::SetUp();
    makeDir(QStringLiteral("server"));
    const QString failure =
        testservers::startFtp(m_server, path(QStringLiteral("server")), kUser, kPassword);
    // GTEST_SKIP returns from SetUp, so the client is given a port only when the server has
    // reported one.
    if (!failure.isEmpty())
        GTEST_SKIP() << failure.toStdString();
    FtpClient::Settings s = testservers::localSettings(m_server.port(), kUser, kPassword);
    s.passive = true;
    m_client.setSettings(s);
}

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdio>
#include <unistd.h>

// What this process writes on `fd` while the object lives goes into `file` instead.
class CapturedFd {
  public:
    CapturedFd(int fd, const QString& file) : m_fd(fd), m_file(file) {
        m_file.open(QIODevice::ReadWrite | QIODevice::Truncate);
        std::fflush(nullptr);
        m_saved = ::dup(fd);
        ::dup2(m_file.handle(), fd);
    }
    ~CapturedFd() { restore(); }
    CapturedFd(const CapturedFd&) = delete;
    CapturedFd& operator=(const CapturedFd&) = delete;

    // Ends the capture: what was written.
    QString text() {
        restore();
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll());
    }

  private:
    void restore() {
        if (m_saved < 0)
            return;
        std::fflush(nullptr);
        ::dup2(m_saved, m_fd);
        ::close(m_saved);
        m_saved = -1;
    }

    int m_fd;
    QFile m_file;
    int m_saved = -1;
};

// The live processes (zombies left out) whose command line holds `text`, this one aside.
inline QList<pid_t> processesNaming(const QString& text) {
    QList<pid_t> found;
    const QByteArray wanted = QFile::encodeName(text);
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const auto pid = static_cast<pid_t>(name.toInt(&number));
        if (!number || pid == ::getpid())
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        if (line.mid(line.lastIndexOf(')') + 2, 1) != "Z" && command.readAll().contains(wanted))
            found.append(pid);
    }
    return found;
}

// Gone, or a zombie about to be reaped by whoever adopted it.
inline bool processGone(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
}

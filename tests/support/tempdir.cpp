#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

void TempDirTest::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    m_previousDir = QDir::currentPath();
    m_hadWaddir = qEnvironmentVariableIsSet("WADDIR");
    m_previousWaddir = qgetenv("WADDIR");
    qunsetenv("WADDIR");
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
}

void TempDirTest::TearDown() {
    QDir::setCurrent(m_previousDir);
    if (m_hadWaddir)
        qputenv("WADDIR", m_previousWaddir);
    else
        qunsetenv("WADDIR");
}

QString TempDirTest::path(const QString& name) const { return m_dir.filePath(name); }

void TempDirTest::writeFile(const QString& name, const QByteArray& bytes) const {
    const QString file = path(name);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
    out.write(bytes);
}

QByteArray TempDirTest::readFile(const QString& name) const {
    QFile in(path(name));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

void TempDirTest::makeDir(const QString& name) const { QDir().mkpath(path(name)); }

void TempDirTest::setWaddir(const QString& value) { qputenv("WADDIR", value.toLocal8Bit()); }

namespace {
bool canCreateIn(const QString& dir) {
    QFile probe(dir + QStringLiteral("/.probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.remove();
    return true;
}
} // namespace

bool TempDirTest::lockDir(const QString& name) {
    const QString dir = path(name);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!canCreateIn(dir))
        return true;
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir});
    return !canCreateIn(dir);
}

void TempDirTest::unlockDir(const QString& name) {
    const QString dir = path(name);
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir});
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

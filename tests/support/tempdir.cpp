/*
 * Gives each test a temporary working directory with WADDIR unset, and helpers to fill it, read it
 * back and make parts of it refuse writes. SetUp() saves the working directory and WADDIR, and
 * TearDown() puts both back. A test that locks a folder should unlock it before it ends, or the
 * temporary directory cannot be removed.
 */
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <sys/stat.h>

void TempDirTest::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    m_previousDir = QDir::currentPath();
    // Kept apart from the value because qgetenv() gives an empty array both for an unset variable
    // and for one set to nothing.
    m_hadWaddir = qEnvironmentVariableIsSet("WADDIR");
    m_previousWaddir = qgetenv("WADDIR");
    qunsetenv("WADDIR");
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
}

void TempDirTest::TearDown() {
    // Leaves the directory before m_dir, destroyed with the fixture, deletes it.
    QDir::setCurrent(m_previousDir);
    if (m_hadWaddir)
        qputenv("WADDIR", m_previousWaddir);
    else
        qunsetenv("WADDIR");
}

QString TempDirTest::path(const QString& name) const {
    return m_dir.filePath(name);
}

void TempDirTest::writeFile(const QString& name, const QByteArray& bytes) const {
    const QString file = path(name);
    // Makes the parent folders first, so a name like "ro/file" works without makeDir().
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
    out.write(bytes);
}

// A file that is missing or cannot be opened gives the same empty result as an empty one; a test
// that cares must check that it exists.
QByteArray TempDirTest::readFile(const QString& name) const {
    QFile in(path(name));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

void TempDirTest::makeDir(const QString& name) const {
    QDir().mkpath(path(name));
}

unsigned TempDirTest::modeOf(const QString& name) const {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path(name)).constData(), &info), 0) << name.toStdString();
    // Drops the file type bits that st_mode also holds.
    return info.st_mode & 07777;
}

void TempDirTest::setWaddir(const QString& value) {
    qputenv("WADDIR", value.toLocal8Bit());
}

namespace {

// Really creates a file, since permission bits alone do not tell what root may do.
bool canCreateIn(const QString& dir) {
    QFile probe(dir + QStringLiteral("/.probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.remove();
    return true;
}

bool canChange(const QString& file) {
    // Append opens for writing without emptying the file.
    return QFile(file).open(QIODevice::Append);
}

// Takes away the write bits; root, whom they do not stop, needs the immutable flag.
bool lock(const QString& path, QFileDevice::Permissions readOnly,
          const std::function<bool(const QString&)>& stillWritable) {
    QFile::setPermissions(path, readOnly);
    if (!stillWritable(path))
        return true;
    // The exit code is not looked at: the second probe decides, also when chattr is not installed
    // or the file system has no such flag.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
    return !stillWritable(path);
}

void unlock(const QString& path, QFileDevice::Permissions writable) {
    // The flag must go first, because an immutable file refuses a change of its permissions.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QFile::setPermissions(path, writable);
}

QStringList filesIn(const QString& dir) {
    QStringList files;
    for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden))
        files.append(info.filePath());
    return files;
}

} // namespace

bool TempDirTest::lockDir(const QString& name, Lock how) {
    const QString dir = path(name);
    if (how == Lock::FolderAndFiles) {
        for (const QString& file : filesIn(dir)) {
            if (!lock(file, QFileDevice::ReadOwner, canChange))
                return false;
        }
    }
    // Keeps the execute bit, without which the files inside could not be reached even for reading.
    return lock(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner, canCreateIn);
}

void TempDirTest::unlockDir(const QString& name) {
    const QString dir = path(name);
    unlock(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Covers the files whichever Lock was used; they get plain owner rights, not the bits they had
    // before.
    for (const QString& file : filesIn(dir))
        unlock(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

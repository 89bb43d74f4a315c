#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each test runs in a fresh temporary start-up directory, made current, with WADDIR unset
// unless the test sets it; everything is restored afterwards.
class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString& name) const; // absolute path inside the directory
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;
    void makeDir(const QString& name) const;
    // The file's mode bits (07777) as the file system holds them.
    unsigned modeOf(const QString& name) const;
    static void setWaddir(const QString& value);
    // Makes a folder of the directory refuse new files and, unless told otherwise, the files
    // in it refuse changes, also for root where the file system allows it; false when that
    // cannot be arranged (the test should skip).
    enum class Lock { FolderAndFiles, FolderOnly };
    bool lockDir(const QString& name, Lock lock = Lock::FolderAndFiles);
    void unlockDir(const QString& name);

    QTemporaryDir m_dir;

  private:
    QString m_previousDir;
    QByteArray m_previousWaddir;
    bool m_hadWaddir = false;
};

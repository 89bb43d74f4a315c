#pragma once

#include <QString>

class OwnFolder;

// An exclusive advisory lock (flock) on the file `name` of `folder`, made (mode 0600) when
// missing and never opened through a link, held while the object lives.
class FileLock {
  public:
    // Throws IoError naming the file when it cannot be opened or locked; when another process
    // holds the lock, nothing is held and held() is false.
    FileLock(const OwnFolder& folder, const QString& name);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return m_fd >= 0; }

  private:
    int m_fd = -1;
};

#pragma once

#include <memory>

class FileLock;

// Held while a server is started and run on a UDP port, so that two launchers cannot both
// find the port free and start a server each: an flock on
// $XDG_RUNTIME_DIR/tervane/port-N.lock (else the same name in the user's state folder).
class PortLock {
  public:
    // Throws TervaneError naming the port when another launcher holds it, or IoError naming
    // the lock file when that cannot be used, or the folder when it fails its checks
    // (registry::openRuntimeFolder).
    explicit PortLock(int port);
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

  private:
    std::unique_ptr<FileLock> m_lock;
};

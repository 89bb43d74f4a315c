#pragma once

#include <QString>

// Held while a server is started and run on a UDP port, so that two launchers cannot both
// find the port free and start a server each: an flock on
// $XDG_RUNTIME_DIR/tervane/port-N.lock (else the same name in the user's state folder).
class PortLock {
  public:
    // Throws TervaneError naming the port when another launcher holds it, or naming the
    // lock file when that cannot be used.
    explicit PortLock(int port);
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    static QString fileFor(int port);

  private:
    int m_fd = -1;
};

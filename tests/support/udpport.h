#pragma once

// Holds a UDP port on 127.0.0.1 as another server would, until destroyed.
class HeldUdpPort {
  public:
    HeldUdpPort();
    ~HeldUdpPort();
    HeldUdpPort(const HeldUdpPort&) = delete;
    HeldUdpPort& operator=(const HeldUdpPort&) = delete;
    int port() const { return m_port; }

  private:
    int m_fd = -1;
    int m_port = 0;
};

// A UDP port on 127.0.0.1 that nothing holds now.
int freeUdpPort();

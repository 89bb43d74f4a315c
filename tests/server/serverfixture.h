#pragma once

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The stand-in server program built with the tests.
inline QString standinServer() {
    return QStringLiteral(TERVANE_STANDIN_SERVER);
}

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

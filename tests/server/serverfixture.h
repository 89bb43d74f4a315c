#pragma once

#include "support/udpport.h"

#include <QString>

#include <ostream>
#include <sys/types.h>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The stand-in server program built with the tests.
inline QString standinServer() {
    return QStringLiteral(TERVANE_STANDIN_SERVER);
}

// A child of the test that waits until it is killed and tells of every SIGTERM that reaches
// it (it lives on). It leads a process group of its own, stays in the test's group, or joins
// a group given.
class WaitingChild {
  public:
    enum class Group { Own, Tests };
    explicit WaitingChild(Group group = Group::Own);
    explicit WaitingChild(pid_t joined);
    ~WaitingChild(); // killed and reaped
    WaitingChild(const WaitingChild&) = delete;
    WaitingChild& operator=(const WaitingChild&) = delete;

    pid_t pid() const { return m_pid; }
    // Whether a SIGTERM sent to it so far has reached it (waits for it to tell).
    bool termed();
    // Whether it has not ended.
    bool running();

  private:
    void start(pid_t group, bool ownGroup);

    pid_t m_pid = -1;
    int m_pipe = -1;
    bool m_termed = false;
    bool m_reaped = false;
};

// A child of the test that led a process group of its own and has ended, not yet reaped:
// a zombie until destroyed. It ends when told, so that others may join its group first.
class Zombie {
  public:
    Zombie();
    ~Zombie(); // reaped
    Zombie(const Zombie&) = delete;
    Zombie& operator=(const Zombie&) = delete;

    pid_t pid() const { return m_pid; }
    // Lets it end, and waits until the system shows it a zombie; false when it never does.
    bool end();

  private:
    pid_t m_pid = -1;
    int m_hold = -1; // a byte written here ends it
};

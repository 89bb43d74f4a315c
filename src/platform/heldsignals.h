#pragma once

#include <chrono>
#include <csignal>
#include <optional>

// SIGINT, SIGTERM and SIGCHLD held back from their default action while the object lives, to
// be waited for instead: a program that runs a child in the foreground answers them in turn.
// What arrived after the last wait is dropped at the end, and the mask before comes back.
class HeldSignals {
  public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    struct Arrival {
        int signal = 0;        // 0: none came in time
        bool timedOut = false; // the deadline passed
        // Sent by the kernel (a terminal's Ctrl+C to its foreground group), not by a process.
        bool fromKernel = false;
    };
    // Waits for one of them, until `deadline` when there is one.
    Arrival wait(std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

    // The mask before, for a child to start with.
    const sigset_t& original() const { return m_original; }

  private:
    sigset_t m_set;
    sigset_t m_original;
};

#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>

// Watches the GUI thread's event loop with a 1 ms timer: the longest wall-clock gap between
// two ticks, and the most CPU time the thread spent between two.
class LoopStall {
  public:
    LoopStall() {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }

    void start() {
        m_clock.start();
        m_last = 0;
        m_lastCpu = threadCpuNs();
        m_ticker.start();
    }

    // The timer's own millisecond is not a stall.
    double longestStallMs() const { return std::max<qint64>(m_longestGap - 1000000, 0) / 1e6; }
    double longestBusyMs() const { return m_longestBusy / 1e6; }

  private:
    static qint64 threadCpuNs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        m_longestGap = std::max(m_longestGap, now - m_last);
        m_longestBusy = std::max(m_longestBusy, cpu - m_lastCpu);
        m_last = now;
        m_lastCpu = cpu;
    }

    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longestGap = 0;
    qint64 m_longestBusy = 0;
};

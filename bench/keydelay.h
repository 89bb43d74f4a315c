#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>

// Keys typed from outside, one every 8 ms from the window's first paint on, through the X
// server's test extension (xdotool): the worst delay of a key press from its time stamp,
// which the X server gives in its monotonic milliseconds, until it reaches a widget.
class KeyDelay : public QObject {
  public:
    // `done` says whether the program's own start-up has ended; the keys end it otherwise.
    KeyDelay(QWidget& window, int keys, std::function<bool()> done)
        : m_window(window), m_keys(keys), m_done(std::move(done)) {
        window.installEventFilter(this);
        qApp->installEventFilter(this);
    }
    ~KeyDelay() override {
        if (m_typist.state() != QProcess::NotRunning) {
            m_typist.kill();
            m_typist.waitForFinished();
        }
    }

    int seen() const { return m_seen; }
    double worstMs() const { return m_worst; }
    // Once every key came and the start-up ended.
    bool finished() const { return m_seen >= m_keys && m_done(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Paint && !m_typing) {
            m_typing = true;
            m_typist.start(QStringLiteral("xdotool"),
                           {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("8"),
                            QString(m_keys, QLatin1Char('x'))});
        }
        // A key travels from the window to the focus and its parents: counted once.
        if (event->type() == QEvent::KeyPress && event->spontaneous()) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (key->timestamp() != m_lastStamp || event != m_last) {
                m_lastStamp = key->timestamp();
                m_last = event;
                ++m_seen;
                const auto late = std::int32_t(nowMs() - std::uint32_t(key->timestamp()));
                m_worst = std::max(m_worst, double(std::max(late, 0)));
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    static std::uint32_t nowMs() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return std::uint32_t(std::uint64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
    }

    QWidget& m_window;
    int m_keys;
    std::function<bool()> m_done;
    QProcess m_typist;
    bool m_typing = false;
    int m_seen = 0;
    double m_worst = 0;
    quint64 m_lastStamp = ~quint64(0);
    const QEvent* m_last = nullptr;
};

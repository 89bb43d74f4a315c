#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP as Qt signals: the handler only writes the number into a
// pipe, read back in the event loop. While an object lives, those signals no longer end
// the program on the spot; the previous handlers come back when it goes. One at a time.
class QuitSignals : public QObject {
    Q_OBJECT
  public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

  signals:
    void received(int signal);

  private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction m_previous[3] = {};
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

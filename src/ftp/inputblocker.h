#pragma once

#include <QList>
#include <QObject>

class QWidget;

// While it lives, keeps user input away from the window of `widget` and from the windows
// above it, as a window-modal dialog of that window would.
class InputBlocker : public QObject {
  public:
    explicit InputBlocker(QWidget* widget);

  protected:
    bool eventFilter(QObject* target, QEvent* event) override;

  private:
    QList<QWidget*> m_blocked;
};

#pragma once

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <functional>

// Closes each modal window soon after it opens, as a user pressing Escape would, so that a
// test can run handlers that show one. Records the closed windows' titles in order, and
// lets `look` see each window before it closes.
class ModalCloser {
  public:
    ModalCloser() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_closing)
                return;
            m_closing = modal;
            closed << modal->windowTitle();
            if (look)
                look(*modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            m_closing = nullptr;
        });
        m_timer.start(5);
    }

    QStringList closed;
    std::function<void(QWidget& modal)> look;

  private:
    QTimer m_timer;
    QWidget* m_closing = nullptr;
};

#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on modal windows from inside their own event loops, as a user would: each modal
// window that opens gets the next queued action, in order.
class ModalDriver {
  public:
    using Action = std::function<void(QWidget*)>;

    ModalDriver() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_last || m_actions.isEmpty())
                return;
            m_last = modal;
            m_actions.dequeue()(modal);
        });
        m_timer.start(5);
    }

    ModalDriver& then(Action action) {
        m_actions.enqueue(std::move(action));
        return *this;
    }
    bool allUsed() const { return m_actions.isEmpty(); }

  private:
    QTimer m_timer;
    QQueue<Action> m_actions;
    QPointer<QWidget> m_last;
};

// Chooses `file` in a file dialog as a user typing its full path would, then closes it as
// Open does. Not selectFile() or accept(): the dialog lists the folder in the background,
// and that listing may replace a selection, or not yet hold the file accept() looks for.
inline void chooseFile(QFileDialog* dialog, const QString& file) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name)
        name->setText(file);
    static_cast<QDialog*>(dialog)->done(QDialog::Accepted); // protected in QFileDialog
}

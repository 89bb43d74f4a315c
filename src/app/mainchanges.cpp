// The main window's side of unsaved changes and of the one step that can be undone.
#include "app/main.h"

#include "platform/prompter.h"
#include "server/servercontrol.h"
#include "widgets/guard.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>

void TfrmMain::recordStep(const ServerSettings& before, const QString& said) {
    m_history.recordStep(before, m_settings);
    m_undo->setEnabled(true);
    statusBar()->showMessage(said);
}

void TfrmMain::undoLastStep() {
    if (!m_history.undo(m_settings)) {
        m_undo->setEnabled(false);
        statusBar()->showMessage(
            tr("Nothing to undo: the settings were changed after the last reset or clear."));
        return;
    }
    m_undo->setEnabled(false);
    updateDialect();
    showSettings();
    statusBar()->showMessage(tr("The settings are back as they were."));
}

void TfrmMain::markSaved() {
    m_history.markSaved(m_settings);
}

bool TfrmMain::changesAllowQuit() {
    if (!m_history.hasUnsavedChanges(m_settings))
        return true;
    const int answer =
        m_prompter.choose(Prompter::Kind::Warning,
                          tr("The settings have changed since they were last loaded or saved.\n\n"
                             "Save them before quitting?"),
                          {tr("Save"), tr("Discard"), tr("Cancel")}, 0, tr("Unsaved settings"));
    if (answer == 1)
        return true;
    if (answer != 0)
        return false;
    // A save that fails or is turned down keeps the window open with the edits.
    bool saved = false;
    runGuarded(m_prompter, [this, &saved] { saved = confirmAndSave(); });
    return saved;
}

// The settings first: the server question may stop the server, which a Cancel here
// must not leave behind.
bool TfrmMain::readyToQuit(const std::function<void()>& then) {
    return changesAllowQuit() && m_server->readyToQuit(then);
}

// With focus in a text field Ctrl+Z is the field's own; when the field has nothing of its
// own to undo, it goes to the settings' last step instead.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && m_undo->isEnabled()) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && edit->window() == this && !edit->isUndoAvailable() &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

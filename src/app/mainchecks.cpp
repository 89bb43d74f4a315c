// The main window's side of the command preview and the settings check.
#include "app/main.h"

#include "server/checkwindow.h"
#include "server/commandwindow.h"
#include "server/validation.h"

// The raise and activate calls matter when the preview is already open behind another window,
// where show() alone changes nothing.
void TfrmMain::showCommandPreview() {
    TfrmCommand& command = commandWindow();
    command.show();
    command.raise();
    command.activateWindow();
}

void TfrmMain::showSettingsCheck() {
    checkWindow().showProblems(validation::checkSettings(m_settings, m_startupDir, m_waddir,
                                                         m_dirs.entries(), m_launcher));
}

// Checks the same inputs as showSettingsCheck(), but the window's answer decides whether the start
// goes on.
bool TfrmMain::checkBeforeRun() {
    return checkWindow().confirmRun(validation::checkSettings(m_settings, m_startupDir, m_waddir,
                                                              m_dirs.entries(), m_launcher));
}

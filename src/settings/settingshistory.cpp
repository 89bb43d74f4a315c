#include "settings/settingshistory.h"

#include "settings/settingfields.h"

namespace {

// The part of the settings that Save writes, in a form two of them compare by.
ServerSettings savedPart(ServerSettings s) {
    // The IWAD saved is the title chosen, wherever a scan put it in the list.
    s.cbIWADItems = QStringList{s.cbIWADItems.value(s.cbIWAD)};
    s.cbIWAD = 0;
    for (const settingfields::Field& field : settingfields::all()) {
        if (!field.saved)
            settingfields::setStart(s, field);
    }
    return s;
}

} // namespace

bool sameSavedSettings(const ServerSettings& a, const ServerSettings& b) {
    return savedPart(a) == savedPart(b);
}

void SettingsHistory::markSaved(const ServerSettings& settings) {
    m_saved = settings;
}

bool SettingsHistory::hasUnsavedChanges(const ServerSettings& settings) const {
    // Before any load or save the defaults stand for what the files would hold.
    return !sameSavedSettings(settings, m_saved.value_or(ServerSettings{}));
}

void SettingsHistory::recordStep(const ServerSettings& before, const ServerSettings& after) {
    m_before = before;
    m_after = after;
}

bool SettingsHistory::canUndo(const ServerSettings& current) const {
    return m_before && m_after && sameSavedSettings(current, *m_after);
}

bool SettingsHistory::undo(ServerSettings& settings) {
    if (!canUndo(settings))
        return false;
    settings = *m_before;
    m_before.reset();
    m_after.reset();
    return true;
}

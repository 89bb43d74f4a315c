#pragma once

#include "settings/serversettings.h"

#include <optional>

// Whether two settings would be saved alike: every value Save writes, leaving out what only
// helps the window (scan results, half-typed entries, enabled states). The server version
// choice is kept apart from Save, so it is left out too.
bool sameSavedSettings(const ServerSettings& a, const ServerSettings& b);

// What the settings were when last loaded or saved, and the one step that can be undone: a
// Reset, a preset or a Clear, each of which replaces much at once.
class SettingsHistory {
  public:
    // The settings now match the files: after a Load, a Save or the load at start-up.
    void markSaved(const ServerSettings& settings);
    // Whether `settings` differ from what was last loaded or saved (before either, from the
    // defaults).
    bool hasUnsavedChanges(const ServerSettings& settings) const;

    // A step turned `before` into `after`; it replaces the step kept before it.
    void recordStep(const ServerSettings& before, const ServerSettings& after);
    // A step was recorded and nothing changed since, so undoing it loses no later edit.
    bool canUndo(const ServerSettings& current) const;
    // Puts back the settings from before the step; false, with `settings` unchanged, when
    // canUndo() is false. The step is gone afterwards.
    bool undo(ServerSettings& settings);

  private:
    std::optional<ServerSettings> m_saved;
    std::optional<ServerSettings> m_before;
    std::optional<ServerSettings> m_after;
};

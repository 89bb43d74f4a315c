#pragma once

#include "app/pages/pagegroup.h"

// Bots: permanent ones, the minimum of players, and the button to the bot editor.
class BotsGroup : public PageGroup {
    Q_OBJECT
  public:
    BotsGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter);
};

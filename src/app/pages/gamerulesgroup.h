#pragma once

#include "app/pages/pagegroup.h"

// Game Rules: settings only the newer server has; the server version disables them for
// the older one.
class GameRulesGroup : public PageGroup {
    Q_OBJECT
  public:
    GameRulesGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter);
};

#pragma once

#include "app/pages/pagegroup.h"

// Vote Setup: which votes the players may call and what passes them.
class VoteSetupGroup : public PageGroup {
    Q_OBJECT
  public:
    VoteSetupGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter);
};

#pragma once

#include "app/pages/pagegroup.h"

class QComboBox;

// Teamplay: the score limit, the teams, their balance and overtime.
class TeamplayGroup : public PageGroup {
    Q_OBJECT
  public:
    TeamplayGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter);

    void fill(const ServerSettings& settings) override;

  private:
    QComboBox* m_playersPerTeam;
};

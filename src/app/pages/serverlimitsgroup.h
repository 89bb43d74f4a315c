#pragma once

#include "app/pages/pagegroup.h"

class QComboBox;

// Server Limits: clients, players and the limits of a game and of chat.
class ServerLimitsGroup : public PageGroup {
    Q_OBJECT
  public:
    ServerLimitsGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter);

    void setUpFor(const ServerDialect& dialect) override;

  private:
    QComboBox* m_clients;
    QComboBox* m_players;
};

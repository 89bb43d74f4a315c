#pragma once

#include "app/pages/pagegroup.h"

class QCheckBox;

// Additional Server Flags: switches of the server's network and game behaviour.
class ServerFlagsGroup : public PageGroup {
    Q_OBJECT
  public:
    ServerFlagsGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter);

    void fill(const ServerSettings& settings) override;

  private:
    QCheckBox* m_autoRestart;
};

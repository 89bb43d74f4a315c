#pragma once

#include "app/pages/pagegroup.h"

class BansUrlEdit;
class QPushButton;

// Server Access: the access list, the banlist and the URL of additional bans.
class ServerAccessGroup : public PageGroup {
    Q_OBJECT
  public:
    ServerAccessGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter);

    QPushButton* banlistButton() const { return m_banlist; }

  signals:
    // The user changed the control `control`, which the binder does not bind.
    void edited(const QString& control);

  private:
    QPushButton* m_banlist;
    BansUrlEdit* m_bansUrl;
};

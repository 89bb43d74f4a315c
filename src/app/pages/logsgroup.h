#pragma once

#include "app/pages/pagegroup.h"

// Logs: which logs the server keeps and what becomes of them.
class LogsGroup : public PageGroup {
    Q_OBJECT
  public:
    LogsGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter);
};

#pragma once

#include "app/pages/pagegroup.h"

class QCheckBox;
class QTimeEdit;

// Server Runtime: the address to bind, the batch file, the program to run, the start time
// and whether the launcher closes.
class ServerRuntimeGroup : public PageGroup {
    Q_OBJECT
  public:
    ServerRuntimeGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter);

    void fill(const ServerSettings& settings) override;

  signals:
    // The "..." button beside the custom executable.
    void executableWanted();
    // The user finished editing the custom executable's name.
    void executableEdited();

  private:
    QCheckBox* m_batch;
    QTimeEdit* m_delay;
};

#pragma once

#include "app/pages/pagegroup.h"

class QLabel;

// Server Version: which server the files are for, and what was found to decide it.
class ServerVersionGroup : public PageGroup {
    Q_OBJECT
  public:
    ServerVersionGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter);

    // What the server program said it is; empty when unknown.
    void setProgramVersion(const QString& version) { m_programVersion = version; }
    void setUpFor(const ServerDialect& dialect) override;

  signals:
    void versionChosen();

  private:
    QLabel* m_found;
    QString m_programVersion;
};

#pragma once

#include "app/pages/pagegroup.h"

class QLineEdit;
class QRadioButton;
class QToolButton;

// ZServ Options: the run type, the three file names and the additional parameters.
class ZservOptionsGroup : public PageGroup {
    Q_OBJECT
  public:
    ZservOptionsGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter);

    void fill(const ServerSettings& settings) override;
    void setUpFor(const ServerDialect& dialect) override;

    QLineEdit* responseEdit() const { return m_response; }

  private:
    QRadioButton* m_win32;
    QRadioButton* m_console;
    QLineEdit* m_output;
    QToolButton* m_chooseOutput;
    QLineEdit* m_response;
};

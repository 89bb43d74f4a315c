#pragma once

#include "app/pages/pagegroup.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// Gameplay Options: gravity, air control, the three DMFlags fields and friendly fire.
class GameplayGroup : public PageGroup {
    Q_OBJECT
  public:
    GameplayGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter);

    void fill(const ServerSettings& settings) override;
    void setUpFor(const ServerDialect& dialect) override;

    // The Edit button of DMFlags `which`, 1 to 3.
    QPushButton* flagsButton(int which) const { return m_flagsButtons.at(which - 1); }

  private:
    // A move of `slider` sets its field through `move`; `text` shows the field `shown`.
    void follow(QScrollBar* slider, QLabel* text, void (ServerSettings::*move)(int),
                QString ServerSettings::*shown);
    // A flags field takes as many digits as the server's words have.
    void holdFlagsLength(QLineEdit* field);

    const ServerDialect* m_dialect;
    QScrollBar* m_airControl;
    QLabel* m_airControlText;
    std::array<QLineEdit*, 3> m_flagsFields{};
    std::array<QPushButton*, 3> m_flagsButtons{};
    QScrollBar* m_teamDamage;
    QLabel* m_teamDamageText;
};

#pragma once

#include "app/pages/pagegroup.h"

class QCheckBox;
class QComboBox;
class QPushButton;

// Server Options: game type, names, passwords, the IWAD with the PWAD panel's place, and
// the buttons to the MOTD, maplist and RCON windows.
class ServerOptionsGroup : public PageGroup {
    Q_OBJECT
  public:
    ServerOptionsGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter);

    void fill(const ServerSettings& settings) override;
    void setUpFor(const ServerDialect& dialect) override;

    QComboBox* gameTypeBox() const { return m_gameType; }
    int iwadChoice() const;
    // Names the IWAD items anew after a choice that found a title.
    void retitleIwads(const QStringList& shown);
    // While the WAD folders are scanned the IWAD box says so and offers nothing; the next
    // fill() after it ends shows the IWADs found.
    void showScanning(bool scanning);
    QWidget* pwadSlot() const { return m_pwadSlot; }
    QPushButton* rconButton() const { return m_rcon; }
    QPushButton* motdButton() const { return m_motd; }
    QPushButton* maplistButton() const { return m_maplistEdit; }

  signals:
    void gameTypeChosen();
    void iwadChosen();

  private:
    QComboBox* m_gameType;
    QComboBox* m_iwad;
    bool m_scanning = false;
    QWidget* m_pwadSlot;
    QPushButton* m_rcon;
    QPushButton* m_motd;
    QCheckBox* m_maplist;
    QPushButton* m_maplistEdit;
};

/*
 * Builds the teamplay rows, where the balance choice and the number of players per team share one
 * row. Choosing a balance updates the settings, and fill() then shows whether the number may be
 * edited.
 */
#include "app/pages/teamplaygroup.h"

#include "app/pages/pagecontrols.h"
#include "settings/numberedit.h"
#include "settings/settingsbinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

TeamplayGroup::TeamplayGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter)
    : PageGroup(tr("Teamplay"), "gbTeamplay", fields, settings, prompter) {
    pagecontrols::Rows rows(this);
    rows.add(tr("Scorelimit:"), fields.number("seScorelimit"));
    rows.add(tr("Teams:"), fields.choice("cbMaxteams", {tr("2"), tr("3"), tr("4")}));
    QComboBox* balance = fields.choice("cbBalance", {tr("Auto"), tr("Unlimited"), tr("Custom")});
    // Reacts only to the user's choice, so showing stored settings does not run cbBalanceChange()
    // again.
    connect(balance, &QComboBox::activated, this, [this] {
        guarded([this] {
            this->settings().cbBalanceChange();
            emit changedMany();
        });
    });
    QStringList perTeam;
    // Offers 1 to 8, so index 0 stands for one player and index 7 for eight.
    for (int i = 1; i <= 8; ++i)
        perTeam << QString::number(i);
    m_playersPerTeam = fields.choice("cbPlayersPerTeam", perTeam);
    rows.add(tr("Players/Team:"), balance, m_playersPerTeam);
    rows.add(fields.switchBox("cbOverTime", tr("Overtime")), forcedNote("cbOverTime"));
}

void TeamplayGroup::fill(const ServerSettings& settings) {
    m_playersPerTeam->setEnabled(settings.cbPlayersPerTeamEnabled);
}

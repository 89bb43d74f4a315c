/*
 * Builds four rows, a password field and three number fields, each bound by its control name; the
 * group keeps no pointers to them and overrides neither fill() nor setUpFor().
 */
#include "app/pages/gamerulesgroup.h"

#include "app/pages/pagecontrols.h"
#include "settings/numberedit.h"
#include "settings/settingsbinder.h"

#include <QLineEdit>

GameRulesGroup::GameRulesGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter)
    : PageGroup(tr("Game Rules"), "gbGameRules", fields, settings, prompter) {
    pagecontrols::Rows rows(this);
    rows.add(tr("Player join password:"), fields.password("edtJoinPassword"));
    rows.add(tr("TeamKillLimit:"), fields.number("seTeamKillLimit"));
    rows.add(tr("Lives (Survival):"), fields.number("seMaxLives"));
    rows.add(tr("Warm-up (Duel, minutes):"), fields.number("seWarmupTime"));
}

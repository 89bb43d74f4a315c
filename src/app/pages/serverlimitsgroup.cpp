/*
 * Builds the rows of server limits and later fits the two client lists to the chosen server
 * dialect. The constructor creates both boxes from one list, and setUpFor() adjusts them together,
 * so they stay alike in length.
 */
#include "app/pages/serverlimitsgroup.h"

#include "app/pages/pagecontrols.h"
#include "serverfiles/serverdialect.h"
#include "settings/numberedit.h"
#include "settings/settingsbinder.h"

#include <QComboBox>
#include <QLabel>

ServerLimitsGroup::ServerLimitsGroup(SettingsBinder& fields, ServerSettings& settings,
                                     Prompter& prompter)
    : PageGroup(tr("Server Limits"), "gbServerLimits", fields, settings, prompter) {
    pagecontrols::Rows rows(this);
    const QStringList clients = pagecontrols::numbered(tr("Unlimited"), 1, 100);
    m_clients = fields.choice("cbMaxclients", clients);
    rows.add(tr("Max. Clients:"), m_clients);
    m_players = fields.choice("cbMaxplayers", clients);
    // The note in the third argument belongs to the row's own key; rows without one, such as the
    // kill limit, have no such note.
    rows.add(tr("Max. Players:"), m_players, forcedNote("cbMaxplayers"));
    rows.add(tr("Max. Clients per IP:"),
             fields.choice("cbIPLimit", pagecontrols::numbered(tr("Unlimited"), 1, 16)));
    rows.add(tr("FragLimit:"), fields.number("seFraglimit"), forcedNote("seFraglimit"));
    rows.add(tr("KillLimit:"), fields.number("seKillLimit"));
    rows.add(tr("TimeLimit:"), fields.number("seTimelimit"));

    rows.add(tr("SpamLimit:"), fields.number("seSpam"), forcedNote("seSpam"));
    rows.add(tr("SpamWindow (seconds):"), fields.number("seSpamW"), forcedNote("seSpamW"));
    rows.add(tr("DeathLimit (seconds):"), fields.number("seDeathLimit"),
             forcedNote("seDeathLimit"));
}

void ServerLimitsGroup::setUpFor(const ServerDialect& dialect) {
    // The + 1 makes room for "Unlimited", which is listed besides the numbers: a dialect limit of
    // 32 asks for 33 items.
    for (QComboBox* box : {m_clients, m_players})
        pagecontrols::offerItems(box, dialect.clientLimit() + 1);
}

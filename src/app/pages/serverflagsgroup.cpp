/*
 * Builds the group box of on/off server switches, each made by the binder under its own key and
 * given a full-width row. The auto-restart box alone is kept as a member, because fill() has to
 * reach it again after construction.
 */
#include "app/pages/serverflagsgroup.h"

#include "app/pages/pagecontrols.h"
#include "settings/settingsbinder.h"

#include <QCheckBox>

ServerFlagsGroup::ServerFlagsGroup(SettingsBinder& fields, ServerSettings& settings,
                                   Prompter& prompter)
    : PageGroup(tr("Additional Server Flags"), "gbServerFlags", fields, settings, prompter) {
    pagecontrols::Rows rows(this);
    rows.addWide(fields.switchBox("cbUnlag", tr("Unlagged Server")));
    rows.addWide(fields.switchBox("cbUnlagReport", tr("Unlag report")));
    rows.addWide(fields.switchBox("cbResend", tr("Resend lost packets")));
    rows.addWide(fields.switchBox("cbNoDisturb", tr("Players can't hear spectators' chat")));
    rows.addWide(fields.switchBox("cbRestart", tr("Restart empty maps")));
    rows.addWide(fields.switchBox("cbPain", tr("Limit Pain Elementals to 20 Lost Souls")));
    m_autoRestart = fields.switchBox("cbAutoRestart", tr("Restart server if crashed"));
    rows.addWide(m_autoRestart);
    rows.addWide(fields.switchBox("cbUPNP", tr("Automatic port forwarding (UPnP)")));
    rows.addWide(fields.switchBox("cbBackground", tr("Run in background")));
}

void ServerFlagsGroup::fill(const ServerSettings& settings) {
    // Decides only whether the box can be clicked; its tick is not set here, so a greyed box keeps
    // the tick it had.
    m_autoRestart->setEnabled(settings.cbAutoRestartEnabled);
}

/*
 * Builds the voting rows entirely from binder controls; no pointer is kept, as nothing here
 * changes them after construction.
 */
#include "app/pages/votesetupgroup.h"

#include "app/pages/pagecontrols.h"
#include "settings/numberedit.h"
#include "settings/settingsbinder.h"

#include <QCheckBox>
#include <QGridLayout>

VoteSetupGroup::VoteSetupGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter)
    : PageGroup(tr("Vote Setup"), "gbVoteSetup", fields, settings, prompter) {
    pagecontrols::Rows rows(this);
    // Column 0 gets no stretch, so spare width goes first to a column that has one.
    rows.grid()->setColumnStretch(0, 0);
    rows.addWide(fields.switchBox("cbMapReset", tr("Allow map reset")));
    rows.addWide(fields.switchBox("cbChangeMap", tr("Allow map change")));
    // One percentage covers both map votes above, reset and change; the kick vote has its own
    // further down.
    rows.addTrailing(fields.number("seMapPercent"), tr("Percentage needed to pass these votes"));
    rows.addTrailing(fields.number("semapskip"), tr("How many maps must be played before"));
    rows.addWide(fields.switchBox("cbkick", tr("Allow player kick in coop")));
    rows.addTrailing(fields.number("sekickpercent"), tr("Percentage needed to pass this vote"));
    rows.addTrailing(fields.number("sevotelimit"), tr("Max. votes per map"));
    rows.addTrailing(fields.number("sevoteduration"), tr("Vote duration (sec)"));
}

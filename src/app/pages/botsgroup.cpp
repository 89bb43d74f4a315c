/*
 * Builds three rows of bound choices, two of numbers and one for bot removal, with the editor
 * button beside the last.
 */
#include "app/pages/botsgroup.h"

#include "app/pages/pagecontrols.h"
#include "settings/settingsbinder.h"

#include <QComboBox>
#include <QPushButton>

BotsGroup::BotsGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter)
    : PageGroup(tr("Bots"), "gbBots", fields, settings, prompter) {
    pagecontrols::Rows rows(this);
    rows.add(tr("Permanent bots:"),
             fields.choice("cbPermBots", pagecontrols::numbered(tr("None"), 1, 16)));
    // The numbers start at 2, so past the first item index and number differ: index 1 reads "2",
    // index 15 reads "16".
    rows.add(tr("Keep min. players:"),
             fields.choice("cbMinplayers", pagecontrols::numbered(tr("Disabled"), 2, 16)));
    rows.add(tr("Remove temp bots:"), fields.choice("cbRmBots", {tr("By one"), tr("All")}),
             pagecontrols::button("btnBotEdit", tr("Bot Editor...")));
}

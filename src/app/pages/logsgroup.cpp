/*
 * Puts five bound switches straight into the grid and the disposal choice below them through Rows.
 */
#include "app/pages/logsgroup.h"

#include "app/pages/pagecontrols.h"
#include "settings/settingsbinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>

LogsGroup::LogsGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter)
    : PageGroup(tr("Logs"), "gbLogs", fields, settings, prompter) {
    pagecontrols::Rows rows(this);
    // The five switches in two columns, read down each column.
    QCheckBox* logs[] = {fields.switchBox("cbGenLog", tr("Keep a general log")),
                         fields.switchBox("cbConnLog", tr("Keep a connection log")),
                         fields.switchBox("cbWeapLog", tr("Keep a weapon log")),
                         fields.switchBox("cbFragLog", tr("Keep a frag log")),
                         fields.switchBox("cbDbgLog", tr("Keep a debug log"))};
    // The third switch (i = 2) goes to row 2, column 0; the fourth (i = 3) to row 0, column 1,
    // spanning two columns.
    for (int i = 0; i < 5; ++i)
        rows.grid()->addWidget(logs[i], i % 3, i < 3 ? 0 : 1, 1, i < 3 ? 1 : 2);
    // Direct placement leaves the row counter at 0, so without this the choice would overlap the
    // first switches.
    rows.skip(3);
    rows.add(tr("Log Disposal:"),
             fields.choice("cbDisposal",
                           {tr("Keep logs"), tr("Move to \"old-logs\" dir"), tr("Delete logs")}));
}

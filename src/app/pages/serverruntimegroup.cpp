/*
 * Builds the rows that say how and when the server is started. Text fields and plain switches go
 * through the binder, while the start time is written to the settings by a handler here and shown
 * by fill(). Wishes about the custom executable are only signalled, so finding or checking the
 * file is left to the receiver.
 */
#include "app/pages/serverruntimegroup.h"

#include "app/pages/pagecontrols.h"
#include "settings/settingsbinder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>

ServerRuntimeGroup::ServerRuntimeGroup(SettingsBinder& fields, ServerSettings& settings,
                                       Prompter& prompter)
    : PageGroup(tr("Server Runtime"), "gbServerRuntime", fields, settings, prompter) {
    pagecontrols::Rows rows(this);
    rows.add(tr("Bind to IP address:"), fields.text("leLocalIP"));

    m_batch = fields.switchBox("cbBatch", tr("Create batch file on server start"),
                               &ServerSettings::cbBatch, [this](bool) {
                                   // Goes through the setter and then reports that several values
                                   // may have changed; an exception from the setter skips that
                                   // report.
                                   guarded([this] {
                                       this->settings().setCbBatch(m_batch->isChecked());
                                       emit changedMany();
                                   });
                               });
    // The switch takes the place of the row's caption, in front of the batch file's name.
    rows.add(m_batch, fields.text("edtBatch"));

    QToolButton* openExecutable = pagecontrols::speedButton("sbOpenZserv");
    connect(openExecutable, &QToolButton::clicked, this, &ServerRuntimeGroup::executableWanted);
    QLineEdit* executable = fields.text("leCustomExe");
    // editingFinished comes on Enter or when the field loses focus, so the receiver is not called
    // for each typed character.
    connect(executable, &QLineEdit::editingFinished, this, &ServerRuntimeGroup::executableEdited);
    rows.add(tr("Custom ZServ executable:"), executable, openExecutable);

    QCheckBox* delayed = fields.switchBox("cbDelay", tr("Start server at this time"));
    m_delay = new QTimeEdit;
    m_delay->setObjectName(QStringLiteral("dtpDelay"));
    m_delay->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // Stores each change of the time at once, whether or not the delay switch is ticked.
    connect(m_delay, &QTimeEdit::timeChanged, this,
            [this](QTime time) { this->settings().dtpDelay = time; });
    rows.add(delayed, m_delay);
    rows.addWide(fields.switchBox("cbCloseProgram", tr("Close launcher on server start")));
}

void ServerRuntimeGroup::fill(const ServerSettings& settings) {
    // Without the blocker, setTime() would emit timeChanged and the handler would write to the
    // settings while they are only being shown.
    const QSignalBlocker block(m_delay);
    m_delay->setTime(settings.dtpDelay);
}

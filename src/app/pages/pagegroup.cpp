/*
 * Holds what the groups share: references to the binder, settings and prompter, which must outlive
 * the group, and the notes on forced values. A note appears only for a control registered through
 * forcedNote() before showForced() runs.
 */
#include "app/pages/pagegroup.h"

#include "serverfiles/forcedvalues.h"
#include "serverfiles/serverdialect.h"
#include "widgets/guard.h"

#include <QLabel>

PageGroup::PageGroup(const QString& title, const char* name, SettingsBinder& fields,
                     ServerSettings& settings, Prompter& prompter)
    : QGroupBox(title), m_fields(fields), m_settings(settings), m_prompter(prompter) {
    setObjectName(QLatin1String(name));
}

void PageGroup::fill(const ServerSettings&) {}

void PageGroup::setUpFor(const ServerDialect&) {}

void PageGroup::showForced(const QList<serverfiles::ForcedValue>& forced) {
    // All notes are emptied first, so a control that is no longer forced keeps no old text.
    for (QLabel* note : std::as_const(m_forcedNotes)) {
        note->clear();
        note->setToolTip(QString());
    }
    for (const serverfiles::ForcedValue& value : forced) {
        // A control without a note yields null here and is passed over.
        if (QLabel* note = m_forcedNotes.value(QLatin1String(value.control))) {
            note->setText(value.shortText);
            note->setToolTip(value.text);
        }
    }
}

QString PageGroup::lackingTip(const ServerDialect& dialect) {
    return tr("zserv %1 does not have this setting.").arg(dialect.name());
}

void PageGroup::guarded(const std::function<void()>& step) {
    runGuarded(m_prompter, step);
}

QLabel* PageGroup::forcedNote(const char* control) {
    auto* note = new QLabel;
    note->setObjectName(QStringLiteral("forced_%1").arg(QLatin1String(control)));
    note->setEnabled(false);
    // A second note for the same control would replace the first, which would then no longer be
    // updated.
    m_forcedNotes.insert(QLatin1String(control), note);
    return note;
}

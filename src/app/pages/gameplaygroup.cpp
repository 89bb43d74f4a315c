/*
 * Builds the gameplay rows and keeps two sliders and three flags fields in step with the settings.
 * A slider move goes through follow(), which calls the setter and then shows the text held in the
 * settings; fill() goes the other way, from settings to sliders and texts. setUpFor() stores the
 * dialect that limits the length of the flags fields, so it has to run whenever the dialect
 * changes.
 */
#include "app/pages/gameplaygroup.h"

#include "app/pages/pagecontrols.h"
#include "editors/dmflags.h"
#include "serverfiles/serverdialect.h"
#include "settings/settingsbinder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

// Starting from the newest dialect gives holdFlagsLength() a valid pointer before setUpFor() runs.
// Only the address is kept, so a dialect passed later must outlive its use here.
GameplayGroup::GameplayGroup(SettingsBinder& fields, ServerSettings& settings, Prompter& prompter)
    : PageGroup(tr("Gameplay Options"), "gbGameplayOptions", fields, settings, prompter),
      m_dialect(&ServerDialect::newest()) {
    pagecontrols::Rows rows(this);
    rows.add(tr("Gravity:"), fields.text("edtGravity"));

    m_airControl = pagecontrols::slider("sbAircontrol", 256);
    m_airControlText = pagecontrols::displayText("stAircontrol", QStringLiteral("0,00390625"));
    follow(m_airControl, m_airControlText, &ServerSettings::setSbAircontrol,
           &ServerSettings::stAircontrol);
    rows.add(tr("AirControl:"), m_airControl, m_airControlText);

    const struct {
        const char* field;
        const char* button;
        QString caption;
    } flags[] = {
        {"edtDMFlags", "btnEDMF", tr("DMFlags:")},
        {"edtDMFlags2", "btnEDFM2", tr("DMFlags 2:")},
        {"edtDMFlags3", "btnEDFM3", tr("DMFlags 3:")},
    };
    // The table order fixes the indexes: DMFlags 3 sits at index 2, which setUpFor() relies on,
    // while flagsButton() counts from 1.
    for (int i = 0; i < 3; ++i) {
        QLineEdit* field = fields.text(flags[i].field);
        // After the binder's own hold of the table's length.
        connect(field, &QLineEdit::textEdited, this, [this, field] { holdFlagsLength(field); });
        m_flagsFields[i] = field;
        m_flagsButtons[i] = pagecontrols::button(flags[i].button, tr("Edit..."));
        rows.add(flags[i].caption, field, m_flagsButtons[i]);
    }

    m_teamDamage = pagecontrols::slider("sbTeamDamage", 100);
    m_teamDamageText = pagecontrols::displayText("stTeamDamage", QStringLiteral("100"));
    follow(m_teamDamage, m_teamDamageText, &ServerSettings::setSbTeamDamage,
           &ServerSettings::stTeamDamage);
    auto* percent = new QHBoxLayout;
    percent->setSpacing(2);
    percent->addWidget(m_teamDamageText);
    percent->addWidget(new QLabel(tr("%")));
    auto* friendlyFire = new QLabel(tr("FriendlyFire:"));
    friendlyFire->setBuddy(m_teamDamage);
    // Placed by hand because the third cell holds a layout. Five rows are filled, so this is row
    // 5; the counter in Rows does not move, and a later rows.add() would land on the same row.
    const int row = rows.grid()->rowCount();
    rows.grid()->addWidget(friendlyFire, row, 0);
    rows.grid()->addWidget(m_teamDamage, row, 1);
    rows.grid()->addLayout(percent, row, 2);
}

void GameplayGroup::fill(const ServerSettings& settings) {
    {
        // Without the blockers, setValue() would run the step in follow() and write back to the
        // settings during a fill. A value beyond the range, such as 150 for team damage, shows as
        // 100 and leaves the setting alone.
        const QSignalBlocker blockAir(m_airControl);
        const QSignalBlocker blockTeam(m_teamDamage);
        m_airControl->setValue(settings.sbAircontrol);
        m_teamDamage->setValue(settings.sbTeamDamage);
    }
    m_airControlText->setText(settings.stAircontrol);
    m_teamDamageText->setText(settings.stTeamDamage);
}

void GameplayGroup::setUpFor(const ServerDialect& dialect) {
    m_dialect = &dialect;
    const bool flags3 = dialect.hasControl("edtDMFlags3");
    m_flagsButtons[2]->setEnabled(flags3);
    m_flagsButtons[2]->setToolTip(flags3 ? QString() : lackingTip(dialect));
    for (QLineEdit* field : m_flagsFields)
        holdFlagsLength(field);
}

void GameplayGroup::follow(QScrollBar* slider, QLabel* text, void (ServerSettings::*move)(int),
                           QString ServerSettings::*shown) {
    // The setter comes first because the label shows the text as it stands after the move; if the
    // setter throws, the label keeps its old text.
    connect(slider, &QScrollBar::valueChanged, this, [this, slider, text, move, shown] {
        guarded([this, slider, text, move, shown] {
            (settings().*move)(slider->value());
            text->setText(settings().*shown);
        });
    });
}

// setMaxLength() cuts a text that is too long, hence the larger of both lengths. With a limit of
// 10, a text of 12 digits keeps 12; cut to 11 it may not grow again, and from 10 down the limit
// stays 10.
void GameplayGroup::holdFlagsLength(QLineEdit* field) {
    // As for every field, a longer text from a file stays whole until edited to fit.
    field->setMaxLength(std::max(dmflags::fieldLength(*m_dialect), int(field->text().size())));
}

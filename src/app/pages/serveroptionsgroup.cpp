/*
 * Builds the main server options and keeps the controls whose content depends on settings, the
 * dialect or a running WAD scan. Most rows are made by the binder, while the IWAD box is filled by
 * fill() from the settings and the scanning flag. User choices of game type and IWAD leave as
 * signals, and the windows behind the buttons are opened by whoever takes the buttons from the
 * accessors.
 */
#include "app/pages/serveroptionsgroup.h"

#include "app/pages/pagecontrols.h"
#include "serverfiles/serverdialect.h"
#include "settings/gametypes.h"
#include "settings/numberedit.h"
#include "settings/settingsbinder.h"
#include "wads/iwads.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

ServerOptionsGroup::ServerOptionsGroup(SettingsBinder& fields, ServerSettings& settings,
                                       Prompter& prompter)
    : PageGroup(tr("Server Options"), "gbServerOptions", fields, settings, prompter) {
    pagecontrols::Rows rows(this);
    QStringList gameTypes;
    // Items are added in table order, so an item's index is also its row in the game type table.
    for (const GameTypeRow& row : gameTypeTable())
        gameTypes << tr(row.caption);
    m_gameType = fields.choice("cbGtype", gameTypes);
    // activated comes only from a choice by the user, not from setCurrentIndex(), so showing
    // stored settings does not announce a new game type.
    connect(m_gameType, &QComboBox::activated, this, &ServerOptionsGroup::gameTypeChosen);
    rows.add(tr("Gametype:"), m_gameType);
    rows.add(tr("Hostname:"), fields.text("edtHostname"));
    rows.add(tr("WAD URL:"), fields.text("edtURL"));
    rows.add(tr("Admin E-Mail:"), fields.text("edtEmail"));
    rows.add(tr("Advertise options:"),
             fields.choice("cbAd",
                           {tr("Don't advertise the server"), tr("Advertise on the Master"),
                            tr("Advertise on the LAN"), tr("Advertise on both Master and LAN")}));
    rows.add(tr("Server join password:"), fields.password("edtPass"));
    rows.add(tr("UDP Port:"), fields.number("sePort"));
    rows.add(tr("Skill level:"),
             fields.choice("cbSkill", {tr("0: I'm too young to die"), tr("1: Hey, not too rough"),
                                       tr("2: Hurt me plenty"), tr("3: Ultra-violence"),
                                       tr("4: Nightmare!")}));

    // This box is created without the binder: fill() sets its items and index, and a choice has to
    // be fetched through iwadChoice().
    m_iwad = new QComboBox;
    m_iwad->setObjectName(QStringLiteral("cbIWAD"));
    connect(m_iwad, &QComboBox::activated, this, &ServerOptionsGroup::iwadChosen);
    rows.add(tr("IWAD:"), m_iwad);

    m_pwadSlot = pagecontrols::slot("pwadSlot");
    rows.addWide(m_pwadSlot);

    m_rcon = pagecontrols::button("btnAdvRcon", tr("Advanced"));
    rows.add(tr("RCON password:"), fields.password("edtRcon"), m_rcon);

    m_motd = pagecontrols::button("btnMOTD", tr("Edit..."));
    auto* motd = new QLabel(tr("Message of the Day"));
    motd->setBuddy(m_motd);
    // rowCount() is read before the label is added, so the label opens a new row; the button then
    // needs rowCount() - 1 to land beside it. With 12 rows, the label goes to row 12, the count
    // becomes 13 and the button also gets row 12.
    rows.grid()->addWidget(motd, rows.grid()->rowCount(), 0, 1, 2);
    rows.grid()->addWidget(m_motd, rows.grid()->rowCount() - 1, 2);

    m_maplist = fields.switchBox("cbMaplist", tr("Enable maplist"), &ServerSettings::cbMaplist,
                                 [this](bool) {
                                     // The member is read when the handler runs, not when it is
                                     // created, since m_maplist is assigned only after switchBox()
                                     // returns. If the setter throws, changedMany() is not
                                     // emitted.
                                     guarded([this] {
                                         this->settings().setCbMaplist(m_maplist->isChecked());
                                         emit changedMany();
                                     });
                                 });
    m_maplistEdit = pagecontrols::button("btnMaplist", tr("Edit..."));
    rows.grid()->addWidget(m_maplist, rows.grid()->rowCount(), 0, 1, 2);
    rows.grid()->addWidget(m_maplistEdit, rows.grid()->rowCount() - 1, 2);
}

void ServerOptionsGroup::fill(const ServerSettings& settings) {
    {
        // Keeps the box's signals in while its items and index are replaced; the inner braces end
        // this before the maplist button is updated.
        const QSignalBlocker block(m_iwad);
        QStringList items;
        for (int i = 0; i < m_iwad->count(); ++i)
            items << m_iwad->itemText(i);
        const QStringList shown = m_scanning ? QStringList{tr("Scanning the WAD folders...")}
                                             : iwads::shownItems(settings);
        m_iwad->setEnabled(!m_scanning);
        // The list is rebuilt only when its texts differ. The index is set in either case, because
        // clearing loses it and the stored choice may have changed alone.
        if (items != shown) {
            m_iwad->clear();
            m_iwad->addItems(shown);
        }
        // During a scan the only item is the notice at index 0, so cbIWAD is not used and stays as
        // it was for the fill() after the scan.
        m_iwad->setCurrentIndex(m_scanning ? 0 : settings.cbIWAD);
    }
    m_maplistEdit->setEnabled(settings.btnMaplistEnabled);
}

void ServerOptionsGroup::setUpFor(const ServerDialect& dialect) {
    pagecontrols::offerItems(m_gameType, dialect.gameTypeCount());
}

void ServerOptionsGroup::showScanning(bool scanning) {
    // Only records the state: the box looks the same until fill() runs.
    m_scanning = scanning;
}

int ServerOptionsGroup::iwadChoice() const {
    // Gives -1 when nothing is selected. During a scan it gives 0, which then means the notice and
    // not an IWAD.
    return m_iwad->currentIndex();
}

void ServerOptionsGroup::retitleIwads(const QStringList& shown) {
    // Changing texts in place keeps the selection, which clearing and refilling would lose. The
    // item count stays too: with three items and two names, the third item gets an empty text.
    for (int i = 0; i < m_iwad->count(); ++i)
        m_iwad->setItemText(i, shown.value(i));
}

/*
 * Builds the access list row, the banlist button and the URL of additional bans. The URL control
 * is bound by hand: its changes are written to the settings, and a view added to the binder brings
 * the setting back into the control.
 */
#include "app/pages/serveraccessgroup.h"

#include "app/pages/pagecontrols.h"
#include "ftp/bansurledit.h"
#include "settings/settingsbinder.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ServerAccessGroup::ServerAccessGroup(SettingsBinder& fields, ServerSettings& settings,
                                     Prompter& prompter)
    : PageGroup(tr("Server Access"), "gbServerAccess", fields, settings, prompter) {
    pagecontrols::Rows rows(this);
    rows.add(tr("Access list:"), fields.text("edtACL"));
    m_banlist = pagecontrols::button("btnBanlist", tr("Edit..."));
    auto* banlist = new QLabel(tr("Banlist"));
    banlist->setBuddy(m_banlist);
    // One row is filled, so this is row 1, and the URL caption and field take rows 2 and 3.
    const int row = rows.grid()->rowCount();
    rows.grid()->addWidget(banlist, row, 0, 1, 2);
    rows.grid()->addWidget(m_banlist, row, 2);

    m_bansUrl = new BansUrlEdit;
    m_bansUrl->setObjectName(QStringLiteral("leBansURL"));
    connect(m_bansUrl, &BansUrlEdit::textChanged, this, [this](const QString& url) {
        // Stored before the signal, so that a listener reads the new URL. The plain name would
        // mean the constructor's parameter, hence `this->`.
        this->settings().leBansURL = url;
        emit edited(m_bansUrl->objectName());
    });
    fields.addView([this] {
        // An equal text is not set again, which leaves the control alone while the user types in
        // it.
        if (m_bansUrl->text() != this->settings().leBansURL)
            m_bansUrl->setText(this->settings().leBansURL);
    });
    auto* caption = new QLabel(tr("Load additional bans from this URL:"));
    caption->setBuddy(m_bansUrl);
    rows.grid()->addWidget(caption, row + 1, 0, 1, 3);
    rows.grid()->addWidget(m_bansUrl, row + 2, 0, 1, 2);
    rows.grid()->addWidget(pagecontrols::button("btnFTPbans", tr("Edit by FTP")), row + 2, 2);
}

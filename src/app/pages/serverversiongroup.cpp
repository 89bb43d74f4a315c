/*
 * Lets the user choose the server version and shows which version the files are written for, and
 * why. setProgramVersion() only stores what was found, so it has to come before setUpFor(), which
 * composes the text.
 */
#include "app/pages/serverversiongroup.h"

#include "app/pages/pagecontrols.h"
#include "serverfiles/serverdialect.h"
#include "serverfiles/serverversion.h"
#include "settings/settingsbinder.h"

#include <QComboBox>
#include <QLabel>

ServerVersionGroup::ServerVersionGroup(SettingsBinder& fields, ServerSettings& settings,
                                       Prompter& prompter)
    : PageGroup(tr("Server Version"), "gbServerVersion", fields, settings, prompter) {
    pagecontrols::Rows rows(this);
    QComboBox* version =
        fields.choice("cbServerVersion", {tr("Automatic"), tr("1.10"), tr("1.08")});
    connect(version, &QComboBox::activated, this, &ServerVersionGroup::versionChosen);
    rows.add(tr("Server version:"), version);
    m_found = new QLabel;
    m_found->setObjectName(QStringLiteral("lbServerVersion"));
    // What was found changes after the window took its size: the text wraps within the
    // column instead of widening the page past it.
    m_found->setWordWrap(true);
    // Ignored makes the layout disregard the width the text would like, so a long sentence cannot
    // push the column wider.
    m_found->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rows.addWide(m_found);
}

void ServerVersionGroup::setUpFor(const ServerDialect& dialect) {
    QString said;
    // An explicit choice outranks what the program reported, so the found version is mentioned
    // only under Automatic.
    if (settings().cbServerVersion != serverversion::Automatic)
        said = tr("Files are written for zserv %1, as chosen.");
    else if (!m_programVersion.isEmpty())
        said = tr("The server program is zserv %1: files are written for zserv %2.")
                   .arg(m_programVersion);
    else
        said = tr("Files are written for zserv %1.");
    // Fills the placeholder still open. With program version 1.10 and dialect 1.08, the earlier
    // arg() replaced %1 with 1.10, and this one replaces %2 with 1.08.
    m_found->setText(said.arg(dialect.name()));
}

// The server version the main window writes for, and what it enables for it.
#include "app/main.h"

#include "server/serverprogram.h"
#include "serverfiles/serverversion.h"
#include "settings/settingfields.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>

namespace {

// Offers the first `count` items of a choice; the others are hidden and cannot be chosen.
void offerItems(QComboBox* box, int count) {
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    auto* list = qobject_cast<QListView*>(box->view());
    for (int row = 0; row < box->count(); ++row) {
        const bool offered = row < count;
        if (model)
            model->item(row)->setEnabled(offered);
        if (list)
            list->setRowHidden(row, !offered);
    }
}

} // namespace

void TfrmMain::updateDialect() {
    const FolderDialect found = findDialect(m_settings, m_startupDir, m_launcher);
    m_dialect = found.dialect;
    m_programVersion = found.programVersion;
    showSettings();
}

void TfrmMain::applyServerVersionChoice() {
    serverversion::storeChoice(m_startupDir, m_settings.cbServerVersion);
    updateDialect();
}

void TfrmMain::showDialect() {
    const ServerDialect& dialect = *m_dialect;
    offerItems(cbGtype, dialect.gameTypeCount());
    for (const char* name : {"cbMaxclients", "cbMaxplayers"})
        offerItems(findChild<QComboBox*>(QLatin1String(name)), dialect.clientLimit() + 1);

    const QString lacking = tr("zserv %1 does not have this setting.").arg(dialect.name());
    for (const settingfields::Field& field : settingfields::all()) {
        if (field.versions == settingfields::AllVersions)
            continue;
        if (auto* control = findChild<QWidget*>(QLatin1String(field.name))) {
            control->setEnabled(dialect.has(field));
            control->setToolTip(dialect.has(field) ? QString() : lacking);
        }
    }
    for (const char* name : {"leOutput", "btnOutput"}) {
        auto* control = findChild<QWidget*>(QLatin1String(name));
        control->setEnabled(dialect.hasOutputConfig());
        control->setToolTip(dialect.hasOutputConfig()
                                ? QString()
                                : tr("zserv %1 has no output config: the response file names "
                                     "the settings config with -cfg.")
                                      .arg(dialect.name()));
    }

    QString said;
    if (m_settings.cbServerVersion != serverversion::Automatic)
        said = tr("Files are written for zserv %1, as chosen.");
    else if (!m_programVersion.isEmpty())
        said = tr("The server program is zserv %1: files are written for zserv %2.")
                   .arg(m_programVersion);
    else
        said = tr("Files are written for zserv %1.");
    findChild<QComboBox*>(QStringLiteral("cbServerVersion"))->setToolTip(said.arg(dialect.name()));
}

// The main window's side of Save and Load: the questions before a save, what a load
// reads, and the file choices of the ZServ Options.
#include "app/main.h"

#include "app/mainhooks.h"
#include "app/pages/zservoptionsgroup.h"
#include "app/programdata.h"
#include "platform/textfile.h"
#include "server/statusmessages.h"
#include "serverfiles/filechoice.h"
#include "serverfiles/saveguard.h"
#include "serverfiles/saveload.h"
#include "settings/preferences.h"
#include "wads/iwads.h"
#include "wads/wadlisting.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>

namespace {
// Shows the settings when the handler ends, also when it fails half-way: what a failing
// step changed before it stays and must be seen.
struct ShowAfter {
    TfrmMain& window;
    ~ShowAfter() { window.showSettings(); }
};
} // namespace

void TfrmMain::loadAtStart(WadListing& listing) {
    if (!textfile::fileExists(QDir(m_startupDir).absoluteFilePath(m_settings.leResponse)))
        return;
    // A load gives the launch fields their defaults; here they come from the preferences
    // file just read, which names the response file, and stay, also when the load fails.
    struct KeepLaunchFields {
        TfrmMain& window;
        const ServerSettings preferred;
        ~KeepLaunchFields() {
            preferences::copyLaunchFields(preferred, window.m_settings);
            window.showSettings();
        }
    } keep{*this, m_settings};
    loadAndReport(listing);
}

bool TfrmMain::confirmAndSave() {
    const QStringList unseen = m_saveGuard->unseenFiles(m_settings, *m_dialect);
    switch (m_saveGuard->confirmSave(m_settings, *m_dialect, m_prompter)) {
    case serverfiles::SaveGuard::Answer::Replace:
        break;
    case serverfiles::SaveGuard::Answer::LoadInstead:
        loadInstead(unseen);
        return false;
    case serverfiles::SaveGuard::Answer::LoadServerConfig:
        loadConfigAlone(m_saveGuard->serverConfig(m_settings, *m_dialect));
        return false;
    case serverfiles::SaveGuard::Answer::ChooseNames:
        chooseOtherNames(unseen);
        return false;
    case serverfiles::SaveGuard::Answer::Cancel:
        return false;
    }
    serverfiles::WriteSettingsFiles(m_settings, m_startupDir, m_waddir, m_dirs.entries(),
                                    *m_dialect);
    m_saveGuard->rememberSave(m_settings, *m_dialect);
    markSaved();
    return true;
}

void TfrmMain::saveAndReport() {
    if (confirmAndSave())
        statusBar()->showMessage(statusmessages::saved(m_settings, *m_dialect, m_startupDir));
}

void TfrmMain::load() {
    WadListing listing;
    loadAndReport(listing);
}

void TfrmMain::loadAndReport(WadListing& listing) {
    const ShowAfter showAfter{*this};
    QStringList read;
    serverfiles::LoadResult result;
    try {
        result = serverfiles::ReadSettingsFiles(m_settings, *m_hooks, m_prompter, listing, &read);
    } catch (...) {
        // The files are as they were: a save offered on quitting would write the half-read
        // settings over them.
        markSaved();
        throw;
    }
    iwads::chooseTitleOfKnownFile(m_settings, m_waddir, m_dirs.entries());
    for (const QString& file : read)
        m_saveGuard->remember(file);
    switch (result) {
    case serverfiles::LoadResult::Loaded:
        markSaved();
        updateDialect();
        statusBar()->showMessage(loadedMessage(read));
        break;
    case serverfiles::LoadResult::MissingResponseFile:
        m_zservOptions->responseEdit()->setFocus(Qt::OtherFocusReason);
        break;
    case serverfiles::LoadResult::Cancelled:
        break;
    }
}

// The files a save would have replaced are read instead: the response file as a Load
// does, else the first config as the settings config.
void TfrmMain::loadInstead(const QStringList& unseen) {
    const QString response = QDir(m_startupDir).absoluteFilePath(m_settings.leResponse);
    if (unseen.contains(QDir::cleanPath(response)) || unseen.isEmpty()) {
        load();
        return;
    }
    QString config;
    for (const QString& path : unseen) {
        // The output config's one line is no settings config.
        if (QFileInfo(path).fileName() != preferences::kFileName &&
            !serverfiles::isOutputConfig(path)) {
            config = path;
            break;
        }
    }
    if (config.isEmpty()) {
        load();
        return;
    }
    loadConfigAlone(config);
}

void TfrmMain::loadConfigAlone(const QString& config) {
    const ShowAfter showAfter{*this};
    WadListing listing;
    serverfiles::LoadConfigAlone(m_settings, *m_hooks, listing,
                                 QDir(m_startupDir).relativeFilePath(config));
    m_saveGuard->remember(config);
    markSaved();
    updateDialect();
    statusBar()->showMessage(loadedMessage({config}));
}

// The user names other files: the field of the first file in the way takes the focus.
void TfrmMain::chooseOtherNames(const QStringList& unseen) {
    const QDir start(m_startupDir);
    for (const QString& path : unseen) {
        for (const char* name : {"leOutput", "leResponse", "leConfig"}) {
            auto* edit = findChild<QLineEdit*>(QLatin1String(name));
            if (edit && QDir::cleanPath(start.absoluteFilePath(edit->text())) == path &&
                edit->isEnabled()) {
                tnOptions->setCurrentIndex(0);
                edit->setFocus(Qt::OtherFocusReason);
                edit->selectAll();
                statusBar()->showMessage(tr("Nothing was saved: choose another name for %1.")
                                             .arg(QDir::toNativeSeparators(path)));
                return;
            }
        }
    }
    statusBar()->showMessage(tr("Nothing was saved."));
}

void TfrmMain::chooseOutputConfig() {
    const ShowAfter showAfter{*this};
    serverfiles::chooseOutputConfig(m_settings, m_prompter);
}

void TfrmMain::chooseResponseFile() {
    serverfiles::chooseResponseFile(m_settings, m_prompter);
    showSettings();
}

void TfrmMain::chooseSettingsConfig() {
    serverfiles::chooseSettingsConfig(m_settings, m_prompter);
    showSettings();
}

void TfrmMain::deleteProgramData() {
    programdata::deleteAll(m_settings, m_prompter);
}

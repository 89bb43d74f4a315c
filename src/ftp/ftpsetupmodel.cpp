/*
 * Holds the edited settings beside a copy of what the file is known to hold, and compares the two
 * to decide whether closing must ask. Loading fills both and hands the settings to the client;
 * saving brings the copy up to date but does not reach the client, which takes apply(). While the
 * copy is empty, after a read that threw, the settings count as changed.
 */
#include "ftp/ftpsetupmodel.h"

#include "platform/prompter.h"

#include <QFileInfo>

FtpSetupModel::FtpSetupModel(Prompter& prompter, FtpClient& client,
                             PasswordProtector::KeySource keySource)
    : m_prompter(prompter), m_client(client), m_protector(std::move(keySource)) {}

void FtpSetupModel::load() {
    // A password that did not open reads as empty: a write now would lose it.
    bool passwordLost = false;
    const auto unreadable = [this, &passwordLost](const QString& field) {
        passwordLost = true;
        m_prompter.message(Prompter::Kind::Warning,
                           tr("The stored \"%1\" of \"%2\" cannot be decrypted for this user; "
                              "it is left empty.")
                               .arg(field, ftpsettingsfile::kFileName));
    };
    const auto unavailable = [this, &passwordLost](const QString& message) {
        passwordLost = true;
        m_prompter.message(Prompter::Kind::Warning,
                           tr("The stored passwords of \"%1\" are left empty, and the file is "
                              "not written over until their key is back.\n%2")
                               .arg(ftpsettingsfile::kFileName, message));
    };
    // Until the file is read whole, its values are not known to be what the file holds.
    m_stored.reset();
    const bool found = ftpsettingsfile::read(ftpsettingsfile::kFileName, m_settings, m_protector,
                                             unreadable, unavailable);
    // Taken even when a password was lost: the empty password then counts as unchanged, so closing
    // without an edit asks nothing and the stored one stays in the file.
    m_stored = m_settings;
    // Without a file the client keeps the settings it has.
    if (!found)
        return;
    apply();
    // Stored as a save stores it, without waiting for an edit that may never come.
    if (!passwordLost && ftpsettingsfile::holdsClearPassword(ftpsettingsfile::kFileName)) {
        ftpsettingsfile::write(ftpsettingsfile::kFileName, m_settings, m_protector);
        m_prompter.message(Prompter::Kind::Information,
                           tr("\"%1\" held a password in clear text. It is now stored encrypted "
                              "for this user, as every save stores it.")
                               .arg(filePath()));
    }
}

QString FtpSetupModel::filePath() {
    // The name is relative, so the path shown depends on the current directory.
    return QFileInfo(ftpsettingsfile::kFileName).absoluteFilePath();
}

bool FtpSetupModel::closeQuery() {
    if (!changed())
        return true;
    const Prompter::Button answer = m_prompter.ask(
        Prompter::Kind::Confirmation, tr("Write the FTP settings to \"%1\"?").arg(filePath()),
        Prompter::Button::Yes | Prompter::Button::No | Prompter::Button::Cancel, tr("Confirm"));
    if (answer == Prompter::Button::Yes)
        save();
    // No also lets the window close, but the edits stay in m_settings and changed() remains true.
    return answer != Prompter::Button::Cancel;
}

void FtpSetupModel::save() {
    ftpsettingsfile::write(ftpsettingsfile::kFileName, m_settings, m_protector);
    // Only after the write: if that throws, the settings still count as changed and the next close
    // asks again.
    m_stored = m_settings;
}

void FtpSetupModel::apply() {
    applyFtpSettings(m_settings, m_client);
}

#pragma once

#include "ftp/ftpsettings.h"
#include "ftp/passwordprotector.h"

#include <optional>
#include <QCoreApplication>

class FtpClient;
class Prompter;

// The FTP connection settings as the setup window edits them: read from "tervane_ftp.ini"
// at start and handed to the shared client, written back only on the user's word.
class FtpSetupModel {
    Q_DECLARE_TR_FUNCTIONS(FtpSetupModel)

  public:
    FtpSetupModel(Prompter& prompter, FtpClient& client, PasswordProtector::KeySource keySource);

    const FtpSettings& settings() const { return m_settings; }
    void setSettings(const FtpSettings& settings) { m_settings = settings; }
    // Whether the settings differ from the file as last read or written (from the defaults
    // where there is no file, from anything where the file could not be read whole).
    bool changed() const { return m_settings != m_stored; }

    // Reads the file, warning through the prompter of passwords it cannot open, and hands
    // the settings to the client when the file was read whole. A password found in clear is
    // protected at once, the file written again and the user told (IoError when it cannot). A line
    // that does not convert throws ConvertError and leaves the lines before it read.
    void load();
    // Closing the window: asks whether to write the file (named) when the settings changed, and
    // writes them on Yes. Returns whether the window may close; a failed write throws
    // (IoError, KeyUnavailable) and leaves the file as it was.
    bool closeQuery();
    // OK: writes the file without asking (IoError, KeyUnavailable on failure, the file as
    // it was).
    void save();
    // Hands the settings to the client.
    void apply();

  private:
    static QString filePath();

    Prompter& m_prompter;
    FtpClient& m_client;
    PasswordProtector m_protector;
    FtpSettings m_settings;
    std::optional<FtpSettings> m_stored = FtpSettings();
};

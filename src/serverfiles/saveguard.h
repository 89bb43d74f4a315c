#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class Prompter;
class ServerDialect;
struct ServerSettings;

namespace serverfiles {

// Which of the files a save writes this run has loaded or written, and what they held then.
// A save must not replace, unasked, a file that the user has not seen as it now is: the
// server's own "zserv.cfg", one saved by an earlier run and not loaded, or one changed on
// disk by someone else since.
class SaveGuard {
  public:
    enum class Answer { Replace, LoadInstead, ChooseNames, Cancel, LoadServerConfig };

    // Names without a directory resolve against `startupDir`.
    explicit SaveGuard(QString startupDir);

    // After a save: every file it wrote is known as it is now.
    void rememberSave(const ServerSettings& settings, const ServerDialect& dialect);
    // After reading any other file that a save writes ("tervane.ini", a config alone).
    void remember(const QString& fileName);

    // The files a save of `settings` writes in `dialect` that exist and are not known as
    // they are now, each once, as full paths: "tervane.ini", the output config (1.08), the
    // response file and the settings config.
    QStringList unseenFiles(const ServerSettings& settings, const ServerDialect& dialect) const;
    // The server's own "zserv.cfg" (full path) where a 1.10 save would run another config
    // beside it unasked: the folder holds it, Tervane did not write or load it this run,
    // no response file is there and the settings config has another name. Empty otherwise.
    QString serverConfig(const ServerSettings& settings, const ServerDialect& dialect) const;
    // First asks about each file whose name is a link that leads nowhere, to no regular file
    // or to a file of another owner than its folder's (writeplace::confirm; no is Cancel). Then Replace when nothing is unseen;
    // otherwise asks "Replace", "Load it instead", "Choose other names", "Cancel", a closed
    // box counting as Cancel. Before that, where serverConfig() names a file, asks whether
    // to load it as the settings config (LoadServerConfig) or save beside it.
    Answer confirmSave(const ServerSettings& settings, const ServerDialect& dialect,
                       Prompter& prompter) const;

  private:
    QString fullPath(const QString& fileName) const;
    QStringList writtenFiles(const ServerSettings& settings, const ServerDialect& dialect) const;

    QString m_startupDir;
    QHash<QString, QByteArray> m_seen; // full path -> digest of the bytes
};

} // namespace serverfiles

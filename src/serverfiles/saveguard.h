#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class Prompter;
struct ServerSettings;

namespace serverfiles {

// Which of the server's files this run has loaded or written, and what they held then.
// A save must not replace, unasked, a response file or settings config file that the user
// has not seen as it now is: one saved by an earlier run and not loaded, or one changed
// on disk by someone else since.
class SaveGuard {
  public:
    enum class Answer { Replace, LoadInstead, Cancel };

    // Names without a directory resolve against `startupDir`.
    explicit SaveGuard(QString startupDir);

    // After a successful load of `responseFile`: it and the settings config file named by
    // its "+exec " line are known as they are now.
    void rememberLoad(const QString& responseFile);
    // After a save: the response file and settings config file of `settings` are known as
    // they are now.
    void rememberSave(const ServerSettings& settings);

    // The response file and settings config file of `settings` that exist and are not
    // known as they are now, each once, as full paths.
    QStringList unseenFiles(const ServerSettings& settings) const;
    // Replace when nothing is unseen; otherwise asks "Replace", "Load it instead",
    // "Cancel", a closed box counting as Cancel.
    Answer confirmSave(const ServerSettings& settings, Prompter& prompter) const;

  private:
    QString fullPath(const QString& fileName) const;
    void remember(const QString& fileName);

    QString m_startupDir;
    QHash<QString, QByteArray> m_seen; // full path -> digest of the bytes
};

} // namespace serverfiles

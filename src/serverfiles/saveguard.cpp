/*
 * Decides whether a save may replace the files it is about to write, by comparing a SHA-256 digest
 * of what each holds now with the digest kept in m_seen, keyed by full path. remember() and
 * rememberSave() fill that table; unseenFiles() and serverConfig() only read it, and confirmSave()
 * turns what they find into questions and one Answer, which the caller carries out. The caller has
 * to report its loads and each finished save, or the next save asks about files the user has
 * already seen.
 */
#include "serverfiles/saveguard.h"

#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/textfile.h"
#include "platform/writeplace.h"
#include "serverfiles/saveload.h"
#include "serverfiles/serverdialect.h"
#include "settings/preferences.h"
#include "settings/serversettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <optional>

namespace serverfiles {
namespace {

// What a file holds, as a digest; none when it cannot be read (a missing file included).
std::optional<QByteArray> digestOf(const QString& path) {
    try {
        return QCryptographicHash::hash(textfile::readBytes(path), QCryptographicHash::Sha256);
    } catch (const IoError&) {
        return std::nullopt;
    }
}

// Takes bytes held in memory, so that expected contents can be compared with a file's digest.
std::optional<QByteArray> digestOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

SaveGuard::SaveGuard(QString startupDir) : m_startupDir(std::move(startupDir)) {}

QString SaveGuard::fullPath(const QString& fileName) const {
    // An absolute name stays as it is. cleanPath then folds "." and ".." away, so that "./a.cfg"
    // and "a.cfg" share one key in m_seen; links are not resolved.
    return QDir::cleanPath(QDir(m_startupDir).absoluteFilePath(fileName));
}

void SaveGuard::remember(const QString& fileName) {
    const QString path = fullPath(fileName);
    // A file that cannot be read loses its old digest, so one that appears there later counts as
    // unseen, even with the old contents.
    if (const std::optional<QByteArray> digest = digestOf(path))
        m_seen.insert(path, *digest);
    else
        m_seen.remove(path);
}

QStringList SaveGuard::writtenFiles(const ServerSettings& settings,
                                    const ServerDialect& dialect) const {
    // The same files as WriteSettingsFiles() writes, in the same order; a file added there but not
    // here would be replaced unasked.
    QStringList names{preferences::kFileName};
    if (dialect.hasOutputConfig())
        names << settings.leOutput;
    names << settings.leResponse << settings.leConfig;
    return names;
}

void SaveGuard::rememberSave(const ServerSettings& settings, const ServerDialect& dialect) {
    // The digests are taken from the disk, so this has to follow the writing: called earlier, it
    // would mark the old contents as seen.
    for (const QString& name : writtenFiles(settings, dialect))
        remember(name);
}

QStringList SaveGuard::unseenFiles(const ServerSettings& settings,
                                   const ServerDialect& dialect) const {
    QStringList unseen;
    const QString output = dialect.hasOutputConfig() ? fullPath(settings.leOutput) : QString();
    for (const QString& name : writtenFiles(settings, dialect)) {
        const QString path = fullPath(name);
        // Two settings may name one file, which is then listed once; a missing file has nothing to
        // lose.
        if (unseen.contains(path) || !QFile::exists(path))
            continue;
        const std::optional<QByteArray> digest = digestOf(path);
        // A path never recorded gives an empty array, which equals no digest. A file that exists
        // but cannot be read has no digest and is reported as unseen.
        if (digest && m_seen.value(path) == *digest)
            continue;
        // An output config holding only what a save writes there loses nothing.
        if (digest && path == output &&
            *digest == digestOf(QByteArrayLiteral("cfg_activated 1\r\n")))
            continue;
        unseen << path;
    }
    return unseen;
}

QString SaveGuard::serverConfig(const ServerSettings& settings,
                                const ServerDialect& dialect) const {
    const QString own = fullPath(QStringLiteral("zserv.cfg"));
    if (!dialect.hasServerVariables() || fullPath(settings.leConfig) == own ||
        QFile::exists(fullPath(settings.leResponse)) || !QFile::exists(own) || isOutputConfig(own))
        return {};
    const std::optional<QByteArray> digest = digestOf(own);
    // A file that cannot be read is named too, so the user is still asked.
    return digest && m_seen.value(own) == *digest ? QString() : own;
}

SaveGuard::Answer SaveGuard::confirmSave(const ServerSettings& settings,
                                         const ServerDialect& dialect, Prompter& prompter) const {
    // A link left where a file goes would create its target wherever it points, or replace
    // a file of someone other than the folder's owner.
    for (const QString& name : writtenFiles(settings, dialect)) {
        if (!writeplace::confirm(fullPath(name), m_startupDir, &prompter,
                                 writeplace::Places::Anywhere))
            return Answer::Cancel;
    }
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("serverfiles", text);
    };
    // Asked before the unseen files, since loading ends this save. "Save beside it" goes on to the
    // question below, so one save may ask both.
    if (const QString own = serverConfig(settings, dialect); !own.isEmpty()) {
        const QString text =
            tr("This folder holds the server's own configuration, which Tervane did not "
               "write:\n\n%1\n\nLoad it as the settings config, so that a save edits it and "
               "the server runs it, or save %2 beside it, which the server then runs in its "
               "place?")
                .arg(own, settings.leConfig);
        const QStringList buttons = {tr("Load zserv.cfg"), tr("Save beside it"), tr("Cancel")};
        switch (prompter.choose(Prompter::Kind::Confirmation, text, buttons, 0)) {
        case 0:
            return Answer::LoadServerConfig;
        case 1:
            break;
        default:
            return Answer::Cancel;
        }
    }
    const QStringList unseen = unseenFiles(settings, dialect);
    if (unseen.isEmpty())
        return Answer::Replace;
    const QString text =
        tr("Saving would replace files that this session has not loaded, or that changed on "
           "disk since it last read or wrote them:\n\n%1\n\nReplace them with the settings "
           "shown, load them instead (a config alone becomes the settings config), or choose "
           "other file names?")
            .arg(unseen.join(QLatin1Char('\n')));
    const QStringList buttons = {tr("Replace"), tr("Load it instead"), tr("Choose other names"),
                                 tr("Cancel")};
    switch (prompter.choose(Prompter::Kind::Warning, text, buttons, 3)) {
    case 0:
        return Answer::Replace;
    case 1:
        return Answer::LoadInstead;
    case 2:
        return Answer::ChooseNames;
    default:
        return Answer::Cancel;
    }
}

} // namespace serverfiles

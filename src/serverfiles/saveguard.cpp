#include "serverfiles/saveguard.h"

#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/textfile.h"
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

// The settings config file a response file leads to: the rest of its first "+exec " line.
QString execTarget(const QString& responseFile) {
    QStringList lines;
    try {
        lines = textfile::readLines(responseFile);
    } catch (const IoError&) {
        return {};
    }
    const QString prefix = QStringLiteral("+exec ");
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            return textfile::decodePath(line.mid(prefix.size()));
    }
    return {};
}

} // namespace

SaveGuard::SaveGuard(QString startupDir) : m_startupDir(std::move(startupDir)) {}

QString SaveGuard::fullPath(const QString& fileName) const {
    return QDir::cleanPath(QDir(m_startupDir).absoluteFilePath(fileName));
}

void SaveGuard::remember(const QString& fileName) {
    const QString path = fullPath(fileName);
    if (const std::optional<QByteArray> digest = digestOf(path))
        m_seen.insert(path, *digest);
    else
        m_seen.remove(path);
}

void SaveGuard::rememberLoad(const QString& responseFile) {
    remember(responseFile);
    const QString config = execTarget(fullPath(responseFile));
    if (!config.isEmpty())
        remember(config);
}

void SaveGuard::rememberSave(const ServerSettings& settings) {
    remember(settings.leResponse);
    remember(settings.leConfig);
}

QStringList SaveGuard::unseenFiles(const ServerSettings& settings) const {
    QStringList unseen;
    for (const QString& name : {settings.leResponse, settings.leConfig}) {
        const QString path = fullPath(name);
        if (unseen.contains(path) || !QFile::exists(path))
            continue;
        const std::optional<QByteArray> digest = digestOf(path);
        if (!digest || m_seen.value(path) != *digest)
            unseen << path;
    }
    return unseen;
}

SaveGuard::Answer SaveGuard::confirmSave(const ServerSettings& settings, Prompter& prompter) const {
    const QStringList unseen = unseenFiles(settings);
    if (unseen.isEmpty())
        return Answer::Replace;
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("serverfiles", text);
    };
    const QString text =
        tr("Saving would replace files that this session has not loaded, or that changed on "
           "disk since it last read or wrote them:\n\n%1\n\nReplace them with the settings "
           "shown, or load them instead?")
            .arg(unseen.join(QLatin1Char('\n')));
    const QStringList buttons = {tr("Replace"), tr("Load it instead"), tr("Cancel")};
    switch (prompter.choose(Prompter::Kind::Warning, text, buttons, 2)) {
    case 0:
        return Answer::Replace;
    case 1:
        return Answer::LoadInstead;
    default:
        return Answer::Cancel;
    }
}

} // namespace serverfiles

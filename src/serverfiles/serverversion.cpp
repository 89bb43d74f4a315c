/*
 * Works out which server version the configs are written for. Evidence comes from the version text
 * inside the program file, from the program's own answer and from the commands of a loaded config;
 * resolve weighs it against the user's choice. What was learned about a program is held in memory
 * under its absolute path and counts only while the file's size and change time still match. The
 * user's choice lives in a settings file, per folder.
 */
#include "serverfiles/serverversion.h"

#include "serverfiles/configline.h"
#include "settings/folderstore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>

namespace serverversion {
namespace {

const QByteArray kMarker = QByteArrayLiteral("ZServ/");
// A server program is a few MiB; past this a file is not one.
constexpr qint64 kLargestProgram = 256 * 1024 * 1024;

// Compares the parts as numbers, not as text: "1.10.13" has minor 10 and is V110, "1.08" has minor
// 8 and is V108, and "2.0" is V110 by its major. Text that does not start with two numbers joined
// by a point gives nothing.
std::optional<ServerVersion> versionOf(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int major = match.captured(1).toInt();
    const int minor = match.captured(2).toInt();
    return major > 1 || (major == 1 && minor >= 10) ? ServerVersion::V110 : ServerVersion::V108;
}

// The version after the first marker in the file, read in blocks.
QString markedVersion(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestProgram)
        return {};
    constexpr qint64 kBlock = 1 << 20;
    QByteArray carry;
    while (!file.atEnd()) {
        const QByteArray data = carry + file.read(kBlock);
        const qsizetype at = data.indexOf(kMarker);
        if (at >= 0) {
            qsizetype end = at + kMarker.size();
            while (end < data.size() &&
                   (std::isdigit(static_cast<unsigned char>(data[end])) || data[end] == '.'))
                ++end;
            // Digits that reach the end of the block may go on in the next one, so the version is
            // taken only when another character or the end of the file stops it. Otherwise the
            // data from the marker on is carried over: "ZServ/1.1" followed by "0.13" reads as
            // "1.10.13".
            if (end < data.size() || file.atEnd())
                return QString::fromLatin1(
                    data.mid(at + kMarker.size(), end - at - kMarker.size()));
            carry = data.mid(at);
            continue;
        }
        // A marker cut by the block's end would be missed in both halves, so the last 22 bytes go
        // in front of the next block; a cut marker has at most 5 bytes here.
        carry = data.right(kMarker.size() + 16);
    }
    return {};
}

// Identifies a file's contents without reading them.
QString stampOf(const QFileInfo& info) {
    return QStringLiteral("%1:%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

QHash<QString, std::pair<QString, ProgramVersion>>& answers() {
    static QHash<QString, std::pair<QString, ProgramVersion>> kept;
    return kept;
}

QString settingsFile() {
    return folderstore::fileName();
}

} // namespace

ProgramVersion readProgramVersion(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    static QHash<QString, std::pair<QString, ProgramVersion>> known;
    const QString stamp = stampOf(info);
    const QString key = info.absoluteFilePath();
    if (const auto found = known.constFind(key); found != known.cend() && found->first == stamp)
        return found->second;

    ProgramVersion result;
    result.text = markedVersion(path);
    result.version = versionOf(result.text);
    // An empty result is kept too: a file without a marker is not scanned again until it changes.
    known.insert(key, {stamp, result});
    return result;
}

ProgramVersion versionFromAnswer(const QByteArray& answer) {
    static const QRegularExpression number(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)*$"));
    // split gives at least one part even for an empty answer, so constFirst is valid. Trimming
    // removes the "\r" of a Windows line end.
    const QString first = QString::fromLatin1(answer.split('\n').constFirst().left(64)).trimmed();
    if (!number.match(first).hasMatch())
        return {};
    return {first, versionOf(first)};
}

std::optional<ProgramVersion> keptAnswer(const QString& path) {
    const QFileInfo info(path);
    const auto found = answers().constFind(info.absoluteFilePath());
    if (found == answers().cend() || found->first != stampOf(info))
        return std::nullopt;
    return found->second;
}

void keepAnswer(const QString& path, const ProgramVersion& version) {
    const QFileInfo info(path);
    answers().insert(info.absoluteFilePath(), {stampOf(info), version});
}

// The first of the two commands decides and its value plays no part; without either, the result is
// empty.
std::optional<ServerVersion> configVersion(const QStringList& lines) {
    for (const QString& line : lines) {
        const QString name = serverfiles::parseConfigLine(line).name;
        if (name == QLatin1String("gametype"))
            return ServerVersion::V110;
        if (name == QLatin1String("deathmatch"))
            return ServerVersion::V108;
    }
    return std::nullopt;
}

const ServerDialect& resolve(int choice, const std::optional<ServerVersion>& program,
                             const std::optional<ServerVersion>& config) {
    if (choice == Choose110)
        return ServerDialect::of(ServerVersion::V110);
    if (choice == Choose108)
        return ServerDialect::of(ServerVersion::V108);
    if (program)
        return ServerDialect::of(*program);
    if (config)
        return ServerDialect::of(*config);
    return ServerDialect::newest();
}

int storedChoice(const QString& folder) {
    QSettings settings(settingsFile(), QSettings::IniFormat);
    // A folder without a choice of its own takes the user's general one.
    const QVariant general = settings.value(QStringLiteral("serverVersion"), Automatic);
    const int choice =
        settings.value(QDir::cleanPath(folder) + QStringLiteral("/serverVersion"), general).toInt();
    return choice >= Automatic && choice <= Choose108 ? choice : Automatic;
}

// Storing Automatic is a choice as well: the folder then has a value of its own and no longer
// follows the general one.
void storeChoice(const QString& folder, int choice) {
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(QDir::cleanPath(folder) + QStringLiteral("/serverVersion"), choice);
}

} // namespace serverversion

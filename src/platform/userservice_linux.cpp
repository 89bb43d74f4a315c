/*
 * Writes, finds, enables and removes systemd user units, with the files under unitDirectory() as
 * the only lasting state. The text from unitText ties the parts together: its first line lets
 * remove and UnitIndex recognise a unit, and the end of its ExecStart= line tells which folder it
 * serves. enableFor looks a folder up, installs a unit if none is found, then makes the link;
 * disableFor takes the link away before it calls remove, which refuses a linked unit.
 */
#include "platform/userservice.h"

#include "platform/errors.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace userservice {
namespace {

// The first line of every unit this program writes; remove() takes no other file.
const QByteArray kMark = "# Written by \"tervane --install-service\"";

QByteArray readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(path, file.errorString());
    return file.readAll();
}

} // namespace

bool isValidName(const QString& name) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,199}$"));
    return valid.match(name).hasMatch();
}

QString unitName(const QString& name) {
    return QStringLiteral("tervane-%1.service").arg(name);
}

QString unitDirectory() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value would depend on the directory the process happens to run in.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/systemd/user");
}

QString execWord(const QString& word, ExecPart part) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : word) {
        // As an argument, a"b%c$d becomes "a\"b%%c$$d". A control character is written as two hex
        // digits, a tab as \x09; a raw newline would end the ExecStart= line early.
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            quoted += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('%') || (c == QLatin1Char('$') && part == ExecPart::Argument))
            quoted += QString(2, c);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            quoted += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QByteArray unitText(const QString& name, const QString& program, const QString& dir) {
    // The folder must stay the last word, with "--dir" right before it: UnitIndex::unitFor
    // compares the end of this line.
    const QString exec =
        QStringList{execWord(program, ExecPart::Program), execWord(QStringLiteral("--run")),
                    execWord(QStringLiteral("--dir")), execWord(dir)}
            .join(QLatin1Char(' '));
    // kMark must come first, since remove and UnitIndex test the start of the file. Changing
    // anything in this text makes install refuse a unit that was written with the old text under
    // the same name.
    return kMark + "; \"tervane --remove-service " + name.toUtf8() + "\" removes it.\n" +
           "[Unit]\n"
           "Description=zserv game server " +
           name.toUtf8() +
           " (Tervane)\n"
           "Documentation=man:tervane(1)\n"
           "\n"
           "[Service]\n"
           "Type=exec\n"
           "ExecStart=" +
           exec.toUtf8() +
           "\n"
           "Restart=on-failure\n"
           "# tervane passes SIGTERM on to the server; the rest is killed after the timeout.\n"
           "KillMode=mixed\n"
           "# A server ended by SIGHUP, SIGINT or SIGTERM was stopped on purpose.\n"
           "SuccessExitStatus=129 130 143\n"
           "\n"
           "[Install]\n"
           "WantedBy=default.target\n";
}

QString install(const QString& name, const QString& program, const QString& dir) {
    const QString path = unitDirectory() + QLatin1Char('/') + unitName(name);
    const QByteArray text = unitText(name, program, dir);
    if (QFileInfo::exists(path)) {
        // The whole text is compared, so another program path or folder under the same name also
        // counts as different.
        if (readWhole(path) == text)
            return path;
        throw TervaneError(
            Texts::tr("A different unit \"%1\" exists; remove it first or choose another name.")
                .arg(path));
    }
    // The folder has to stand before writeBytes can create a file in it; mkpath also succeeds when
    // it is already there.
    if (!QDir().mkpath(unitDirectory()))
        throw IoError(unitDirectory(), Texts::tr("The directory cannot be created"));
    textfile::writeBytes(path, text);
    return path;
}

QString remove(const QString& name) {
    const QString path = unitDirectory() + QLatin1Char('/') + unitName(name);
    if (!QFileInfo::exists(path))
        throw TervaneError(Texts::tr("No unit \"%1\".").arg(path));
    if (!readWhole(path).startsWith(kMark))
        throw TervaneError(
            Texts::tr("Unit \"%1\" was not written by tervane; it is left as it is.").arg(path));
    const QDir units(unitDirectory());
    // Looks through the .wants folder of every target, not just default.target. isSymLink tests
    // the link itself, so one that leads nowhere still counts. Deleting the unit first would leave
    // such a link behind.
    for (const QString& wants : units.entryList({QStringLiteral("*.wants")}, QDir::Dirs)) {
        if (QFileInfo(units.filePath(wants + QLatin1Char('/') + unitName(name))).isSymLink())
            throw TervaneError(
                Texts::tr("Unit \"%1\" is enabled; first run: systemctl --user disable --now %2")
                    .arg(path, unitName(name)));
    }
    QFile file(path);
    if (!file.remove())
        throw IoError(path, file.errorString());
    return path;
}

namespace {

QString wantsLink(const QString& name) {
    return unitDirectory() + QStringLiteral("/default.target.wants/") + unitName(name);
}

// A unit name from the folder's own name: the characters a name may hold, the rest "_".
QString nameFromFolder(const QString& dir) {
    // cleanPath drops a final slash, which would otherwise make the file name empty; "/" still
    // gives an empty one, handled below.
    QString name = QFileInfo(QDir::cleanPath(dir)).fileName();
    // Letters outside ASCII are replaced too: "Zürich 1" becomes "Z_rich_1".
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('_') &&
            c != QLatin1Char('-') && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    // A valid name cannot be empty or start with "." or "-": ".duel" becomes "server.duel", and an
    // empty name "server".
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('-')))
        name.prepend(QStringLiteral("server"));
    // Leaves ten of the 200 characters for the "-2", "-3" and so on that enableFor may add.
    return name.left(190);
}

} // namespace

std::optional<QString> unitFor(const QString& dir) {
    // Reads the unit files anew at each call, so a unit installed a moment ago is found.
    return UnitIndex().unitFor(dir);
}

UnitIndex::UnitIndex() {
    const QDir units(unitDirectory());
    for (const QString& file :
         units.entryList({QStringLiteral("tervane-*.service")}, QDir::Files, QDir::Name)) {
        QFile unit(units.filePath(file));
        if (!unit.open(QIODevice::ReadOnly) || !unit.readLine().startsWith(kMark))
            continue;
        // readLine has already taken the mark line, so this covers the rest. The name lies between
        // "tervane-" and ".service", eight characters each: "tervane-duel.service" has 20, which
        // leaves the 4 of "duel".
        for (const QByteArray& line : unit.readAll().split('\n'))
            if (line.startsWith("ExecStart="))
                m_execLines.append({file.mid(8, file.size() - 8 - 8), line});
    }
}

std::optional<QString> UnitIndex::unitFor(const QString& dir) const {
    // The quotes belong to the match, so "/srv/a" does not find a unit for "/srv/ab" or
    // "/data/srv/a". enableFor installs with the same cleaned path, so "/srv/a/" finds its unit
    // too.
    const QByteArray wanted =
        (execWord(QStringLiteral("--dir")) + QLatin1Char(' ') + execWord(QDir::cleanPath(dir)))
            .toUtf8();
    for (const auto& [name, line] : m_execLines)
        if (line.endsWith(wanted))
            return name;
    return std::nullopt;
}

bool isEnabled(const QString& name) {
    return QFileInfo(wantsLink(name)).isSymLink();
}

QString enableFor(const QString& dir, const QString& program) {
    std::optional<QString> name = unitFor(dir);
    if (!name) {
        const QString base = nameFromFolder(dir);
        name = base;
        // With "duel" taken it tries "duel-2", then "duel-3". A file of any origin blocks a name,
        // as install would refuse to replace it.
        for (int n = 2; QFileInfo::exists(unitDirectory() + QLatin1Char('/') + unitName(*name));
             ++n)
            name = base + QLatin1Char('-') + QString::number(n);
        install(*name, program, QDir::cleanPath(dir));
    }
    const QString link = wantsLink(*name);
    // An existing link is kept, so a repeated call changes nothing. If making the link fails, the
    // unit stays and the next call picks it up through unitFor.
    if (!QFileInfo(link).isSymLink()) {
        const QString wants = QFileInfo(link).path();
        if (!QDir().mkpath(wants))
            throw IoError(wants, Texts::tr("The directory cannot be created"));
        const QString target = unitDirectory() + QLatin1Char('/') + unitName(*name);
        if (!QFile::link(target, link))
            throw IoError(link, Texts::tr("The link to \"%1\" cannot be made").arg(target));
    }
    return *name;
}

void disableFor(const QString& dir) {
    const std::optional<QString> name = unitFor(dir);
    if (!name)
        return;
    const QString link = wantsLink(*name);
    // The link goes first because remove throws while it exists; if it cannot be deleted, the unit
    // stays as well.
    if (QFileInfo(link).isSymLink() && !QFile::remove(link))
        throw IoError(link, Texts::tr("The link cannot be removed"));
    remove(*name);
}

} // namespace userservice

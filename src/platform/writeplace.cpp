/*
 * Checks where a write would land and asks the user when the place is doubtful. inspect collects
 * the facts in a Finding, describe puts them into sentences, and confirm lets the write pass, asks
 * through the prompter, or throws when there is none. Owners come through the ownerOf callback, so
 * the comparison does not depend on how they are looked up.
 */
#include "platform/writeplace.h"

#include "platform/errors.h"
#include "platform/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace writeplace {
namespace {

bool within(const QString& path, const QString& folder) {
    // canonicalFilePath gives an empty string for a folder that does not exist; the prefix would
    // then be "/" and match every absolute path.
    if (folder.isEmpty())
        return false;
    // The closing slash keeps "/srv/games/x" from counting as inside "/srv/game".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

// By the name, or by the real folder that holds it: either may reach the folder through a
// link.
bool inFolder(const QString& path, const QString& folder) {
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (within(path, folder) || within(path, real))
        return true;
    // Resolves only the parent, as the file may not exist yet, and a link at the name itself is
    // judged in inspect.
    const QString realParent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !realParent.isEmpty() && (realParent == real || within(realParent, real));
}

} // namespace

std::optional<uint> ownerOnDisk(const QString& path) {
    const QFileInfo info(path);
    const uint owner = info.ownerId();
    // Qt returns -2 when it cannot tell the owner; passed on, it would look like a real user.
    if (!info.exists() || owner == uint(-2))
        return std::nullopt;
    return owner;
}

Finding inspect(const QString& fileName, const QString& startupDir, const OwnerOf& ownerOf) {
    Finding finding;
    const QString folder = QDir::cleanPath(QDir(startupDir).absolutePath());
    // Cleaned before the folder test, which compares text: "../b/x" from "/srv/a" becomes
    // "/srv/b/x" and so lies outside.
    finding.path = QDir::cleanPath(QDir(folder).absoluteFilePath(fileName));
    finding.outside = !inFolder(finding.path, folder);
    QFileInfo info(finding.path);
    finding.link = info.isSymLink();
    // As many links as the system follows in one name.
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    finding.target = info.filePath();
    // Still a link after 40 steps means a loop or too long a chain, which counts as a missing
    // target. A plain name that does not exist yet is an ordinary new file and raises no flag.
    if (info.isSymLink())
        finding.targetMissing = true;
    else if (!info.exists())
        finding.targetMissing = finding.link;
    else
        finding.targetIrregular = finding.link && !info.isFile();
    if (finding.link && !finding.targetMissing && !finding.targetIrregular) {
        // The folder as the link lies in it, not where the link leads.
        const std::optional<uint> folder = ownerOf(QFileInfo(finding.path).absolutePath());
        const std::optional<uint> target = ownerOf(finding.target);
        // An unknown owner on either side raises no doubt; a folder of user 1000 with a target of
        // user 0 does.
        if (folder && target && *folder != *target) {
            finding.targetForeign = true;
            finding.folderOwner = *folder;
            finding.targetOwner = *target;
        }
    }
    return finding;
}

QString describe(const Finding& finding, const QString& startupDir) {
    QStringList sentences;
    if (finding.outside)
        sentences.append(Texts::tr("\"%1\" lies outside the start-up folder \"%2\".")
                             .arg(finding.path, QDir(startupDir).absolutePath()));
    if (finding.targetMissing)
        sentences.append(
            Texts::tr("\"%1\" is a symbolic link to \"%2\", which does not exist: writing would "
                      "create it.")
                .arg(finding.path, finding.target));
    else if (finding.targetIrregular)
        sentences.append(
            Texts::tr("\"%1\" is a symbolic link to \"%2\", which is not a regular file.")
                .arg(finding.path, finding.target));
    else if (finding.targetForeign)
        sentences.append(
            Texts::tr("\"%1\" is a symbolic link to \"%2\", a file of user %3, while the "
                      "folder holding the link belongs to user %4: writing would replace "
                      "that other user's file.")
                .arg(finding.path, finding.target)
                .arg(finding.targetOwner)
                .arg(finding.folderOwner));
    return sentences.join(QLatin1Char(' '));
}

bool confirm(const QString& fileName, const QString& startupDir, Prompter* prompter, Places places,
             const OwnerOf& ownerOf) {
    Finding finding = inspect(fileName, startupDir, ownerOf);
    // Cleared before doubtful and describe see it, so being outside neither prompts nor is
    // mentioned, while doubts about a link remain.
    if (places == Places::Anywhere)
        finding.outside = false;
    if (!finding.doubtful())
        return true;
    const QString why = describe(finding, startupDir);
    if (!prompter)
        throw TervaneError(why + QLatin1Char(' ') + Texts::tr("It was not written."));
    const QStringList buttons = {Texts::tr("Write it anyway"), Texts::tr("Cancel")};
    // Only index 0, the first button, allows the write, so the order of the buttons matters.
    return prompter->choose(Prompter::Kind::Warning,
                            why + QStringLiteral("\n\n") + Texts::tr("Write it anyway?"), buttons,
                            1) == 0;
}

} // namespace writeplace

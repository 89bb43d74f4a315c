/*
 * Edits the PWAD rows and the combo text held in ServerSettings. add resolves the typed text on
 * disk first, while addFiles takes its files as given; both store through append, which keeps out
 * names the command line cannot carry. The operations on one row check it with isRow, so a
 * selection of -1 changes nothing.
 */
#include "wads/pwadlist.h"

#include "settings/serversettings.h"
#include "wads/commandwords.h"
#include "wads/wadscan.h"

#include <optional>

namespace pwadlist {
namespace {

bool isRow(const ServerSettings& settings, int row) {
    return row >= 0 && row < settings.lbPwads.size();
}

std::optional<QString> findInSearchDirs(const QString& text, const QStringList& dirs) {
    if (const auto asWritten = wadscan::lookupFile(QStringLiteral("."), text))
        return asWritten;
    for (const QString& dir : dirs) {
        // The match is returned without `dir` in front, so the entry does not record which folder
        // held it.
        if (const auto inDir = wadscan::lookupFile(dir, text))
            return inDir;
    }
    return std::nullopt;
}

void append(ServerSettings& settings, const QString& file, QStringList* refused) {
    if (commandwords::fits(file))
        settings.lbPwads.append(file);
    else if (refused)
        refused->append(file);
}

} // namespace

bool isOptional(const QString& entry) {
    return entry.startsWith(QLatin1Char('[')) && entry.endsWith(QLatin1Char(']'));
}

QString wadOf(const QString& entry) {
    // "[a.wad]" has 7 characters, so 5 are taken from index 1: "a.wad".
    return isOptional(entry) ? entry.mid(1, entry.size() - 2) : entry;
}

int add(ServerSettings& settings, const QStringList& dirs, int selected, QStringList* refused) {
    if (const auto found = findInSearchDirs(settings.cbPWADSText, dirs))
        append(settings, *found, refused);
    // A caller that wants to keep text that was not found has to copy it before the call.
    settings.cbPWADSText.clear();
    return selected;
}

int addFiles(ServerSettings& settings, const QStringList& files, int selected,
             QStringList* refused) {
    for (const QString& file : files)
        append(settings, file, refused);
    return selected;
}

int remove(ServerSettings& settings, int selected) {
    if (isRow(settings, selected))
        settings.lbPwads.removeAt(selected);
    return -1;
}

int up(ServerSettings& settings, int selected) {
    if (!isRow(settings, selected) || selected == 0)
        return selected;
    // With rows A, B, C and row 2 selected, the list becomes A, C, B and row 1 is returned, so the
    // selection follows the moved entry.
    settings.lbPwads.swapItemsAt(selected, selected - 1);
    return selected - 1;
}

int down(ServerSettings& settings, int selected) {
    if (!isRow(settings, selected) || selected + 1 >= settings.lbPwads.size())
        return selected;
    settings.lbPwads.swapItemsAt(selected, selected + 1);
    return selected + 1;
}

int toggleOptional(ServerSettings& settings, int selected) {
    if (!isRow(settings, selected))
        return selected;
    QString& entry = settings.lbPwads[selected];
    // Brackets around an empty entry would make "[]", an optional PWAD without a file.
    if (entry.isEmpty())
        return selected;
    if (isOptional(entry))
        entry = wadOf(entry);
    else
        entry = QLatin1Char('[') + entry + QLatin1Char(']');
    return selected;
}

int clear(ServerSettings& settings) {
    settings.lbPwads.clear();
    settings.cbPWADSText.clear();
    return -1;
}

} // namespace pwadlist

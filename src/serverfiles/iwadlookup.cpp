/*
 * Resolves an IWAD name from a loaded response file to a real path and selects it as the custom
 * entry. Both places, the WAD folders and the name itself, are searched before a choice is made;
 * only when both fail is the user asked, and the answer decides whether the settings change.
 */
#include "serverfiles/iwadlookup.h"

#include "platform/prompter.h"
#include "serverfiles/loadcontext.h"
#include "settings/serversettings.h"
#include "wads/commandwords.h"
#include "wads/wadlisting.h"
#include "wads/wadscan.h"

#include <QCoreApplication>

namespace serverfiles {
namespace {

// The custom entry must be the last item of the list: with 5 items the index is 4. The list
// therefore has to be filled before this runs.
void selectCustom(ServerSettings& settings, const QString& fileName) {
    settings.cbIWAD = static_cast<int>(settings.cbIWADItems.size()) - 1;
    settings.customIwad = fileName;
}

} // namespace

QString findFileIgnoringCase(const QString& path) {
    return wadscan::lookupFile(QStringLiteral("."), path).value_or(QString());
}

void lookUpIwad(const QString& name, ServerSettings& settings, LoadContext& context,
                Prompter& prompter, WadListing& listing) {
    const auto find = [&listing](const QString& path) {
        return wadscan::lookupFile(QStringLiteral("."), path, listing).value_or(QString());
    };
    const QString upper = wadscan::asciiUpper(name);
    QString inDirectory;
    // An absolute name is the file itself, in no WAD folder. A folder the server's command
    // line cannot name offers none of its IWADs.
    if (!name.startsWith(QLatin1Char('/'))) {
        // The loop does not stop at a hit, so a later folder replaces an earlier one.
        for (const QString& dir : context.wadDirs()) {
            if (!commandwords::fits(dir))
                continue;
            const QString path = find(wadscan::joinPath(dir, name));
            if (!path.isEmpty())
                inDirectory = path;
        }
    }
    const QString itself = find(name);
    if (!itself.isEmpty() || !inDirectory.isEmpty()) {
        // A match for the name itself takes precedence over one in a folder.
        selectCustom(settings, itself.isEmpty() ? inDirectory : itself);
        return;
    }
    prompter.beep(Prompter::Sound::Warning);
    const QString question =
        QCoreApplication::translate("serverfiles",
                                    "File \"%1\" not found! Do you want to enter a new WAD "
                                    "directory?")
            .arg(upper);
    switch (prompter.ask(Prompter::Kind::Warning, question,
                         Prompter::Button::Yes | Prompter::Button::No)) {
    // The IWAD choice stays as it was, and the name is not looked up again here.
    case Prompter::Button::Yes:
        context.openDirSetup();
        break;
    case Prompter::Button::No:
        selectCustom(settings, upper);
        break;
    default:
        break;
    }
}

} // namespace serverfiles

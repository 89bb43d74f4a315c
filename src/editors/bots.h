#pragma once

#include "editors/botfile.h"

#include <QString>
#include <QStringList>

// The bot the editor's fields hold, and the bot definitions file it edits. Each field is
// named after the control that shows it.
struct Bots {
    // The server looks for "bots.cfg" in the folder it runs in, then for "zcajun/bots.cfg".
    static const QString kFileName;       // "bots.cfg"
    static const QString kFolderFileName; // "zcajun/bots.cfg"
    static constexpr int kNameMaxLength = 15;
    static constexpr int kPwoMaxLength = 9;
    static constexpr int kPercentMax = 100;
    static constexpr unsigned kInitialColor = Bot::kDefaultColor;

    static const QStringList& skins();
    static const QStringList& voices();

    // The file the server reads of the two beside it: the first that exists. When neither
    // does, kFolderFileName, which the server then reads, is where a new file goes.
    static QString fileName();
    // The file's bots, none when it does not exist; throws IoError, or BotFileError naming
    // the line at fault.
    static BotFile readFile(const QString& fileName);
    // Writes the file whole, creating its folder when missing. Throws IoError.
    static void writeFile(const QString& fileName, const QByteArray& bytes);

    // Shows `bot` in the fields; a skin or voice that the lists do not offer leaves its list
    // unchosen.
    void show(const Bot& bot);
    // The bot the fields hold. `shown` is the one they were filled from: its skin or voice
    // that the lists do not offer stays while that list is left unchosen.
    Bot toBot(const Bot& shown) const;

    QString leName;
    int sbAim = 0;
    int sbPerfect = 0;
    int sbReact = 0;
    int sbISP = 0;
    unsigned pColor = kInitialColor;
    int cbSkin = -1; // none chosen
    int cbVoice = 0; // "None"
    QString lePWO;
    // Where the colour dialog starts: the colour last chosen in it.
    unsigned cdBotColor = kInitialColor;
};

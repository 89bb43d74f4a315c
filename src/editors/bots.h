#pragma once

#include <QString>
#include <QStringList>

// The bot editor's one bot, kept for the whole run, and the bot definitions file it makes
// sure of. Each field is named after the control that shows it.
struct Bots {
    static const QString kFileName; // "zcajun/bots.cfg"
    static constexpr int kNameMaxLength = 15;
    static constexpr int kPwoMaxLength = 9;
    static constexpr int kPercentMax = 100;
    static constexpr unsigned kInitialColor = 0x40CF00; // red 64, green 207, blue 0

    static const QStringList& skins();
    static const QStringList& voices();

    // Reads the file through when it exists; otherwise creates its directory when missing
    // and the file empty. The file's entries are not shown yet. Throws IoError.
    static void ensureFile(const QString& fileName = kFileName);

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

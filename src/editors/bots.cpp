/*
 * Picks, reads and writes the bot file, and turns a Bot into the plain values of the editor's
 * fields and back. Skin and voice are held as list positions, with -1 for one the lists do not
 * offer, so toBot needs the same bot that show was given to recover its text.
 */
#include "editors/bots.h"

#include "platform/disk.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFileInfo>

const QString Bots::kFileName = QStringLiteral("bots.cfg");
const QString Bots::kFolderFileName = QStringLiteral("zcajun/bots.cfg");

const QStringList& Bots::skins() {
    static const QStringList items = {QStringLiteral("base"), QStringLiteral("zbot")};
    return items;
}

const QStringList& Bots::voices() {
    // "None" must stay first: show puts a bot without a voice at 0, and toBot turns 0 back into an
    // empty voice.
    static const QStringList items = {QStringLiteral("None"),   QStringLiteral("Arabian"),
                                      QStringLiteral("Babe"),   QStringLiteral("Bugs"),
                                      QStringLiteral("Elexis"), QStringLiteral("Picard"),
                                      QStringLiteral("Protoss")};
    return items;
}

QString Bots::fileName() {
    return textfile::fileExists(kFileName) ? kFileName : kFolderFileName;
}

BotFile Bots::readFile(const QString& fileName) {
    QByteArray bytes;
    try {
        bytes = textfile::readBytes(fileName);
    } catch (const IoError& error) {
        // Save creates the file.
        if (error.code() != IoError::Code::NotFound)
            throw;
    }
    // A missing file leaves the bytes empty, which parse as no bots.
    return BotFile::parse(bytes, fileName);
}

void Bots::writeFile(const QString& fileName, const QByteArray& bytes) {
    disk::makeFolder(QFileInfo(fileName).path());
    textfile::writeBytes(fileName, bytes);
}

void Bots::show(const Bot& bot) {
    leName = bot.name;
    sbAim = bot.aiming;
    sbPerfect = bot.perfection;
    sbReact = bot.reaction;
    sbISP = bot.isp;
    pColor = bot.color;
    // The search minds case, so "ZBot" gives -1, as an empty skin does.
    cbSkin = int(skins().indexOf(bot.skin));
    cbVoice = bot.voice.isEmpty() ? 0 : int(voices().indexOf(bot.voice));
    lePWO = bot.pwo;
}

Bot Bots::toBot(const Bot& shown) const {
    Bot bot;
    bot.name = leName;
    bot.aiming = sbAim;
    bot.perfection = sbPerfect;
    bot.reaction = sbReact;
    bot.isp = sbISP;
    bot.color = pColor;
    bot.skin = cbSkin >= 0 ? skins()[cbSkin] : shown.skin;
    bot.voice = cbVoice > 0 ? voices()[cbVoice] : cbVoice < 0 ? shown.voice : QString();
    bot.pwo = lePWO;
    return bot;
}

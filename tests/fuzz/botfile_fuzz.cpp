// The bot definitions file: read, written back untouched (the same bytes, the same bots), then
// with one bot edited, one removed and one added, each read again to the bots it was given.
#include "fuzzsupport.h"

#include "editors/botfile.h"

#include <cstdio>
#include <cstdlib>

namespace {

const QString kName = QStringLiteral("zcajun/bots.cfg");

QStringList shown(const QList<Bot>& bots) {
    QStringList lines;
    for (const Bot& b : bots)
        lines.append(QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                         .arg(b.name)
                         .arg(b.aiming)
                         .arg(b.perfection)
                         .arg(b.reaction)
                         .arg(b.isp)
                         .arg(b.color, 6, 16, QLatin1Char('0'))
                         .arg(b.skin, b.voice, b.pwo));
    return lines;
}

void expectBytes(const char* what, const QByteArray& first, const QByteArray& second) {
    if (first == second)
        return;
    std::fprintf(stderr, "%s: the bytes written differ from the bytes read\n", what);
    std::abort();
}

// Every value changes: the texts gain a space (so they must be quoted), and a key that is
// left out is added while one that is given is taken away.
Bot edited(const Bot& bot) {
    Bot b = bot;
    b.name += QStringLiteral(" 2");
    b.aiming = (b.aiming + 1) % 101;
    b.perfection = 100 - b.perfection;
    b.reaction = (b.reaction + 50) % 101;
    b.isp = (b.isp + 99) % 101;
    b.color ^= 0x010203;
    b.skin = b.skin.isEmpty() ? QStringLiteral("zbot") : QString();
    b.voice = b.voice.isEmpty() ? QStringLiteral("Babe") : QString();
    b.pwo = b.pwo.isEmpty() ? QStringLiteral("3 4") : QString();
    return b;
}

// Reads what `file` writes; a file the writer made that does not read is a finding too.
QList<Bot> reread(const BotFile& file) {
    return BotFile::parse(file.bytes(), kName).bots();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    BotFile file;
    try {
        file = BotFile::parse(input, kName);
    } catch (const BotFileError&) {
        return 0; // a malformed file is reported to the user, not a finding
    }
    const QList<Bot> bots = file.bots();
    expectBytes("bot file", input, file.bytes());
    fuzz::expectSame("bot file", shown(bots), shown(reread(file)));
    // One file takes every bot back in turn and is written once: a copy written per bot
    // costs the file's size per bot, too slow for a real file of hundreds of bots.
    BotFile same = file;
    for (qsizetype i = 0; i < bots.size(); ++i)
        same.replace(i, bots[i]);
    expectBytes("bot file, every bot saved unchanged", input, same.bytes());

    BotFile added = file;
    Bot newcomer;
    newcomer.name = QStringLiteral("New bot");
    newcomer.skin = QStringLiteral("base");
    added.append(newcomer);
    fuzz::expectSame("bot file, a bot added", shown(bots + QList<Bot>{newcomer}),
                     shown(reread(added)));
    if (bots.isEmpty())
        return 0;

    // The last bot: its block may end the file with no line end after it.
    const qsizetype last = bots.size() - 1;
    QList<Bot> expected = bots;
    expected[last] = edited(bots[last]);
    BotFile changed = file;
    changed.replace(last, expected[last]);
    fuzz::expectSame("bot file, a bot edited", shown(expected), shown(reread(changed)));

    BotFile removed = file;
    removed.remove(0);
    fuzz::expectSame("bot file, a bot removed", shown(bots.mid(1)), shown(reread(removed)));
    return 0;
}

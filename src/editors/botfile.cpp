/*
 * Keeps the decoded text of a bot file as the master copy: reparse reads it into blocks of
 * character offsets and into Bot values, and an edit changes a copy of the text at those offsets
 * and hands it to reparse again. The members are replaced after the new text has been read in
 * full, so a refused value or a reading error leaves the object as it was. The position of a key
 * in kKeys ties the helpers together: apply switches on it, formatted returns its values by it,
 * and replace compares old and new by it.
 */
#include "editors/botfile.h"

#include "editors/botlexer.h"
#include "platform/textfile.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace {

using botlexer::isLineEnd;
using botlexer::Lexer;
using botlexer::Token;

// The keys this editor shows, in the order a new block lists them. The weapon order has two
// names: the current server's files say "weaponpref", older ones "pwo".
const std::array<QLatin1StringView, 9> kKeys = {
    QLatin1StringView("name"),     QLatin1StringView("aiming"), QLatin1StringView("perfection"),
    QLatin1StringView("reaction"), QLatin1StringView("isp"),    QLatin1StringView("color"),
    QLatin1StringView("skin"),     QLatin1StringView("voice"),  QLatin1StringView("weaponpref")};
// Must stay the position of "weaponpref" in kKeys, as keyIndex, apply and keyName all go by it.
constexpr std::size_t kWeaponOrder = 8;
const QLatin1StringView kOldWeaponOrderKey("pwo");

// The index in kKeys of a key as read (lower case), or kKeys.size() for a key not shown.
std::size_t keyIndex(const QString& key) {
    // Both names give one index, so replace finds the field of a bot whichever name its block
    // uses.
    if (key == kOldWeaponOrderKey)
        return kWeaponOrder;
    // An unknown key gives 9, which falls to the default case in apply and matches no key that
    // replace looks for.
    return std::size_t(std::find(kKeys.begin(), kKeys.end(), key) - kKeys.begin());
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The span of a quoted text includes both quotes: "base" at 10 to 16 gives the 4 characters from
// 11.
QString valueText(const QString& text, const Token& token) {
    if (token.kind == Token::Text)
        return text.mid(token.begin + 1, token.end - token.begin - 2);
    return text.mid(token.begin, token.end - token.begin);
}

// Text that is no integer is an error, but a number out of range is brought into it: 150 reads as
// 100 and -5 as 0. The file keeps its 150 until that value is edited to something other than 100.
int percent(const QString& value, const QString& fileName, int line) {
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        throw BotFileError(fileName, line, ConvertError::integer(value).message());
    return std::clamp(number, 0, 100);
}

// Reads three hexadecimal channels, red first: "40 CF 00" grows from 0x40 to 0x40CF to 0x40CF00.
// Several blanks between channels count as one.
unsigned color(const QString& value, const QString& fileName, int line) {
    const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto fault = [&] {
        return BotFileError(fileName, line,
                            BotFile::tr("\"%1\" is not a colour \"RR GG BB\"").arg(value));
    };
    if (parts.size() != 3)
        throw fault();
    unsigned rgb = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const unsigned channel = part.toUInt(&ok, 16);
        // A channel above FF would spill into the bits of the one before it.
        if (!ok || channel > 255)
            throw fault();
        rgb = rgb << 8 | channel;
    }
    return rgb;
}

// The case numbers are positions in kKeys, so a change to that order must be made here too. A key
// given twice simply overwrites the earlier value, which is why replace edits the last of its
// fields.
void apply(Bot& bot, const QString& key, const QString& value, const QString& fileName, int line) {
    switch (keyIndex(key)) {
    case 0:
        bot.name = value;
        break;
    case 1:
        bot.aiming = percent(value, fileName, line);
        break;
    case 2:
        bot.perfection = percent(value, fileName, line);
        break;
    case 3:
        bot.reaction = percent(value, fileName, line);
        break;
    case 4:
        bot.isp = percent(value, fileName, line);
        break;
    case 5:
        bot.color = color(value, fileName, line);
        break;
    case 6:
        bot.skin = value;
        break;
    case 7:
        bot.voice = value;
        break;
    case kWeaponOrder:
        bot.pwo = value;
        break;
    // A key not shown changes nothing in the bot; reparse still records its field, and its text
    // stays in the file.
    default:
        break;
    }
}

// The value of each shown key as written, by the order of kKeys; empty where the key is left
// out (no skin, voice or PWO).
std::array<QString, kKeys.size()> formatted(const Bot& bot, const QString& fileName) {
    const auto text = [&](QLatin1StringView key, const QString& value, bool quoted) {
        // A quote inside the value would end the text early when it is read back, and a text must
        // close on the line it began.
        if (value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\r')) ||
            value.contains(QLatin1Char('\n')))
            throw BotFileError(
                fileName, 0,
                BotFile::tr("The bot's %1 cannot hold a double quote or a line break.").arg(key));
        if (const QString c = textfile::firstUnencodable(value); !c.isEmpty())
            throw BotFileError(
                fileName, 0,
                BotFile::tr("The bot's %1 holds \"%2\", which the file cannot hold.").arg(key, c));
        // A value goes without quotes only if the lexer would read it back as one word: zbot stays
        // bare, while a value with a blank, a brace or "//" needs quotes, and so does an empty
        // one.
        const bool plainWord =
            !value.isEmpty() &&
            std::none_of(value.begin(), value.end(),
                         [](QChar c) {
                             return c.isSpace() || c == QLatin1Char('{') || c == QLatin1Char('}');
                         }) &&
            !value.contains(QLatin1String("//"));
        return quoted || !plainWord ? QLatin1Char('"') + value + QLatin1Char('"') : value;
    };
    // An empty result tells append to skip the key and replace to remove it. The name does not
    // pass through here: an empty one becomes a pair of quotes, so its key is still written.
    const auto optional = [&](QLatin1StringView key, const QString& value) {
        return value.isEmpty() ? QString() : text(key, value, false);
    };
    // Each channel is padded to two digits, so 0x40CF00 becomes "40 cf 00" in quotes. Bits above
    // the lowest 24 are dropped.
    const QString rgb = QStringLiteral("\"%1 %2 %3\"")
                            .arg(bot.color >> 16 & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg(bot.color >> 8 & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg(bot.color & 0xFF, 2, 16, QLatin1Char('0'));
    // The order must be that of kKeys. The numbers are written as they stand and are limited to 0
    // to 100 when reparse reads them.
    return {text(kKeys[0], bot.name, true),  QString::number(bot.aiming),
            QString::number(bot.perfection), QString::number(bot.reaction),
            QString::number(bot.isp),        rgb,
            optional(kKeys[6], bot.skin),    optional(kKeys[7], bot.voice),
            optional(kKeys[8], bot.pwo)};
}

// Goes back to just after the previous line end, or to 0 on the first line.
qsizetype lineStartOf(const QString& text, qsizetype at) {
    while (at > 0 && !isLineEnd(text[at - 1]))
        --at;
    return at;
}

// [begin, end) with the blanks before it, and its line end when nothing else is on its line.
void removeSpan(QString& text, qsizetype begin, qsizetype end) {
    qsizetype from = begin;
    while (from > 0 && isBlank(text[from - 1]))
        --from;
    qsizetype to = end;
    while (to < text.size() && isBlank(text[to]))
        ++to;
    // The span has its line to itself when blanks alone part it from the line ends or the ends of
    // the text. A comment or another key on the line makes this false.
    const bool wholeLine =
        (from == 0 || isLineEnd(text[from - 1])) && (to == text.size() || isLineEnd(text[to]));
    // CR LF goes as a pair, since half of it left behind would still be a line end. Where the span
    // shares its line, the blanks before it stay and those after it go: removing skin from "aiming
    // 5 skin base isp 9" leaves "aiming 5 isp 9", with one blank between the neighbours.
    if (wholeLine && to < text.size())
        to += text.mid(to, 2) == QLatin1String("\r\n") ? 2 : 1;
    else if (!wholeLine)
        from = begin;
    text.remove(from, to - from);
}

// The weapon order's key as the file first gives it; empty when no bot has one.
template <typename Blocks> QString weaponOrderKeyOf(const Blocks& blocks) {
    // The first block that has the key decides, even if later ones use the other name. Keys are
    // stored in lower case, so the result is too.
    for (const auto& block : blocks) {
        for (const auto& field : block.fields) {
            if (keyIndex(field.key) == kWeaponOrder)
                return field.key;
        }
    }
    return {};
}

} // namespace

// Without a line above 0 the message names just the file; formatted passes 0, since its fault lies
// in a bot and not in a line read.
BotFileError::BotFileError(const QString& fileName, int line, const QString& problem)
    : TervaneError(line > 0 ? QCoreApplication::translate("BotFile", "%1, line %2: %3")
                                  .arg(fileName)
                                  .arg(line)
                                  .arg(problem)
                            : QStringLiteral("%1: %2").arg(fileName, problem)),
      m_line(line) {}

BotFile BotFile::parse(const QByteArray& bytes, const QString& fileName) {
    BotFile file;
    // Set before reparse, which puts the name into its errors and lends it to the lexer.
    file.m_fileName = fileName;
    file.reparse(textfile::decode(bytes));
    return file;
}

// The outer loop takes one block a turn, the inner one a key and its value until "}". Results
// gather in local lists, so an error anywhere in the text leaves the members untouched.
void BotFile::reparse(const QString& text) {
    QList<Block> blocks;
    QList<Bot> bots;
    Lexer lexer(text, m_fileName);
    for (Token open = lexer.next(); open.kind != Token::End; open = lexer.next()) {
        if (open.kind != Token::Open)
            throw BotFileError(m_fileName, open.line, tr("a bot must begin with \"{\""));
        // The end is provisional and moves behind "}" once that is found.
        Block block{open.begin, open.end, {}};
        Bot bot;
        for (;;) {
            const Token key = lexer.next();
            // Names the line of the "{", as the end of the text would not show which bot was left
            // open.
            if (key.kind == Token::End)
                throw BotFileError(m_fileName, open.line, tr("the bot begun here has no \"}\""));
            if (key.kind == Token::Close) {
                block.end = key.end;
                break;
            }
            if (key.kind != Token::Word)
                throw BotFileError(m_fileName, key.line, tr("a key is missing"));
            // Whatever word follows a key is its value, even one that looks like a key. In "skin
            // voice Bugs }" the skin becomes voice, and Bugs is then the key reported as having no
            // value.
            const Token value = lexer.next();
            const QString keyText = valueText(text, key);
            if (value.kind != Token::Word && value.kind != Token::Text)
                throw BotFileError(m_fileName, key.line, tr("\"%1\" has no value").arg(keyText));
            // Keys match in either case; the text itself keeps the spelling it had.
            const QString lower = keyText.toLower();
            // The offsets let replace rewrite the value alone, from valueBegin to end, or remove
            // the key with it, from begin to end.
            block.fields.append({lower, key.begin, value.begin, value.end});
            // A value may stand on a later line than its key, so a bad one is reported on its own
            // line.
            apply(bot, lower, valueText(text, value), m_fileName, value.line);
        }
        // Both lists grow together: block i and bot i are the same bot, which replace and remove
        // rely on.
        blocks.append(block);
        bots.append(bot);
    }
    // The whole text has been read by now, so text, blocks and bots change together.
    m_text = text;
    m_blocks = std::move(blocks);
    m_bots = std::move(bots);
    m_weaponOrderKey = weaponOrderKeyOf(m_blocks);
}

QString BotFile::keyName(std::size_t index) const {
    // A file that has no weapon order yet is written for the current server.
    if (index == kWeaponOrder && !m_weaponOrderKey.isEmpty())
        return m_weaponOrderKey;
    return kKeys[index];
}

QByteArray BotFile::bytes() const {
    return textfile::encode(m_text);
}

namespace {

// The first line end of the text, CR LF where it has none.
QString lineEndOf(const QString& text) {
    const auto at = std::find_if(text.begin(), text.end(), isLineEnd);
    if (at == text.end())
        return QStringLiteral("\r\n");
    // CR LF counts as one line end; a lone CR or LF is copied as it is, so added lines match the
    // first line of the file.
    const qsizetype index = at - text.begin();
    return text.mid(index, 2) == QLatin1String("\r\n") ? QStringLiteral("\r\n")
                                                       : text.mid(index, 1);
}

// The blanks that begin the line of a block's first key, when the key begins its line.
QString indentOf(const QString& text, qsizetype blockBegin, qsizetype firstKey) {
    const qsizetype start = lineStartOf(text, firstKey);
    const QString before = text.mid(start, firstKey - start);
    // In a block like "{ name ..." the line starts at or before the brace, so there is no indent
    // to copy and a tab is used.
    if (start > blockBegin && std::all_of(before.begin(), before.end(), isBlank))
        return before;
    return QStringLiteral("\t");
}

// Whether a word touching `c` would read as one word with it.
bool joins(QChar c) {
    return !c.isSpace() && c != QLatin1Char('{') && c != QLatin1Char('}') && c != QLatin1Char('"');
}

// `with` for [begin, end), a blank added on a side where a word would join what touches it
// (a word written where a quoted text touched its key or the next key, or before "}").
QString apart(const QString& text, qsizetype begin, qsizetype end, const QString& with) {
    // A quoted text marks its own ends and needs no blanks. A word does: base put for the quoted
    // text in skin"zbot"voice becomes "skin base voice", where it would otherwise melt into both
    // keys.
    if (with.startsWith(QLatin1Char('"')))
        return with;
    const QString before = begin > 0 && joins(text[begin - 1]) ? QStringLiteral(" ") : QString();
    const QString after = end < text.size() && joins(text[end]) ? QStringLiteral(" ") : QString();
    return before + with + after;
}

} // namespace

// Writes the new block at the end of the text, one key to a line, in the layout of the first bot.
// The values are formatted first, so a refused one stops the call before any text is built.
void BotFile::append(const Bot& bot) {
    const auto values = formatted(bot, m_fileName);
    const QString eol = lineEndOf(m_text);
    const QString indent =
        m_blocks.isEmpty() || m_blocks.front().fields.isEmpty()
            ? QStringLiteral("\t")
            : indentOf(m_text, m_blocks.front().begin, m_blocks.front().fields.front().begin);
    QString text = m_text;
    // The last line may be a comment without a line end, and a "{" added to it would be part of
    // that comment.
    if (!text.isEmpty() && !isLineEnd(text.back()))
        text += eol;
    text += QLatin1Char('{') + eol;
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        if (!values[k].isEmpty())
            text += indent + keyName(k) + QLatin1Char(' ') + values[k] + eol;
    }
    text += QLatin1Char('}') + eol;
    // The new bot is now the last one in bots().
    reparse(text);
}

// Compares the old and new bot as they would be written and edits just the keys that differ. The
// index must be one of bots().
void BotFile::replace(qsizetype index, const Bot& bot) {
    const auto values = formatted(bot, m_fileName);
    const auto old = formatted(m_bots[index], m_fileName);
    // This reference and the field pointers taken from it hold until reparse replaces the blocks
    // at the end.
    const Block& block = m_blocks[index];
    QString text = m_text;

    // Keys the block lacks go before its "}": on lines of their own when "}" has its own.
    const qsizetype close = block.end - 1;
    const qsizetype closeLine = lineStartOf(text, close);
    const QString beforeClose = text.mid(closeLine, close - closeLine);
    const bool ownLine =
        closeLine > block.begin && std::all_of(beforeClose.begin(), beforeClose.end(), isBlank);
    const QString indent = block.fields.isEmpty()
                               ? QStringLiteral("\t")
                               : indentOf(text, block.begin, block.fields.front().begin);
    const QString eol = lineEndOf(text);
    QString inserted;

    // Edits from the end back, so that earlier offsets stay valid.
    struct Edit {
        qsizetype begin;
        qsizetype end;
        QString with;
        bool remove;
    };
    QList<Edit> edits;
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        // A number spelled unusually stays as it is while its value does: 050 reads as 50 and
        // compares equal to 50.
        if (values[k] == old[k])
            continue;
        // A block may give a key more than once, or the weapon order under both names.
        QList<const Field*> fields;
        for (const Field& field : block.fields) {
            if (keyIndex(field.key) == k)
                fields.append(&field);
        }
        // Every occurrence has to go, or an earlier one would count again once the last is
        // removed.
        if (values[k].isEmpty()) {
            for (const Field* field : fields)
                edits.append({field->begin, field->end, {}, true});
        } else if (!fields.isEmpty()) {
            // The last one counts when a key is given twice.
            const Field& field = *fields.back();
            // The key keeps its spelling and place; an earlier duplicate stays and still does not
            // count.
            edits.append({field.valueBegin, field.end,
                          apart(text, field.valueBegin, field.end, values[k]), false});
        } else if (ownLine) {
            inserted += indent + keyName(k) + QLatin1Char(' ') + values[k] + eol;
        } else {
            // The blank at the end parts this pair from the next one and from "}".
            inserted += keyName(k) + QLatin1Char(' ') + values[k] + QLatin1Char(' ');
        }
    }
    // A bot saved unchanged costs nothing: the whole file is not read again.
    if (edits.isEmpty() && inserted.isEmpty())
        return;
    // An empty range makes the edit an insertion. Here it falls right before "}", with a blank in
    // front if the last value touches the brace.
    if (!inserted.isEmpty() && !ownLine)
        edits.append({close, close, apart(text, close, close, inserted), false});
    else if (!inserted.isEmpty())
        edits.append({closeLine, closeLine, inserted, false});
    // With edits at 80 and 40, the one at 80 goes first; a longer value at 40 would move
    // everything after it.
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
    for (const Edit& edit : edits) {
        if (edit.remove)
            removeSpan(text, edit.begin, edit.end);
        else
            text.replace(edit.begin, edit.end - edit.begin, edit.with);
    }
    // Reads the result afresh for new offsets and proves that it still parses; if it does not, the
    // old text stays.
    reparse(text);
}

// Comments and unknown keys inside the braces go with the block, and what stands outside it stays.
// The index must be one of bots().
void BotFile::remove(qsizetype index) {
    QString text = m_text;
    removeSpan(text, m_blocks[index].begin, m_blocks[index].end);
    reparse(text);
}

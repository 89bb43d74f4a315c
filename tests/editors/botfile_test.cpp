/*
 * Checks the parser and editor of the bot file, working on bytes in memory with no disk. parse()
 * gives a list of bots for the editor to show, and replace(), append() and remove() change the
 * bytes behind that list. The main rule is that whatever an edit does not concern, such as
 * comments, spacing, line ends and unknown keys, stays byte for byte. Input that cannot be read,
 * or text that would not read back, is reported with a BotFileError.
 */
#include "editors/botfile.h"

#include <gtest/gtest.h>

namespace {

// Passed to parse() as a label: the error messages begin with it.
const QString kName = QStringLiteral("zcajun/bots.cfg");

// Three bots, comments in and between blocks, a key this editor does not know, a key in
// upper case, a one-line block and no final line end.
const QByteArray kThree = "// Bots of the Tuesday server\r\n"
                          "\r\n"
                          "{\r\n"
                          "    name \"Crash\"   // the fast one\r\n"
                          "    aiming 80\r\n"
                          "    perfection 70\r\n"
                          "    reaction 60\r\n"
                          "    isp 50\r\n"
                          "    color \"ff 00 80\"\r\n"
                          "    skin base\r\n"
                          "    taunt \"gg \xe9z\"\r\n"
                          "    pwo 123456789\r\n"
                          "}\r\n"
                          "\r\n"
                          "{\r\n"
                          "    NAME \"Doom Guy\"\r\n"
                          "    aiming 20\r\n"
                          "    voice Babe\r\n"
                          "}\r\n"
                          "{ name \"Tiny\" isp 5 }";

// As the current server's own file has them: tabs, line feeds, "weaponpref" in each bot that
// gives a weapon order.
const QByteArray kCurrent = "// Bots for the 1.10 server\n"
                            "{\n"
                            "\tname\t\"Zealot\"\n"
                            "\taiming\t70\n"
                            "\tperfection\t60\n"
                            "\treaction\t65\n"
                            "\tisp\t80\n"
                            "\tcolor\t\"c0 20 20\"\n"
                            "\tskin\tbase\n"
                            "\tweaponpref\t\"215348679\"\n"
                            "}\n"
                            "{\n"
                            "\tname\t\"Gunner\"\n"
                            "\taiming\t90\n"
                            "\tweaponpref\t987654321\n"
                            "}\n"
                            "{\n"
                            "\tname\t\"Rookie\"\n"
                            "\taiming\t20\n"
                            "}\n";

BotFile parsed(const QByteArray& bytes) {
    return BotFile::parse(bytes, kName);
}

} // namespace

TEST(BotFileTest, ReadsEveryBotAndWritesTheSameBytes) {
    const BotFile file = parsed(kThree);
    ASSERT_EQ(file.bots().size(), 3);
    // The expected bots start from a default Bot, so comparing whole bots also checks that a key
    // missing from a block leaves its default, such as the colour of "Doom Guy".
    Bot crash;
    crash.name = "Crash";
    crash.aiming = 80;
    crash.perfection = 70;
    crash.reaction = 60;
    crash.isp = 50;
    // "ff 00 80" is three hexadecimal parts, the first in the highest byte.
    crash.color = 0xFF0080;
    crash.skin = "base";
    crash.pwo = "123456789";
    EXPECT_EQ(file.bots()[0], crash);
    Bot guy;
    guy.name = "Doom Guy";
    guy.aiming = 20;
    guy.voice = "Babe";
    EXPECT_EQ(file.bots()[1], guy);
    EXPECT_EQ(file.bots()[2].name, "Tiny");
    EXPECT_EQ(file.bots()[2].isp, 5);
    // Includes the byte e9 in the unknown "taunt" line and the absent final line end.
    EXPECT_EQ(file.bytes(), kThree);

    BotFile unchanged = file;
    // Replacing a bot by an equal one must change nothing, not even the upper-case NAME.
    unchanged.replace(1, file.bots()[1]);
    EXPECT_EQ(unchanged.bytes(), kThree);
}

TEST(BotFileTest, AnEditRewritesOnlyTheValuesThatChanged) {
    BotFile file = parsed(kThree);
    Bot crash = file.bots()[0];
    // One edit of every sort: name, aiming and colour are replaced where they stand, the emptied
    // skin takes its whole line with it, and voice, which had no line, gets one before the closing
    // brace in the block's own indentation.
    crash.name = "Crash II";
    crash.aiming = 100;
    // Written as "0a 0b 0c": lower case, with each part filled up to two digits.
    crash.color = 0x0A0B0C;
    crash.skin.clear();
    crash.voice = "Picard";
    file.replace(0, crash);
    EXPECT_EQ(file.bytes(), QByteArray("// Bots of the Tuesday server\r\n"
                                       "\r\n"
                                       "{\r\n"
                                       "    name \"Crash II\"   // the fast one\r\n"
                                       "    aiming 100\r\n"
                                       "    perfection 70\r\n"
                                       "    reaction 60\r\n"
                                       "    isp 50\r\n"
                                       "    color \"0a 0b 0c\"\r\n"
                                       "    taunt \"gg \xe9z\"\r\n"
                                       "    pwo 123456789\r\n"
                                       "    voice Picard\r\n"
                                       "}\r\n") +
                                kThree.mid(kThree.indexOf("\r\n{\r\n    NAME")));
    EXPECT_EQ(file.bots()[0], crash);
}

TEST(BotFileTest, AnEditOfAOneLineBlockStaysOnItsLine) {
    BotFile file = parsed("{ name \"Tiny\" isp 5 }\n");
    Bot tiny = file.bots()[0];
    // isp changes in place, while skin and the weapon order are added before "}" with no line
    // break. "two words" needs quotes for its space; zbot is written bare.
    tiny.isp = 6;
    tiny.pwo = "two words";
    tiny.skin = "zbot";
    file.replace(0, tiny);
    EXPECT_EQ(file.bytes(), "{ name \"Tiny\" isp 6 skin zbot weaponpref \"two words\" }\n");
}

TEST(BotFileTest, ANewBotFollowsTheFilesLayout) {
    // The colour is not set, so the expected "40 cf 00" is the default of a new Bot. The weapon
    // order is empty, so no line is written for it.
    Bot bot;
    bot.name = "Newbie";
    bot.aiming = 1;
    bot.perfection = 2;
    bot.reaction = 3;
    bot.isp = 4;
    bot.skin = "zbot";
    bot.voice = "Bugs";

    BotFile file = parsed(kThree);
    file.append(bot);
    // The file has no final line end, so one is added first; otherwise the new block would start
    // on Tiny's line. The four spaces are copied from the blocks above.
    EXPECT_EQ(file.bytes(), kThree + "\r\n{\r\n"
                                     "    name \"Newbie\"\r\n"
                                     "    aiming 1\r\n"
                                     "    perfection 2\r\n"
                                     "    reaction 3\r\n"
                                     "    isp 4\r\n"
                                     "    color \"40 cf 00\"\r\n"
                                     "    skin zbot\r\n"
                                     "    voice Bugs\r\n"
                                     "}\r\n");
    EXPECT_EQ(file.bots().size(), 4);
    EXPECT_EQ(file.bots()[3], bot);

    // With no block to copy from, the layout falls back to a tab and CRLF.
    BotFile empty = parsed("");
    empty.append(bot);
    EXPECT_EQ(empty.bytes(), "{\r\n\tname \"Newbie\"\r\n\taiming 1\r\n\tperfection 2\r\n"
                             "\treaction 3\r\n\tisp 4\r\n\tcolor \"40 cf 00\"\r\n"
                             "\tskin zbot\r\n\tvoice Bugs\r\n}\r\n");
}

TEST(BotFileTest, DeleteTakesTheBlockAndItsLines) {
    BotFile file = parsed(kThree);
    file.remove(1);
    // What goes is the block from its "{" through the line end after its "}". The blank line above
    // it stays.
    QByteArray expected = kThree;
    expected.remove(expected.indexOf("{\r\n    NAME"), QByteArray("{\r\n    NAME \"Doom Guy\"\r\n"
                                                                  "    aiming 20\r\n"
                                                                  "    voice Babe\r\n"
                                                                  "}\r\n")
                                                           .size());
    EXPECT_EQ(file.bytes(), expected);
    ASSERT_EQ(file.bots().size(), 2);
    EXPECT_EQ(file.bots()[1].name, "Tiny");

    // Tiny has moved up to index 1. Its block has no line end of its own, so the blank line before
    // it now ends the file.
    file.remove(1);
    EXPECT_TRUE(file.bytes().endsWith("}\r\n\r\n"));
}

TEST(BotFileTest, AMalformedFileNamesItsLine) {
    const struct {
        const char* what;
        QByteArray bytes;
        int line;
    } cases[] = {
        {"no closing brace", "// x\r\n{\r\n name \"a\"\r\n", 2},
        {"text outside a block", "{ name \"a\" }\r\nname \"b\"\r\n", 2},
        {"a key without a value", "{\n name \"a\"\n aiming\n}\n", 3},
        {"an open quote", "{\r\n\r\n name \"a\r\n}\r\n", 3},
        {"a block inside a block", "{\r name \"a\"\r {\r}\r", 3},
        {"no number", "{\n aiming high\n}\n", 2},
        {"a colour of two parts", "{\n color \"ff 00\"\n}\n", 2},
        {"a colour channel over ff", "{\n color \"100 0 0\"\n}\n", 2},
    };
    for (const auto& c : cases) {
        // Adds the case's name to any failure inside the loop.
        SCOPED_TRACE(c.what);
        try {
            parsed(c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const BotFileError& error) {
            EXPECT_EQ(error.line(), c.line);
            EXPECT_TRUE(error.message().startsWith(kName + ", line " + QString::number(c.line)))
                << error.message().toStdString();
        }
    }
}

TEST(BotFileTest, ATextThatWouldNotReadBackIsRefusedAndNothingChanges) {
    BotFile file = parsed(kThree);
    // A quote mark would end the quoted value early, a line break would split it, and the snowman
    // would not come back as itself.
    for (const QString& name : {QStringLiteral("say \"hi\""), QStringLiteral("two\r\nlines"),
                                QStringLiteral("snow \u2603")}) {
        Bot bot = file.bots()[0];
        bot.name = name;
        EXPECT_THROW(file.replace(0, bot), BotFileError);
        EXPECT_THROW(file.append(bot), BotFileError);
    }
    // After six refused calls the bytes are the same, so the text must be checked before the block
    // is touched.
    EXPECT_EQ(file.bytes(), kThree);
}

TEST(BotFileTest, PercentagesOutOfRangeShowClampedAndStayUntilChanged) {
    // 150 shows as 100 and -3 as 0. An edit is compared with these shown values, so changing just
    // the name leaves the original numbers in the file. The name had no line, so it is added as
    // the last one.
    BotFile file = parsed("{\n aiming 150\n reaction -3\n}\n");
    EXPECT_EQ(file.bots()[0].aiming, 100);
    EXPECT_EQ(file.bots()[0].reaction, 0);
    Bot bot = file.bots()[0];
    bot.name = "x";
    file.replace(0, bot);
    EXPECT_EQ(file.bytes(), "{\n aiming 150\n reaction -3\n name \"x\"\n}\n");
}

TEST(BotFileTest, AWordWrittenWhereItWouldTouchAnotherStaysApart) {
    // A value written as a word (a number, a skin) or a key added before "}" once ran into
    // what touched it, and the file no longer read.
    const struct {
        const char* what;
        QByteArray bytes;
        // Makes the case's one change to the bot as parsed. A plain function pointer is enough
        // because the lambdas capture nothing.
        void (*edit)(Bot&);
        // In aiming"5"isp the quotes were all that kept the words apart, so a bare 6 needs a space
        // on both sides or it becomes "aiming6isp". After 5/ the new key needs a space in front.
        // "zbot}" needs none, because the brace ends the word.
        QByteArray written;
    } cases[] = {
        {"a key added after a word that touches \"}\"", "{ taunt 5/}",
         [](Bot& bot) { bot.name = "x"; }, "{ taunt 5/ name \"x\" }"},
        {"a number where a quoted text touched its key and the next key",
         "{ name \"x\" aiming\"5\"isp 2 }", [](Bot& bot) { bot.aiming = 6; },
         "{ name \"x\" aiming 6 isp 2 }"},
        {"a skin where a quoted text touched its key", "{ name \"x\" skin\"a\"}",
         [](Bot& bot) { bot.skin = "zbot"; }, "{ name \"x\" skin zbot}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BotFile file = parsed(c.bytes);
        Bot bot = file.bots()[0];
        c.edit(bot);
        file.replace(0, bot);
        EXPECT_EQ(file.bytes(), c.written);
        // Parsing the written bytes again proves that the words did not run together.
        EXPECT_EQ(parsed(file.bytes()).bots()[0], bot);
    }
}

TEST(BotFileTest, TheCurrentServersWeaponOrderReadsAndAnEditChangesItsOneLine) {
    BotFile file = parsed(kCurrent);
    ASSERT_EQ(file.bots().size(), 3);
    EXPECT_EQ(file.bots()[0].pwo, "215348679");
    EXPECT_EQ(file.bots()[1].pwo, "987654321");
    EXPECT_EQ(file.bots()[2].pwo, "");

    Bot zealot = file.bots()[0];
    // The quoted "215348679" gives way to a bare 123, and the tabs around it stay.
    zealot.pwo = "123";
    file.replace(0, zealot);
    QByteArray expected = kCurrent;
    expected.replace("\tweaponpref\t\"215348679\"", "\tweaponpref\t123");
    EXPECT_EQ(file.bytes(), expected);
    EXPECT_EQ(file.bots()[0], zealot);

    Bot gunner = file.bots()[1];
    // An empty weapon order removes the whole line with its line feed. expected still holds the
    // change made to the first bot, so both edits are checked together.
    gunner.pwo.clear();
    file.replace(1, gunner);
    expected.replace("\tweaponpref\t987654321\n", "");
    EXPECT_EQ(file.bytes(), expected);
}

// A bot that gains a weapon order is given the key the file already uses, so that the
// server reads it; a file that has none yet is written for the current server.
TEST(BotFileTest, ANewWeaponOrderTakesTheKeyTheFileUses) {
    const struct {
        const char* what;
        QByteArray bytes;
        // The key both new orders must be written with, in lower case even where the file has
        // "WeaponPref".
        const char* key;
    } cases[] = {
        {"the current server's file", kCurrent, "weaponpref"},
        {"an older file", kThree, "pwo"},
        {"a file in capitals", "{ name a WeaponPref 1 }\n{ name b }\n", "weaponpref"},
        {"a file with no weapon order", "{ name a }\n{ name b }\n", "weaponpref"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BotFile file = parsed(c.bytes);
        // The last bot has no weapon order in any of the cases, so setting one has to add a key.
        // The bot appended afterwards tests the same choice for a new block.
        const qsizetype last = file.bots().size() - 1;
        Bot bot = file.bots()[last];
        ASSERT_EQ(bot.pwo, "");
        bot.pwo = "42";
        file.replace(last, bot);
        Bot added;
        added.name = "Newcomer";
        added.pwo = "24";
        file.append(added);

        // The key that must not turn up, since a file with both would mix the two forms.
        const QByteArray other = c.key == QByteArray("pwo") ? "weaponpref" : "pwo";
        const QByteArray written = file.bytes();
        EXPECT_TRUE(written.contains(QByteArray(c.key) + " 42")) << written.toStdString();
        EXPECT_TRUE(written.contains(QByteArray(c.key) + " 24")) << written.toStdString();
        EXPECT_FALSE(written.contains(other)) << written.toStdString();
        EXPECT_EQ(parsed(written).bots()[last].pwo, "42");
        EXPECT_EQ(parsed(written).bots()[last + 1].pwo, "24");
    }

    // A default BotFile has no content, so the key is the current server's and the layout the tab
    // and CRLF fallback.
    BotFile none;
    Bot bot;
    bot.name = "First";
    bot.pwo = "7";
    none.append(bot);
    EXPECT_TRUE(none.bytes().contains("\tweaponpref 7\r\n")) << none.bytes().toStdString();
}

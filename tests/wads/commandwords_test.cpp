/*
 * Pins down, in tables of cases, which names can reach the server as one quoted word and how a
 * command line is cut into words. The first test checks the refusal text beside the yes-or-no
 * answer, the second the splitter on raw text, and the last joins them: a name that fits must come
 * back unchanged once quoted and split.
 */
#include "wads/commandwords.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandWords, NamesWhatKeepsANameFromBeingOneWord) {
    const struct {
        QString name;
        const char* problem; // nullptr: it fits
    } cases[] = {
        {"plain.wad", nullptr},
        {"/srv/my wads/ctf map.wad", nullptr},
        {"it's;a +echo X.wad", nullptr},
        {QString::fromUtf8("/W\u00e4ds/\u0418.wad"), nullptr},
        {"", nullptr},
        {"q\"a.wad", "a double quote, which the server's command line cannot carry"},
        {"a\t+echo\tX.wad", "a tab, at which the server would split it"},
        {"a\nb.wad", "a line break"},
        {"a\rb.wad", "a line break"},
        {QStringLiteral("a\x1b[0m.wad"), "the control character U+001B"},
        {QString(QChar(0)) + QStringLiteral(".wad"), "the control character U+0000"},
        {QStringLiteral("del\x7f.wad"), "the control character U+007F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commandwords::problem(c.name), QString::fromUtf8(c.problem ? c.problem : ""))
            << c.name.toStdString();
        EXPECT_EQ(commandwords::fits(c.name), c.problem == nullptr) << c.name.toStdString();
    }
}

TEST(CommandWords, SplitsAsTheServerDoes) {
    // In the fourth row the quote after q opens a word that runs to the next quote, "a.wad " with
    // its space. The words x, +echo, X and y.wad then stand outside quotes, and the last quote
    // opens an empty word that nothing closes, hence quoteOpen.
    const struct {
        QString text;
        QStringList words;
        bool quoteOpen;
    } cases[] = {
        {"", {}, false},
        {"-cfg \"my cfg.cfg\"", {"-cfg", "my cfg.cfg"}, false},
        {"-ip 127.0.0.1\t+echo\tX", {"-ip", "127.0.0.1", "+echo", "X"}, false},
        // A quote begins a word in the middle of one and ends it.
        {"-file q\"a.wad \"x +echo X y.wad\"",
         {"-file", "q", "a.wad ", "x", "+echo", "X", "y.wad", ""},
         true},
        {"\"a\"b \"\"", {"a", "b", ""}, false},
        // A quote runs over line breaks.
        {"-iwad \"w\"q/d.wad\"\r\n-port 1\r\n+exec \"c.cfg\"\r\n",
         {"-iwad", "w", "q/d.wad", "\r\n-port 1\r\n+exec ", "c.cfg", "\r\n"},
         true},
        {"  a  \t b\r\nc ", {"a", "b", "c"}, false},
    };
    for (const auto& c : cases) {
        const commandwords::Split split = commandwords::split(c.text);
        EXPECT_EQ(split.words, c.words) << c.text.toStdString();
        EXPECT_EQ(split.quoteOpen, c.quoteOpen) << c.text.toStdString();
    }
}

TEST(CommandWords, AQuotedNameThatFitsIsOneWordEqualToIt) {
    // Outer spaces, a + word, a semicolon and an empty name must all survive.
    for (const QString name :
         {"a.wad", " spaced out ", "x +echo X y.wad", "semi;colon", "", "\u00e9\u20ac"}) {
        ASSERT_TRUE(commandwords::fits(name));
        EXPECT_EQ(commandwords::split(commandwords::quoted(name)).words, QStringList{name});
    }
}

} // namespace

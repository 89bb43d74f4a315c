/*
 * Checks both directions between a list of PWADs and its text. SplitPwadList turns entries into
 * quoted command line names and a space-separated optional list, while SplitSpaceList and
 * SplitFileList turn text back into names. A round trip through listedFile joins writing and
 * reading.
 */
#include "fielddump.h"
#include "serverfiles/pwadlists.h"
#include "wads/commandwords.h"

#include <gtest/gtest.h>

using namespace serverfiles;

namespace {

TEST(SplitPwadList, Cases) {
    struct Case {
        QStringList entries;
        QString normal;
        QString optional;
    };
    const QString longName = QString(300, QLatin1Char('n')) + QStringLiteral(".wad");
    // The first text keeps each path in quotes with its brackets off. The second holds just the
    // bracketed entries, cut after the last slash of either kind: [a/b\c.wad] gives c.wad. A
    // bracket on one side alone is part of the name, and a name listed twice stays twice.
    const Case cases[] = {
        {{}, {}, {}},
        {{"x.wad", "[maps\\y.wad]"}, "\"x.wad\" \"maps\\y.wad\"", "y.wad"},
        {{"[a/b\\c.wad]", "[d\\e/f.wad]"}, "\"a/b\\c.wad\" \"d\\e/f.wad\"", "c.wad f.wad"},
        // An empty name names no file: the server would get an empty argument.
        {{"[abc", "abc]", "[]", ""}, "\"[abc\" \"abc]\"", ""},
        {{"[one.wad]"}, "\"one.wad\"", "one.wad"},
        {{"same.wad", "same.wad"}, "\"same.wad\" \"same.wad\"", ""},
        {{"/srv/my wads/ctf map.wad", "[x y.wad]", "it's;1.wad"},
         "\"/srv/my wads/ctf map.wad\" \"x y.wad\" \"it's;1.wad\"",
         "x y.wad"},
        // An optional name longer than 255 characters is written whole.
        {{QLatin1Char('[') + longName + QLatin1Char(']')},
         QLatin1Char('"') + longName + QLatin1Char('"'),
         longName},
    };
    for (const Case& c : cases) {
        const PwadLists lists = SplitPwadList(c.entries);
        EXPECT_EQ(lists.normal, c.normal) << c.entries.join(',').toStdString();
        EXPECT_EQ(lists.optional, c.optional) << c.entries.join(',').toStdString();
    }
}

TEST(SplitSpaceList, GivesNoEmptyNames) {
    struct Case {
        QString text;
        QStringList names;
    };
    const Case cases[] = {
        {"a.wad", {"a.wad"}},
        {"a.wad b.wad c.wad", {"a.wad", "b.wad", "c.wad"}},
        {"", {}},
        {"  a.wad   b.wad ", {"a.wad", "b.wad"}},
        {"   ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitSpaceList(c.text), c.names) << c.text.toStdString();
}

TEST(SplitFileList, ReadsBackEveryListableNameWhole) {
    const QStringList names = {"a.wad",      "/srv/my wads/ctf map.wad",        "it's;1.wad",
                               "  spaced  ", "/\u0412\u0430\u0434\u044b/x.wad", "+echo X.wad"};
    QStringList listed;
    for (const QString& name : names) {
        // The round trip is promised just for names that fit, so one that does not stops the test
        // here.
        ASSERT_TRUE(commandwords::fits(name)) << name.toStdString();
        listed.append(listedFile(name));
    }
    EXPECT_EQ(SplitFileList(listed.join(QLatin1Char(' '))), names);
}

TEST(SplitFileList, Cases) {
    struct Case {
        QString text;
        QStringList names;
    };
    // An open quote runs to the end of the text, and a quote inside a bare word is an ordinary
    // character. A quoted empty name is kept, whereas extra spaces give no name.
    const Case cases[] = {
        {"", {}},
        {"a.wad  b.wad ", {"a.wad", "b.wad"}},
        {"\"a b.wad\" c.wad", {"a b.wad", "c.wad"}},
        {"\"unclosed b.wad", {"unclosed b.wad"}},
        {"\"\"", {""}},
        // Files written before every name was quoted: bare names, one with a quote inside.
        {"a.wad q\"t.wad \"b c.wad\"", {"a.wad", "q\"t.wad", "b c.wad"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitFileList(c.text), c.names) << c.text.toStdString();
}

} // namespace

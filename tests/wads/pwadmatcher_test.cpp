#include "wads/pwaditems.h"
#include "wads/pwadmatcher.h"

#include <gtest/gtest.h>

#include <random>

namespace {

PwadItems items(const QList<std::pair<QString, QStringList>>& dirs) {
    PwadItems result;
    for (const auto& [dir, names] : dirs)
        result.append(dir, WadNames(names));
    return result;
}

// What matching on the paths themselves gives, as a case-insensitive contains does.
std::vector<int> containing(const PwadItems& all, const QString& text) {
    std::vector<int> rows;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).contains(text, Qt::CaseInsensitive))
            rows.push_back(int(i));
    }
    return rows;
}

TEST(PwadMatcher, FindsTheItemsWhosePathContainsTheText) {
    const PwadItems offered = items({
        {"/srv/wads", {"Doom2X.wad", "map01.wad", "MAP02.WAD", "other.wad"}},
        {"/home/u/Maps", {"ab.wad", "cd.wad", QString::fromUtf8("\u00c9t\u00e9.wad")}},
    });
    const struct {
        const char* text;
        std::vector<int> rows;
    } cases[] = {
        {"map0", {1, 2}},             // in names, ignoring case
        {"MAPS", {4, 5, 6}},          // in the folder: all of its items
        {"/", {0, 1, 2, 3, 4, 5, 6}}, // every path
        {"wads/m", {1, 2}},           // across the "/" joining folder and name
        {"s/d", {0}},                 // across it too, the folder's end being short
        {"maps/", {4, 5, 6}},         // the folder with its "/"
        {".wadc", {}},                // never across two names
        {"wadcd", {}},                // nor across a name's end into the next
        {"\u00e9T\u00c9", {6}},       // letters beyond ASCII fold too
        {"x.wadm", {}},
        {"", {0, 1, 2, 3, 4, 5, 6}},
        {"nothing", {}},
    };
    const PwadMatcher matcher(offered);
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(matcher.rowsContaining(text), c.rows) << c.text;
        EXPECT_EQ(containing(offered, text), c.rows) << c.text;
    }
}

// Random folders and names of few letters, so that matches within names, in folders and
// across the "/" all happen often: every text gives what matching each path gives.
TEST(PwadMatcher, AgreesWithMatchingEachPath) {
    std::mt19937 random(29);
    const QString letters = QStringLiteral("aAbB/.");
    const auto word = [&](int longest) {
        QString w;
        for (int i = int(random() % longest) + 1; i > 0; --i)
            w.append(letters[int(random() % (letters.size() - 1))]);
        return w;
    };
    PwadItems offered;
    for (int d = 0; d < 6; ++d) {
        QStringList names;
        for (int i = int(random() % 30); i > 0; --i)
            names.append(word(5).remove(QLatin1Char('/')) + QStringLiteral(".wad"));
        offered.append(QLatin1Char('/') + word(4), WadNames(names));
    }
    const PwadMatcher matcher(offered);
    for (int i = 0; i < 400; ++i) {
        QString text;
        for (int n = int(random() % 5) + 1; n > 0; --n)
            text.append(letters[int(random() % letters.size())]);
        ASSERT_EQ(matcher.rowsContaining(text), containing(offered, text)) << text.toStdString();
    }
}

} // namespace

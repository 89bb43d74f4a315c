#include "support/tempdir.h"
#include "wads/pwaditems.h"
#include "wads/pwaditemsmodel.h"
#include "wads/wadscan.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Names as a directory may hold them: one buffer must decode each exactly as decodeName
// decodes it alone, whatever the name before it left unfinished.
const QByteArray kNativeNames[] = {
    "\xEF\xBB\xBFmaps.wad", // a byte order mark at the very start
    "doom2.wad",
    "\xC3\xA9t\xC3\xA9.wad", // two-byte sequences
    "\xF0\x9F\x98\x80.wad",  // outside the basic plane
    "cut.wad\xE2\x82",       // a sequence cut at the end
    "\x80.wad",              // a lone continuation byte
    "a\xFFz.wad",            // a byte never valid
    "\xC0\xAF.wad",          // an overlong slash
    "\xED\xA0\x80.wad",      // an encoded surrogate
    "cut.wad\xC3",
    "\xEF\xBB\xBFlater.wad", // a byte order mark at a later name's start
    "",
    "plain.WAD",
};

TEST(WadNames, DecodeEachNameAsDecodeNameDoes) {
    // Room for one short name, so that the buffer also grows.
    WadNames::Builder builder(1, 1);
    for (const QByteArray& native : kNativeNames)
        builder.append(native);
    const WadNames names = builder.take();
    ASSERT_EQ(names.size(), qsizetype(std::size(kNativeNames)));
    qsizetype i = 0;
    for (const QByteArray& native : kNativeNames) {
        SCOPED_TRACE(native.toHex().toStdString());
        EXPECT_EQ(names.at(i++).toString(), QFile::decodeName(native));
    }
    // The cases must reach past plain decoding: a dropped mark, replacement characters.
    EXPECT_EQ(names.at(0), u"maps.wad");
    EXPECT_EQ(names.at(10), u"later.wad");
    EXPECT_TRUE(names.at(4).endsWith(QChar::ReplacementCharacter));
    EXPECT_EQ(names.at(5), u"\uFFFD.wad");
}

TEST(WadNames, AnEmptyBuilderGivesNoNames) {
    WadNames::Builder builder(0, 0);
    const WadNames names = builder.take();
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(names, WadNames());
    EXPECT_EQ(names.toStringList(), QStringList());
}

TEST(WadNames, EqualByNamesAndOrder) {
    const WadNames ab({"a.wad", "b.wad"});
    const WadNames copy = ab;
    EXPECT_EQ(copy, ab);
    EXPECT_EQ(WadNames({"a.wad", "b.wad"}), ab);
    EXPECT_NE(WadNames({"b.wad", "a.wad"}), ab);
    // The same characters cut elsewhere are other names.
    EXPECT_NE(WadNames({"a.wa", "db.wad"}), ab);
    EXPECT_NE(WadNames({"a.wad"}), ab);
    EXPECT_EQ(ab.toStringList(), QStringList({"a.wad", "b.wad"}));
}

PwadItems items(const QList<std::pair<QString, QStringList>>& segments) {
    PwadItems result;
    for (const auto& [dir, names] : segments)
        result.append(dir, WadNames(names));
    return result;
}

TEST(PwadItems, ItemsAreDirectorySlashNameAcrossDirectories) {
    const PwadItems scanned = items(
        {{"/one", {"a.wad", "b.wad"}}, {"/empty", {}}, {"", {"root.wad"}}, {"two", {"c.wad"}}});
    const QStringList expected = {"/one/a.wad", "/one/b.wad", "/root.wad", "two/c.wad"};
    ASSERT_EQ(scanned.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(scanned.at(i), expected[i]) << i;
    EXPECT_EQ(scanned.toStringList(), expected);

    PwadItems cleared = scanned;
    cleared.clear();
    EXPECT_TRUE(cleared.isEmpty());
    EXPECT_EQ(cleared.toStringList(), QStringList());
    EXPECT_EQ(scanned.size(), 4); // the copy cleared alone
}

TEST(PwadItems, EqualByTheirPaths) {
    const PwadItems scanned = items({{"a", {"x.wad", "y.wad"}}, {"a/b", {"z.wad"}}});
    const struct {
        const char* name;
        PwadItems other;
        bool equal;
    } cases[] = {
        {"a copy", scanned, true},
        {"the same read again", items({{"a", {"x.wad", "y.wad"}}, {"a/b", {"z.wad"}}}), true},
        {"the same paths split otherwise", items({{"a", {"x.wad"}}, {"a", {"y.wad", "b/z.wad"}}}),
         true},
        {"one directory differs", items({{"a", {"x.wad", "y.wad"}}, {"a/c", {"z.wad"}}}), false},
        {"one name differs", items({{"a", {"x.wad", "Y.wad"}}, {"a/b", {"z.wad"}}}), false},
        {"one fewer", items({{"a", {"x.wad", "y.wad"}}}), false},
        {"none", PwadItems(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.other == scanned, c.equal);
        EXPECT_EQ(scanned == c.other, c.equal);
    }
}

TEST(PwadItemsModel, ShowsEachPathAndResetsOnlyForOtherItems) {
    PwadItemsModel model;
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    const PwadItems scanned = items({{"/w", {"a.wad"}}, {"/v", {"b.wad", "c.wad"}}});
    model.setItems(scanned);
    EXPECT_EQ(resets, 1);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(1)).toString(), QStringLiteral("/v/b.wad"));
    EXPECT_EQ(model.data(model.index(2), Qt::EditRole).toString(), QStringLiteral("/v/c.wad"));
    EXPECT_FALSE(model.data(model.index(0), Qt::DecorationRole).isValid());
    EXPECT_EQ(model.rowCount(model.index(0)), 0);

    const PwadItems again = scanned;
    model.setItems(again);
    EXPECT_EQ(resets, 1);
    model.setItems(PwadItems());
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(model.rowCount(), 0);
}

// A directory's names in the system's encoding, whatever their bytes, come out of a scan as
// decodeName gives them.
class ScanDecodingTest : public TempDirTest {};

TEST_F(ScanDecodingTest, ScannedNamesDecodeAsDecodeNameDoes) {
    const QByteArray natives[] = {"\xC3\xA9t\xC3\xA9.wad", "\xFF.wad", "\xEF\xBB\xBFmaps.wad",
                                  "plain.wad"};
    const QByteArray dir = QFile::encodeName(path("d"));
    makeDir("d");
    QStringList expected;
    for (const QByteArray& native : natives) {
        // By its bytes: a QString path could not spell the invalid ones.
        const int fd = ::open((dir + '/' + native).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << native.toHex().toStdString();
        ::close(fd);
        expected.append(QFile::decodeName(native));
    }
    QStringList scanned = wadscan::wadNames(path("d")).toStringList();
    scanned.sort();
    expected.sort();
    EXPECT_EQ(scanned, expected);
    // The temporary folder cannot name them to remove them.
    for (const QByteArray& native : natives)
        ::unlink((dir + '/' + native).constData());
}

} // namespace

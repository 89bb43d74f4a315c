/*
 * Exercises the check made before a file is written: inspect turns a name and the start-up folder
 * into a Finding, describe puts that Finding into words, and confirm asks a prompter about it or
 * throws TervaneError when there is none. The tests lay out files and links in a temporary
 * directory, with the start-up folder one level down, and then ask about names relative to it.
 * Owners mostly come from a lookup passed in by the test, so those tests run as a plain user; the
 * last one changes owners on disk and skips itself unless root runs it.
 */
#include "platform/errors.h"
#include "platform/textfile.h"
#include "platform/writeplace.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owners as a test lays them out, by full path: a plain user cannot give a file away.
writeplace::OwnerOf owners(const QHash<QString, uint>& byPath) {
    // The map is captured by value, because the returned function outlives the temporary hash that
    // the callers pass in.
    return [byPath](const QString& path) -> std::optional<uint> {
        const auto found = byPath.constFind(path);
        // No entry means "owner unknown". It must not be 0, since 0 is root's own id and would
        // compare as a real owner.
        if (found == byPath.constEnd())
            return std::nullopt;
        return *found;
    };
}

// The start-up folder is "start" inside the test's directory, so that names leaving it stay
// inside the test's directory.
class WritePlaceTest : public TempDirTest {
  protected:
    // The base set-up runs first, before its helpers are used. real.cfg is the existing regular
    // file that harmless links lead to.
    void SetUp() override {
        TempDirTest::SetUp();
        makeDir(QStringLiteral("start"));
        makeDir(QStringLiteral("elsewhere"));
        writeFile(QStringLiteral("elsewhere/real.cfg"), "old");
        startupDir = path(QStringLiteral("start"));
    }

    // A relative target is stored as given and resolved from the folder that holds the link:
    // "../elsewhere/real.cfg" under start/zserv.cfg leads to elsewhere/real.cfg, not to a place
    // above the test's directory. A failed ASSERT here returns from this helper only, so the
    // calling test runs on with the failure recorded.
    void link(const QString& target, const QString& name) const {
        ASSERT_TRUE(QFile::link(target, path(name))) << name.toStdString();
    }

    // Path of "start", set afresh for each test.
    QString startupDir;
};

TEST_F(WritePlaceTest, NamesInsideTheFolderAndLinksToRegularFilesNeedNoQuestion) {
    link(QStringLiteral("../elsewhere/real.cfg"), QStringLiteral("start/zserv.cfg"));
    makeDir(QStringLiteral("start/sub"));
    // Not through a link: the write itself reports a folder in the way.
    makeDir(QStringLiteral("start/folder.sh"));
    // None of the .bat and .sh names exists as a file, so a missing plain file is no reason to
    // ask. "sub/../y.sh" climbs one level but ends at start/y.sh, which is still inside the
    // folder.
    for (const QString& name :
         {QStringLiteral("myserver.bat"), QStringLiteral("sub/x.sh"), QStringLiteral("sub/../y.sh"),
          QStringLiteral("zserv.cfg"), path(QStringLiteral("start/new.sh")),
          QStringLiteral("folder.sh")}) {
        const writeplace::Finding finding = writeplace::inspect(name, startupDir);
        EXPECT_FALSE(finding.doubtful()) << name.toStdString();
    }
    // A link that needs no question is still reported as one, and its target is the resolved full
    // path rather than the relative text stored in the link.
    const writeplace::Finding linked = writeplace::inspect(QStringLiteral("zserv.cfg"), startupDir);
    EXPECT_TRUE(linked.link);
    EXPECT_EQ(linked.target, path(QStringLiteral("elsewhere/real.cfg")));
}

TEST_F(WritePlaceTest, DoubtfulPlacesAreFoundAndNamed) {
    // The folder elsewhere exists but new.cfg does not, so a write through this link would create
    // a file in another folder.
    link(QStringLiteral("../elsewhere/new.cfg"), QStringLiteral("start/dangling.cfg"));
    // Two links that point at each other never arrive at a file, so the expected result is the
    // same as for a dangling link.
    link(QStringLiteral("loop2"), QStringLiteral("start/loop1"));
    link(QStringLiteral("loop1"), QStringLiteral("start/loop2"));
    link(QStringLiteral("../elsewhere"), QStringLiteral("start/folder"));
    link(QStringLiteral("/dev/null"), QStringLiteral("start/device"));
    // Each row expects exactly one of the three flags, so a finding that raises a second one fails
    // too. For "sub/../../x.sh" the path goes start/sub, start, the test's directory, and so ends
    // outside although it begins with a folder name; "sub" is not created in this test.
    const struct {
        QString name;
        bool outside, missing, irregular;
        QString says;
    } cases[] = {
        {QStringLiteral("../elsewhere/real.cfg"), true, false, false,
         "lies outside the start-up folder"},
        {QStringLiteral("sub/../../x.sh"), true, false, false, "lies outside the start-up folder"},
        {path(QStringLiteral("elsewhere/x.sh")), true, false, false, "lies outside"},
        // A sibling whose name begins with the folder's.
        {path(QStringLiteral("startx/y")), true, false, false, "lies outside"},
        {QStringLiteral("dangling.cfg"), false, true, false, "which does not exist"},
        {QStringLiteral("loop1"), false, true, false, "which does not exist"},
        {QStringLiteral("folder"), false, false, true, "which is not a regular file"},
        {QStringLiteral("device"), false, false, true, "which is not a regular file"},
    };
    for (const auto& c : cases) {
        const writeplace::Finding finding = writeplace::inspect(c.name, startupDir);
        EXPECT_EQ(finding.outside, c.outside) << c.name.toStdString();
        EXPECT_EQ(finding.targetMissing, c.missing) << c.name.toStdString();
        EXPECT_EQ(finding.targetIrregular, c.irregular) << c.name.toStdString();
        EXPECT_TRUE(finding.doubtful()) << c.name.toStdString();
        const QString text = writeplace::describe(finding, startupDir);
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        // The text has to carry the full path that was worked out, so that the user sees where a
        // name such as "../elsewhere/real.cfg" really ends.
        EXPECT_TRUE(text.contains(finding.path)) << text.toStdString();
    }
}

// A folder reached through a link of its own still holds the names that lie in it.
TEST_F(WritePlaceTest, AStartUpFolderReachedThroughALinkHoldsItsNames) {
    link(QStringLiteral("start"), QStringLiteral("alias"));
    const QString viaAlias = path(QStringLiteral("alias"));
    // canonicalFilePath resolves every link on the way, including those in the path of the
    // temporary directory itself.
    const QString real = QFileInfo(startupDir).canonicalFilePath();
    // The folder is given by its alias and the file by its real path; the next check swaps the
    // two. Comparing the path texts alone would put both files outside.
    EXPECT_FALSE(writeplace::inspect(real + QStringLiteral("/a.sh"), viaAlias).doubtful());
    EXPECT_FALSE(writeplace::inspect(path(QStringLiteral("alias/a.sh")), startupDir).doubtful());
}

TEST_F(WritePlaceTest, AQuestionGoesAheadOnlyOnWriteItAnyway) {
    const struct {
        // An index into the buttons checked below: 0 is "Write it anyway" and 1 is Cancel. -1 is
        // no button at all and must count as a refusal.
        int answer;
        bool goesAhead;
    } cases[] = {{0, true}, {1, false}, {-1, false}};
    for (const auto& c : cases) {
        // A new prompter for each row keeps the message count below to that row's single question.
        ScriptedPrompter prompter;
        prompter.queueChoice(c.answer);
        EXPECT_EQ(writeplace::confirm(QStringLiteral("../x.sh"), startupDir, &prompter),
                  c.goesAhead)
            << c.answer;
        // An ASSERT, because the next lines read element 0 and must not run on an empty list.
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Warning);
        // "../x.sh" seen from start is x.sh in the test's directory, and the question names that
        // resolved place, not the typed text.
        EXPECT_TRUE(prompter.messages[0].text.contains(path(QStringLiteral("x.sh"))));
        EXPECT_EQ(prompter.choiceButtons[0], (QStringList{"Write it anyway", "*Cancel"}));
    }
    // No answer is queued here: a harmless name must be accepted without any question.
    ScriptedPrompter silent;
    EXPECT_TRUE(writeplace::confirm(QStringLiteral("fine.sh"), startupDir, &silent));
    EXPECT_TRUE(silent.messages.isEmpty());
}

TEST_F(WritePlaceTest, WithNoOneToAskADoubtfulFileIsRefused) {
    link(QStringLiteral("../elsewhere/new.cfg"), QStringLiteral("start/zserv.cfg"));
    // Caught by hand rather than with EXPECT_THROW, because the wording of the error is checked as
    // well: it has to name both the link and the place it leads to.
    try {
        writeplace::confirm(QStringLiteral("zserv.cfg"), startupDir, nullptr);
        // Reached only if confirm returned instead of throwing.
        FAIL() << "a dangling link was let through";
    } catch (const TervaneError& error) {
        EXPECT_TRUE(error.message().contains(path(QStringLiteral("start/zserv.cfg"))));
        EXPECT_TRUE(error.message().contains(path(QStringLiteral("elsewhere/new.cfg"))));
        EXPECT_TRUE(error.message().endsWith("It was not written."));
    }
    // A null prompter is allowed as long as there is nothing to ask.
    EXPECT_TRUE(writeplace::confirm(QStringLiteral("other.cfg"), startupDir, nullptr));
}

// Run by root in a user's folder, a save through a link there to root's file would replace
// that file with the settings, passwords and all.
TEST_F(WritePlaceTest, ALinkToAFileOfAnotherOwnerThanTheLinksFolderIsDoubtful) {
    writeFile(QStringLiteral("elsewhere/root.cfg"), "root's");
    makeDir(QStringLiteral("start/sub"));
    writeFile(QStringLiteral("start/plain.cfg"), "");
    link(QStringLiteral("../elsewhere/root.cfg"), QStringLiteral("start/theirs.cfg"));
    // A link to a link: chain.cfg leads to theirs.cfg and on to root.cfg. The owner of the file at
    // the end is what counts, so this is as doubtful as the direct link.
    link(QStringLiteral("theirs.cfg"), QStringLiteral("start/chain.cfg"));
    link(QStringLiteral("../elsewhere/real.cfg"), QStringLiteral("start/mine.cfg"));
    // Two levels up, because this link lies in start/sub and its target is resolved from there.
    link(QStringLiteral("../../elsewhere/root.cfg"), QStringLiteral("start/sub/root.cfg"));
    // The owner of the folder holding the link is compared with the owner of the file at its end.
    // theirs.cfg lies in start (1000) and ends at root.cfg (0), so it is foreign; sub/root.cfg
    // lies in sub (0) and ends at the same file (0), so it is not.
    const writeplace::OwnerOf ownerOf =
        owners({{startupDir, 1000},
                {path(QStringLiteral("start/sub")), 0},
                {path(QStringLiteral("start/plain.cfg")), 0},
                {path(QStringLiteral("elsewhere/root.cfg")), 0},
                {path(QStringLiteral("elsewhere/real.cfg")), 1000}});
    const struct {
        const char* name;
        bool foreign;
    } cases[] = {
        {"theirs.cfg", true},
        {"chain.cfg", true},
        {"mine.cfg", false},
        // The folder holding the link is the target owner's own.
        {"sub/root.cfg", false},
        // No link: the new file takes the name in the folder, the other owner's file goes.
        {"plain.cfg", false},
    };
    for (const auto& c : cases) {
        const writeplace::Finding finding =
            writeplace::inspect(QString::fromLatin1(c.name), startupDir, ownerOf);
        EXPECT_EQ(finding.targetForeign, c.foreign) << c.name;
        // A foreign owner is the only doubt set up here, so doubtful() has to follow that flag
        // exactly.
        EXPECT_EQ(finding.doubtful(), c.foreign) << c.name;
        if (!c.foreign)
            continue;
        // The text must give both paths and both owners, since the mismatch between them is the
        // reason for asking.
        const QString text = writeplace::describe(finding, startupDir);
        for (const QString& part :
             {finding.path, path(QStringLiteral("elsewhere/root.cfg")),
              QStringLiteral("a file of user 0"), QStringLiteral("belongs to user 1000")})
            EXPECT_TRUE(text.contains(part)) << text.toStdString();
    }
}

TEST_F(WritePlaceTest, ALinkToAFileOfAnotherOwnerIsWrittenOnlyOnWriteItAnyway) {
    writeFile(QStringLiteral("elsewhere/root.cfg"), "root's");
    link(QStringLiteral("../elsewhere/root.cfg"), QStringLiteral("start/default.cfg"));
    const writeplace::OwnerOf ownerOf =
        owners({{startupDir, 1000}, {path(QStringLiteral("elsewhere/root.cfg")), 0}});
    const struct {
        int answer;
        bool goesAhead;
    } cases[] = {{0, true}, {1, false}, {-1, false}};
    // A name picked in a file dialog is asked about all the same.
    for (const auto places : {writeplace::Places::StartupFolder, writeplace::Places::Anywhere}) {
        // All three answers are tried under both values of Places: allowing any place lifts no
        // question about a foreign owner.
        for (const auto& c : cases) {
            ScriptedPrompter prompter;
            prompter.queueChoice(c.answer);
            EXPECT_EQ(writeplace::confirm(QStringLiteral("default.cfg"), startupDir, &prompter,
                                          places, ownerOf),
                      c.goesAhead)
                << c.answer;
            ASSERT_EQ(prompter.messages.size(), 1);
            EXPECT_TRUE(
                prompter.messages[0].text.contains(path(QStringLiteral("start/default.cfg"))));
            EXPECT_TRUE(
                prompter.messages[0].text.contains(path(QStringLiteral("elsewhere/root.cfg"))));
        }
    }
    // Nor does Anywhere help when there is no one to ask: the refusal is still an exception, not a
    // false result.
    EXPECT_THROW(writeplace::confirm(QStringLiteral("default.cfg"), startupDir, nullptr,
                                     writeplace::Places::Anywhere, ownerOf),
                 TervaneError);
    // The same link with both owners at 1000. With the mismatch gone nothing is asked, which shows
    // that the questions above came from the owners and not from the link.
    ScriptedPrompter silent;
    EXPECT_TRUE(writeplace::confirm(
        QStringLiteral("default.cfg"), startupDir, &silent, writeplace::Places::Anywhere,
        owners({{startupDir, 1000}, {path(QStringLiteral("elsewhere/root.cfg")), 1000}})));
    EXPECT_TRUE(silent.messages.isEmpty());
}

// The same with the owners on disk, which only root may hand out.
TEST_F(WritePlaceTest, RootSavingInAUsersFolderAsksBeforeWritingThroughALinkToItsOwnFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    writeFile(QStringLiteral("elsewhere/root.cfg"), "root's");
    link(QStringLiteral("../elsewhere/root.cfg"), QStringLiteral("start/default.cfg"));
    // chown and stat take bytes, so the name is encoded the way Qt encodes file names for the
    // system.
    const QByteArray target = QFile::encodeName(path(QStringLiteral("elsewhere/root.cfg")));
    // Only the folder changes hands. root.cfg was written by this root process and stays with user
    // 0, which creates the mismatch.
    ASSERT_EQ(::chown(QFile::encodeName(startupDir).constData(), 4321, 4321), 0);
    ScriptedPrompter prompter;
    prompter.queueChoice(1);
    // No owner lookup is passed, so the owners are read from the disk. The queued 1 is Cancel,
    // hence false.
    EXPECT_FALSE(writeplace::confirm(QStringLiteral("default.cfg"), startupDir, &prompter,
                                     writeplace::Places::Anywhere));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].text.contains(QStringLiteral("a file of user 0")))
        << prompter.messages[0].text.toStdString();

    // The user's own file behind the link is written through unasked, and stays theirs.
    ASSERT_EQ(::chown(target.constData(), 4321, 4321), 0);
    ScriptedPrompter silent;
    EXPECT_TRUE(writeplace::confirm(QStringLiteral("default.cfg"), startupDir, &silent,
                                    writeplace::Places::Anywhere));
    EXPECT_TRUE(silent.messages.isEmpty());
    // Writes by the link's name. The checks after it want three things kept: the link is still a
    // link, the bytes arrived in its target, and the target did not change owner.
    textfile::writeBytes(path(QStringLiteral("start/default.cfg")), "new");
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("start/default.cfg"))).isSymLink());
    EXPECT_EQ(readFile(QStringLiteral("elsewhere/root.cfg")), QByteArray("new"));
    struct stat after {};
    ASSERT_EQ(::stat(target.constData(), &after), 0);
    // A file newly created by root in place of the old one would belong to 0, so 4321 shows that
    // the user's ownership survived the save.
    EXPECT_EQ(after.st_uid, 4321u);
}

} // namespace

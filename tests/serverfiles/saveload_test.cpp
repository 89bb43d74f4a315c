/*
 * Checks how settings are written to files, how they are read back, and how file names are chosen
 * in dialogs. The save tests look at the bytes on disk, also after a write that failed. The load
 * tests look at the result, the messages shown and the calls the context recorded, in their order.
 * The dialog tests queue answers on the prompter first and then call the choosing functions, which
 * use them up in turn. The fixture's settings, context and prompter are new for each test.
 */
#include "fielddump.h"
#include "platform/errors.h"
#include "samples.h"
#include "scriptedloadcontext.h"
#include "serverfiles/filechoice.h"
#include "serverfiles/saveload.h"
#include "settings/serversettings.h"
#include "support/dialects.h"
#include "support/scopedenv.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "wads/wadlisting.h"
#include "wads/wadscan.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace serverfiles;

namespace {

// The launcher's own file after a save of the defaults: one value to a line, CRLF ends, and an
// empty second line that has to stay.
const QByteArray kDefaultIni = "TRUE\r\n\r\ndefault.rsp\r\nFALSE\r\nTRUE\r\nmyserver.bat\r\n"
                               "FALSE\r\nFALSE\r\n";

class SaveLoadTest : public TempDirTest {
  protected:
    ServerSettings s;
    ScriptedLoadContext context;
    ScriptedPrompter prompter;
};

TEST_F(SaveLoadTest, SaveWritesTheFourFilesIntoTheStartupDirectory) {
    makeDir(QStringLiteral("elsewhere"));
    // The current directory starts out somewhere else, so relative names have to be resolved
    // against the startup directory for the files to land there.
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("elsewhere"))));
    WriteSettingsFiles(s, m_dir.path(), QString(), {}, zserv108());
    // The system reports the current directory with links resolved, so the expected path has to be
    // made canonical too.
    EXPECT_EQ(QDir::currentPath(), QDir(m_dir.path()).canonicalPath());
    EXPECT_EQ(readFile(QStringLiteral("tervane.ini")), kDefaultIni);
    EXPECT_EQ(readFile(QStringLiteral("zserv.cfg")), QByteArray("cfg_activated 1\r\n"));
    EXPECT_EQ(readFile(QStringLiteral("default.cfg")), fixture(QStringLiteral("defaults.cfg")));
    EXPECT_TRUE(readFile(QStringLiteral("default.rsp")).startsWith("-cfg \"zserv.cfg\"\r\n"));
    EXPECT_TRUE(QDir(path(QStringLiteral("elsewhere"))).isEmpty());
}

TEST_F(SaveLoadTest, TwoSavesGiveIdenticalFiles) {
    s = fullSettings();
    WriteSettingsFiles(s, m_dir.path(), QStringLiteral("/srv/wads"), {}, zserv108());
    const QByteArray rsp = readFile(QStringLiteral("default.rsp"));
    const QByteArray cfg = readFile(QStringLiteral("my.cfg"));
    // The second save runs over the files of the first, so appended or left-over text would show.
    // The response file is also held against the fixture, the config only against its first copy.
    WriteSettingsFiles(s, m_dir.path(), QStringLiteral("/srv/wads"), {}, zserv108());
    EXPECT_EQ(readFile(QStringLiteral("default.rsp")), rsp);
    EXPECT_EQ(readFile(QStringLiteral("my.cfg")), cfg);
    EXPECT_EQ(rsp, fixture(QStringLiteral("full.rsp")));
}

TEST_F(SaveLoadTest, FailedFileKeepsItsContentsAndLaterFilesAreNotTouched) {
    makeDir(QStringLiteral("locked"));
    writeFile(QStringLiteral("locked/server.rsp"), "old response\r\n");
    writeFile(QStringLiteral("default.cfg"), "old config\r\n");
    // Root, for one, is not held back by folder permissions, so the test is skipped where the lock
    // has no effect.
    if (!lockDir(QStringLiteral("locked")))
        GTEST_SKIP() << "cannot make a folder refuse writes here";
    s.leResponse = QStringLiteral("locked/server.rsp");
    s.leOutput = QStringLiteral("new.cfg");
    try {
        WriteSettingsFiles(s, m_dir.path(), QString(), {}, zserv108());
        ADD_FAILURE() << "no IoError";
    } catch (const IoError& e) {
        // The error carries the name as the settings have it, relative, and not the full path.
        EXPECT_EQ(e.fileName(), QStringLiteral("locked/server.rsp"));
    }
    // The checks above do not end the test when they fail, so the folder is unlocked then too,
    // before anything else needs it.
    unlockDir(QStringLiteral("locked"));
    EXPECT_EQ(readFile(QStringLiteral("locked/server.rsp")), QByteArray("old response\r\n"));
    EXPECT_EQ(readFile(QStringLiteral("default.cfg")), QByteArray("old config\r\n"));
    // These two files are new while default.cfg is still old, which gives the order of a save: the
    // launcher's file and the output config come before the response file, the settings config
    // after it.
    EXPECT_TRUE(readFile(QStringLiteral("tervane.ini")).startsWith("TRUE\r\n"));
    EXPECT_EQ(readFile(QStringLiteral("new.cfg")), QByteArray("cfg_activated 1\r\n"));
}

TEST_F(SaveLoadTest, MissingStartupDirectoryWritesNothing) {
    const QString gone = path(QStringLiteral("gone"));
    try {
        WriteSettingsFiles(s, gone, QString(), {}, zserv108());
        ADD_FAILURE() << "no IoError";
    } catch (const IoError& e) {
        // The error names the directory itself, and the empty parent below shows that it was not
        // created.
        EXPECT_EQ(e.fileName(), gone);
    }
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(SaveLoadTest, LoadOfAMissingFileTellsAndChangesNothing) {
    s = fullSettings();
    s.leResponse = QStringLiteral("absent.rsp");
    const ServerSettings before = s;
    EXPECT_EQ(ReadSettingsFiles(s, context, prompter), LoadResult::MissingResponseFile);
    EXPECT_EQ(prompter.beeps, QList<Prompter::Sound>{Prompter::Sound::Error});
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Error);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("Please select correct response file."));
    EXPECT_EQ(fileFields(s), fileFields(before));
    EXPECT_EQ(s.leResponse, before.leResponse);
    EXPECT_EQ(s.leConfig, before.leConfig);
    // A reset would have left its scans here, so an empty list shows that the file is looked for
    // before anything is reset.
    EXPECT_TRUE(context.calls.isEmpty());
}

// Without a response file, neither the settings config alone nor the output config a 1.08
// save left is loaded: either would reset every setting, and the output config says none.
TEST_F(SaveLoadTest, LoadWithoutAResponseFileLoadsNoConfigOfTervanes) {
    const struct {
        const char* file;
        QByteArray bytes;
    } cases[] = {
        {"default.cfg", fixture(QStringLiteral("full.cfg"))},
        {"zserv.cfg", "cfg_activated 1\r\n"},
        {"zserv.cfg", "cfg_activated 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.bytes.toStdString());
        writeFile(QLatin1String(c.file), c.bytes);
        s = fullSettings();
        const ServerSettings before = s;
        // A prompter for each case keeps the message count at one, while the shared context has to
        // stay without calls through all three.
        ScriptedPrompter asked;
        QStringList read;
        EXPECT_EQ(ReadSettingsFiles(s, context, asked, &read), LoadResult::MissingResponseFile);
        ASSERT_EQ(asked.messages.size(), 1);
        EXPECT_EQ(asked.messages[0].text, QStringLiteral("Please select correct response file."));
        EXPECT_EQ(asked.beeps, QList<Prompter::Sound>{Prompter::Sound::Error});
        EXPECT_EQ(s, before);
        EXPECT_TRUE(read.isEmpty());
        EXPECT_TRUE(context.calls.isEmpty());
        // Removed so that default.cfg is not still there when the zserv.cfg cases run.
        QFile::remove(path(QLatin1String(c.file)));
    }
}

// The administrator's own zserv.cfg without a response file: the user is asked first, and
// a "no" changes nothing.
TEST_F(SaveLoadTest, LoadWithoutAResponseFileAsksBeforeTheServersOwnConfig) {
    // A settings config lies beside the server's own one, and the question still has to be about
    // zserv.cfg.
    writeFile(QStringLiteral("default.cfg"), fixture(QStringLiteral("full.cfg")));
    writeFile(QStringLiteral("zserv.cfg"), "set hostname \"mine\"\r\n");
    // The second button and -1, which is no button's index, both count as a "no".
    for (const int pressed : {1, -1}) {
        s = fullSettings();
        const ServerSettings before = s;
        prompter.queueChoice(pressed);
        EXPECT_EQ(ReadSettingsFiles(s, context, prompter), LoadResult::Cancelled) << pressed;
        EXPECT_EQ(s, before);
        EXPECT_TRUE(context.calls.isEmpty());
    }
    ASSERT_EQ(prompter.messages.size(), 2);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Confirmation);
    EXPECT_TRUE(prompter.messages[0].text.contains(path(QStringLiteral("zserv.cfg"))));
    EXPECT_TRUE(prompter.beeps.isEmpty());

    s = fullSettings();
    prompter.queueChoice(0);
    QStringList read;
    EXPECT_EQ(ReadSettingsFiles(s, context, prompter, &read), LoadResult::Loaded);
    // The list of files read holds the name as used, relative, and leaves out default.cfg.
    EXPECT_EQ(read, QStringList{QStringLiteral("zserv.cfg")});
    EXPECT_EQ(s.leConfig, QStringLiteral("zserv.cfg"));
    EXPECT_EQ(s.edtHostname, QStringLiteral("mine"));
    EXPECT_TRUE(s.lbCvars.isEmpty()) << "not reset first";
    EXPECT_TRUE(prompter.allAnswersUsed());
}

// Reset's scans, the "-waddir" lines' scans and the IWAD lookup of one Load share one
// listing: each directory is read once, and the "-waddir" lines cost one pair of scans.
TEST_F(SaveLoadTest, LoadReadsEachDirectoryOnce) {
    writeFile(QStringLiteral("one/a.wad"), "PWAD");
    writeFile(QStringLiteral("two/DOOM2.WAD"), "IWAD");
    writeFile(QStringLiteral("three/b.WAD"), "PWAD");
    context.dirs = {path(QStringLiteral("one")), path(QStringLiteral("two"))};
    const QByteArray three = path(QStringLiteral("three")).toUtf8();
    // The folder three is named twice, the second time with a slash at its end, and one is already
    // among the context's directories. The repeats must not cause more reading.
    writeFile(QStringLiteral("in.rsp"), "-waddir " + three + "\r\n-waddir " +
                                            path(QStringLiteral("one")).toUtf8() + "\r\n-waddir " +
                                            three + "/\r\n-iwad \"doom2.wad\"\r\n");
    s.leResponse = QStringLiteral("in.rsp");
    // The standard game data folders are searched for IWADs too, and read once as well.
    const ScopedEnv dataHome("XDG_DATA_HOME", path(QStringLiteral("home")).toUtf8());
    // Both variables point into the temporary folder, which keeps the machine's own game folders
    // out of the result. Neither folder is made here, yet each is asked for once.
    const ScopedEnv dataDirs("XDG_DATA_DIRS", path(QStringLiteral("system")).toUtf8());
    QStringList reads;
    // The reader notes each directory before it passes the request on, so a directory served from
    // the listing a second time leaves no entry.
    WadListing listing([&reads](const QString& dir) {
        reads.append(dir);
        return wadscan::wadNames(dir);
    });
    ASSERT_EQ(ReadSettingsFiles(s, context, prompter, listing), LoadResult::Loaded);

    // Sorted on both sides, as the test is about how often a directory is read and not about the
    // order.
    reads.sort();
    QStringList each = {QStringLiteral("."),
                        path(QStringLiteral("one")),
                        path(QStringLiteral("two")),
                        path(QStringLiteral("three")),
                        path(QStringLiteral("home/games/doom")),
                        path(QStringLiteral("system/games/doom"))};
    each.sort();
    EXPECT_EQ(reads, each);
    // The first three calls are the reset. Then three is added under both spellings, while one,
    // known already, is not added again. The last two scans come once, after all the "-waddir"
    // lines and not after each.
    EXPECT_EQ(context.calls, QStringList({"scanIWADs", "scanPWADs", "clearBanlist",
                                          "addWadDir " + path(QStringLiteral("three")),
                                          "addWadDir " + path(QStringLiteral("three")) + "/",
                                          "scanIWADs", "scanPWADs"}));
    // Joining "three/" with "/b.WAD" gives the double slash, so the same file is offered under two
    // paths although its folder was read once.
    EXPECT_EQ(context.offered.toStringList(),
              QStringList({path(QStringLiteral("one")) + "/a.wad",
                           path(QStringLiteral("two")) + "/DOOM2.WAD",
                           path(QStringLiteral("three")) + "/b.WAD",
                           path(QStringLiteral("three")) + "//b.WAD"}));
    // The response file says doom2.wad and the disk has DOOM2.WAD: the lookup ignores case and
    // gives the name as it is on disk.
    EXPECT_EQ(s.customIwad, path(QStringLiteral("two/DOOM2.WAD")));
}

TEST_F(SaveLoadTest, LoadResetsThenReadsTheNamedFile) {
    writeFile(QStringLiteral("doom2.wad"), "IWAD");
    writeFile(QStringLiteral("other.rsp"), "-iwad \"doom2.wad\"\r\n+exec other.cfg\r\n");
    writeFile(QStringLiteral("other.cfg"), "fraglimit 7\r\n");
    s.leResponse = QStringLiteral("other.rsp");
    s.lbPwads = {QStringLiteral("gone.wad")};
    s.rbWin32 = false;
    s.leCustomExe = QStringLiteral("my-zserv");
    s.cbGtype = 3;
    EXPECT_EQ(ReadSettingsFiles(s, context, prompter), LoadResult::Loaded);
    // Without "-waddir" lines the reset's pair of scans is the only one.
    EXPECT_EQ(context.calls, QStringList({"scanIWADs", "scanPWADs", "clearBanlist"}));
    EXPECT_EQ(s.leResponse, QStringLiteral("default.rsp"));
    EXPECT_EQ(s.leConfig, QStringLiteral("other.cfg")); // the file read
    EXPECT_TRUE(s.rbWin32);
    EXPECT_EQ(s.leCustomExe, QString());
    EXPECT_TRUE(s.lbPwads.isEmpty());
    EXPECT_EQ(s.seFraglimit, 7);
    EXPECT_EQ(s.cbGtype, 0); // the flags start cleared, whatever the game type was
    EXPECT_FALSE(s.cbGenLog);
    EXPECT_EQ(s.cbIWADItems.at(s.cbIWAD), ServerSettings::kCustomItem);
    // Found in the current directory, the IWAD keeps its bare name; one from another folder gets a
    // full path, as in the test above.
    EXPECT_EQ(s.customIwad, QStringLiteral("doom2.wad"));
}

TEST_F(SaveLoadTest, SaveThenLoadOfTheDefaults) {
    writeFile(QStringLiteral("doom2.wad"), "IWAD");
    WriteSettingsFiles(s, m_dir.path(), QString(), {}, zserv108());
    ServerSettings loaded;
    // One field is set apart from the defaults, so that the comparison cannot pass by the load
    // doing nothing.
    loaded.edtHostname = QStringLiteral("changed");
    ASSERT_EQ(ReadSettingsFiles(loaded, context, prompter), LoadResult::Loaded);
    // The memo comes back as written; the reset's five lines are replaced.
    EXPECT_EQ(fileFields(loaded), fileFields(s));
}

TEST_F(SaveLoadTest, FileDialogs) {
    struct Case {
        Prompter::FileDialog dialog;
        const char* title;
        const char* filter;
        const char* suffix;
    };
    // A filter is a row of label and pattern pairs split by "|". The output and settings config
    // dialogs share theirs and differ in the title, which is empty for the latter.
    const Case cases[] = {
        {sdOutput(), "Choose default config override",
         "Configuration Files (*.cfg)|*.cfg|All Files (*.*)|*.*", "cfg"},
        {sdResponse(), "Choose default response override",
         "Response files (*.rsp)|*.rsp|All Files (*.*)|*.*", "rsp"},
        {sdConfig(), "", "Configuration Files (*.cfg)|*.cfg|All Files (*.*)|*.*", "cfg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.dialog.title, QLatin1String(c.title));
        EXPECT_EQ(c.dialog.filter, QLatin1String(c.filter));
        EXPECT_EQ(c.dialog.defaultSuffix, QLatin1String(c.suffix));
        EXPECT_EQ(c.dialog.directory, QStringLiteral("."));
    }
}

TEST_F(SaveLoadTest, OutputButtonCreatesANewFileAtOnce) {
    const QString fresh = path(QStringLiteral("fresh.cfg"));
    const QString existing = path(QStringLiteral("existing.cfg"));
    writeFile(QStringLiteral("existing.cfg"), "keep\r\n");
    // The answers serve the three calls in turn: a new file, one that exists, and a cancelled
    // dialog.
    prompter.queueFile(fresh);
    prompter.queueFile(existing);
    prompter.queueFile(std::nullopt);
    chooseOutputConfig(s, prompter);
    EXPECT_EQ(s.leOutput, fresh);
    EXPECT_EQ(readFile(QStringLiteral("fresh.cfg")), QByteArray("cfg_activated 1\r\n"));
    chooseOutputConfig(s, prompter);
    EXPECT_EQ(s.leOutput, existing);
    EXPECT_EQ(readFile(QStringLiteral("existing.cfg")), QByteArray("keep\r\n"));
    chooseOutputConfig(s, prompter);
    // Cancelling leaves the name chosen before.
    EXPECT_EQ(s.leOutput, existing);
    EXPECT_EQ(prompter.fileDialogs.size(), 3);
    EXPECT_EQ(prompter.fileDialogs[0].title, sdOutput().title);
}

TEST_F(SaveLoadTest, OutputButtonFailureKeepsTheNewName) {
    const QString bad = path(QStringLiteral("no/such/dir/x.cfg"));
    prompter.queueFile(bad);
    EXPECT_THROW(chooseOutputConfig(s, prompter), IoError);
    // The name is stored before the file is created, so it stays when the creation throws.
    EXPECT_EQ(s.leOutput, bad);
}

TEST_F(SaveLoadTest, ResponseAndConfigButtonsOnlyTakeTheName) {
    // The order matches the calls below: a name for each button, then a cancel for each, which
    // must leave both names alone.
    prompter.queueFile(path(QStringLiteral("r.rsp")));
    prompter.queueFile(path(QStringLiteral("c.cfg")));
    prompter.queueFile(std::nullopt);
    prompter.queueFile(std::nullopt);
    chooseResponseFile(s, prompter);
    chooseSettingsConfig(s, prompter);
    chooseResponseFile(s, prompter);
    chooseSettingsConfig(s, prompter);
    EXPECT_EQ(s.leResponse, path(QStringLiteral("r.rsp")));
    EXPECT_EQ(s.leConfig, path(QStringLiteral("c.cfg")));
    // Unlike the output button, these two create no file for a new name.
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
    ASSERT_EQ(prompter.fileDialogs.size(), 4);
    EXPECT_EQ(prompter.fileDialogs[0].title, sdResponse().title);
    // The title of this dialog is empty, so the suffix is what tells it from the response file's:
    // cfg and not rsp.
    EXPECT_EQ(prompter.fileDialogs[1].defaultSuffix, sdConfig().defaultSuffix);
}

} // namespace

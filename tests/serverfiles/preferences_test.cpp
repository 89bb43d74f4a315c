/*
 * Tests the launch preferences and the deletion of the program's own files. Preferences sit in the
 * current directory as eight lines known by position, while the start time is kept in a separate
 * store under a key made from the folder, so some tests move the current directory. A read applies
 * the lines in turn and throws at the first bad one, keeping what came before; launchFields makes
 * that partial state comparable. The deletion tests create files, script the answer, then check
 * both the messages and what is left on disk.
 */
#include "app/programdata.h"
#include "fielddump.h"
#include "platform/errors.h"
#include "settings/folderstore.h"
#include "settings/preferences.h"
#include "settings/serversettings.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

class PreferencesTest : public TempDirTest {};

// The launch fields in file order, so that a whole state compares in one line.
QStringList launchFields(const ServerSettings& s) {
    const auto b = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    // The last two values have no line in the file. They are listed because cbAutoRestartEnabled
    // follows cbBatch when the file is read, and cbAutoRestart must stay as it was.
    return {b(s.rbWin32),       s.leCustomExe,
            s.leResponse,       b(s.cbBackground),
            b(s.cbBatch),       s.edtBatch,
            b(s.cbDelay),       b(s.cbCloseProgram),
            b(s.cbAutoRestart), b(s.cbAutoRestartEnabled)};
}

TEST_F(PreferencesTest, WritesEightLines) {
    ServerSettings s;
    preferences::write(s);
    // The empty second line stands for no custom program. It has to be written all the same,
    // because a line is known only by its position.
    EXPECT_EQ(readFile(QStringLiteral("tervane.ini")),
              QByteArray("TRUE\r\n\r\ndefault.rsp\r\nFALSE\r\nTRUE\r\nmyserver.bat\r\nFALSE\r\n"
                         "FALSE\r\n"));
    s.rbWin32 = false;
    s.leCustomExe = QStringLiteral("/opt/zserv \u00e9");
    s.leResponse = QStringLiteral("\u041e\u0442.rsp");
    s.cbBackground = true;
    // The setter is used because cbAutoRestartEnabled changes along with the flag. The read below
    // switches both off, so a plain assignment could leave the two states unequal.
    s.setCbBatch(false);
    s.edtBatch = QString();
    s.cbDelay = s.cbCloseProgram = true;
    preferences::write(s);
    EXPECT_EQ(
        readFile(QStringLiteral("tervane.ini")),
        QByteArray("FALSE\r\n/opt/zserv \xc3\xa9\r\n\xd0\x9e\xd1\x82.rsp\r\nTRUE\r\nFALSE\r\n\r\n"
                   "TRUE\r\nTRUE\r\n"));
    // A fresh object still has the default values, so equality shows that the changed ones came
    // from the file.
    ServerSettings back;
    preferences::read(back);
    EXPECT_EQ(launchFields(back), launchFields(s));
}

TEST_F(PreferencesTest, ReadAppliesEachLineUntilOneIsNoBoolean) {
    struct Case {
        const char* file;
        QStringList fields; // launchFields after the read
        const char* error;  // nullptr: no error
    };
    const Case cases[] = {
        {"FALSE\r\nexe\r\nr.rsp\r\n",
         {"off", "exe", "r.rsp", "off", "on", "myserver.bat", "off", "off", "off", "on"},
         "'' is not a valid boolean value"},
        {"false\r\nexe\r\nr.rsp\r\ntrue\r\n0\r\n",
         {"off", "exe", "r.rsp", "on", "off", "", "off", "off", "off", "off"},
         "'' is not a valid boolean value"},
        {"0\r\nexe\r\nr.rsp\r\nTrue\r\nFALSE\r\nb.bat\r\n",
         {"off", "exe", "r.rsp", "on", "off", "b.bat", "off", "off", "off", "off"},
         "'' is not a valid boolean value"},
        {"1\r\n\r\nx.rsp\r\nFalse\r\n1\r\nb.bat\r\nTRUE\r\n-1\r\nignored\r\n",
         {"on", "", "x.rsp", "off", "on", "b.bat", "on", "on", "off", "on"},
         nullptr},
        {"yes\r\nexe\r\n",
         {"on", "", "default.rsp", "off", "on", "myserver.bat", "off", "off", "off", "on"},
         "'yes' is not a valid boolean value"},
        {"",
         {"on", "", "default.rsp", "off", "on", "myserver.bat", "off", "off", "off", "on"},
         "'' is not a valid boolean value"},
        {"TRUE\nexe\nr.rsp\nFALSE\nTRUE\nb.bat\nFALSE\nmaybe\n",
         {"on", "exe", "r.rsp", "off", "on", "b.bat", "off", "off", "off", "on"},
         "'maybe' is not a valid boolean value"},
    };
    for (const Case& c : cases) {
        writeFile(QStringLiteral("tervane.ini"), c.file);
        ServerSettings s;
        // No line holds this flag, so the "off" in ninth place shows that the read does not touch
        // it.
        s.cbAutoRestart = false;
        try {
            preferences::read(s);
            // This is reached only when nothing was thrown, which is right just for the rows
            // without an error text.
            EXPECT_EQ(c.error, nullptr) << c.file;
        } catch (const ConvertError& e) {
            // The fallback to an empty text makes an unexpected error fail as a comparison that
            // shows its message.
            EXPECT_EQ(e.message(), QLatin1String(c.error ? c.error : "")) << c.file;
        }
        EXPECT_EQ(launchFields(s), c.fields) << c.file;
        // The time stays at midnight even in the row that switches the delay on, because nothing
        // is stored for this folder.
        EXPECT_EQ(s.dtpDelay, QTime(0, 0, 0));
    }
}

// The bytes of a literal, NUL bytes included.
template <std::size_t N> QByteArray raw(const char (&text)[N]) {
    // N counts the closing zero of the literal, hence N - 1. Passing the length matters: without
    // it the array would end at the first NUL, and the rows below would lose the part they test.
    return QByteArray(text, N - 1);
}

// A NUL byte would cut the name where the system reads it: the command shown and the one
// run would differ. The line is refused, naming the file, the line and the value.
TEST_F(PreferencesTest, ANameHoldingANulByteIsRefused) {
    const struct {
        QByteArray file;
        QStringList fields;
        const char* message;
    } cases[] = {
        {raw("FALSE\r\n/opt/zserv\0 "
             "-evil\r\nr.rsp\r\nFALSE\r\nTRUE\r\nb.bat\r\nFALSE\r\nFALSE\r\n"),
         {"off", "", "default.rsp", "off", "on", "myserver.bat", "off", "off", "off", "on"},
         "\"tervane.ini\", line 2: the custom server executable \"/opt/zserv\\0 -evil\" holds a "
         "NUL byte"},
        {raw("TRUE\r\n\r\n\0.rsp\r\n"),
         {"on", "", "default.rsp", "off", "on", "myserver.bat", "off", "off", "off", "on"},
         "\"tervane.ini\", line 3: the response file name \"\\0.rsp\" holds a NUL byte"},
        {raw("TRUE\r\nexe\r\nr.rsp\r\nTRUE\r\nFALSE\r\nb\xc3\xa9\0\r\nFALSE\r\n"),
         {"on", "exe", "r.rsp", "on", "off", "myserver.bat", "off", "off", "off", "off"},
         "\"tervane.ini\", line 6: the batch file name \"b\u00e9\\0\" holds a NUL byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        writeFile(QStringLiteral("tervane.ini"), c.file);
        ServerSettings s;
        s.cbAutoRestart = false;
        try {
            preferences::read(s);
            ADD_FAILURE() << "no error";
        } catch (const ConvertError& e) {
            // Only the start is compared, so the message may go on after it.
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message)))
                << e.message().toStdString();
            // The message shows the byte as a backslash and a zero. A real NUL in it would cut the
            // message wherever it is handled as a C string.
            EXPECT_FALSE(e.message().contains(QChar(0)));
        }
        EXPECT_EQ(launchFields(s), c.fields);
    }
}

// A missing file is no error, unlike an empty one, which fails at its first line.
TEST_F(PreferencesTest, MissingFileChangesNothing) {
    ServerSettings s;
    s.leResponse = QStringLiteral("kept.rsp");
    preferences::read(s);
    EXPECT_EQ(s.leResponse, QStringLiteral("kept.rsp"));
}

// The time has no line in the eight-line file: it is kept for the folder, so another folder's
// preferences do not take it.
TEST_F(PreferencesTest, TheStartTimeIsKeptPerFolderBesideTheEightLines) {
    makeDir(QStringLiteral("a"));
    makeDir(QStringLiteral("b"));
    // The preferences take no folder argument and use the current directory, so changing it is how
    // a test switches folders.
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("a"))));
    ServerSettings s;
    s.cbDelay = true;
    s.dtpDelay = QTime(23, 45, 30);
    preferences::write(s);
    // The count is still eight with a time set, so the time was stored elsewhere.
    EXPECT_EQ(readFile(QStringLiteral("a/tervane.ini")).count('\n'), 8);
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("b"))));
    // Saving defaults from the second folder must not overwrite the time stored for the first.
    preferences::write(ServerSettings{});

    ServerSettings back;
    preferences::read(back);
    EXPECT_EQ(back.dtpDelay, QTime(0, 0));
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("a"))));
    // The same object is read into again. Its time was midnight after the folder "b", so 23:45:30
    // can only come from the store.
    preferences::read(back);
    EXPECT_TRUE(back.cbDelay);
    EXPECT_EQ(back.dtpDelay, QTime(23, 45, 30));
}

TEST_F(PreferencesTest, AStoredStartTimeThatIsNoTimeIsNamedAfterTheLines) {
    writeFile(QStringLiteral("tervane.ini"),
              "FALSE\r\n\r\nmine.rsp\r\nFALSE\r\nTRUE\r\nx.bat\r\nTRUE\r\nFALSE\r\n");
    // The test writes straight into the store that the preferences use. The key must be built just
    // as they build it, from the current path and "/startTime", or the bad value would not be
    // seen.
    QSettings store(folderstore::fileName(), QSettings::IniFormat);
    store.setValue(QDir::currentPath() + QStringLiteral("/startTime"), QStringLiteral("25:99"));
    // This writes the value to disk at once instead of leaving it to a later moment.
    store.sync();
    ServerSettings s;
    try {
        preferences::read(s);
        FAIL() << "no error";
    } catch (const ConvertError& error) {
        EXPECT_TRUE(error.message().contains(folderstore::fileName()))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("\"25:99\"")));
    }
    // The eight lines were applied before the stored time was examined, so they survive the error,
    // while the time stays at midnight.
    EXPECT_EQ(s.leResponse, QStringLiteral("mine.rsp"));
    EXPECT_EQ(s.dtpDelay, QTime(0, 0));
}

// The fixture gives the four file names held in the settings values of their own, so that together
// with four fixed names they make eight different files.
class DeleteProgramDataTest : public TempDirTest {
  protected:
    ServerSettings s;
    ScriptedPrompter prompter;
    // The order matters: it is the order in which the question and the report list the files, and
    // the tests compare the joined text.
    QStringList names = {"tervane.ini", "waddirs.ini", "tervane_ftp.ini", "out.cfg",
                         "in.rsp",      "set.cfg",     "zd_bans.txt",     "go.bat"};
    void SetUp() override {
        TempDirTest::SetUp();
        s.leOutput = QStringLiteral("out.cfg");
        s.leResponse = QStringLiteral("in.rsp");
        s.leConfig = QStringLiteral("set.cfg");
        s.edtBatch = QStringLiteral("go.bat");
    }
    // The messages show full paths, so relative names are expanded before a comparison.
    QStringList paths(const QStringList& relative) const {
        QStringList full;
        for (const QString& name : relative)
            full << path(name);
        return full;
    }
};

TEST_F(DeleteProgramDataTest, AsksNamingTheFilesThenDeletesTheEightAndNothingElse) {
    for (const QString& name : names)
        writeFile(name, "x");
    // These three must survive. "default.rsp" is the usual response file name, but the settings
    // name "in.rsp" here, so only that one may go.
    writeFile(QStringLiteral("remotebans.txt"), "x");
    writeFile(QStringLiteral("zcajun/bots.cfg"), "x");
    writeFile(QStringLiteral("default.rsp"), "x");
    const ServerSettings before = s;
    // Choice 0 is the first button, Yes.
    prompter.queueChoice(0);
    programdata::deleteAll(s, prompter);

    ASSERT_EQ(prompter.messages.size(), 2);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Confirmation);
    EXPECT_EQ(prompter.choiceButtons, (QList<QStringList>{{"Yes", "*No"}}));
    const QString list = paths(names).join(QLatin1Char('\n'));
    EXPECT_TRUE(prompter.messages[0].text.contains(list))
        << prompter.messages[0].text.toStdString();
    EXPECT_EQ(prompter.messages[1].kind, Prompter::Kind::Information);
    EXPECT_EQ(prompter.messages[1].text, "Deleted:\n" + list);
    for (const QString& name : names)
        EXPECT_FALSE(QFile::exists(path(name))) << name.toStdString();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("remotebans.txt"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("zcajun/bots.cfg"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("default.rsp"))));
    // Deleting the files leaves the names in the settings as they were.
    EXPECT_EQ(s.leOutput, before.leOutput);
}

TEST_F(DeleteProgramDataTest, NoOrAClosedBoxDeletesNothing) {
    // 1 is the second button, No, and -1 stands for a box closed without an answer.
    for (const int answer : {1, -1}) {
        writeFile(QStringLiteral("tervane.ini"), "x");
        writeFile(QStringLiteral("zd_bans.txt"), "x");
        // The prompter serves both rounds, so the messages of the first have to go before the
        // second is counted.
        prompter.messages.clear();
        prompter.queueChoice(answer);
        programdata::deleteAll(s, prompter);
        ASSERT_EQ(prompter.messages.size(), 1) << answer;
        EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Confirmation);
        EXPECT_TRUE(prompter.messages[0].text.contains(path(QStringLiteral("zd_bans.txt"))));
        // The settings name this file but it is not on disk, so the question must not list it.
        EXPECT_FALSE(prompter.messages[0].text.contains(QStringLiteral("go.bat")));
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("tervane.ini")))) << answer;
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("zd_bans.txt")))) << answer;
    }
}

TEST_F(DeleteProgramDataTest, NothingPresentAsksAndShowsNothing) {
    makeDir(QStringLiteral("tervane.ini")); // a folder of that name is no file
    // No answer is queued, since with nothing to delete there must be no question.
    programdata::deleteAll(s, prompter);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(QDir(path(QStringLiteral("tervane.ini"))).exists());
}

TEST_F(DeleteProgramDataTest, ANameTwiceIsOneFileAndANameWithADirectoryIsUsedAsItIs) {
    writeFile(QStringLiteral("tervane.ini"), "x");
    writeFile(QStringLiteral("sub/out.cfg"), "x");
    // A full path is taken as it stands instead of being joined onto the current directory.
    s.leOutput = path(QStringLiteral("sub/out.cfg"));
    // This relative spelling leads to the same file once ".." is resolved, so comparing the names
    // as text would list it twice.
    s.leConfig = QStringLiteral("sub/../sub/out.cfg");
    // Names without a file on disk, such as "go.bat", are left out.
    EXPECT_EQ(programdata::existingFiles(s),
              paths({QStringLiteral("tervane.ini"), QStringLiteral("sub/out.cfg")}));
}

TEST_F(DeleteProgramDataTest, GoesOnPastAFileThatCannotBeDeletedAndSaysSo) {
    for (const QString& name : names)
        writeFile(name, "x");
    writeFile(QStringLiteral("locked/in.rsp"), "x");
    // The settings now point into the locked folder. The "in.rsp" made by the loop is no longer
    // named by them and must not be touched.
    s.leResponse = QStringLiteral("locked/in.rsp");
    if (!lockDir(QStringLiteral("locked")))
        GTEST_SKIP() << "cannot make a folder refuse changes here";
    prompter.queueChoice(0);
    programdata::deleteAll(s, prompter);
    // The folder is unlocked before the first ASSERT, which could leave the test early, so that
    // the temporary directory can still be removed.
    unlockDir(QStringLiteral("locked"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("locked/in.rsp"))));
    // The last three of these come after the failing file in the order of deletion, so they show
    // that the loop went on.
    for (const char* gone : {"tervane.ini", "waddirs.ini", "set.cfg", "zd_bans.txt", "go.bat"})
        EXPECT_FALSE(QFile::exists(path(QLatin1String(gone)))) << gone;
    ASSERT_EQ(prompter.messages.size(), 2);
    // One failure turns the closing message from an information into a warning, although other
    // files were deleted.
    EXPECT_EQ(prompter.messages[1].kind, Prompter::Kind::Warning);
    const QString report = prompter.messages[1].text;
    EXPECT_TRUE(report.startsWith("Deleted:\n" + path(QStringLiteral("tervane.ini")) + "\n"))
        << report.toStdString();
    // A blank line parts the two lists, and a failed path is followed by a colon. The text after
    // it is not compared.
    EXPECT_TRUE(
        report.contains("\n\nCould not delete:\n" + path(QStringLiteral("locked/in.rsp")) + ": "))
        << report.toStdString();
    // The name occurs once, so the failed file is not also reported as deleted, nor is the other
    // "in.rsp".
    EXPECT_EQ(report.count(QStringLiteral("in.rsp")), 1) << report.toStdString();
}

} // namespace

/*
 * Saves a set of server settings into a scratch folder, loads that folder again and compares what
 * comes back, so that writer and loader are checked against each other. The fixture prepares the
 * settings but writes no file; a test calls `save()` when it wants a complete folder, and leaves
 * it out to see how a bare one fails. Loading also changes the working directory of the whole test
 * process, which is why paths are built from the temporary folder.
 */
#include "cli/savedfolder.h"
#include "platform/errors.h"
#include "serverfiles/saveload.h"
#include "support/dialects.h"
#include "support/tempdir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class SavedFolderTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        makeDir(QStringLiteral("srv"));
        settings.leResponse = QStringLiteral("my server.rsp");
        settings.leCustomExe = QStringLiteral("./zserv-x");
        settings.cbBackground = true;
        settings.cbAutoRestart = true;
        // Values the response file and its config must carry; the bracketed name below checks that
        // brackets in a file name survive the round trip.
        settings.sePort = 10777;
        settings.customIwad = QStringLiteral("doom2.wad");
        settings.lbPwads = {QStringLiteral("a.wad"), QStringLiteral("[b.wad]")};
    }
    // The folder as Save Settings leaves it.
    void save() {
        serverfiles::WriteSettingsFiles(settings, path(QStringLiteral("srv")), {}, {}, zserv108());
    }
    // Gives an empty string when the load throws nothing, so a comparison with a message also
    // fails if the error never came.
    QString errorOf(const QString& dir) {
        try {
            loadSavedFolder(dir);
        } catch (const TervaneError& error) {
            return error.message();
        }
        return {};
    }

    ServerSettings settings;
};

TEST_F(SavedFolderTest, ReadsTheLaunchOptionsTheResponseFileAndItsConfig) {
    save();
    // The settings ask for `doom2.wad` and the file on disk is `DOOM2.WAD`: the search must bridge
    // the difference in case.
    writeFile(QStringLiteral("wads/DOOM2.WAD"), "IWAD");
    writeFile(QStringLiteral("srv/waddirs.ini"), path(QStringLiteral("wads")).toUtf8() + "\r\n");
    // Starts from elsewhere, so that the check of the current path below can pass only if the load
    // itself moved there.
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("/")));

    const SavedFolder folder = loadSavedFolder(path(QStringLiteral("srv")));
    EXPECT_EQ(folder.dir, QDir(path(QStringLiteral("srv"))).canonicalPath());
    EXPECT_EQ(QDir::currentPath(), folder.dir);
    // Reset by the load, then taken again from tervane.ini.
    EXPECT_EQ(folder.settings.leResponse, settings.leResponse);
    EXPECT_EQ(folder.settings.leCustomExe, settings.leCustomExe);
    EXPECT_TRUE(folder.settings.cbBackground);
    // From the response file and the settings config.
    EXPECT_TRUE(folder.settings.cbAutoRestart);
    EXPECT_EQ(folder.settings.sePort, 10777);
    EXPECT_EQ(folder.settings.lbPwads, settings.lbPwads);
    // A bare name went in; the full path of the file found through `waddirs.ini` comes out.
    EXPECT_EQ(folder.settings.customIwad, path(QStringLiteral("wads/DOOM2.WAD")));
    EXPECT_EQ(folder.wadDirs, QStringList{path(QStringLiteral("wads"))});
    EXPECT_TRUE(folder.notes.isEmpty()) << folder.notes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SavedFolderTest, AnIwadNotFoundIsAnsweredNoAndNoted) {
    save();
    const SavedFolder folder = loadSavedFolder(path(QStringLiteral("srv")));
    // With no WAD folder listed the name stays without a path, in upper case.
    EXPECT_EQ(folder.settings.customIwad, QStringLiteral("DOOM2.WAD"));
    ASSERT_EQ(folder.notes.size(), 1);
    EXPECT_EQ(folder.notes.first(), QStringLiteral("File \"DOOM2.WAD\" not found! Do you want to "
                                                   "enter a new WAD directory? Answered No."));
}

TEST_F(SavedFolderTest, WritesNothing) {
    save();
    const QDir dir(path(QStringLiteral("srv")));
    // Names and contents are both taken before the load: a new file would show in the list, a
    // rewritten one in its bytes.
    const QStringList files = dir.entryList(QDir::Files);
    QList<QByteArray> before;
    for (const QString& file : files)
        before.append(readFile(QStringLiteral("srv/") + file));

    loadSavedFolder(dir.path());
    EXPECT_EQ(dir.entryList(QDir::Files), files);
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_EQ(readFile(QStringLiteral("srv/") + files.at(i)), before.at(i));
}

TEST_F(SavedFolderTest, ErrorsNameTheFolderOrFileAtFault) {
    EXPECT_EQ(errorOf(path(QStringLiteral("none"))),
              QStringLiteral("Folder \"%1\" not found.").arg(path(QStringLiteral("none"))));
    // `srv` exists but is empty, as `save()` was not called. With no `tervane.ini` to name a
    // response file, `default.rsp` is looked for.
    EXPECT_EQ(errorOf(path(QStringLiteral("srv"))),
              QStringLiteral("Response file \"%1\" not found.")
                  .arg(QDir(path(QStringLiteral("srv"))).canonicalPath() + "/default.rsp"));
    // The fourth line is the bad one. The response file named in the third is missing too, yet the
    // boolean is reported, so `tervane.ini` is checked first.
    writeFile(QStringLiteral("srv/tervane.ini"), "FALSE\r\n\r\nmy server.rsp\r\nmaybe\r\n");
    EXPECT_EQ(errorOf(path(QStringLiteral("srv"))),
              QStringLiteral("'maybe' is not a valid boolean value"));
}

} // namespace

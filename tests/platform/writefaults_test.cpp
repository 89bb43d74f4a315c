// Every file the launcher writes, against the ways a disk or a folder fails: the write
// reports the file by name, the old file keeps every byte, and no temporary file is left.
#include "editors/banlistfile.h"
#include "editors/botfile.h"
#include "ftp/ftpsettings.h"
#include "ftp/passwordprotector.h"
#include "ftp/remotebantext.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "server/runserver.h"
#include "serverfiles/responsefile.h"
#include "serverfiles/saveload.h"
#include "serverfiles/settingsconfig.h"
#include "settings/preferences.h"
#include "settings/serversettings.h"
#include "support/dialects.h"
#include "support/recordinglauncher.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "wads/waddirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A writer writes its file, named as the launcher names it (in a folder of its own for the bot
// definitions), into the current directory (the start-up directory, `dir`); it throws its
// error or shows it through the prompter.
struct Writer {
    const char* name;
    // Relative to the start-up directory; the error has to contain it in just this form, folder
    // included.
    QString file;
    std::function<void(const QString& dir, ScriptedPrompter& prompter)> write;
};

// Takes the place of the system keyring, so that saving the FTP password needs no keyring and
// cannot fail for a reason other than the disk.
QByteArray fixedKey(const keystore::KeyFits&) {
    return QByteArray(keystore::kKeySize, 'k');
}

// One value that is not the default is enough, since the tests only ask whether the new file
// differs from the old one.
ServerSettings settings() {
    ServerSettings s;
    s.edtHostname = QStringLiteral("a new host name");
    return s;
}

const Writer kWriters[] = {
    {"preferences", preferences::kFileName,
     [](const QString&, ScriptedPrompter&) { preferences::write(settings()); }},
    {"output config", QStringLiteral("zserv.cfg"),
     [](const QString&, ScriptedPrompter&) {
         serverfiles::WriteOutputConfig(QStringLiteral("zserv.cfg"));
     }},
    {"response file", QStringLiteral("default.rsp"),
     [](const QString&, ScriptedPrompter&) {
         serverfiles::WriteResponseFile(QStringLiteral("default.rsp"), settings(), {}, {},
                                        zserv108());
     }},
    {"settings config", QStringLiteral("default.cfg"),
     [](const QString&, ScriptedPrompter&) {
         serverfiles::WriteSettingsConfig(QStringLiteral("default.cfg"), settings(), zserv108());
     }},
    // Names defined in other files are spelt out: this table may be made before them.
    {"WAD directories", QStringLiteral("waddirs.ini"),
     [](const QString&, ScriptedPrompter&) {
         WadDirs dirs;
         dirs.append(QStringLiteral("/srv/wads"));
         dirs.save();
     }},
    {"ban file", QStringLiteral("zd_bans.txt"),
     [](const QString&, ScriptedPrompter&) {
         BanListFile().write({{QStringLiteral("10.0.0.*"), QStringLiteral("spam")}});
     }},
    // As the bot setup window saves a bot: a new one added to the file as read.
    {"bot definitions", QStringLiteral("zcajun/bots.cfg"),
     [](const QString&, ScriptedPrompter&) {
         BotFile file = BotFile::parse({}, QStringLiteral("zcajun/bots.cfg"));
         Bot bot;
         bot.name = QStringLiteral("Newbie");
         file.append(bot);
         textfile::writeBytes(QStringLiteral("zcajun/bots.cfg"), file.bytes());
     }},
    {"FTP settings", ftpsettingsfile::kFileName,
     [](const QString&, ScriptedPrompter&) {
         FtpSettings ftp;
         // With a password set, the protector is used on the way to the file.
         ftp.lePassword = QStringLiteral("secret");
         PasswordProtector protector(fixedKey);
         ftpsettingsfile::write(ftpsettingsfile::kFileName, ftp, protector);
     }},
    {"batch script", QStringLiteral("myserver.bat"),
     [](const QString& dir, ScriptedPrompter& prompter) {
         ServerSettings s = settings();
         s.setCbBatch(true);
         s.edtBatch = QStringLiteral("myserver.bat");
         s.cbDelay = true; // queued with the recording launcher: no port is checked
         RecordingLauncher launcher;
         // The one writer here that is given the prompter, through which its failure can be shown
         // instead of thrown.
         runServer(
             s, dir, [] { return true; }, launcher, prompter);
     }},
    // As the remote ban list editor saves the list it fetched, before the upload.
    {"remote ban file", QStringLiteral("remotebans.txt"),
     [](const QString&, ScriptedPrompter&) {
         textfile::writeBytes(QStringLiteral("remotebans.txt"),
                              remotebantext::toBytes(QStringLiteral("10.0.0.*#spam\n")));
     }},
};

// GoogleTest picks this overload up by the argument's type and prints the name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.name;
}

// SymbolicLink is the one case in which the write has to succeed. In the others it has to report
// an error.
enum class Fault { FullDisk, ReadOnlyFolder, DirectoryInPlace, SymbolicLink, StartupFolderGone };

struct FaultCase {
    const char* name;
    Fault fault;
};

void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

const FaultCase kFaults[] = {
    {"FullDisk", Fault::FullDisk},
    {"ReadOnlyFolder", Fault::ReadOnlyFolder},
    {"DirectoryInPlace", Fault::DirectoryInPlace},
    {"SymbolicLink", Fault::SymbolicLink},
    {"StartupFolderGone", Fault::StartupFolderGone},
};

// Two lines, so that a file cut short or partly overwritten does not compare equal.
const QByteArray kOld = "the old file\r\nevery byte of it\r\n";

class WriteFault : public TempDirTest,
                   public ::testing::WithParamInterface<std::tuple<Writer, FaultCase>> {
  protected:
    void TearDown() override {
        if (!m_disk.isEmpty())
            ::umount2(m_disk.constData(), MNT_DETACH);
        TempDirTest::TearDown();
    }

    // A small file system of its own, for the full disk; empty when it cannot be had.
    QString mountDisk() {
        makeDir(QStringLiteral("disk"));
        if (::geteuid() != 0)
            return {};
        const QByteArray disk = QFile::encodeName(path(QStringLiteral("disk")));
        if (::mount("tmpfs", disk.constData(), "tmpfs", 0, "size=64k") != 0)
            return {};
        // Set only once the mount has succeeded, so that TearDown unmounts nothing else.
        m_disk = disk;
        return QStringLiteral("disk");
    }

    void fill(const QString& dir) {
        // The filler lies in the folder under test and so turns up in its entries, which the test
        // has to allow for.
        QFile filler(path(dir + QStringLiteral("/filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size()) {
        }
    }

    QStringList entries(const QString& dir) const {
        return QDir(path(dir)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                         QDir::Name);
    }

    // Runs the writer in `dir` made current; the text of its error, empty when none.
    QString write(const Writer& writer, const QString& dir) {
        // The writers use relative names, so this decides where they write. If the folder has been
        // deleted the call fails, and the process stays in the directory it was in.
        QDir::setCurrent(path(dir));
        ScriptedPrompter prompter;
        try {
            writer.write(path(dir), prompter);
        } catch (const TervaneError& error) {
            return error.message();
        }
        // Some failures are shown rather than thrown. The first message of kind Error counts;
        // other kinds are passed over, so a warning alone is no failure.
        for (const auto& shown : prompter.messages) {
            if (shown.kind == Prompter::Kind::Error)
                return shown.text;
        }
        return {};
    }

    QByteArray m_disk;
};

TEST_P(WriteFault, NamesTheFileKeepsTheOldOneAndLeavesNoTemporaryFile) {
    const auto& [writer, fault] = GetParam();
    const QString name = writer.file;
    // For "zcajun/bots.cfg" in "start" the folder is "start/zcajun" and the bare name "bots.cfg".
    // The folder's entries are compared with the bare name, the error with the whole one.
    const QString fileName = QFileInfo(name).fileName();
    QString dir = QStringLiteral("start");
    makeDir(dir);
    if (fault.fault == Fault::FullDisk) {
        dir = mountDisk();
        if (dir.isEmpty())
            GTEST_SKIP() << "mounting a small tmpfs needs root (as in CI)";
    }
    // The folder that holds the file: the start-up directory, or a folder in it.
    const QString folder = QFileInfo(dir + '/' + name).path();
    makeDir(folder);
    switch (fault.fault) {
    case Fault::FullDisk:
        writeFile(dir + '/' + name, kOld);
        // The old file has to be there first, as afterwards there is no room to write it.
        fill(folder);
        break;
    case Fault::ReadOnlyFolder:
        writeFile(dir + '/' + name, kOld);
        // Locks the file along with its folder, so that rewriting in place is no way out either.
        if (!lockDir(folder)) {
            unlockDir(folder);
            GTEST_SKIP() << "cannot make a folder refuse changes here";
        }
        break;
    case Fault::DirectoryInPlace:
        // Putting a file below the name makes the name itself a folder, and one that is not empty.
        writeFile(dir + '/' + name + QStringLiteral("/inside"), kOld);
        break;
    case Fault::SymbolicLink:
        writeFile(QStringLiteral("elsewhere/") + name, kOld);
        // The link's text is relative to the folder the link lies in. For the bot definitions that
        // is "../../elsewhere/zcajun/bots.cfg", for a file directly in "start" one "../" less.
        ASSERT_TRUE(QFile::link(QDir(path(folder)).relativeFilePath(path("elsewhere/" + name)),
                                path(dir + '/' + name)));
        break;
    case Fault::StartupFolderGone:
        break;
    }

    if (fault.fault == Fault::StartupFolderGone) {
        // The folder has to be entered before it is deleted, because write() can no longer change
        // to it. The process is then in a directory without a path, where no relative name can be
        // created.
        QDir::setCurrent(path(dir));
        ASSERT_TRUE(QDir(path(dir)).removeRecursively());
        const QString error = write(writer, dir);
        EXPECT_TRUE(error.contains(name)) << error.toStdString();
        // The writer must not make the folder again to get its file written.
        EXPECT_FALSE(QFileInfo::exists(path(dir)));
        return;
    }

    const QString error = write(writer, dir);
    if (fault.fault == Fault::ReadOnlyFolder)
        unlockDir(folder);
    if (fault.fault == Fault::SymbolicLink) {
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_TRUE(QFileInfo(path(dir + '/' + name)).isSymLink());
        const QByteArray written = readFile(QStringLiteral("elsewhere/") + name);
        // Each writer has its own contents, so the test asks only that the old bytes are gone and
        // something took their place.
        EXPECT_NE(written, kOld);
        EXPECT_FALSE(written.isEmpty());
        // A temporary file could be left beside the target or beside the link, so both folders are
        // looked at.
        EXPECT_EQ(entries(QFileInfo("elsewhere/" + name).path()), QStringList{fileName});
        EXPECT_EQ(entries(folder), QStringList{fileName});
        return;
    }
    EXPECT_TRUE(error.contains(name)) << error.toStdString();
    if (fault.fault == Fault::DirectoryInPlace) {
        EXPECT_TRUE(QFileInfo(path(dir + '/' + name)).isDir());
        EXPECT_EQ(readFile(dir + '/' + name + QStringLiteral("/inside")), kOld);
    } else {
        EXPECT_EQ(readFile(dir + '/' + name), kOld);
    }
    QStringList expected{fileName};
    if (fault.fault == Fault::FullDisk)
        expected.append(QStringLiteral("filler"));
    // "filler" comes after "default.cfg" but before "zserv.cfg", so its place depends on the
    // writer.
    expected.sort();
    EXPECT_EQ(entries(folder), expected);
}

// Test names may hold only letters, digits and underscores, so the spaces go: "output config" on a
// full disk becomes "FullDisk_outputconfig". Two writers whose names differ only in spaces would
// clash.
std::string caseName(const ::testing::TestParamInfo<std::tuple<Writer, FaultCase>>& info) {
    QString writer = QString::fromLatin1(std::get<0>(info.param).name);
    writer.remove(QLatin1Char(' '));
    return std::get<1>(info.param).name + std::string("_") + writer.toStdString();
}

// Combine pairs each writer with each fault, so a new row in either table is tested against the
// whole of the other: 10 writers and 5 faults make 50 tests.
INSTANTIATE_TEST_SUITE_P(EveryFile, WriteFault,
                         ::testing::Combine(::testing::ValuesIn(kWriters),
                                            ::testing::ValuesIn(kFaults)),
                         caseName);

} // namespace

/*
 * Starts a shell-script server through the real launcher and checks that file names with spaces,
 * accents, Cyrillic letters and shell characters reach it unchanged. A test run creates the named
 * files in a temporary directory, fills a ServerSettings and lets runServer save the settings
 * files and start the script. The script follows the response file and writes what it could open
 * to a record, which is compared with the expected list in order. The same settings files are then
 * read into fresh settings, so a name is checked both on its way out and on its way back.
 */
#include "platform/systemlauncher.h"
#include "server/runserver.h"
#include "serverfiles/saveload.h"
#include "serverfiles/scriptedloadcontext.h"
#include "settings/preferences.h"
#include "settings/serversettings.h"
#include "standin.h"
#include "support/dialects.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "support/udpport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Stands in for the server: reads the response file it is given the way the server does
// (a name in double quotes whole, "-file" names separated by spaces; an IWAD without a
// directory in the working directory, else in the "-waddir" folder), opens every file the
// lines name, and records its arguments and each name with "open" or "missing".
QByteArray serverScript(const QString& recordFile) {
    const QByteArray record = QFile::encodeName(recordFile);
    // Fields end in a NUL, so spaces and line breaks in a name cannot split one. They go to a
    // ".part" file that is renamed at the very end, so a waiting test does not see half a record.
    // The record path stands in single quotes and must hold none itself. Lines are handled in one
    // pass, so a bare IWAD name finds the folder only if "-waddir" came before "-iwad". For
    // "-file", the rest '"a b.wad" c.wad' opens "a b.wad", drops the space, then opens "c.wad".
    return "#!/bin/sh\n"
           "exec 3>'" +
           record +
           ".part'\n"
           "field() { printf '%s\\0' \"$1\" >&3; }\n"
           "field \"$(pwd -P)\"; field \"$(readlink /proc/$$/fd/0)\"; "
           "field \"$(readlink /proc/$$/fd/1)\"\n"
           "for a in \"$@\"; do field \"arg $a\"; done\n"
           "open() { if [ -f \"$1\" ] && cat -- \"$1\" >/dev/null; then field \"open $1\"; "
           "else field \"missing $1\"; fi; }\n"
           "cr=$(printf '\\r')\n"
           "waddir=\n"
           "while IFS= read -r line || [ -n \"$line\" ]; do\n"
           "  line=${line%\"$cr\"}\n"
           "  case $line in\n"
           "  '-cfg '*) name=${line#-cfg }; name=${name#\\\"}; open \"${name%\\\"}\" ;;\n"
           "  '-waddir '*) waddir=${line#-waddir }; waddir=${waddir#\\\"}; "
           "waddir=${waddir%\\\"} ;;\n"
           "  '-iwad '*) name=${line#-iwad \\\"}; name=${name%\\\"}\n"
           "    if [ -f \"$name\" ] || [ -z \"$waddir\" ]; then open \"$name\"; "
           "else open \"$waddir/$name\"; fi ;;\n"
           "  '-file '*) rest=${line#-file }\n"
           "    while [ -n \"$rest\" ]; do\n"
           "      case $rest in\n"
           "      ' '*) rest=${rest# } ;;\n"
           "      '\"'*) rest=${rest#\\\"}; open \"${rest%%\\\"*}\"\n"
           "        case $rest in *'\"'*) rest=${rest#*\\\"} ;; *) rest= ;; esac ;;\n"
           "      *' '*) open \"${rest%% *}\"; rest=${rest#* } ;;\n"
           "      *) open \"$rest\"; rest= ;;\n"
           "      esac\n"
           "    done ;;\n"
           "  '+exec '*) name=${line#+exec }; name=${name#\\\"}; open \"${name%\\\"}\" ;;\n"
           "  esac\n"
           "done < \"${1#@}\"\n"
           "exec 3>&-\n"
           "mv '" +
           record + ".part' '" + record + "'\n";
}

struct Wad {
    const char* kind;
    QString file; // inside the start-up directory
};

// One table of names: each PWAD lies where its name says and is listed by its full path.
const QList<Wad>& pwads() {
    // The order counts: the test puts brackets around index 2, the Cyrillic entry, and expects the
    // record to list the files in this order.
    static const QList<Wad> table = {
        {"ASCII", QStringLiteral("wads/plain.wad")},
        {"accented Latin", QString::fromUtf8("w\u00e4ds/caf\u00e9.wad")},
        {"Cyrillic",
         QString::fromUtf8("\u0412\u0430\u0434\u044b/\u043a\u0430\u0440\u0442\u0430.wad")},
        {"a space", QStringLiteral("my wads/ctf map.wad")},
        {"an apostrophe", QStringLiteral("wads/q't.wad")},
        {"command substitution", QStringLiteral("wads/$(touch pwned).wad")},
        {"backticks", QStringLiteral("wads/`touch pwned`.wad")},
        {"semicolons", QStringLiteral("wads/a;touch pwned;.wad")},
        {"a leading dash", QStringLiteral("-wads/-x.wad")},
    };
    return table;
}

struct IwadCase {
    const char* name;
    QString title;   // empty: "Custom..." with the file itself
    QString file;    // inside the start-up directory
    QString written; // the "-iwad" name, "%1" the start-up directory
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IwadCase. Without it a failure would print the bytes of the struct.
void PrintTo(const IwadCase& c, std::ostream* out) {
    *out << c.name;
}

class NamesRoundTrip : public TempDirTest, public ::testing::WithParamInterface<IwadCase> {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The script reports its directory with "pwd -P", which resolves links. The expected path
        // must be canonical too, or a temporary directory reached through a link would fail the
        // comparison.
        startupDir = QDir(m_dir.path()).canonicalPath();
        waddir = path(QString::fromUtf8("w\u00e4ddir"));
        dirs = {path(QStringLiteral("wads")), path(QString::fromUtf8("\u0412\u0430\u0434\u044b")),
                waddir};
    }

    QString startupDir;
    QString waddir;
    // Given to the writer and later to the load context, so both work with the same search
    // folders.
    QStringList dirs;
    ScriptedPrompter prompter;
};

TEST_P(NamesRoundTrip, EveryNameArrivesAsItsBytesOnDiskAndLoadsBackAsItself) {
    const IwadCase& c = GetParam();
    for (const Wad& wad : pwads())
        writeFile(wad.file, "PWAD");
    writeFile(c.file, "IWAD");
    const QString record = path(QStringLiteral("record"));
    // Each name holds what a shell would run or split, and begins with a dash where it can.
    const QString program =
        path(QString::fromUtf8("\u0421\u0435\u0440\u0432\u0435\u0440 $(touch pwned)/-zserv"));
    // The program name has a folder of its own, which must exist before the script can be written
    // into it.
    QDir().mkpath(QFileInfo(program).path());
    standin::writeScript(program, serverScript(record));

    ServerSettings s;
    s.leCustomExe = program;
    s.leResponse = QString::fromUtf8("-\u041e\u0442\u0432\u0435\u0442 `touch pwned`.rsp");
    s.leConfig = QString::fromUtf8(
        "-\u041d\u0430\u0441\u0442\u0440\u043e\u0439\u043a\u0438; touch pwned.cfg");
    s.leOutput = QString::fromUtf8("-s\u00f6rv\u00e9r '$(touch pwned)'.cfg");
    s.edtBatch = QString::fromUtf8("\u0437\u0430\u043f\u0443\u0441\u043a.sh");
    s.setCbBatch(false);
    s.cbBackground = true;
    // Other tests may run a server on the default port meanwhile.
    s.sePort = freeUdpPort();
    s.cbIWADItems = {QStringLiteral("DOOM 2: Hell on Earth"), QStringLiteral("TNT: Evilution"),
                     ServerSettings::kCustomItem};
    // A title selects index 0 or 1 here, and an empty title the custom item at index 2. customIwad
    // is filled in either way, but only the custom case expects its full path because of it.
    s.cbIWAD = int(c.title.isEmpty() ? s.cbIWADItems.indexOf(ServerSettings::kCustomItem)
                                     : s.cbIWADItems.indexOf(c.title));
    s.customIwad = path(c.file);
    for (const Wad& wad : pwads())
        s.lbPwads.append(path(wad.file));
    // The brackets belong to the list entry and not to the file name: the record must show this
    // file opened without them, while loading must bring them back.
    s.lbPwads[2] = QLatin1Char('[') + s.lbPwads[2] + QLatin1Char(']');
    s.lbAltWads = {QString::fromUtf8("\u043a\u0430\u0440\u0442\u0430.wad=caf\u00e9.wad")};

    const auto launcher = makeSystemLauncher();
    // The callback writes the settings files before the start, so the script finds its response
    // file. closeLauncher stays false because the test does not ask for closing.
    EXPECT_FALSE(runServer(
                     s, startupDir,
                     [&] {
                         serverfiles::WriteSettingsFiles(s, startupDir, waddir, dirs, zserv108());
                         return true;
                     },
                     *launcher, prompter)
                     .closeLauncher);
    EXPECT_TRUE(prompter.messages.isEmpty());

    const std::optional<standin::Record> arrived = standin::waitForRecord(record);
    // Must be an ASSERT, as the lines below dereference the optional.
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->workingDirectory, startupDir);
    QString iwad = c.written;
    iwad.replace(QStringLiteral("%1"), m_dir.path());
    // Mirrors the script's own lookup. "Tnt.Wad" has no slash and is not in the current directory,
    // so it is expected as waddir plus "/Tnt.Wad". QFile::exists looks from the directory of the
    // test process, so "Doom2.wad" is expected as it stands only when that is the start-up
    // directory.
    QStringList expected = {
        QStringLiteral("arg @") + s.leResponse, QStringLiteral("open ") + s.leOutput,
        QStringLiteral("open ") + (iwad.contains(QLatin1Char('/')) || QFile::exists(iwad)
                                       ? iwad
                                       : waddir + QLatin1Char('/') + iwad)};
    for (const Wad& wad : pwads())
        expected.append(QStringLiteral("open ") + path(wad.file));
    expected.append(QStringLiteral("open ") + s.leConfig);
    EXPECT_EQ(arrived->arguments, expected);
    EXPECT_TRUE(QFile::encodeName(arrived->arguments.join(QLatin1Char('\n'))).isValidUtf8());
    // A shell that ran one of the embedded "touch pwned" commands in the start-up directory would
    // have left this file behind.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("pwned"))));

    ServerSettings back;
    // Comes before the settings files are read: these names are taken from the preferences, and
    // back then carries them into ReadSettingsFiles.
    preferences::read(back);
    EXPECT_EQ(back.leCustomExe, s.leCustomExe);
    EXPECT_EQ(back.leResponse, s.leResponse);
    EXPECT_EQ(back.edtBatch, s.edtBatch);
    ScriptedLoadContext context;
    context.dirs = dirs;
    ASSERT_EQ(serverfiles::ReadSettingsFiles(back, context, prompter),
              serverfiles::LoadResult::Loaded);
    EXPECT_EQ(back.leOutput, s.leOutput);
    EXPECT_EQ(back.lbPwads, s.lbPwads);
    EXPECT_EQ(back.lbAltWads, s.lbAltWads);
    // Holds for the titled cases too: a title is not restored as such, but comes back as the
    // custom item with the file in customIwad.
    EXPECT_EQ(back.cbIWADItems.value(back.cbIWAD), ServerSettings::kCustomItem);
    // The path may come back in another spelling, so the canonical paths are compared. The file
    // name is also compared exactly, which catches a change of upper or lower case.
    const QFileInfo loaded(back.customIwad);
    EXPECT_EQ(loaded.fileName(), QFileInfo(c.file).fileName());
    EXPECT_EQ(loaded.canonicalFilePath(), QFileInfo(path(c.file)).canonicalFilePath());
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// The name written depends on where the IWAD lies: a full path for a search folder or a custom
// file, a bare name for the waddir folder or the start-up directory. "DOOM2.WAD", "Tnt.Wad" and
// "Doom2.wad" must each keep the case they have on disk. The case names become test names, so they
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Iwads, NamesRoundTrip,
    ::testing::Values(IwadCase{"UpperCaseInASearchDirectory",
                               QStringLiteral("DOOM 2: Hell on Earth"),
                               QString::fromUtf8("\u0412\u0430\u0434\u044b/DOOM2.WAD"),
                               QString::fromUtf8("%1/\u0412\u0430\u0434\u044b/DOOM2.WAD")},
                      IwadCase{"MixedCaseInTheWaddirFolder", QStringLiteral("TNT: Evilution"),
                               QString::fromUtf8("w\u00e4ddir/Tnt.Wad"), QStringLiteral("Tnt.Wad")},
                      IwadCase{"MixedCaseInTheStartupDirectory",
                               QStringLiteral("DOOM 2: Hell on Earth"), QStringLiteral("Doom2.wad"),
                               QStringLiteral("Doom2.wad")},
                      IwadCase{"CustomWithASpaceAndAccents", QString(),
                               QString::fromUtf8("my iwads/Pl\u00fbtonia \u0416.wad"),
                               QString::fromUtf8("%1/my iwads/Pl\u00fbtonia \u0416.wad")}),
    [](const ::testing::TestParamInfo<IwadCase>& info) { return std::string(info.param.name); });

} // namespace

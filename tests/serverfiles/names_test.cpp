/*
 * Saves settings into a temporary folder and compares the bytes written, or the refusal thrown,
 * with fixed text. NamesTest supplies two helpers: responseBytes writes one response file and
 * reads it back, and iwadLine cuts the -iwad line out of it. Refusal builds on that fixture and
 * runs a table of bad values through WriteSettingsFiles, which must throw a ConvertError before it
 * creates a file. The bind address needs no folder and is checked by asking valueProblems
 * directly.
 */
#include "fielddump.h"
#include "platform/errors.h"
#include "serverfiles/fieldcheck.h"
#include "serverfiles/responsefile.h"
#include "serverfiles/saveload.h"
#include "settings/serversettings.h"
#include "support/dialects.h"
#include "support/tempdir.h"

#include <QDir>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace serverfiles;

namespace {

const QString kDoom2 = QStringLiteral("DOOM 2: Hell on Earth");

class NamesTest : public TempDirTest {
  protected:
    // The "-iwad" line of a save with DOOM 2 chosen by its title.
    QByteArray iwadLine(const QString& waddir, const QStringList& dirs) {
        ServerSettings s;
        s.cbIWADItems = {kDoom2, ServerSettings::kCustomItem};
        s.cbIWAD = 0;
        const QByteArray rsp = responseBytes(s, waddir, dirs);
        const qsizetype at = rsp.indexOf("-iwad ");
        return rsp.mid(at, rsp.indexOf("\r\n", at) - at);
    }
    // The file is written under a relative name and read back from the temporary folder, so that
    // folder must be the current directory.
    QByteArray responseBytes(const ServerSettings& s, const QString& waddir,
                             const QStringList& dirs) {
        WriteResponseFile(QStringLiteral("out.rsp"), s, waddir, dirs, zserv108());
        return readFile(QStringLiteral("out.rsp"));
    }
};

// Each case lays out files, saves with DOOM 2 chosen and compares one line. A file in the start-up
// directory or the WADDIR folder is written by its bare name, in the case it has on disk:
// wd/Doom2.Wad becomes Doom2.Wad. One found in another search directory gets its full path. With
// no file at all, the lower-case doom2.wad is written and nothing is refused.
TEST_F(NamesTest, AnIwadChosenByItsTitleIsNamedAsOnDiskWhereTheServerFindsIt) {
    const QString cyrillic = QString::fromUtf8("\u0412\u0430\u0434\u044b");
    struct Case {
        const char* name;
        QStringList files; // made inside the start-up directory
        bool waddirSet;    // the folder "wd" is the WADDIR folder
        QByteArray line;   // "%1" stands for the start-up directory's path
    };
    const Case cases[] = {
        {"upper case in the start-up directory", {"DOOM2.WAD"}, false, "-iwad \"DOOM2.WAD\""},
        {"an equal name wins", {"Doom2.wad", "doom2.wad"}, false, "-iwad \"doom2.wad\""},
        {"mixed case in the WADDIR folder", {"wd/Doom2.Wad"}, true, "-iwad \"Doom2.Wad\""},
        {"start-up directory before WADDIR",
         {"wd/doom2.wad", "DOOM2.wad"},
         true,
         "-iwad \"DOOM2.wad\""},
        {"in a search directory only", {"other/DOOM2.WAD"}, true, "-iwad \"%1/other/DOOM2.WAD\""},
        {"in a folder of non-ASCII name",
         {QStringLiteral("%1/doom2.WAD").arg(cyrillic)},
         false,
         "-iwad \"%1/\xd0\x92\xd0\xb0\xd0\xb4\xd1\x8b/doom2.WAD\""},
        {"the first search directory that holds it",
         {"other/DOOM2.WAD", "third/doom2.wad"},
         false,
         "-iwad \"%1/other/DOOM2.WAD\""},
        {"found nowhere", {}, true, "-iwad \"doom2.wad\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start-up directory stays current: empty it, do not replace it.
        for (const QFileInfo& entry :
             QDir(m_dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            // QFile::remove does not delete folders, so those of the previous case go with their
            // contents. A leftover IWAD would be found by the next case and change its line.
            if (entry.isDir())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
        for (const QString& file : c.files) {
            makeDir(QFileInfo(file).path());
            writeFile(file, "IWAD");
        }
        // The order decides which copy wins: other stands before third, so with a file in both the
        // line names other. The wd folder is listed as well, so the WADDIR cases show that its
        // files are still written by bare name. Folders that a case does not create are passed
        // over.
        const QStringList dirs = {path(QStringLiteral("other")), path(cyrillic),
                                  path(QStringLiteral("third")), path(QStringLiteral("wd"))};
        const QString waddir = c.waddirSet ? path(QStringLiteral("wd")) : QString();
        QByteArray expected = c.line;
        expected.replace("%1", QFile::encodeName(m_dir.path()));
        EXPECT_EQ(iwadLine(waddir, dirs), expected);
    }
}

// Paths go out as UTF-8, é as the bytes C3 A9. The brackets of an optional PWAD are stripped,
// since the -file line lists plain and optional files alike, and its apostrophe stays as it is.
TEST_F(NamesTest, PathsAreWrittenAsTheirBytesOnDisk) {
    ServerSettings s;
    s.leOutput = QString::fromUtf8("\u00e9.cfg");
    s.leConfig = QString::fromUtf8("\u041a.cfg");
    s.customIwad = QString::fromUtf8("/w\u00e4ds/\u0418.wad");
    s.lbPwads = {QString::fromUtf8("/my w\u00e4ds/ctf map.wad"), QStringLiteral("[q't.wad]")};
    // The expected text is split after \xa4 because a hex escape takes in every hex digit that
    // follows, and the d of ds is one. The switches and the port come from settings left at their
    // defaults.
    EXPECT_EQ(responseBytes(s, QString::fromUtf8("/\u0412"), {}),
              QByteArray("-cfg \"\xc3\xa9.cfg\"\r\n"
                         "-waddir \"/\xd0\x92\"\r\n"
                         "-iwad \"/w\xc3\xa4"
                         "ds/\xd0\x98.wad\"\r\n"
                         "-file \"/my w\xc3\xa4"
                         "ds/ctf map.wad\" \"q't.wad\"\r\n"
                         "-log\r\n-clog\r\n-wlog\r\n-port 10666\r\n"
                         "+exec \"\xd0\x9a.cfg\"\r\n"));
}

struct RefusalCase {
    const char* name;
    std::function<void(ServerSettings&)> change;
    const char* message;
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a parameter is
// shown as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class Refusal : public NamesTest, public ::testing::WithParamInterface<RefusalCase> {};

// The message is compared whole, so field name, offending value and reason are all fixed by the
// table. ADD_FAILURE does not leave the test, so the folder is checked even when nothing was
// thrown.
TEST_P(Refusal, NamesTheFieldAndWritesNothing) {
    ServerSettings s;
    GetParam().change(s);
    try {
        WriteSettingsFiles(s, m_dir.path(), QString(), {}, zserv108());
        ADD_FAILURE() << "nothing refused";
    } catch (const ConvertError& error) {
        EXPECT_EQ(error.message(), QString::fromUtf8(GetParam().message));
    }
    // A refusal found halfway would leave some files written and others not; the empty folder
    // shows that the checks come before the first write.
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

// Messages use the field's label, not the member's name, and count slots from one: rconCommands[2]
// is reported as RCON commands 3. One name can meet different rules by where it is written: a
// plain PWAD may hold a space, as it is quoted on the command line, but an optional one may not,
// because it also stands in a list split at spaces.
INSTANTIATE_TEST_SUITE_P(
    Save, Refusal,
    ::testing::Values(
        RefusalCase{"host name adding a line",
                    [](ServerSettings& s) { s.edtHostname = "x\"\nrcon_password \"own"; },
                    "Nothing was saved: \"Hostname\" holds a line break."},
        RefusalCase{"PWAD adding a line",
                    [](ServerSettings& s) {
                        // A lone carriage return counts as a line break, and it sits in the second
                        // entry, so a check of the first alone would miss it.
                        s.lbPwads = {"a.wad", "b.wad\r+exec evil.cfg"};
                    },
                    "Nothing was saved: \"PWADs\" holds a line break."},
        RefusalCase{"additional parameters over two lines",
                    [](ServerSettings& s) { s.leAddParam = "+sv_x 1\n+sv_y 2"; },
                    "Nothing was saved: \"Additional parameters\" holds a line break."},
        RefusalCase{"response file name", [](ServerSettings& s) { s.leResponse = "a\nb.rsp"; },
                    "Nothing was saved: \"Response file\" holds a line break."},
        RefusalCase{"output config name",
                    [](ServerSettings& s) { s.leOutput = "zserv.cfg\n-port 1"; },
                    "Nothing was saved: \"Output Config\" holds a line break."},
        RefusalCase{"settings config name", [](ServerSettings& s) { s.leConfig = "a\r.cfg"; },
                    "Nothing was saved: \"Tervane Config file\" holds a line break."},
        RefusalCase{"custom server program",
                    [](ServerSettings& s) { s.leCustomExe = "/opt/z\nserv"; },
                    "Nothing was saved: \"Custom ZServ executable\" holds a line break."},
        RefusalCase{"batch file name", [](ServerSettings& s) { s.edtBatch = "run\n.sh"; },
                    "Nothing was saved: \"Batch file\" holds a line break."},
        RefusalCase{"custom IWAD",
                    [](ServerSettings& s) {
                        s.cbIWAD = int(s.cbIWADItems.indexOf(ServerSettings::kCustomItem));
                        s.customIwad = "/srv/my\niwad.wad";
                    },
                    "Nothing was saved: \"IWAD\" holds a line break."},
        RefusalCase{"map name",
                    [](ServerSettings& s) {
                        s.lbMaps = {"map01", "map02\n"};
                    },
                    "Nothing was saved: \"Map list\" holds a line break."},
        RefusalCase{"Cyrillic host name",
                    [](ServerSettings& s) { s.edtHostname = QString::fromUtf8("\u0421\u0435"); },
                    "Nothing was saved: \"Hostname\" holds \"\u0421\", which Windows-1252 "
                    "cannot hold."},
        RefusalCase{"emoji in the MOTD",
                    [](ServerSettings& s) {
                        // The emoji is one character but two QChars in UTF-16; the message has to
                        // quote the pair, not half of it.
                        s.mMOTD = {"hi", QString::fromUtf8("\U0001F600")};
                    },
                    "Nothing was saved: \"Message of the Day\" holds \"\U0001F600\", which "
                    "Windows-1252 cannot hold."},
        RefusalCase{"RCON slot",
                    [](ServerSettings& s) { s.rconCommands[2] = QString::fromUtf8("\u4e2d"); },
                    "Nothing was saved: \"RCON commands 3\" holds \"\u4e2d\", which "
                    "Windows-1252 cannot hold."},
        RefusalCase{"optional PWAD with a space",
                    [](ServerSettings& s) { s.lbPwads = {"[/srv/my wads/a b.wad]"}; },
                    "Nothing was saved: \"PWADs\" holds \"a b.wad\", which cannot stand in a "
                    "list separated by spaces: a space or a double quote."},
        RefusalCase{"alternate WAD with a quote",
                    [](ServerSettings& s) { s.lbAltWads = {"doom2.wad=q\"t.wad"}; },
                    "Nothing was saved: \"Alternate WADS\" holds \"doom2.wad=q\"t.wad\", which "
                    "cannot stand in a list separated by spaces: a space or a double quote."},
        RefusalCase{"PWAD with a space and a quote",
                    [](ServerSettings& s) { s.lbPwads = {"my \"best\" map.wad"}; },
                    "Nothing was saved: \"PWADs\" holds \"my \"best\" map.wad\": a double quote, "
                    "which the server's command line cannot carry."},
        RefusalCase{"PWAD with a quote",
                    [](ServerSettings& s) {
                        s.lbPwads = {"a.wad", "q\"a.wad"};
                    },
                    "Nothing was saved: \"PWADs\" holds \"q\"a.wad\": a double quote, which the "
                    "server's command line cannot carry."},
        RefusalCase{"optional PWAD with a tab",
                    [](ServerSettings& s) { s.lbPwads = {"[a\t+echo\tX.wad]"}; },
                    "Nothing was saved: \"PWADs\" holds \"a\t+echo\tX.wad\": a tab, at which the "
                    "server would split it."},
        RefusalCase{"PWAD with a control character",
                    [](ServerSettings& s) { s.lbPwads = {"a\x1b[2J.wad"}; },
                    "Nothing was saved: \"PWADs\" holds \"a\x1b[2J.wad\": the control character "
                    "U+001B."},
        RefusalCase{"custom IWAD with a quote",
                    [](ServerSettings& s) {
                        s.cbIWAD = int(s.cbIWADItems.indexOf(ServerSettings::kCustomItem));
                        // The quote would close the writer's own quoting after doom2.wad and leave
                        // +echo X outside it as separate arguments.
                        s.customIwad = "doom2.wad\" +echo X \"x.wad";
                    },
                    "Nothing was saved: \"IWAD\" holds a double quote, which the server's command "
                    "line cannot carry."},
        RefusalCase{"settings config name with a tab",
                    [](ServerSettings& s) { s.leConfig = "x.cfg\t+echo\tX"; },
                    "Nothing was saved: \"Tervane Config file\" holds a tab, at which the server "
                    "would split it."},
        RefusalCase{"output config name with a quote",
                    [](ServerSettings& s) { s.leOutput = "a\".cfg"; },
                    "Nothing was saved: \"Output Config\" holds a double quote, which the "
                    "server's command line cannot carry."},
        RefusalCase{"bind address with a command",
                    [](ServerSettings& s) { s.leLocalIP = "127.0.0.1 +echo X"; },
                    "Nothing was saved: \"Bind to IP address\" is \"127.0.0.1 +echo X\", which "
                    "is no IPv4 address: four numbers from 0 to 255 separated by dots, as "
                    "192.168.0.10."},
        RefusalCase{"additional parameters leaving a quote open",
                    [](ServerSettings& s) { s.leAddParam = "+hostname \"a\" +motd \"b"; },
                    "Nothing was saved: \"Additional parameters\" leaves a double quote open: "
                    "the server would take everything after it as one word."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a test name. Spaces are the one
        // thing replaced here, so a new case's name must hold no other punctuation and must differ
        // from the rest.
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

// Four numbers from 0 to 255, written as the server and every reader of addresses take
// them alike, or nothing; no other text reaches the server's command line.
TEST(BindAddress, IsAnIpv4AddressOrNothing) {
    // Among the refused texts, 256 is over the range, 1..3.4 has an empty part, 01 has a leading
    // zero, and +1 and -4 carry a sign. The empty text is taken, as an address need not be given.
    const struct {
        QString address;
        bool taken;
    } cases[] = {
        {"", true},
        {"0.0.0.0", true},
        {"127.0.0.1", true},
        {"192.168.0.10", true},
        {"255.255.255.255", true},
        {"256.0.0.1", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"1..3.4", false},
        {"01.2.3.4", false}, // read as octal by some
        {" 1.2.3.4", false},
        {"1.2.3.4 ", false},
        {"1.2.3.-4", false},
        {"+1.2.3.4", false},
        {"::1", false},
        {"localhost", false},
        {QString::fromUtf8("\uff11.2.3.4"), false}, // a digit, but not an ASCII one
        {"1.2.3.4\t+echo\tX", false},
    };
    for (const auto& c : cases) {
        ServerSettings s;
        s.leLocalIP = c.address;
        const QList<FieldProblem> problems = valueProblems(s, zserv110());
        // valueProblems returns a list instead of throwing, and the list can name other fields
        // too, so only entries for this control count.
        const bool refused = std::any_of(problems.begin(), problems.end(), [](const auto& p) {
            return p.control == QLatin1String("leLocalIP");
        });
        EXPECT_EQ(!refused, c.taken) << c.address.toStdString();
    }
}

// One config holds two encodings. The host name is text and goes out in Windows-1252, é as E9 and
// € as 80; the WAD names are paths and go out as UTF-8. So Cyrillic, which Windows-1252 lacks, is
// refused in a host name but saved in a file name.
TEST_F(NamesTest, NonAsciiPathsAndWindows1252TextAreSaved) {
    ServerSettings s;
    s.edtHostname = QString::fromUtf8("Caf\u00e9 \u20ac server");
    s.leOutput = QString::fromUtf8("\u0412\u044b\u0432\u043e\u0434.cfg");
    s.lbPwads = {QString::fromUtf8("[\u0412\u0430\u0434\u044b.wad]")};
    s.lbAltWads = {QString::fromUtf8("doom2.wad=\u0412.wad")};
    WriteSettingsFiles(s, m_dir.path(), QString(), {}, zserv108());
    const QByteArray cfg = readFile(QStringLiteral("default.cfg"));
    EXPECT_TRUE(cfg.contains("\r\nhostname \"Caf\xe9 \x80 server\"\r\n"));
    EXPECT_TRUE(cfg.contains("\r\noptional_wads \"\xd0\x92\xd0\xb0\xd0\xb4\xd1\x8b.wad\"\r\n"));
    EXPECT_TRUE(cfg.contains("\r\nsetaltwads \"doom2.wad=\xd0\x92.wad\"\r\n"));
    // The output config is a separate file under the name in leOutput, and this one line is its
    // whole content.
    EXPECT_EQ(readFile(QString::fromUtf8("\u0412\u044b\u0432\u043e\u0434.cfg")),
              QByteArray("cfg_activated 1\r\n"));
}

} // namespace

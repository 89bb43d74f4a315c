// The two server versions: what each is written, what the stand-in servers make of it, and
// an administrator's own config surviving a load and a save.
#include "platform/errors.h"
#include "platform/systemlauncher.h"
#include "scriptedloadcontext.h"
#include "server/serverprogram.h"
#include "serverfiles/responsefile.h"
#include "serverfiles/saveload.h"
#include "serverfiles/servervalues.h"
#include "serverfiles/serverversion.h"
#include "serverfiles/settingsconfig.h"
#include "settings/gametypes.h"
#include "settings/serversettings.h"
#include "settings/servervariables.h"
#include "standinrun.h"
#include "support/dialects.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace serverfiles;

namespace {

class DialectTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Four bytes without a header or lumps are enough, since these tests never look inside the
        // IWAD.
        writeFile(QStringLiteral("doom2.wad"), "IWAD");
    }

    // Saves in the dialect and runs the stand-in of that version on the files; returns
    // the lines it recorded.
    QStringList run(const ServerSettings& s, const ServerDialect& dialect, int* exitCode) {
        WriteSettingsFiles(s, m_dir.path(), QString(), {}, dialect);
        const StandinRun ran = runStandin(m_dir.path(), dialect);
        *exitCode = ran.exitCode;
        return ran.record;
    }
};

TEST_F(DialectTest, TheNewerServerTakesTheSettingsConfigWithCfgAndNoOutputConfig) {
    ServerSettings s;
    s.edtHostname = QStringLiteral("a \"quoted\" host");
    s.cbMaxclients = 0; // Unlimited: the server's limit, as 0 runs as 2
    EXPECT_EQ(responseFileLines(s, QStringLiteral("/srv/my wads"), {}, zserv110()),
              (QStringList{"-cfg \"default.cfg\"", "-waddir \"/srv/my wads\"",
                           "-iwad \"doom2.wad\"", "-log", "-clog", "-wlog", "-port 10666"}));
    const QStringList config = settingsConfigLines(s, zserv110());
    EXPECT_TRUE(config.contains(QStringLiteral("gametype 0")));
    EXPECT_TRUE(config.contains(QStringLiteral("maxclients 100")));
    EXPECT_TRUE(config.contains(QStringLiteral("hostname \"a \\\"quoted\\\" host\"")));
    for (const QString& line : config) {
        for (const char* old : {"deathmatch", "sv_unlag", "sv_resend", "limitpainelemental"})
            EXPECT_FALSE(line.startsWith(QLatin1String(old))) << line.toStdString();
    }
    WriteSettingsFiles(s, m_dir.path(), QString(), {}, zserv110());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("zserv.cfg"))));

    // The quote reads back as it was written.
    ServerSettings loaded;
    ScriptedLoadContext context;
    ScriptedPrompter prompter;
    ASSERT_EQ(ReadSettingsFiles(loaded, context, prompter), LoadResult::Loaded);
    EXPECT_EQ(loaded.edtHostname, s.edtHostname);
    EXPECT_EQ(loaded.cbMaxclients, 100);
    EXPECT_EQ(loaded.cbGtype, 1);
}

// Which names and lines each version knows: the older one every name but the newer one's
// own, the newer one its settings and commands; a control without a line is in both.
TEST(DialectNames, EachVersionKnowsItsOwnNamesAndLines) {
    struct Case {
        const char* name;
        bool known110;
        bool known108;
    };
    const Case cases[] = {
        {"hostname", true, true},  {"gametype", true, false}, {"lobby", true, false},
        {"maxlives", true, false}, {"sv_unlag", false, true}, {"limitpainelemental", false, true},
        {"addmap", true, true},    {"players", true, true},   {"no_such_name", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zserv110().knowsCommand(QString::fromLatin1(c.name)), c.known110) << c.name;
        EXPECT_EQ(zserv108().knowsCommand(QString::fromLatin1(c.name)), c.known108) << c.name;
    }
    const struct {
        const char* control;
        bool in110;
        bool in108;
    } controls[] = {{"seMaxLives", true, false},
                    {"edtDMFlags3", true, false},
                    {"cbUnlag", false, true},
                    {"edtHostname", true, true},
                    {"leOutput", true, true}};
    for (const auto& c : controls) {
        EXPECT_EQ(zserv110().hasControl(c.control), c.in110) << c.control;
        EXPECT_EQ(zserv108().hasControl(c.control), c.in108) << c.control;
    }
}

TEST_F(DialectTest, ValuesAVersionCannotHoldAreRefusedNamingTheField) {
    const struct {
        const char* what;
        void (*change)(ServerSettings&);
        const ServerDialect& dialect;
        const char* field;
    } cases[] = {
        {"quote for 1.08", [](ServerSettings& s) { s.edtHostname = "a\"b"; }, zserv108(),
         "\"Hostname\""},
        {"trailing backslash for 1.10", [](ServerSettings& s) { s.edtRcon = "pw\\"; }, zserv110(),
         "\"RCON password\""},
        {"a second command in a bare value", [](ServerSettings& s) { s.edtGravity = "800;quit"; },
         zserv110(), "\"Gravity\""},
        {"a 1.10 game type for 1.08", [](ServerSettings& s) { s.cbGtype = 7; }, zserv108(),
         "\"Gametype\""},
        {"more players than 1.08 takes", [](ServerSettings& s) { s.cbMaxplayers = 32; }, zserv108(),
         "\"Max. Players\""},
        {"a command after an override",
         [](ServerSettings& s) { s.lbCvars = {"map01 hostname \"a\";quit"}; }, zserv110(),
         "\"CVAR overrides\""},
        {"an override's quote left open",
         [](ServerSettings& s) { s.lbCvars = {"map01 hostname \"a b"}; }, zserv110(),
         "\"CVAR overrides\""},
        {"a config name the server would split",
         [](ServerSettings& s) { s.leConfig = "my \"x\" cfg"; }, zserv110(),
         "\"Tervane Config file\""},
    };
    for (const auto& c : cases) {
        ServerSettings s;
        c.change(s);
        try {
            WriteSettingsFiles(s, m_dir.path(), QString(), {}, c.dialect);
            ADD_FAILURE() << "saved: " << c.what;
        } catch (const ConvertError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.field))) << e.message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("default.cfg")))) << c.what;
    }
}

// An override whose value holds spaces, in the dialect's quotes, is saved and read back as
// the one entry it was.
TEST_F(DialectTest, AnOverrideWithAQuotedValueComesBackWhole) {
    ServerSettings s;
    s.lbCvars = {QStringLiteral("map02 hostname \"Map \\\"two\\\" server\""),
                 QStringLiteral("map03 fraglimit 10")};
    WriteSettingsFiles(s, m_dir.path(), QString(), {}, zserv110());
    ServerSettings loaded;
    ScriptedLoadContext context;
    ScriptedPrompter prompter;
    ASSERT_EQ(ReadSettingsFiles(loaded, context, prompter), LoadResult::Loaded);
    EXPECT_EQ(loaded.lbCvars, s.lbCvars);
}

// Every game type and preset, and the defaults, start the stand-in of each version with no
// line it does not know.
TEST_F(DialectTest, EveryGameTypeAndPresetStartsTheServerOfEachVersion) {
    struct Case {
        QString what;
        ServerSettings settings;
        const ServerDialect* dialect;
    };
    std::vector<Case> cases;
    for (const ServerDialect* dialect : {&zserv110(), &zserv108()}) {
        cases.push_back({QStringLiteral("defaults"), ServerSettings(), dialect});
        for (int type = 0; type < dialect->gameTypeCount(); ++type) {
            ServerSettings s;
            s.cbGtype = type;
            applyGameType(s, type);
            cases.push_back({QLatin1String(gameTypeTable()[type].caption), s, dialect});
        }
        for (const PresetRow& row : presetTable()) {
            ServerSettings s;
            applyPreset(s, row.preset);
            cases.push_back({QLatin1String(row.caption), s, dialect});
        }
    }
    for (const Case& c : cases) {
        const std::string what = c.what.toStdString() + " for " + c.dialect->name().toStdString();
        int exitCode = 0;
        const QStringList record = run(c.settings, *c.dialect, &exitCode);
        EXPECT_EQ(exitCode, 0) << what;
        for (const QString& line : record)
            EXPECT_FALSE(line.startsWith(QLatin1String("unknown")))
                << what << ": " << line.toStdString();
        if (c.dialect->version() == ServerVersion::V110) {
            EXPECT_TRUE(record.contains(
                QStringLiteral("gametype %1").arg(gameTypeNumber(c.settings.cbGtype))))
                << what;
        }
    }
}

// The newer server never runs more players than clients, so none are written, and
// "Unlimited" players are as many as the clients; Lives and the Duel warm-up start at what
// the server plays.
TEST_F(DialectTest, PlayersAreNeverWrittenAboveClients) {
    const struct {
        int clients;
        int players;
        const char* maxplayers;
    } cases[] = {{16, 0, "maxplayers 16"},
                 {8, 20, "maxplayers 8"},
                 {0, 0, "maxplayers 100"},
                 {12, 8, "maxplayers 8"}};
    for (const auto& c : cases) {
        ServerSettings s;
        s.cbMaxclients = c.clients;
        s.cbMaxplayers = c.players;
        const QStringList lines = settingsConfigLines(s, zserv110());
        EXPECT_TRUE(lines.contains(QLatin1String(c.maxplayers))) << c.maxplayers;
        EXPECT_TRUE(lines.contains(QStringLiteral("maxlives 1")));
        EXPECT_TRUE(lines.contains(QStringLiteral("warmup_timelimit 5")));
    }
    ServerSettings s;
    s.cbMaxclients = 8;
    s.cbMaxplayers = 0;
    EXPECT_TRUE(settingsConfigLines(s, zserv108()).contains(QStringLiteral("maxplayers 0")));
}

// A server folder holding only the administrator's zserv.cfg: it loads as the settings
// config, and a save changes only what the user changed.
TEST_F(DialectTest, AnAdministratorsConfigLoadsAndSavesWithOnlyTheUsersChange) {
    QFile::copy(QStringLiteral(TERVANE_TEST_DATA "/serverfiles/admin-zserv.cfg"),
                path(QStringLiteral("zserv.cfg")));
    const QByteArray original = readFile(QStringLiteral("zserv.cfg"));
    ServerSettings s;
    ScriptedLoadContext context;
    ScriptedPrompter prompter;
    prompter.queueChoice(0); // Load zserv.cfg
    QStringList read;
    ASSERT_EQ(ReadSettingsFiles(s, context, prompter, &read), LoadResult::Loaded);
    EXPECT_TRUE(prompter.allAnswersUsed());
    EXPECT_EQ(read, QStringList{QStringLiteral("zserv.cfg")});
    EXPECT_EQ(s.leConfig, QStringLiteral("zserv.cfg"));
    EXPECT_EQ(s.edtHostname, QStringLiteral("Friday Night Frags"));
    EXPECT_EQ(s.cbGtype, 3);
    EXPECT_EQ(s.cbMaxclients, 24);
    EXPECT_EQ(s.lbMaps, (QStringList{"map01", "MAP07"}));
    EXPECT_EQ(s.lbAltWads, QStringList{"doom2.wad=freedoom2.wad=blasphem.wad"});
    EXPECT_EQ(s.mMOTD, (QStringList{"Welcome!", "Have fun"}));
    EXPECT_EQ(serverversion::configVersion(s.loadedConfigLines), ServerVersion::V110);

    WriteSettingsFiles(s, m_dir.path(), QString(), {}, zserv110());
    // Nothing changed, nothing written but the file as it was.
    EXPECT_EQ(readFile(QStringLiteral("zserv.cfg")), original);

    s.edtHostname = QStringLiteral("Saturday");
    s.lbMaps.append(QStringLiteral("map02"));
    WriteSettingsFiles(s, m_dir.path(), QString(), {}, zserv110());
    QByteArray expected = original;
    expected.replace("set hostname   \"Friday Night Frags\"   // shown",
                     "set hostname   \"Saturday\"   // shown");
    expected.replace("addmap \"MAP07\"\r\n", "addmap \"MAP07\"\r\naddmap \"map02\"\r\n");
    EXPECT_EQ(readFile(QStringLiteral("zserv.cfg")), expected);
}

// The lines of `after` that differ from those at the same place in `before`; empty and a
// failure when the two do not hold as many lines.
QList<QByteArray> changedLines(const QByteArray& before, const QByteArray& after) {
    const QList<QByteArray> was = before.split('\n');
    const QList<QByteArray> is = after.split('\n');
    EXPECT_EQ(is.size(), was.size());
    QList<QByteArray> changed;
    for (qsizetype i = 0; i < std::min(was.size(), is.size()); ++i) {
        if (was.at(i) != is.at(i))
            changed << is.at(i);
    }
    return changed;
}

// What the 1.10 stand-in prints, started in `folder` on the config `config`, for the
// console input `input`.
QByteArray standinAnswers(const QString& folder, const QString& config, const QByteArray& input) {
    QProcess server;
    server.setWorkingDirectory(folder);
    server.start(QLatin1String(TERVANE_STANDIN_110), {QStringLiteral("-cfg"), config});
    server.write(input + "quit\n");
    server.closeWriteChannel();
    EXPECT_TRUE(server.waitForFinished(20000));
    return server.readAllStandardOutput();
}

// An administrator's config in the style of the server's example (comments, switches by
// name after the words, a message with text after its last break, values beyond the window's
// ranges, a line of two commands, LF line ends) survives a load and a save to the byte; one
// change changes one line, and the server then differs in that setting alone.
TEST_F(DialectTest, AnAdministratorsConfigMeansTheSameAfterSave) {
    QFile::copy(QStringLiteral(TERVANE_TEST_DATA "/serverfiles/admin-example.cfg"),
                path(QStringLiteral("zserv.cfg")));
    QFile::setPermissions(path(QStringLiteral("zserv.cfg")), QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = readFile(QStringLiteral("zserv.cfg"));
    writeFile(QStringLiteral("original.cfg"), original);
    ServerSettings s;
    ScriptedLoadContext context;
    ScriptedPrompter prompter;
    prompter.queueChoice(0); // Load zserv.cfg
    ASSERT_EQ(ReadSettingsFiles(s, context, prompter), LoadResult::Loaded);
    EXPECT_EQ(s.rconPasswords[0], QString());
    EXPECT_EQ(s.edtRcon, QStringLiteral("s3cret"));
    EXPECT_EQ(s.mMOTD, (QStringList{"Welcome!", "", "http://www.example.org/"}));
    EXPECT_EQ(s.edtDMFlags, QStringLiteral("20612")); // sv_noexit 0 clears 1024
    EXPECT_EQ(s.edtDMFlags2, QStringLiteral("131088"));
    EXPECT_EQ(s.variables.value(QStringLiteral("sleep_on_empty")), QStringLiteral("2"));

    WriteSettingsFiles(s, m_dir.path(), QString(), {}, zserv110());
    EXPECT_EQ(readFile(QStringLiteral("zserv.cfg")), original);

    s.seFraglimit = 30;
    WriteSettingsFiles(s, m_dir.path(), QString(), {}, zserv110());
    EXPECT_EQ(changedLines(original, readFile(QStringLiteral("zserv.cfg"))),
              QList<QByteArray>{"set fraglimit 30"});

    const auto cvarlist = [this](const QString& config) {
        QList<QByteArray> list;
        for (const QByteArray& line :
             standinAnswers(m_dir.path(), config, "cvarlist\n").split('\n')) {
            if (line.contains(" \"") && !line.startsWith('>'))
                list << line;
        }
        return list;
    };
    const QList<QByteArray> ran = cvarlist(QStringLiteral("original.cfg"));
    ASSERT_EQ(ran.size(), 186);
    const QList<QByteArray> differ =
        changedLines(ran.join('\n'), cvarlist(QStringLiteral("zserv.cfg")).join('\n'));
    EXPECT_EQ(differ, QList<QByteArray>{" S  fraglimit \"30\""});
}

// A DMFLAGS change keeps the file's form: a bit that a switch line sets after the word is
// changed on that line, any other in the word's line; the server then ends with the value
// the window shows.
TEST_F(DialectTest, ADmflagsChangeKeepsTheFilesForm) {
    const struct {
        int bit;
        bool on;
        const char* line;
        const char* word;
    } cases[] = {
        {4, false, "set sv_weaponstay 0", "20608"},
        {1024, true, "set sv_noexit 1", "21636"},
        {8, true, "set dmflags 20620", "20620"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QFile::remove(path(QStringLiteral("zserv.cfg")));
        QFile::copy(QStringLiteral(TERVANE_TEST_DATA "/serverfiles/admin-example.cfg"),
                    path(QStringLiteral("zserv.cfg")));
        QFile::setPermissions(path(QStringLiteral("zserv.cfg")),
                              QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = readFile(QStringLiteral("zserv.cfg"));
        ServerSettings s;
        ScriptedLoadContext context;
        ScriptedPrompter prompter;
        prompter.queueChoice(0); // Load zserv.cfg
        ASSERT_EQ(ReadSettingsFiles(s, context, prompter), LoadResult::Loaded);
        const int word = s.edtDMFlags.toInt();
        s.edtDMFlags = QString::number(c.on ? word | c.bit : word & ~c.bit);
        EXPECT_EQ(s.edtDMFlags, QLatin1String(c.word));
        WriteSettingsFiles(s, m_dir.path(), QString(), {}, zserv110());
        EXPECT_EQ(changedLines(before, readFile(QStringLiteral("zserv.cfg"))),
                  QList<QByteArray>{c.line});
        EXPECT_TRUE(standinAnswers(m_dir.path(), QStringLiteral("zserv.cfg"), "get dmflags\n")
                        .contains(QByteArray("\"dmflags\" is \"") + c.word + "\""));
    }
}

// A value other than the default that the setting's kind and range allow.
QString otherValue(const servervariables::Variable& v) {
    using servervariables::Kind;
    // Values that keep the rest free of what the server forces: a game type with a frag
    // limit, no master, more clients than players.
    static const QHash<QString, QString> chosen = {
        {"gametype", "1"},    {"master_advertise", "0"},  {"maxclients", "50"},
        {"maxplayers", "40"}, {"optional_wads", "a.wad"},
    };
    if (chosen.contains(v.name))
        return chosen.value(v.name);
    switch (v.kind) {
    case Kind::Switch:
        return servervariables::switchOn(v.defaultValue) ? QStringLiteral("0")
                                                         : QStringLiteral("1");
    case Kind::Choice:
        for (const servervariables::Choice& choice : v.choices) {
            if (QString::number(choice.value) != v.defaultValue)
                return QString::number(choice.value);
        }
        break;
    case Kind::Integer:
        if (v.min && QString::number(*v.min) != v.defaultValue)
            return QString::number(*v.min);
        if (v.max)
            return QString::number(*v.max - 1);
        return QString::number(v.defaultValue.toInt() + 7);
    case Kind::Decimal:
        return QStringLiteral("0.5");
    case Kind::Text:
    case Kind::Password:
        return QStringLiteral("Value of %1").arg(v.name);
    }
    return {};
}

// How the server answers `get` for a value as a config line says it.
QString answerOf(const servervariables::Variable& v, const QString& value) {
    if (v.kind == servervariables::Kind::Switch)
        return servervariables::switchOn(value) ? QStringLiteral("true") : QStringLiteral("false");
    if (v.kind == servervariables::Kind::Decimal)
        return QString::asprintf("%g", value.toDouble());
    return value;
}

// Every setting the window offers, set by name as the Server Variables window sets it,
// saved, and asked of the server with `get`: it runs what Tervane says it holds.
TEST_F(DialectTest, EverySettingSetByNameIsWhatTheServerRuns) {
    ServerSettings s;
    writeFile(QStringLiteral("a.wad"), "PWAD");
    s.lbPwads = QStringList{QStringLiteral("a.wad")};
    QStringList names;
    for (const servervariables::Variable& v : servervariables::all()) {
        // The DMFLAGS words follow from their switches.
        if (v.internal() || servervariables::flagWord(v.name) != 0)
            continue;
        names << v.name;
        const QString value = otherValue(v);
        ASSERT_FALSE(value.isEmpty()) << v.name.toStdString();
        ASSERT_NO_THROW(setServerValue(s, v.name, value)) << v.name.toStdString();
        EXPECT_NE(answerOf(v, serverValue(s, v.name)), answerOf(v, v.defaultValue))
            << v.name.toStdString();
    }
    for (const char* word : {"dmflags", "dmflags2", "dmflags3"})
        names << QLatin1String(word);
    WriteSettingsFiles(s, m_dir.path(), QString(), {}, zserv110());

    QProcess server;
    server.setWorkingDirectory(m_dir.path());
    server.start(QLatin1String(TERVANE_STANDIN_110), {QStringLiteral("@default.rsp")});
    QByteArray asked;
    for (const QString& name : names)
        asked += "get " + name.toLatin1() + "\n";
    server.write(asked + "quit\n");
    server.closeWriteChannel();
    ASSERT_TRUE(server.waitForFinished(20000));
    QHash<QString, QString> answers;
    const QRegularExpression answer(QStringLiteral("^\"([^\"]+)\" is \"(.*)\"$"));
    for (const QByteArray& line : server.readAllStandardOutput().split('\n')) {
        const QRegularExpressionMatch match = answer.match(QString::fromUtf8(line));
        if (match.hasMatch())
            answers.insert(match.captured(1), match.captured(2));
    }
    ASSERT_EQ(answers.size(), names.size());
    for (const QString& name : names) {
        const servervariables::Variable& v = *servervariables::find(name);
        EXPECT_EQ(answers.value(name).toStdString(),
                  answerOf(v, serverValue(s, name)).toStdString())
            << name.toStdString();
    }
}

TEST_F(DialectTest, AFileOfTheOlderServerSavedForTheNewerKeepsItsMeaning) {
    writeFile(QStringLiteral("old.cfg"),
              "deathmatch 1\r\nctf 1\r\nsv_unlag 1\r\n// mine\r\nmaxclients 0\r\n");
    ServerSettings s;
    ReadSettingsConfig(QStringLiteral("old.cfg"), s);
    // The lines deathmatch, ctf and sv_unlag mark the file as one of the older server.
    EXPECT_EQ(serverversion::configVersion(s.loadedConfigLines), ServerVersion::V108);
    const QStringList lines = settingsConfigLines(s, zserv110());
    // Of the five lines loaded, the three that only the older server knows are dropped. The
    // comment therefore moves to the top, and maxclients 0 follows it as 100.
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"// mine", "maxclients 100"}));
    // The mode that deathmatch 1 and ctf 1 gave together is now one line, added because the file
    // had no gametype line to change.
    EXPECT_TRUE(lines.contains(QStringLiteral("gametype 3"))); // CTF stays CTF
    EXPECT_FALSE(lines.contains(QStringLiteral("sv_unlag 1")));
}

// A name without a value (a line cut by a lone CR, a comment right after the name) is named
// as the fault and left as the file has it; the lines after it are read.
TEST_F(DialectTest, ALoadedNameWithoutAValueIsNamedAndKept) {
    const struct {
        const char* file;
        QStringList lines;
    } cases[] = {
        {"fraglimit 5\r\nsv_vote_limit\r3\r\ntimelimit 7\r\n",
         {"fraglimit 5", "sv_vote_limit", "3", "timelimit 7"}},
        {"fraglimit 5\r\nsv_vote_limit //\"x\r\ntimelimit 7\r\n",
         {"fraglimit 5", "sv_vote_limit //\"x", "timelimit 7"}},
        {"fraglimit 5\r\nsv_vote_limit\t// x\r\ntimelimit 7\r\n",
         {"fraglimit 5", "sv_vote_limit\t// x", "timelimit 7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(QStringLiteral("cut.cfg"), c.file);
        ServerSettings s;
        try {
            ReadSettingsConfig(QStringLiteral("cut.cfg"), s);
            ADD_FAILURE() << "no error";
        } catch (const ConvertError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("cut.cfg, line 2: ")))
                << e.message().toStdString();
        }
        EXPECT_EQ(s.seTimelimit, 7);
        EXPECT_EQ(settingsConfigLines(s, zserv110()), c.lines);
    }
}

// A setting written twice is changed where the server takes it, its last line; a list said
// over several lines ("setaltwads" adds the names of each) is said again over the same lines.
TEST_F(DialectTest, ASettingWrittenTwiceIsChangedWhereTheServerTakesIt) {
    writeFile(QStringLiteral("twice.cfg"), "setaltwads \"a=b\"\r\n// x\r\nsetaltwads \"c=d\"\r\n"
                                           "hostname \"one\"\r\nhostname \"two\"\r\n");
    ServerSettings s;
    ReadSettingsConfig(QStringLiteral("twice.cfg"), s);
    EXPECT_EQ(s.lbAltWads, (QStringList{"a=b", "c=d"}));
    EXPECT_EQ(s.edtHostname, QStringLiteral("two"));
    EXPECT_EQ(settingsConfigLines(s, zserv110()), s.loadedConfigLines);
    s.edtHostname = QStringLiteral("three");
    s.lbAltWads.append(QStringLiteral("e=f"));
    EXPECT_EQ(settingsConfigLines(s, zserv110()),
              (QStringList{"setaltwads \"a=b c=d e=f\"", "// x", "hostname \"one\"",
                           "hostname \"three\""}));
}

TEST(ServerVersion, TheChoiceThenTheProgramThenTheConfigDecide) {
    using serverversion::resolve;
    const auto v110 = ServerVersion::V110;
    const auto v108 = ServerVersion::V108;
    // The arguments are the user's choice, the version the program gave and the version the config
    // suggests. A fixed choice wins even when the other two agree against it.
    EXPECT_EQ(resolve(serverversion::Choose108, v110, v110).version(), v108);
    EXPECT_EQ(resolve(serverversion::Choose110, v108, v108).version(), v110);
    // With the automatic choice the program beats the config, the config counts only when the
    // program gave no version, and with neither the newer version is taken.
    EXPECT_EQ(resolve(serverversion::Automatic, v110, v108).version(), v110);
    EXPECT_EQ(resolve(serverversion::Automatic, std::nullopt, v108).version(), v108);
    EXPECT_EQ(resolve(serverversion::Automatic, std::nullopt, std::nullopt).version(), v110);
}

TEST(ServerVersion, AnAnswerIsAVersionOnlyWhenItsFirstLineIsOne) {
    // Only the first line counts, with the white space around it removed, and it must be a version
    // number from end to end: "1.10.13 beta" and "zserv 1.10.13" give nothing. A higher number
    // such as 2.0 is treated as the newer server.
    const struct {
        const char* answer;
        const char* text;
        std::optional<ServerVersion> version;
    } cases[] = {
        {"1.10.13\n", "1.10.13", ServerVersion::V110},
        {"  1.08.07\r\nmore\n", "1.08.07", ServerVersion::V108},
        {"2.0", "2.0", ServerVersion::V110},
        {"", "", std::nullopt},
        {"Network initialised.\n1.10.13\n", "", std::nullopt},
        {"zserv 1.10.13\n", "", std::nullopt},
        {"1.10.13 beta\n", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const serverversion::ProgramVersion got = serverversion::versionFromAnswer(c.answer);
        EXPECT_EQ(got.text, QLatin1String(c.text)) << c.answer;
        EXPECT_EQ(got.version, c.version) << c.answer;
    }
}

// Whether the process is gone, or ended and waiting for its parent to collect it.
bool ended(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // On Linux the entry disappears once the process has been collected, so a file that cannot be
    // opened means it is gone.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The state letter follows the program name, which stands in parentheses and may itself
    // contain spaces or parentheses, hence the search for the last one. In "812 (sleep) Z 1" it is
    // at index 10, and index 12 holds the Z of a process that has ended but is not yet collected.
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

TEST_F(DialectTest, AProgramWithoutTheMarkIsAskedOnceAndKilledWhenItDoesNotAnswer) {
    const std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    const auto script = [this](const QString& name, const QByteArray& body) {
        writeFile(name, "#!/bin/sh\n" + body);
        // The owner needs the read bit as well as the execute bit, because the shell opens the
        // script to run it.
        QFile::setPermissions(path(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path(name);
    };
    ServerSettings s;
    // Makes the config point to the older version, so a result of 1.10 below can come only from
    // the program's answer.
    s.loadedConfigLines = {QStringLiteral("deathmatch 1")};

    // A wrapper around the newer server answers for it, and its answer beats the config.
    s.leCustomExe =
        script(QStringLiteral("zserv"), "echo run >>'" + path(QStringLiteral("runs")).toUtf8() +
                                            "'\nexec '" + TERVANE_STANDIN_110 + "' \"$@\"\n");
    // With Asking::Later nothing is started: the result names the program still to be asked and
    // falls back on the config for now. The missing "runs" file proves it, since the wrapper
    // writes to it on every start.
    const FolderDialect later = findDialect(s, m_dir.path(), *launcher, Asking::Later);
    EXPECT_EQ(later.toAsk, s.leCustomExe);
    EXPECT_EQ(later.dialect->version(), ServerVersion::V108);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("runs"))));
    FolderDialect found = findDialect(s, m_dir.path(), *launcher);
    EXPECT_EQ(found.programVersion, QStringLiteral("1.10.13"));
    EXPECT_EQ(found.dialect->version(), ServerVersion::V110);
    // The answer is remembered from the call before, so even Asking::Later has it and leaves
    // nothing to ask.
    found = findDialect(s, m_dir.path(), *launcher, Asking::Later);
    EXPECT_TRUE(found.toAsk.isEmpty());
    EXPECT_EQ(found.dialect->version(), ServerVersion::V110);
    // One line for three lookups: the program was started exactly once.
    EXPECT_EQ(readFile(QStringLiteral("runs")), "run\n");

    // The older server takes the option for a start and says no version: the config decides.
    s.leCustomExe = script(QStringLiteral("zserv108"),
                           "exec '" + QByteArray(TERVANE_STANDIN_108) + "' \"$@\"\n");
    found = findDialect(s, m_dir.path(), *launcher);
    EXPECT_TRUE(found.programVersion.isEmpty());
    EXPECT_EQ(found.dialect->version(), ServerVersion::V108);

    // One that never answers is killed at the limit, with what it started.
    const QString child = path(QStringLiteral("child"));
    // The script starts a background process, notes its number and then sleeps itself. Killing
    // only the shell would leave that process running, which the check at the end would notice.
    s.leCustomExe = script(QStringLiteral("silent"),
                           "sleep 60 &\necho $! >'" + child.toUtf8() + "'\nsleep 60\n");
    QElapsedTimer clock;
    clock.start();
    found = findDialect(s, m_dir.path(), *launcher);
    // The 3 seconds on top of the limit leave room for starting and killing on a slow machine, yet
    // stay far below the 60 the script would take.
    EXPECT_LT(clock.elapsed(), kVersionAskLimit.count() + 3000);
    EXPECT_EQ(found.dialect->version(), ServerVersion::V108);
    const qint64 pid = readFile(QStringLiteral("child")).trimmed().toLongLong();
    // A missing or empty file gives 0, and as there is no /proc/0 the process would count as
    // ended; without this stop the test would pass with nothing checked.
    ASSERT_GT(pid, 0);
    QElapsedTimer gone;
    gone.start();
    // The end of a killed process is not seen at once, so this looks every 20 ms for up to 5
    // seconds before judging.
    while (!ended(pid) && gone.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(ended(pid));
}

TEST_F(DialectTest, TheMarkIsReadWithoutStartingTheProgram) {
    // The version comes from a mark inside the program file, so it is known without a run.
    const serverversion::ProgramVersion marked =
        serverversion::readProgramVersion(QStringLiteral(TERVANE_STANDIN_110));
    EXPECT_EQ(marked.text, QStringLiteral("1.10.13"));
    EXPECT_EQ(marked.version, ServerVersion::V110);

    // Nothing is started to ask: a program without the marker says nothing.
    writeFile(QStringLiteral("wrapper"), "#!/bin/sh\ntouch started\n");
    // The wrapper is made executable so that it could really be started; otherwise the missing
    // "started" file would prove nothing.
    QFile::setPermissions(path(QStringLiteral("wrapper")), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(serverversion::readProgramVersion(path(QStringLiteral("wrapper"))).version);
    EXPECT_FALSE(serverversion::readProgramVersion(QStringLiteral(TERVANE_STANDIN_108)).version);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("started"))));
    // A program that does not exist gives no version, just like one without the mark, and raises
    // no error.
    EXPECT_FALSE(serverversion::readProgramVersion(path(QStringLiteral("none"))).version);
}

} // namespace

// Names and values that once reached the server as commands of their own, saved and given to
// the stand-in servers, which split the response file as the server does: each is refused
// naming its field, or written so that the server takes it as the one argument it is. None
// makes the server run a command.
#include "platform/errors.h"
#include "serverfiles/saveload.h"
#include "settings/serversettings.h"
#include "standinrun.h"
#include "support/dialects.h"
#include "support/tempdir.h"

#include "standinrun.h"
#include <QDir>
#include <QFile>

#include <QProcess>

#include <functional>

#include <gtest/gtest.h>

using namespace serverfiles;

namespace {

struct InjectionCase {
    const char* name;
    std::function<void(ServerSettings&)> change;
    const char* refused;  // the field named by the refusal; nullptr: written harmlessly
    const char* argument; // when written (and then given): an argument the server gets whole
    bool folderIsWaddir = false;
};

void PrintTo(const InjectionCase& c, std::ostream* out) {
    *out << c.name;
}

const QString kFolder = QStringLiteral("w\"q");

class Injection : public TempDirTest, public ::testing::WithParamInterface<InjectionCase> {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // A WAD folder whose name holds a quote, holding the IWAD the title stands for.
        writeFile(kFolder + QStringLiteral("/doom2.wad"), "IWAD");
        writeFile(kFolder + QStringLiteral("/a.wad"), "PWAD");
    }

    struct Run {
        QStringList arguments; // one a line, as the server prints them
        QStringList record;
    };

    Run runServer(const ServerDialect& dialect) {
        const StandinRun ran = runStandin(m_dir.path(), dialect);
        // "N command-line args:", then the arguments, each on its own line.
        const QStringList out = QString::fromUtf8(ran.output).split(u'\n');
        Run run;
        const qsizetype count = out.value(1).section(u' ', 0, 0).toInt();
        run.arguments = out.mid(2, count);
        run.record = ran.record;
        return run;
    }
};

TEST_P(Injection, NoneRunsACommand) {
    const InjectionCase& c = GetParam();
    for (const ServerDialect* dialect : {&zserv110(), &zserv108()}) {
        SCOPED_TRACE(dialect->name().toStdString());
        QFile::remove(path(QStringLiteral("default.rsp")));
        QFile::remove(path(QStringLiteral("record.txt")));
        ServerSettings s;
        s.cbIWADItems = {QStringLiteral("DOOM 2: Hell on Earth"), ServerSettings::kCustomItem};
        s.cbIWAD = 0;
        c.change(s);
        const QString waddir = c.folderIsWaddir ? path(kFolder) : QString();
        bool saved = true;
        try {
            WriteSettingsFiles(s, m_dir.path(), waddir, {path(kFolder)}, *dialect);
        } catch (const ConvertError& error) {
            saved = false;
            ASSERT_NE(c.refused, nullptr) << error.message().toStdString();
            EXPECT_TRUE(error.message().startsWith(
                QStringLiteral("Nothing was saved: \"%1\" ").arg(QLatin1String(c.refused))))
                << error.message().toStdString();
            EXPECT_FALSE(QFile::exists(path(QStringLiteral("default.rsp"))));
        }
        if (!saved)
            continue;
        const Run run = runServer(*dialect);
        for (const QString& line : run.record)
            EXPECT_FALSE(line.startsWith(QLatin1String("echo"))) << line.toStdString();
        ASSERT_EQ(c.refused, nullptr) << "saved";
        EXPECT_TRUE(run.arguments.contains(QString::fromUtf8(c.argument)))
            << run.arguments.join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Save, Injection,
    ::testing::Values(
        InjectionCase{"bind address typed with a command",
                      [](ServerSettings& s) { s.leLocalIP = "127.0.0.1 +echo X"; },
                      "Bind to IP address", nullptr},
        InjectionCase{"bind address with tabs",
                      [](ServerSettings& s) { s.leLocalIP = "127.0.0.1\t+echo\tX"; },
                      "Bind to IP address", nullptr},
        InjectionCase{"PWAD named with tabs",
                      [](ServerSettings& s) { s.lbPwads = {"a\t+echo\tX.wad"}; }, "PWADs", nullptr},
        InjectionCase{"a PWAD's quote opening the next one",
                      [](ServerSettings& s) {
                          s.lbPwads = {"q\"a.wad", "x +echo X y.wad"};
                      },
                      "PWADs", nullptr},
        InjectionCase{"a PWAD named with a command between spaces",
                      [](ServerSettings& s) { s.lbPwads = {"x +echo X y.wad"}; }, nullptr,
                      "x +echo X y.wad"},
        InjectionCase{"custom IWAD closing its quotes",
                      [](ServerSettings& s) {
                          s.cbIWAD = 1;
                          s.customIwad = "doom2.wad\" +echo X \"x.wad";
                      },
                      "IWAD", nullptr},
        InjectionCase{"config name with tabs",
                      [](ServerSettings& s) { s.leConfig = "x.cfg\t+echo\tX"; },
                      "Tervane Config file", nullptr},
        // The IWAD of the title lies in that folder only: its quote would open a word that
        // ends inside the parameters' own quotes, setting free what they hold.
        InjectionCase{"WAD folder holding a quote",
                      [](ServerSettings& s) { s.leAddParam = "+hostname \"x +echo X\""; }, nullptr,
                      "x +echo X"},
        InjectionCase{"WADDIR holding a quote", [](ServerSettings&) {}, "WADDIR", nullptr, true},
        InjectionCase{"additional parameters leaving a quote open",
                      [](ServerSettings& s) { s.leAddParam = "+hostname \"x"; },
                      "Additional parameters", nullptr}),
    [](const ::testing::TestParamInfo<InjectionCase>& info) {
        QString name = QString::fromLatin1(info.param.name);
        for (QChar& c : name) {
            if (!c.isLetterOrNumber())
                c = QLatin1Char('_');
        }
        return name.toStdString();
    });

} // namespace

/*
 * Checks how a game server's folder becomes a systemd user unit: which names are allowed, how
 * words are quoted for `ExecStart`, and how units are installed, enabled, found again and removed.
 * The tests that write units share a fixture that points `XDG_CONFIG_HOME` into a temporary
 * folder, so the units of the user running the tests stay untouched. No service is started;
 * enabling is seen as a symbolic link in `default.target.wants`. The last test hands a unit to
 * systemd's own checker, if that is installed.
 */
#include "platform/errors.h"
#include "platform/userservice.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using userservice::ExecPart;

TEST(UserService, NamesAreUnitNameSafe) {
    for (const char* good : {"a", "zd-1", "my_server.2", "X"})
        EXPECT_TRUE(userservice::isValidName(QString::fromLatin1(good))) << good;
    // Besides the empty name, these hold a leading `-` or `.`, a space, a path separator, the `@`
    // and `%` that mean something in unit names, a backslash and a letter outside ASCII.
    for (const char* bad : {"", "-x", ".x", "a b", "a/b", "../x", "a@b", "a%i", "a\\x", "ü"})
        EXPECT_FALSE(userservice::isValidName(QString::fromUtf8(bad))) << bad;
    // The limit from both sides: 200 characters pass, 201 do not.
    EXPECT_TRUE(userservice::isValidName(QString(200, QLatin1Char('a'))));
    EXPECT_FALSE(userservice::isValidName(QString(201, QLatin1Char('a'))));
}

// Each word comes out in double quotes, with quotes and backslashes escaped, `%` doubled and
// control characters written as hex: a newline becomes `\x0a`, a tab `\x09`. A semicolon needs
// nothing more than the quotes.
TEST(UserService, ExecWordsKeepEveryCharacter) {
    const struct {
        const char* word;
        // Decides about `$`: systemd expands variables in arguments, so there it is doubled, while
        // in the program's path `$HOME` stays as it is. `%` is doubled in both.
        ExecPart part;
        const char* quoted;
    } cases[] = {
        {"/srv/a b", ExecPart::Argument, R"("/srv/a b")"},
        {R"(it's "q" \x)", ExecPart::Argument, R"("it's \"q\" \\x")"},
        {"$HOME ${X} 100%n", ExecPart::Argument, R"("$$HOME $${X} 100%%n")"},
        {"$HOME 100%n", ExecPart::Program, R"("$HOME 100%%n")"},
        {"a\nb\tc;", ExecPart::Argument, R"("a\x0ab\x09c;")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(userservice::execWord(QString::fromUtf8(c.word), c.part),
                  QString::fromUtf8(c.quoted))
            << c.word;
}

class UnitFiles : public TempDirTest {
  protected:
    // The variable must be set before a test asks for a unit's path, as the expected paths all lie
    // below this `config` folder.
    void SetUp() override {
        TempDirTest::SetUp();
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toUtf8());
    }
    void TearDown() override {
        // The environment belongs to the whole process, so the old value goes back before the
        // folder it pointed to is given up.
        qputenv("XDG_CONFIG_HOME", m_previous);
        TempDirTest::TearDown();
    }
    // Turns the message of a `TervaneError` into a value to compare. An empty result means that
    // the action went through.
    static QString errorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const TervaneError& error) {
            return error.message();
        }
        return {};
    }
    QString unit() const { return path(QStringLiteral("config/systemd/user/tervane-zd.service")); }
    QByteArray unitBytes() const {
        return readFile(QStringLiteral("config/systemd/user/tervane-zd.service"));
    }

  private:
    QByteArray m_previous;
};

TEST_F(UnitFiles, InstallWritesTheUnitOnceAndRefusesADifferentOne) {
    EXPECT_EQ(userservice::unitDirectory(), path(QStringLiteral("config/systemd/user")));
    EXPECT_EQ(userservice::install(QStringLiteral("zd"), QStringLiteral("/usr/bin/tervane"),
                                   QStringLiteral("/srv/zd")),
              unit());
    // Compared byte for byte: a change of the unit's text must be made here as well. The three
    // exit statuses are 128 plus the signal's number: 1 for SIGHUP, 2 for SIGINT and 15 for
    // SIGTERM.
    EXPECT_EQ(unitBytes(),
              "# Written by \"tervane --install-service\"; \"tervane --remove-service zd\" "
              "removes it.\n"
              "[Unit]\n"
              "Description=zserv game server zd (Tervane)\n"
              "Documentation=man:tervane(1)\n"
              "\n"
              "[Service]\n"
              "Type=exec\n"
              "ExecStart=\"/usr/bin/tervane\" \"--run\" \"--dir\" \"/srv/zd\"\n"
              "Restart=on-failure\n"
              "# tervane passes SIGTERM on to the server; the rest is killed after the "
              "timeout.\n"
              "KillMode=mixed\n"
              "# A server ended by SIGHUP, SIGINT or SIGTERM was stopped on purpose.\n"
              "SuccessExitStatus=129 130 143\n"
              "\n"
              "[Install]\n"
              "WantedBy=default.target\n");
    const QByteArray written = unitBytes();
    // The same name, program and folder again is no error and gives the same path.
    EXPECT_EQ(userservice::install(QStringLiteral("zd"), QStringLiteral("/usr/bin/tervane"),
                                   QStringLiteral("/srv/zd")),
              unit());
    // Only the folder differs from the installed unit, and that is enough to be refused.
    EXPECT_EQ(errorOf([] {
                  userservice::install(QStringLiteral("zd"), QStringLiteral("/usr/bin/tervane"),
                                       QStringLiteral("/srv/other"));
              }),
              QStringLiteral("A different unit \"%1\" exists; remove it first or choose another "
                             "name.")
                  .arg(unit()));
    // Neither the repeated nor the refused install changed the file.
    EXPECT_EQ(unitBytes(), written);
}

TEST_F(UnitFiles, RemoveTakesOnlyItsOwnUnitAndNotWhileEnabled) {
    const auto remove = [] { userservice::remove(QStringLiteral("zd")); };
    EXPECT_EQ(errorOf(remove), QStringLiteral("No unit \"%1\".").arg(unit()));

    // A unit of the same name without the line that marks it as written by tervane: it must be
    // refused, whatever its name says.
    writeFile(QStringLiteral("config/systemd/user/tervane-zd.service"),
              "[Service]\nExecStart=/bin/x\n");
    EXPECT_EQ(
        errorOf(remove),
        QStringLiteral("Unit \"%1\" was not written by tervane; it is left as it is.").arg(unit()));
    // The foreign unit has to go first, since `install` refuses to replace a unit with different
    // contents.
    ASSERT_TRUE(QFile::remove(unit()));

    userservice::install(QStringLiteral("zd"), QStringLiteral("/usr/bin/tervane"),
                         QStringLiteral("/srv/zd"));
    makeDir(QStringLiteral("config/systemd/user/default.target.wants"));
    const QString link =
        path(QStringLiteral("config/systemd/user/default.target.wants/tervane-zd.service"));
    // Stands in for `systemctl --user enable`, which makes such a link; the test needs no running
    // service manager.
    ASSERT_TRUE(QFile::link(unit(), link));
    EXPECT_EQ(errorOf(remove), QStringLiteral("Unit \"%1\" is enabled; first run: systemctl --user "
                                              "disable --now tervane-zd.service")
                                   .arg(unit()));
    // With the link gone the same call succeeds and returns the path of the unit it deleted.
    ASSERT_TRUE(QFile::remove(link));
    EXPECT_EQ(userservice::remove(QStringLiteral("zd")), unit());
    EXPECT_FALSE(QFile::exists(unit()));
}

// The start-at-login tick: a unit per folder, found again by its folder, linked where the
// user's service manager looks at its start, and gone again when the tick is taken off.
TEST_F(UnitFiles, StartAtLoginInstallsEnablesAndRemovesTheFoldersUnit) {
    const QString tervane = QStringLiteral("/usr/bin/tervane");
    const QString dm = QStringLiteral("/srv/games/dm");
    const QString otherDm = QStringLiteral("/home/x/dm");
    EXPECT_FALSE(userservice::unitFor(dm));

    // The unit's name comes from the last part of the folder's path, here `dm`.
    EXPECT_EQ(userservice::enableFor(dm, tervane), QStringLiteral("dm"));
    // Another folder of the same name gets a unit of its own.
    EXPECT_EQ(userservice::enableFor(otherDm, tervane), QStringLiteral("dm-2"));
    EXPECT_EQ(userservice::unitFor(dm), QStringLiteral("dm"));
    EXPECT_EQ(userservice::unitFor(otherDm), QStringLiteral("dm-2"));
    // The parent of a folder with a unit does not count as a match: folders are compared whole,
    // not by their beginning.
    EXPECT_FALSE(userservice::unitFor(QStringLiteral("/srv/games")));
    EXPECT_TRUE(userservice::isEnabled(QStringLiteral("dm")));
    const QString link =
        path(QStringLiteral("config/systemd/user/default.target.wants/tervane-dm.service"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(),
              path(QStringLiteral("config/systemd/user/tervane-dm.service")));
    EXPECT_EQ(readFile(QStringLiteral("config/systemd/user/tervane-dm.service")),
              userservice::unitText(QStringLiteral("dm"), tervane, dm));
    // Ticking it again changes nothing.
    EXPECT_EQ(userservice::enableFor(dm, tervane), QStringLiteral("dm"));

    userservice::disableFor(dm);
    // `isSymLink` looks at the link itself. `exists` would follow it and also report false for a
    // link left dangling after its unit was deleted.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("config/systemd/user/tervane-dm.service"))));
    EXPECT_FALSE(userservice::unitFor(dm));
    // The other folder's unit must survive, though both folders are called `dm`.
    EXPECT_TRUE(userservice::isEnabled(QStringLiteral("dm-2")));
}

// systemd's own reading of the unit, for a folder whose name holds what its syntax treats
// specially.
TEST_F(UnitFiles, SystemdVerifiesTheUnit) {
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed (Debian package systemd)";
    // Puts a variable, a specifier, both kinds of quotes, a backslash and a semicolon into one
    // folder name, so that a missing escape shows up in systemd's reading.
    const QString dir = path(QStringLiteral("srv $HOME 100%n \"q\" it's \\x;"));
    // The checker also looks at whether the command can be executed, so this needs the path of a
    // real program rather than an invented one.
    userservice::install(QStringLiteral("zd"), QStringLiteral(TERVANE_PROGRAM), dir);
    QProcess verify;
    // Complaints go to standard error; merged, they are part of the output searched below.
    verify.setProcessChannelMode(QProcess::MergedChannels);
    // --man=no: the manual page is checked where the package installs it, not here.
    verify.start(analyze, {QStringLiteral("verify"), QStringLiteral("--man=no"), unit()});
    ASSERT_TRUE(verify.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(verify.readAll());
    EXPECT_EQ(verify.exitCode(), 0) << output.toStdString();
    // A unit can draw warnings and still pass with exit code 0, so the output must not mention it
    // either. Messages about other units are let through.
    EXPECT_FALSE(output.contains(QStringLiteral("tervane-zd"))) << output.toStdString();
}

} // namespace

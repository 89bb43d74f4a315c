/*
 * Turns an argument list into the one headless command it asks for and returns that command's exit
 * status. answerCommandLine parses the list, settles help, version and refused combinations
 * itself, then hands the single chosen option to runCommand. That function checks the option's
 * value before it touches the disk and loads the saved folder only for the commands that work on
 * its contents. Wrong usage goes through usageError and ends with status 2.
 */
#include "cli/commandline.h"

#include "cli/commands.h"
#include "cli/savedfolder.h"
#include "cli/servercommands.h"
#include "platform/errors.h"
#include "platform/handover.h"
#include "platform/systemlauncher.h"
#include "platform/userservice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace cli {
namespace {

// Kept apart from 1, with which a well-formed command reports that it failed.
constexpr int kBadUsage = 2;

// The options are told apart by their addresses: commands() hands out pointers to the members and
// runCommand compares them with &o.at and the rest. Both must therefore work on the same object,
// never on a copy, and it must outlive the pointers.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            Texts::tr("Displays this help.")};
    QCommandLineOption dir{QStringLiteral("dir"),
                           Texts::tr("Folder of the saved files (default: current one)."),
                           Texts::tr("DIR")};
    QCommandLineOption printCommand{QStringLiteral("print-command"),
                                    Texts::tr("Print the server's start, quoted for the shell.")};
    QCommandLineOption check{QStringLiteral("check"),
                             Texts::tr("Check the WADs, the server and its configs.")};
    QCommandLineOption run{QStringLiteral("run"), Texts::tr("Run the server in the foreground.")};
    QCommandLineOption at{QStringLiteral("at"),
                          Texts::tr("Queue the start with at; or: list, cancel N."),
                          Texts::tr("HH:MM[:SS]")};
    QCommandLineOption install{QStringLiteral("install-service"),
                               Texts::tr("Write the systemd user unit tervane-NAME.service."),
                               Texts::tr("NAME")};
    QCommandLineOption remove{QStringLiteral("remove-service"),
                              Texts::tr("Remove the unit tervane-NAME.service written here."),
                              Texts::tr("NAME")};
    QCommandLineOption status{QStringLiteral("status"),
                              Texts::tr("List the servers Tervane started, with their state.")};
    QCommandLineOption stop{QStringLiteral("stop"), Texts::tr("Stop the server of the folder.")};
    QCommandLineOption attach{QStringLiteral("attach"),
                              Texts::tr("Show the server's output and send it typed lines.")};

    QList<const QCommandLineOption*> commands() const {
        return {&printCommand, &check, &run, &at, &install, &remove, &status, &stop, &attach};
    }
};

// "tervane" when the command line was handed over from it, else this program's.
QString startedName() {
    const QString name = QFileInfo(startedProgram()).fileName();
    return name.isEmpty() ? QStringLiteral("tervane-server") : name;
}

// The help with the name of the program the user started where the parser puts the path
// it was started by.
QString helpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    const QStringList arguments = QCoreApplication::arguments();
    // Only the path right after "Usage: " is replaced, from offset 7 on: "Usage:
    // /opt/x/tervane-server [options]" becomes "Usage: tervane-server [options]". A text that does
    // not begin this way is left as it is.
    if (!arguments.isEmpty() && text.startsWith(usage + arguments.constFirst()))
        text.replace(usage.size(), arguments.constFirst().size(), startedName());
    return text;
}

// Returns the status, so that callers can report and leave in one statement. The help goes to
// standard error with the message, which keeps standard output empty on wrong usage.
int usageError(const QString& error, const QCommandLineParser& parser) {
    std::fprintf(stderr, "tervane: %s\n%s", qPrintable(error), qPrintable(helpText(parser)));
    return kBadUsage;
}

// --at takes a single value, so in "--at cancel 12" the value is "cancel" and 12 arrives as a
// positional argument. This is the only form in which answerCommandLine lets positional arguments
// through.
bool isCancel(const QCommandLineParser& parser, const Options& o) {
    return parser.isSet(o.at) && parser.value(o.at) == QLatin1String("cancel");
}

int runCommand(const QCommandLineParser& parser, const Options& o,
               const QCommandLineOption& command) {
    // "list" and "cancel" are values of --at too, so both are handled before the value is read as
    // a time, which would refuse them.
    if (&command == &o.at && parser.value(o.at) == QLatin1String("list"))
        return listQueued(*makeSystemLauncher());
    if (isCancel(parser, o)) {
        static const QRegularExpression number(QStringLiteral("^\\d+$"));
        const QStringList rest = parser.positionalArguments();
        if (rest.size() != 1 || !number.match(rest.constFirst()).hasMatch())
            return usageError(
                Texts::tr("--at cancel needs the number of one job, as --at list shows."), parser);
        return cancelQueued(*makeSystemLauncher(), rest.constFirst());
    }
    // Stays invalid for every command but --at, the only one it is passed to.
    QTime time;
    if (&command == &o.at) {
        time = parseTimeOfDay(parser.value(o.at));
        if (!time.isValid())
            return usageError(Texts::tr("\"%1\" is not a time of day (HH:MM or HH:MM:SS).")
                                  .arg(parser.value(o.at)),
                              parser);
    }
    for (const QCommandLineOption* service : {&o.install, &o.remove}) {
        if (&command == service && !userservice::isValidName(parser.value(*service)))
            return usageError(
                Texts::tr("Service name \"%1\" is not valid: use letters, digits, \"_\", "
                          "\"-\" and \".\".")
                    .arg(parser.value(*service)),
                parser);
    }
    // Removal needs just the name, so it works without the folder's saved files.
    if (&command == &o.remove)
        return removeService(parser.value(o.remove));
    const QString dir = parser.isSet(o.dir) ? parser.value(o.dir) : QDir::currentPath();
    if (&command == &o.status)
        return parser.isSet(o.dir) ? usageError(Texts::tr("--status takes no --dir."), parser)
                                   : status();
    // Stop and attach get the folder's path alone; its saved files are not loaded for them.
    if (&command == &o.stop)
        return stop(dir);
    if (&command == &o.attach)
        return attach(dir);

    // The commands from here on work on the loaded folder. A load that fails ends with status 1,
    // not 2, since the command line itself was right.
    const std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    SavedFolder folder;
    try {
        folder = loadSavedFolder(dir);
    } catch (const TervaneError& error) {
        complain(error.message());
        return 1;
    }
    if (&command == &o.printCommand)
        return printCommand(folder, *launcher);
    if (&command == &o.check)
        return check(folder, *launcher);
    if (&command == &o.run)
        return run(folder, *launcher);
    if (&command == &o.at)
        return at(folder, *launcher, time);
    // Only --install-service is left, the eight other commands having returned above. A command
    // added to commands() needs its own branch before this line, or it would be carried out as an
    // install.
    return installService(folder, parser.value(o.install), startedProgram());
}

} // namespace

// A variable that is set but empty counts as unset, so DISPLAY="" alone gives no display.
bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

int answerCommandLine(const QStringList& arguments) {
    const Options o;
    QCommandLineParser parser;
    const QString name = startedName();
    parser.setApplicationDescription(
        name == QLatin1String("tervane")
            ? Texts::tr("Launcher and configuration editor for the zserv dedicated server.\n"
                        "Without a command it opens its window; the commands need no display\n"
                        "and read the saved files of a folder without writing them.")
            : Texts::tr("The commands of the zserv launcher Tervane, without its window: they\n"
                        "need no display and read the saved files of a folder without writing\n"
                        "them."));
    // Not addHelpOption(): its --help-all lists Qt's own options, which are refused here.
    parser.addOption(o.help);
    parser.addVersionOption();
    parser.addOption(o.dir);
    // The same list registers the commands here and finds the chosen one below, so a new option
    // left out of commands() would be unknown to the parser.
    for (const QCommandLineOption* command : o.commands())
        parser.addOption(*command);

    // parse() only reports an error, where process() would print it and exit by itself with status
    // 1. Usage errors can so be answered with the help and status 2.
    if (!parser.parse(arguments))
        return usageError(parser.errorText(), parser);
    // Tested before help and version, so "--help extra" is a usage error as well.
    if (!parser.positionalArguments().isEmpty() && !isCancel(parser, o))
        return usageError(
            Texts::tr("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()),
            parser);
    if (parser.isSet(o.help)) {
        std::fputs(qPrintable(helpText(parser)), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("tervane %s\n", TERVANE_VERSION);
        return 0;
    }
    // Counts different commands, not occurrences: "--check --check" chooses one, "--check --run"
    // two and is refused.
    QList<const QCommandLineOption*> chosen;
    for (const QCommandLineOption* command : o.commands()) {
        if (parser.isSet(*command))
            chosen.append(command);
    }
    if (chosen.size() > 1)
        return usageError(Texts::tr("Give one command at a time."), parser);
    if (chosen.isEmpty() && parser.isSet(o.dir))
        return usageError(Texts::tr("--dir needs a command."), parser);
    if (!chosen.isEmpty())
        return runCommand(parser, o, *chosen.constFirst());
    // Reached only when no command, --dir or positional argument was given. Either message ends
    // with the status of wrong usage.
    if (name == QLatin1String("tervane") && !hasDisplay())
        complain(
            Texts::tr("no display to open a window on; see tervane --help for the commands that "
                      "need none."));
    else
        complain(Texts::tr("no command given; see %1 --help for the commands.").arg(name));
    return kBadUsage;
}

} // namespace cli
